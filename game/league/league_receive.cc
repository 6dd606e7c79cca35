// vrleague receive: the inbound's league packets checked, merged or kept aside.
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "door/platform/file_system.h"
#include "game/scores/bulletins_file.h"
#include "game/league/league_governance.h"
#include "game/league/league_healing.h"
#include "game/league/league_cap.h"
#include "game/league/league_files.h"
#include "game/league/league_run.h"
#include "game/league/league_run_support.h"
#include "game/league/league_status.h"
#include "game/league/league_text.h"
#include "game/league/league_words.h"
#include "game/league/packet.h"
#include "game/league/packet_checks.h"
#include "game/records/records_lock.h"

namespace game::league {
namespace {

// A refused packet goes aside under its own name (numbered when that is taken).
void SetAside(const LeagueBoard& board, const std::filesystem::path& file, RunLog& log) {
  door::FileSystem& files = *board.files;
  files.MakeFolders(board.config.bad_folder);  // a folder that cannot be made fails the move
  std::filesystem::path target = board.config.bad_folder / file.filename();
  for (int n = 1; door::PathExists(files.KindOf(target)); ++n) {
    target = board.config.bad_folder / (file.filename().string() + "." + std::to_string(n));
  }
  int error = files.Rename(file, target).system_error;
  if (error == EXDEV) {
    // The bad folder is on another file system than the inbound.
    error = files.Copy(file, target).system_error;
    if (error == 0) error = files.Remove(file).system_error;
  }
  if (error != 0) {
    log.Say("cannot move " + LeagueText(file.string()) + " aside: " +
            std::error_code(error, std::generic_category()).message());
  }
}

// Why a well-formed packet is refused, or empty when it is good. `key` gets the key that
// must have signed it.
std::string TrustProblem(const LeagueConfig& config, const Packet& packet, PublicKey* key) {
  // Until the caller has checked the signature, the sender's address is a mere claim. It is used
  // here to choose the key that the signature must then match.
  const std::string from = FormatFtnAddress(packet.from);
  if (packet.league != config.league) {
    return "it belongs to the league " + packet.league + ", not " + config.league;
  }
  if (packet.to != config.address) {
    return "it is addressed to " + FormatFtnAddress(packet.to) + ", not this board";
  }
  if (config.IsHub()) {
    const LeagueMember* member = config.FindMember(packet.from);
    if (!member) return "it comes from " + from + ", which is not a member of the league";
    *key = member->key;
  } else {
    // A member accepts one sender, so there is one key to choose. Reading hub_key relies on the
    // configuration having it whenever this board is not the hub.
    if (packet.from != config.hub) {
      return "it comes from " + from + ": a member takes standings from its hub " +
             FormatFtnAddress(config.hub) + " only";
    }
    *key = *config.hub_key;
  }
  return {};
}

// A member speaks for its own board only.
std::string SectionProblem(const LeagueConfig& config, const Packet& packet) {
  // A member lets the sections pass unchecked, because its hub sends it the standings of several
  // boards in one packet.
  if (!config.IsHub()) return {};
  // The count is tested first, so boards[0] exists when it is read here and in the next test.
  if (packet.boards.size() != 1 || packet.boards[0].board != packet.from) {
    return "it carries standings of a board other than its sender's";
  }
  if (packet.boards[0].sequence != packet.sequence) {
    return "its board's sequence is not the packet's";
  }
  return {};
}

// An inbound file as read: why it is refused unread, or why it could not be read (it then
// stays in the inbound for the next run), or its bytes.
struct InboundFile {
  std::string problem;
  bool stays = false;
  std::string unread;
  std::string bytes;
};

// The packets read and checked at once: enough for every thread to take several (a member's
// list is about 0.6 MB), few enough that what they hold read (about twice their bytes) stays
// small beside the state, whose players are 128 bytes each.
constexpr uint64_t kBatchBytes = 16ull << 20;

InboundFile ReadInboundFile(const LeagueBoard& board, const std::filesystem::path& file) {
  InboundFile inbound;
  door::FileStamp stamp;
  std::string unread;
  // The mailer writes plain files only; a link is not followed.
  if (const door::PathKind kind = board.files->KindOf(file, /*follow_links=*/false);
      kind != door::PathKind::kFile) {
    inbound.problem = kind == door::PathKind::kOther ? "it is a symbolic link, not a file"
                                                     : std::string("it is ") +
                                                           door::PathKindName(kind) + ", not a file";
  } else if (board.files->Stamp(file, &stamp).Failed() ||
             static_cast<uint64_t>(stamp.size) > kMostPacketBytes) {
    // A file whose size cannot be told is taken for one too large to read.
    inbound.problem = "it is larger than any league packet";
  } else if (int failed =
                 ReadLeagueFile(*board.files, file, kMostPacketBytes, &inbound.bytes, &unread);
             failed == EFBIG || failed == EINVAL) {
    inbound.problem = "it is not a league packet (" + unread + ")";
  } else if (failed != 0) {
    inbound.stays = true;
    inbound.unread = unread;
  }
  return inbound;
}

// The packet files from `first` on, as many as come to kBatchBytes together, read, and
// those read whole read as packets and checked on several threads (packet_checks.h); `checked`
// holds those in their order. Returns where the batch ends.
size_t ReadBatch(const LeagueBoard& board, const std::vector<std::filesystem::path>& files,
                 size_t first, std::vector<InboundFile>* batch,
                 std::vector<CheckedPacket>* checked) {
  batch->clear();
  std::vector<std::string_view> texts;
  size_t end = first;
  for (uint64_t bytes = 0; end < files.size() && bytes < kBatchBytes; ++end) {
    const InboundFile& inbound = batch->emplace_back(ReadInboundFile(board, files[end]));
    if (inbound.problem.empty() && !inbound.stays) {
      texts.push_back(inbound.bytes);
      bytes += inbound.bytes.size();
    }
  }
  *checked = CheckPackets(texts, [&](const Packet& packet, PublicKey* key) {
    return TrustProblem(board.config, packet, key);
  });
  // What was read is held on as packets; the bytes are not needed again.
  for (InboundFile& inbound : *batch) std::string().swap(inbound.bytes);
  return end;
}

// The receive under the records lock; `season_reset` says whether a new season's reset of
// this board's game is due.
int ReceiveUnderLock(const LeagueBoard& board, int64_t now, std::ostream& out,
                     bool* season_reset) {
  RunLog log(board, now, out);
  const LeagueConfig& config = board.config;
  std::string error;
  bool held = false;
  RecordsLockScope lock(*board.files, held, board.players, board.queens);
  std::optional<LeagueState> loaded = LoadLeagueState(board, now, &error);
  if (!loaded) {
    log.Say("receive: " + error);
    return 2;
  }
  LeagueState& state = *loaded;
  const std::vector<std::string> dropped = DropBoardsOverCap(state, config);
  for (const std::string& line : dropped) log.Say("receive: " + line);

  std::vector<std::filesystem::path> files;
  std::vector<std::string> names;
  const door::FileStatus listing = board.files->List(config.inbound, &names);
  if (listing.Failed()) {
    log.Say("receive: cannot read the inbound " + config.inbound.string() + ": " +
            std::error_code(listing.system_error, std::generic_category()).message());
    return 2;
  }
  for (const std::string& entry : names) {
    // What is not a plain file is refused below, unread.
    if (IsLeaguePacketName(config.league, entry)) files.push_back(config.inbound / entry);
  }
  std::sort(files.begin(), files.end());

  if (const size_t pruned = PruneBadFolder(board); pruned > 0) {
    log.Say("removed " + Count(pruned, "refused packet") + " older than " +
            Count(config.keep_bad_days, "day") + " from " + LeagueText(config.bad_folder.string()));
  }

  std::vector<std::filesystem::path> merged;
  size_t refused = 0;
  std::vector<InboundFile> batch;
  std::vector<CheckedPacket> checked;
  for (size_t at = 0, batch_first = 0, batch_end = 0, text = 0; at < files.size(); ++at) {
    if (at == batch_end) {
      batch_first = at;
      batch_end = ReadBatch(board, files, at, &batch, &checked);
      text = 0;
    }
    const std::filesystem::path& file = files[at];
    InboundFile& inbound = batch[at - batch_first];
    // The sender chose the name: it reaches the terminal and the log as text.
    const std::string name = LeagueText(file.filename().string());
    if (inbound.stays) {
      log.Say("receive: " + inbound.unread);
      continue;
    }
    std::string problem = std::move(inbound.problem);
    PacketReading reading;
    if (problem.empty()) {
      CheckedPacket& check = checked[text++];
      reading = std::move(check.reading);
      if (!reading.packet) {
        problem = "it is not a whole league packet (" + reading.error + ")";
      } else if (!check.refusal.empty()) {
        problem = std::move(check.refusal);
      } else if (!check.signed_by_sender) {
        problem = "its signature is not " + FormatFtnAddress(reading.packet->from) +
                  "'s (forged, or changed on the way)";
      }
    }
    bool signed_copy = false;
    if (problem.empty() && state.seen[reading.packet->from].Contains(reading.packet->sequence)) {
      problem = "sequence " + std::to_string(reading.packet->sequence) + " from " +
                FormatFtnAddress(reading.packet->from) + " was received before";
      signed_copy = true;
    }
    if (problem.empty()) problem = SectionProblem(config, *reading.packet);
    if (problem.empty()) problem = CapProblem(config, *reading.packet);
    if (!problem.empty()) {
      const FtnAddress from = reading.packet ? reading.packet->from : FtnAddress{};
      const uint64_t sequence = reading.packet ? reading.packet->sequence : 0;
      log.Say("refused " + name + ": " + problem + "; kept in " + config.bad_folder.string());
      state.Record({"refused", now, from, sequence, 0, name + ": " + problem});
      NoteRefusal(state, from, now, problem);
      SetAside(board, file, log);
      NoteRefused(state, config, name, reading.packet, signed_copy,
                  SignatureDigest(reading.signature), log);
      ++refused;
      continue;
    }
    const Packet& packet = *reading.packet;
    NoteReceived(state, packet, SignatureDigest(reading.signature), now, log);
    const bool this_season = ObeyHub(board, state, packet, now, log);
    uint64_t changes = 0;
    std::vector<const BoardSection*> taken;  // a packet lists a board once
    for (const BoardSection& section : packet.boards) {
      // This board is the only authority for its own players.
      if (section.board == config.address || !this_season) continue;
      if (!config.IsHub() && DroppedBefore(state, section.board, packet.sequence)) continue;
      // What the sysop is told counts players; a list started again is not one of them.
      const auto known = state.boards.find(section.board);
      const bool restarts = section.base > (known == state.boards.end() ? 0 : known->second.base);
      changes -= restarts ? 1 : 0;
      taken.push_back(&section);
    }
    for (const uint64_t section_changes : MergeSections(state, taken, now)) {
      changes += section_changes;
    }
    state.seen[packet.from].Add(packet.sequence);
    state.Record({"received", now, packet.from, packet.sequence, changes, name});
    state.peers[packet.from].heard = now;
    log.Say("received sequence " + std::to_string(packet.sequence) + " from " +
            FormatFtnAddress(packet.from) + ": " + Count(changes, "change") + " merged");
    merged.push_back(file);
  }
  if (!merged.empty() || refused > 0 || !dropped.empty()) {
    if (!SaveLeagueState(board, state, &error)) {
      log.Say("receive: " + error + "; the packets stay in the inbound");
      return 2;
    }
  }
  for (const std::filesystem::path& file : merged) {
    board.files->Remove(file);  // as before, a packet that cannot be removed stays where it is
  }
  *season_reset = state.links.season_reset;
  if (files.empty()) {
    log.Say("receive: no league packets in " + LeagueText(config.inbound.string()));
  }
  return refused == 0 ? 0 : 1;
}

}  // namespace

int RunReceive(const LeagueBoard& board, int64_t now, std::ostream& out) {
  bool season_reset = false;
  const int result = ReceiveUnderLock(board, now, out, &season_reset);
  if (season_reset) FinishSeasonReset(board, now, out);
  return result;
}

}  // namespace game::league
