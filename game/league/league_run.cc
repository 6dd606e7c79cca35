/*
 * Exchanges signed player standings between boards through files that a FidoNet-style mailer
 * carries. A send compares the players file with what the league state last recorded, packs the
 * differences into packets in a spool folder, and lists them for the mailer; a receive checks the
 * inbound's packets and merges the good ones into the same state. The state file ties the runs
 * together: it holds the sequence numbers, the packets still waiting and the history. Both
 * directions therefore hold the records lock from loading the state to saving it, and save before
 * they take the steps that cannot be repeated from the old state.
 */
#include "game/league/league_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#include "door/atomic_file.h"
#include "door/error_codes.h"
#include "door/run_end.h"
#include "door/unique_fd.h"
#include "game/bulletins_file.h"
#include "game/data_files.h"
#include "game/league/bso_outbound.h"
#include "game/league/league_standings.h"
#include "game/league/line_tokens.h"
#include "game/league/packet.h"
#include "game/players_file.h"
#include "game/records_lock.h"
#include "game/setup_file.h"
#include "game/text.h"

namespace game::league {
namespace {

// What one run says: on the sysop's terminal and, with the time, in the league's log.
class RunLog {
 public:
  // Keeps a reference to the stream, which must outlive the log. The time is fixed for the run, so
  // its lines in the log file carry the same stamp.
  RunLog(const LeagueBoard& board, int64_t now, std::ostream& out)
      : path_(board.config.log_file), now_(now), out_(out) {}
  void Say(const std::string& line) {
    out_ << line << "\n";
    // Opened for appending and closed again for each line, so what was said before a crash is
    // already in the file. A log that cannot be opened does not stop the run; the terminal still
    // gets the line.
    std::ofstream log(path_, std::ios::app);
    log << UtcText(now_) << " " << line << "\n";
  }

 private:
  std::filesystem::path path_;
  int64_t now_;
  std::ostream& out_;
};

// Writes an address with dashes, since the slash of the usual form would split a file name into
// folders. Zone 2, net 30, node 4 gives 2-30-4, and with point 5 it gives 2-30-4-5; point 0 is
// left out.
std::string FileAddress(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + "-" + std::to_string(address.net) + "-" +
                     std::to_string(address.node);
  if (address.point != 0) text += "-" + std::to_string(address.point);
  return text;
}

// LEAGUE_from_to_sequence.vrl: unique for every packet the league ever makes, so packets to
// several boards wait side by side and two boards' packets never meet under one name.
std::string PacketFileName(const std::string& league, const FtnAddress& from,
                           const FtnAddress& to, uint64_t sequence) {
  return league + "_" + FileAddress(from) + "_" + FileAddress(to) + "_" +
         std::to_string(sequence) + ".vrl";
}

bool IsLeaguePacketName(const std::string& league, const std::string& name) {
  const std::string upper = UpperCase(name);
  // The 5 counts the underscore and the four characters of .VRL, so at least one character must
  // stand between them. For a league VR, VR_.vrl has 7 characters and fails, while VR_7.vrl has 8
  // and passes. Both sides are in upper case, so a name whose letter case changed on the way still
  // matches.
  return upper.size() > league.size() + 5 && upper.starts_with(UpperCase(league) + "_") &&
         upper.ends_with(".VRL");
}

// The state is only ever replaced whole: written beside the old one, flushed, and renamed
// over it, then the folder flushed, so a crash at any point leaves the old state or the new.
// (Unlike a bulletin, it is never rewritten in place: a half-written state is not readable.)
bool SaveState(const LeagueBoard& board, const LeagueState& state, std::string* error) {
  const std::filesystem::path& path = board.state_file;
  std::filesystem::path temporary = path;
  // The temporary file lies in the same folder as the state, which keeps the rename within one
  // file system.
  temporary += ".new";
  const std::string bytes = StateBytes(state);
  // The message is built before the unlink, because unlink may change errno. Each failing step
  // must come here directly, with errno still its own.
  const auto fail = [&](const std::string& step) {
    *error = "cannot " + step + " " + path.string() + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  };
  // O_TRUNC empties a .new file that an interrupted run may have left behind.
  door::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return fail("write");
  // A write may take fewer bytes than asked, so the loop goes on from where the last one ended. An
  // interrupted write is tried again; a write of 0 bytes counts as a failure, or the loop might
  // not end.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return fail("write");
    done += static_cast<size_t>(wrote);
  }
  // The data must be on disk before the rename, or a crash could leave the new name on an
  // incomplete file. The result of closing is checked too, as a write error can show up that late.
  if (::fsync(fd.Get()) != 0 || fd.Close() != 0) return fail("write");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("replace");
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  door::UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new state is already in place here, so a folder that cannot be opened or flushed does not
  // make the save fail.
  if (directory.Get() >= 0) ::fsync(directory.Get());
  return true;
}

// Lists every waiting packet in its flow file; keeps those the mailer holds busy for the
// next run. Returns how many are still waiting.
size_t AttachPending(const LeagueBoard& board, LeagueState& state, RunLog& log) {
  // Collects the packets to keep; whatever is not pushed here drops out of the pending list. That
  // covers packets just attached, those already listed in the flow file, and those whose file is
  // gone.
  std::vector<PendingAttach> waiting;
  for (const PendingAttach& pending : state.pending) {
    std::error_code ignored;
    // A packet no longer there has been sent by the mailer, which deletes it.
    if (!std::filesystem::exists(pending.file, ignored)) continue;
    std::string error;
    switch (AttachFile(board.config.outbound, board.config.address.zone, pending.to,
                       board.config.flavour, pending.file, &error)) {
      case AttachResult::kAttached:
        log.Say("attached " + std::filesystem::path(pending.file).filename().string() + " for " +
                FormatFtnAddress(pending.to));
        break;
      case AttachResult::kAlreadyListed:
        break;
      case AttachResult::kBusy:
        log.Say("the mailer is in session with " + FormatFtnAddress(pending.to) +
                ": the packet waits for the next run");
        waiting.push_back(pending);
        break;
      case AttachResult::kFailed:
        log.Say("cannot attach for " + FormatFtnAddress(pending.to) + ": " + error);
        waiting.push_back(pending);
        break;
    }
  }
  // Changes the state in memory only. The caller has to save it, or the next run goes through the
  // old list again.
  state.pending = std::move(waiting);
  return state.pending.size();
}

// A refused packet goes aside under its own name (numbered when that is taken).
void SetAside(const LeagueBoard& board, const std::filesystem::path& file, RunLog& log) {
  // One error code serves the whole move. A folder that could not be made is not reported on its
  // own: the rename then fails and sets the code that is logged at the end.
  std::error_code error;
  std::filesystem::create_directories(board.config.bad_folder, error);
  std::filesystem::path target = board.config.bad_folder / file.filename();
  // Counts up until the name is free, because a rename would replace a file already there, and
  // with it an earlier refused packet.
  for (int n = 1; std::filesystem::exists(target, error); ++n) {
    target = board.config.bad_folder / (file.filename().string() + "." + std::to_string(n));
  }
  std::filesystem::rename(file, target, error);
  if (error == std::errc::cross_device_link) {
    // The bad folder is on another file system than the inbound.
    error.clear();
    std::filesystem::copy_file(file, target, error);
    // Removing the source depends on a complete copy, so a full disk does not cost the sysop the
    // packet.
    if (!error) std::filesystem::remove(file, error);
  }
  if (error) log.Say("cannot move " + file.string() + " aside: " + error.message());
}

// Why a well-formed packet is refused, or empty when it is good. `key` gets the key that
// must have signed it.
std::string TrustProblem(const LeagueConfig& config, const Packet& packet, PublicKey* key) {
  const std::string from = FormatFtnAddress(packet.from);
  if (packet.league != config.league) {
    return "it belongs to the league " + packet.league + ", not " + config.league;
  }
  if (packet.to != config.address) {
    return "it is addressed to " + FormatFtnAddress(packet.to) + ", not this board";
  }
  if (config.IsHub()) {
    // The hub finds the key by the sender's address, so a packet signed by one member in the name
    // of another fails the signature check that follows.
    const LeagueMember* member = config.FindMember(packet.from);
    if (!member) return "it comes from " + from + ", which is not a member of the league";
    *key = member->key;
  } else {
    // The other members' standings reach this board through the hub, so a packet straight from
    // another member is refused even if it is well signed.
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
  if (!config.IsHub()) return {};
  // Without this a member could sign standings for another board, and the hub would pass them on
  // under its own signature.
  if (packet.boards.size() != 1 || packet.boards[0].board != packet.from) {
    return "it carries standings of a board other than its sender's";
  }
  // RunSend gives a member's packet and its one section the same sequence, so a difference means
  // the packet was not made that way.
  if (packet.boards[0].sequence != packet.sequence) {
    return "its board's sequence is not the packet's";
  }
  return {};
}

}  // namespace

// Formats seconds since 1970 in UTC, whatever the time zone of the machine. 0 gives 1970-01-01
// 00:00:00 UTC, which is 23 characters and fits the buffer with its closing zero.
std::string UtcText(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// Gathers the paths and the configuration that the runs need. On failure it returns nothing and
// the reason is in error, which must not be null.
std::optional<LeagueBoard> OpenLeagueBoard(const std::filesystem::path& play_folder,
                                           std::string* error) {
  LeagueBoard board;
  board.play_folder = play_folder;
  const std::filesystem::path league_file = FindLeagueFile(play_folder);
  if (league_file.empty()) {
    *error = "no league file: " + (play_folder / kLeagueFileName).string() + " is missing";
    return std::nullopt;
  }
  std::optional<LeagueConfig> config = ReadLeagueConfig(league_file, error);
  if (!config) return std::nullopt;
  board.config = std::move(*config);
  // SETUP.DAT says where the data files are, so it is read before their paths are made. A failure
  // there is thrown, and is turned here into the same kind of error text as the others.
  try {
    const GameSetup setup = ReadGameSetup(play_folder / "SETUP.DAT");
    const auto data_file = [&](std::string_view name) {
      return FindIgnoringCase(JoinDataPath(play_folder, setup.DataPath, name));
    };
    board.players = data_file("PLAYERS.DAT");
    board.queens = data_file("QUENSLST.DAT");
    board.state_file = data_file("LEAGUE.DAT");
  } catch (const door::RuntimeFailure& failure) {
    *error = "cannot read " + (play_folder / "SETUP.DAT").string() + ": " +
             std::string(door::ErrorText(failure.Code()));
    return std::nullopt;
  }
  // Only the path is set here; RunSend makes the folder when it is first needed.
  board.spool = play_folder / "league-out";
  return board;
}

// Loads the league state and checks that it belongs to this board. A missing file is the normal
// start of a new board and gives a fresh state; a file that is there but cannot be read or parsed
// is an error, so that it is not replaced by an empty one.
std::optional<LeagueState> LoadLeagueState(const LeagueBoard& board, std::string* error) {
  std::string bytes;
  const int failed = ReadWholeFile(board.state_file, &bytes);
  if (failed == ENOENT) {
    LeagueState fresh;
    // The fresh state takes its league and address from the league file, so once saved it passes
    // the ownership check below on the next load.
    fresh.league = board.config.league;
    fresh.address = board.config.address;
    return fresh;
  }
  if (failed != 0) {
    *error = "cannot read " + board.state_file.string() + ": " +
             std::error_code(failed, std::generic_category()).message();
    return std::nullopt;
  }
  std::optional<LeagueState> state = ReadState(bytes, error);
  if (!state) {
    *error = board.state_file.string() + " " + *error;
    return std::nullopt;
  }
  // Catches a league file that was changed to another league or address while the old state
  // stayed. Going on would mix the sequences and standings of two leagues.
  if (state->league != board.config.league || state->address != board.config.address) {
    *error = board.state_file.string() + " belongs to the league " + state->league + " at " +
             FormatFtnAddress(state->address) + ", not to this league file's";
    return std::nullopt;
  }
  return state;
}

// Returns 0 when no packet is left waiting, 1 when some wait for the next run, and 2 on a failure.
// The new state is built in memory and saved after the packets are written.
int RunSend(const LeagueBoard& board, int64_t now, std::ostream& out) {
  RunLog log(board, now, out);
  const LeagueConfig& config = board.config;
  std::string error;
  // Loaded before the lock is taken and the state is read, so a board without a usable key stops
  // with nothing changed.
  std::optional<SigningKey> key = SigningKey::Load(config.key_file, &error);
  if (!key) {
    log.Say("send: " + error);
    return 2;
  }
  bool held = false;
  // Covers the reading of the players as well as both saves of the state, so the section is
  // compared with a state that no other run holding this lock is changing.
  RecordsLockScope lock(held, board.players, board.queens);
  std::optional<LeagueState> loaded = LoadLeagueState(board, &error);
  if (!loaded) {
    log.Say("send: " + error);
    return 2;
  }
  LeagueState& state = *loaded;
  const std::map<std::string, Standing> current =
      OwnStandings(PlayersFile(board.players, true).ReadAllPlayers());

  // This board's section: what changed since its last send. A player it sent before and no
  // longer has means the players file was emptied: the list starts again, complete, here.
  const uint64_t sequence = state.next_sequence;
  // On the first send operator[] makes an empty entry, whose base of 0 leads to the restart below.
  BoardStandings& own = state.boards[config.address];
  own.board = config.address;
  bool restart = own.base == 0;
  for (const auto& [player_key, stored] : own.players) {
    if (!current.count(player_key)) restart = true;
  }
  BoardSection section;
  section.board = config.address;
  section.sequence = sequence;
  // The base is the sequence at which the current list began. With base 4 and sequence 9, an
  // ordinary send keeps 4; a restart sends 9 for both, and the list begins anew with this section.
  section.base = restart ? sequence : own.base;
  for (const auto& [player_key, player] : current) {
    auto held_entry = own.players.find(player_key);
    Standing entry = player;
    entry.sequence = sequence;
    if (!restart && held_entry != own.players.end()) {
      Standing before = held_entry->second.standing;
      // Both copies get the same sequence, so the comparison looks at the other fields only. A
      // player stored at sequence 5 and unchanged at send 8 compares equal and is skipped; without
      // this line everyone would count as changed at each send.
      before.sequence = sequence;
      if (before == entry) continue;
    }
    section.players.push_back(std::move(entry));
  }
  // A restart counts as a change even with no players, since the other boards must learn that the
  // list is now empty.
  const bool own_changed = restart || !section.players.empty();
  // Merged before the packets are made, so the hub's loop over the boards below already finds its
  // own new standings in the state.
  if (own_changed) MergeSection(state, section, now);

  std::vector<Packet> packets;
  const auto packet_to = [&](const FtnAddress& to) {
    Packet packet;
    packet.league = config.league;
    packet.from = config.address;
    packet.to = to;
    packet.sequence = sequence;
    packet.made = now;
    return packet;
  };
  if (!config.IsHub()) {
    if (own_changed) {
      packets.push_back(packet_to(config.hub));
      packets.back().boards.push_back(section);
    }
  } else {
    // The hub sends each member what changed in the league since its last packet to it,
    // every board but the member's own, signed by the hub.
    for (const LeagueMember& member : config.members) {
      // A member that has not been sent to before gets 0 here, so its first packet takes in each
      // other board with a stamp above 0.
      const uint64_t since = state.sent_stamp[member.address];
      Packet packet = packet_to(member.address);
      for (const auto& [address, standings] : state.boards) {
        // With since at 12, a board stamped 12 was covered by the last packet and is skipped,
        // while one stamped 13 is sent.
        if (address == member.address || standings.stamp <= since) continue;
        packet.boards.push_back(SectionSince(standings, since));
      }
      // Moved forward in memory even when there is no packet for the member. It takes effect with
      // the save below; a run that fails earlier leaves the old stamp in the file, and the same
      // changes are collected again.
      state.sent_stamp[member.address] = state.stamp;
      if (!packet.boards.empty()) packets.push_back(std::move(packet));
    }
  }

  // The run goes on after this message, because packets from earlier runs may still be waiting to
  // be attached.
  if (packets.empty() && !own_changed) {
    log.Say("send: nothing has changed since the last send");
  }
  std::error_code made;
  // A folder that cannot be made shows up as a failed write of the first packet, where it is
  // reported.
  std::filesystem::create_directories(board.spool, made);
  for (const Packet& packet : packets) {
    // Made absolute because the path is kept in the state and handed on for the flow file, where
    // it has to hold whatever folder a later run starts in.
    const std::filesystem::path file =
        std::filesystem::absolute(board.spool) /
        PacketFileName(config.league, packet.from, packet.to, packet.sequence);
    if (int failed = door::TryReplaceFileContents(file, SignedPacket(packet, *key)); failed != 0) {
      log.Say("send: cannot write " + file.string() + ": " +
              std::error_code(failed, std::generic_category()).message() +
              "; nothing was sent");
      // Leaves before the state is saved, so packets already written in this loop are not on the
      // pending list. The next run takes the same sequence again and writes over their files.
      return 2;
    }
    // Counts the entries over the packet's sections: 3 from one board and 4 from another are
    // logged as 7 players of 2 boards.
    uint64_t players = 0;
    for (const BoardSection& carried : packet.boards) players += carried.players.size();
    state.pending.push_back({packet.to, file.string()});
    state.Record({"sent", now, packet.to, packet.sequence, players, file.filename().string()});
    log.Say("sent sequence " + std::to_string(packet.sequence) + " to " +
            FormatFtnAddress(packet.to) + ": " + std::to_string(players) + " players of " +
            std::to_string(packet.boards.size()) + " boards");
  }
  // The packets of one run share one sequence and differ by recipient, so the number moves once
  // per run, not once per packet. It also moves when only this board's own standings changed,
  // because those are now stored under it.
  if (own_changed || !packets.empty()) state.next_sequence = sequence + 1;
  // The state first, then the flow files: a crash between the two leaves the packets listed
  // as waiting, and the next run attaches them.
  if (!SaveState(board, state, &error)) {
    log.Say("send: " + error);
    return 2;
  }
  const size_t waiting = AttachPending(board, state, log);
  // Saves the shortened pending list. After a crash before this point the packets are still listed
  // as waiting, and the next run drops those that are already in the flow file or already sent.
  if (!SaveState(board, state, &error)) {
    log.Say("send: " + error);
    return 2;
  }
  return waiting == 0 ? 0 : 1;
}

// Judges each packet on its own, so a bad one does not hold back the others. The merges stay in
// memory until a single save after the loop, and the good packets are deleted after that.
int RunReceive(const LeagueBoard& board, int64_t now, std::ostream& out) {
  RunLog log(board, now, out);
  const LeagueConfig& config = board.config;
  std::string error;
  bool held = false;
  RecordsLockScope lock(held, board.players, board.queens);
  std::optional<LeagueState> loaded = LoadLeagueState(board, &error);
  if (!loaded) {
    log.Say("receive: " + error);
    return 2;
  }
  LeagueState& state = *loaded;

  std::vector<std::filesystem::path> files;
  std::error_code listing;
  // If the folder cannot be opened the iterator starts at its end, so the loop does nothing and
  // the error is reported just after it.
  for (const auto& entry : std::filesystem::directory_iterator(config.inbound, listing)) {
    std::error_code ignored;
    if (entry.is_regular_file(ignored) &&
        IsLeaguePacketName(config.league, entry.path().filename().string())) {
      files.push_back(entry.path());
    }
  }
  if (listing) {
    log.Say("receive: cannot read the inbound " + config.inbound.string() + ": " +
            listing.message());
    return 2;
  }
  std::sort(files.begin(), files.end());

  std::vector<std::filesystem::path> merged;
  size_t refused = 0;
  for (const std::filesystem::path& file : files) {
    const std::string name = file.filename().string();
    std::string bytes;
    std::string problem;
    PacketReading reading;
    std::error_code sized;
    // When the size cannot be told, file_size returns the largest possible number, so such a file
    // is refused here as too large and is not read.
    if (std::filesystem::file_size(file, sized) > kMostPacketBytes) {
      problem = "it is larger than any league packet";
    } else if (int failed = ReadWholeFile(file, &bytes); failed != 0) {
      log.Say("receive: cannot read " + file.string() + ": " +
              std::error_code(failed, std::generic_category()).message());
      continue;
    } else {
      reading = ReadPacket(bytes);
      if (!reading.packet) problem = "it is not a whole league packet (" + reading.error + ")";
    }
    PublicKey key{};
    if (problem.empty()) problem = TrustProblem(config, *reading.packet, &key);
    // The check works on the bytes as they were read from the file, together with the key that
    // TrustProblem chose for the sender.
    if (problem.empty() && !VerifyPacket(bytes, reading, key)) {
      problem = "its signature is not " + FormatFtnAddress(reading.packet->from) +
                "'s (forged, or changed on the way)";
    }
    // The state keeps the set of sequences received and not just the highest, so packets that
    // arrive out of order are accepted: 7 is still good after 8, but a second 7 is refused.
    if (problem.empty() && state.seen[reading.packet->from].Contains(reading.packet->sequence)) {
      problem = "sequence " + std::to_string(reading.packet->sequence) + " from " +
                FormatFtnAddress(reading.packet->from) + " was received before";
    }
    if (problem.empty()) problem = SectionProblem(config, *reading.packet);
    if (!problem.empty()) {
      const FtnAddress from = reading.packet ? reading.packet->from : FtnAddress{};
      const uint64_t sequence = reading.packet ? reading.packet->sequence : 0;
      log.Say("refused " + name + ": " + problem + "; kept in " + config.bad_folder.string());
      // The reason goes into the history with the file name, so status can show it after the run.
      state.Record({"refused", now, from, sequence, 0, name + ": " + problem});
      SetAside(board, file, log);
      ++refused;
      continue;
    }
    const Packet& packet = *reading.packet;
    uint64_t changes = 0;
    for (const BoardSection& section : packet.boards) {
      // This board is the only authority for its own players.
      if (section.board == config.address) continue;
      // Adds up the changes that the merge reports. A good packet may bring 0 changes and is still
      // marked as received.
      changes += MergeSection(state, section, now);
    }
    state.seen[packet.from].Add(packet.sequence);
    state.Record({"received", now, packet.from, packet.sequence, changes, name});
    log.Say("received sequence " + std::to_string(packet.sequence) + " from " +
            FormatFtnAddress(packet.from) + ": " + std::to_string(changes) + " changes merged");
    merged.push_back(file);
  }
  if (!merged.empty() || refused > 0) {
    if (!SaveState(board, state, &error)) {
      log.Say("receive: " + error + "; the packets stay in the inbound");
      return 2;
    }
  }
  // Must come after the save: until then these files are the only lasting copy of what was merged.
  for (const std::filesystem::path& file : merged) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  if (files.empty()) log.Say("receive: no league packets in " + config.inbound.string());
  // Refused packets give 1, so a script that runs this can tell that the sysop has something to
  // look at.
  return refused == 0 ? 0 : 1;
}

int RunStatus(const LeagueBoard& board, std::ostream& out) {
  const LeagueConfig& config = board.config;
  std::string error;
  std::optional<LeagueState> loaded = LoadLeagueState(board, &error);
  if (!loaded) {
    out << "status: " << error << "\n";
    return 2;
  }
  const LeagueState& state = *loaded;
  out << "League " << config.league << ", this board " << FormatFtnAddress(config.address);
  if (config.IsHub()) {
    out << " (the hub, " << config.members.size() << " members)\n";
  } else {
    out << " (a member; hub " << FormatFtnAddress(config.hub) << ")\n";
  }
  // next_sequence is the number the next send will take, so the count is one less: 8 is shown as
  // 7.
  out << "Sends made: " << state.next_sequence - 1 << "\n";
  for (const auto& [peer, set] : state.seen) {
    out << "Received from " << FormatFtnAddress(peer) << ": sequences " << set.Text() << "\n";
  }
  out << "Boards:\n";
  for (const auto& [address, standings] : state.boards) {
    out << "  " << FormatFtnAddress(address) << "  " << standings.players.size()
        << " players, through sequence " << standings.sequence;
    if (standings.changed != 0) out << ", changed " << UtcText(standings.changed);
    out << "\n";
  }
  for (const PendingAttach& pending : state.pending) {
    out << "Waiting for the mailer: " << pending.file << " for " << FormatFtnAddress(pending.to)
        << "\n";
  }
  out << "History, latest last:\n";
  for (const LeagueEvent& event : state.history) {
    out << "  " << UtcText(event.time) << "  " << event.kind << " ";
    // A refused packet that could not be parsed was recorded with an empty address, which has no
    // zone to print.
    if (event.peer.zone == 0) {
      out << "from an unknown sender";
    } else {
      // The peer is the recipient of a sent packet, and the sender of a received or refused one.
      out << (event.kind == "sent" ? "to " : "from ") << FormatFtnAddress(event.peer);
    }
    if (event.sequence != 0) out << ", sequence " << event.sequence;
    if (event.kind == "sent") out << ", " << event.players << " players";
    if (event.kind == "received") out << ", " << event.players << " changes";
    out << ": " << event.note << "\n";
  }
  return 0;
}

// This board's rows come from the players file and not from its last sent section, so they are
// current even when nothing has been sent yet.
int RunStandings(const LeagueBoard& board, std::ostream& out) {
  std::string error;
  std::optional<LeagueState> loaded = LoadLeagueState(board, &error);
  if (!loaded) {
    out << "standings: " << error << "\n";
    return 2;
  }
  bool held = false;
  std::map<std::string, Standing> own;
  {
    // Held just for the reading, and released before the ranking and the output.
    RecordsLockScope lock(held, board.players, board.queens);
    own = OwnStandings(PlayersFile(board.players, true).ReadAllPlayers());
  }
  int rank = 0;
  for (const LeagueLine& line : RankLeague(*loaded, board.config.address, own)) {
    const Standing& player = *line.player;
    // One line per player, with single spaces between the fields and the rank counted from 1.
    out << ++rank << " " << FormatFtnAddress(line.board) << " " << EncodeText(player.name)
        << " " << player.gold << " " << player.experience << " " << EncodeText(player.level)
        << " " << EncodeText(player.last_played) << "\n";
  }
  return 0;
}

// Works without a league file, because the public key it prints has to go into the league files
// first. Returns 2 with the reason when the key cannot be made.
int RunKeygen(const std::filesystem::path& key_file, std::ostream& out) {
  std::string error;
  std::optional<SigningKey> key = SigningKey::Create(key_file, &error);
  if (!key) {
    out << "keygen: " << error << "\n";
    return 2;
  }
  out << "Made the signing key " << key_file.string()
      << " (mode 0600: keep it secret, back it up).\n"
      << "Its public key, for the league files:\n"
      << PublicKeyText(key->Public()) << "\n";
  return 0;
}

}  // namespace game::league
