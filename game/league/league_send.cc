// vrleague send: this board's changes, or the hub's to each member, signed and attached.
#include <map>
#include <system_error>
#include <vector>

#include "door/platform/file_system.h"
#include "game/league/bso_outbound.h"
#include "game/league/league_governance.h"
#include "game/league/league_healing.h"
#include "game/league/league_cap.h"
#include "game/league/league_files.h"
#include "game/league/league_run.h"
#include "game/league/league_run_support.h"
#include "game/league/league_standings.h"
#include "game/league/league_status.h"
#include "game/league/league_text.h"
#include "game/league/league_words.h"
#include "game/league/packet.h"
#include "game/records/players_file.h"
#include "game/records/records_lock.h"

namespace game::league {
namespace {

// How old the busy file is, when it is old enough to have been left by a mailer that died.
std::string BusyAge(const LeagueBoard& board, const FtnAddress& to) {
  door::FileStamp stamp;
  const std::filesystem::path busy =
      BusyFilePath(board.config.outbound, board.config.address.zone, to);
  if (board.files->Stamp(busy, &stamp).Failed()) return {};
  const int64_t age = board.files->StampClockSeconds() - stamp.modified_seconds;
  if (age < kStaleBusySeconds) return {};
  return " (" + LeagueText(busy.string()) + " is " + AgeText(age) +
         " old: if no mailer is in session, remove it, or set kill-old-bsy in binkd.cfg)";
}

// Lists every waiting packet in its flow file; keeps those the mailer holds busy for the
// next run. Returns how many are still waiting.
size_t AttachPending(const LeagueBoard& board, LeagueState& state, RunLog& log) {
  std::vector<PendingAttach> waiting;
  for (const PendingAttach& pending : state.pending) {
    // A packet no longer there has been sent by the mailer, which deletes it.
    if (!door::PathExists(board.files->KindOf(pending.file))) continue;
    // Only what this board wrote goes to the mailer: a state file edited by hand cannot send
    // any other file away.
    if (!IsOwnPacketFile(board, pending.file)) {
      log.Say("not attached: " + LeagueText(pending.file) +
              " is not one of this board's packets in " + LeagueText(board.spool.string()));
      continue;
    }
    std::string error;
    switch (AttachFile(*board.files, board.config.outbound, board.config.address.zone, pending.to,
                       board.config.flavour, pending.file, board.process_id, &error)) {
      case AttachResult::kAttached:
        log.Say("attached " + std::filesystem::path(pending.file).filename().string() + " for " +
                FormatFtnAddress(pending.to));
        break;
      case AttachResult::kAlreadyListed:
        break;
      case AttachResult::kBusy:
        log.Say("the mailer is in session with " + FormatFtnAddress(pending.to) +
                ": the packet waits for the next run" + BusyAge(board, pending.to));
        waiting.push_back(pending);
        break;
      case AttachResult::kFailed:
        log.Say("cannot attach for " + FormatFtnAddress(pending.to) + ": " + LeagueText(error));
        waiting.push_back(pending);
        break;
    }
  }
  state.pending = std::move(waiting);
  return state.pending.size();
}

// The send under the records lock; `season_reset` says whether a new season's reset of this
// board's game is due.
int SendUnderLock(const LeagueBoard& board, int64_t now, std::ostream& out, bool* season_reset) {
  RunLog log(board, now, out);
  const LeagueConfig& config = board.config;
  std::string error;
  std::optional<SigningKey> key = SigningKey::Load(*board.files, config.key_file, &error);
  if (!key) {
    log.Say("send: " + error);
    return 2;
  }
  bool held = false;
  RecordsLockScope lock(*board.files, held, board.players, board.queens);
  std::optional<LeagueState> loaded = LoadLeagueState(board, now, &error);
  if (!loaded) {
    log.Say("send: " + error);
    return 2;
  }
  LeagueState& state = *loaded;
  const bool renewed = PlanSend(state, config, now, log);
  // Until a new season's reset is done, the board's old players stay out of the league.
  *season_reset = state.links.season_reset;
  const std::map<std::string, Standing> current =
      *season_reset ? std::map<std::string, Standing>()
                    : OwnStandings(PlayersFile(*board.files, board.players, true).ReadAllPlayers());
  for (const std::string& line : DropBoardsOverCap(state, config)) log.Say("send: " + line);
  if (current.size() > config.most_players) {
    log.Say("send: this board has " + Count(current.size(), "player") + ", more than the " +
            std::to_string(config.most_players) + " a board may have in the league (most-players " +
            "in " + std::string(kLeagueFileName) + ", the same on every board): nothing was sent");
    return 2;
  }

  // This board's section: what changed since its last send. A player it sent before and no
  // longer has means the players file was emptied: the list starts again, complete, here.
  const uint64_t sequence = state.next_sequence;
  BoardStandings& own = state.boards[config.address];
  own.board = config.address;
  bool restart = own.base == 0 || renewed;
  for (const auto& [player_key, stored] : own.players) {
    if (!current.count(player_key.Text())) restart = true;
  }
  BoardSection section;
  section.board = config.address;
  section.sequence = sequence;
  section.base = restart ? sequence : own.base;
  for (const auto& [player_key, player] : current) {
    auto held_entry = own.players.find(player_key);
    Standing entry = player;
    entry.sequence = sequence;
    if (!restart && held_entry != own.players.end()) {
      Standing before = held_entry->second.standing.Expanded();
      before.sequence = sequence;
      if (before == entry) continue;
    }
    section.players.push_back(std::move(entry));
  }
  const bool own_changed = restart || !section.players.empty();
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
    if (own_changed || PacketDue(state, config.hub)) {
      // A full list (asked for, or after a new series) is every player with the send that
      // last changed her; a packet with nothing new carries the board's section empty.
      const bool full = FullListDue(state, config.hub);
      own.sequence = sequence;
      packets.push_back(packet_to(config.hub));
      packets.back().boards.push_back(full ? SectionSince(own, 0) : section);
      LinkPacket(state, packets.back(), full, now);
    }
  } else {
    // The hub sends each member what changed in the league since its last packet to it,
    // every board but the member's own, signed by the hub; or, when one is due, the full
    // standing.
    for (const LeagueMember& member : config.members) {
      const bool full = FullListDue(state, member.address);
      const uint64_t since = full ? 0 : state.sent_stamp[member.address];
      Packet packet = packet_to(member.address);
      for (const auto& [address, standings] : state.boards) {
        if (address == member.address || (!full && standings.stamp <= since)) continue;
        packet.boards.push_back(SectionSince(standings, since));
      }
      state.sent_stamp[member.address] = state.stamp;
      if (packet.boards.empty() && !PacketDue(state, member.address)) continue;
      LinkPacket(state, packet, full, now);
      packets.push_back(std::move(packet));
    }
  }

  if (packets.empty() && !own_changed) {
    log.Say("send: nothing has changed since the last send");
  }
  board.files->MakeFolders(board.spool);  // a spool that cannot be made fails at the write
  for (const Packet& packet : packets) {
    // In its normal form: the mailer reads the flow file's line as it stands.
    const std::filesystem::path file =
        NormalPath(*board.files, board.spool) /
        PacketFileName(config.league, packet.from, packet.to, packet.sequence);
    if (const int failed = board.files->Replace(file, SignedPacket(packet, *key)).system_error;
        failed != 0) {
      log.Say("send: cannot write " + file.string() + ": " +
              std::error_code(failed, std::generic_category()).message() + "; nothing was sent");
      return 2;
    }
    // Signed standings are no secret: readable by a mailer that runs as another user.
    board.files->SetPermissions(file, 0644);
    uint64_t players = 0;
    for (const BoardSection& carried : packet.boards) players += carried.players.size();
    state.pending.push_back({packet.to, file.string()});
    state.Record({"sent", now, packet.to, packet.sequence, players, file.filename().string()});
    log.Say("sent sequence " + std::to_string(packet.sequence) + " to " +
            FormatFtnAddress(packet.to) + ": " + Count(players, "player") + " of " +
            Count(packet.boards.size(), "board"));
  }
  if (own_changed || !packets.empty()) state.next_sequence = sequence + 1;
  // The state first, then the flow files: a crash between the two leaves the packets listed
  // as waiting, and the next run attaches them.
  if (!SaveLeagueState(board, state, &error)) {
    log.Say("send: " + error);
    return 2;
  }
  const size_t waiting = AttachPending(board, state, log);
  if (!SaveLeagueState(board, state, &error)) {
    log.Say("send: " + error);
    return 2;
  }
  return waiting == 0 ? 0 : 1;
}

}  // namespace

int RunSend(const LeagueBoard& board, int64_t now, std::ostream& out) {
  bool season_reset = false;
  const int result = SendUnderLock(board, now, out, &season_reset);
  if (season_reset) FinishSeasonReset(board, now, out);
  return result;
}

}  // namespace game::league
