// vrleague drop, new-season, pubkey and resync, and a member's obedience to its hub.
#include "game/league/league_governance.h"

#include <ctime>
#include <sstream>
#include <system_error>

#include "door/platform/file_system.h"
#include "door/platform/local_minute.h"
#include "game/league/league_healing.h"
#include "game/league/league_run_support.h"
#include "game/league/league_standings.h"
#include "game/records/players_file.h"
#include "game/records/records_lock.h"
#include "game/records/sysop_reset.h"
#include "game/league/league_bulletins.h"

namespace game::league {
namespace {

// Loads the state under the records lock, lets `change` change it and saves it; false (said)
// when the state cannot be read or written or `change` says no.
template <typename Change>
bool ChangeState(const LeagueBoard& board, int64_t now, RunLog& log, const std::string& command,
                 Change change) {
  bool held = false;
  // The lock is held from before the load until after the save, so the state saved is the one
  // loaded here plus this change. It is released when this method returns, which is why the
  // commands call RunSend only afterwards.
  RecordsLockScope lock(*board.files, held, board.players, board.queens);
  std::string error;
  std::optional<LeagueState> state = LoadLeagueState(board, now, &error);
  if (!state) {
    log.Say(command + ": " + error);
    return false;
  }
  // A change that says no leaves the file as it was: its edits were made to the state in memory,
  // which is dropped here.
  if (!change(*state)) return false;
  if (!SaveLeagueState(board, *state, &error)) {
    log.Say(command + ": " + error);
    return false;
  }
  return true;
}

bool HubOnly(const LeagueBoard& board, RunLog& log, const std::string& command) {
  if (board.config.IsHub()) return true;
  log.Say(command + ": only the league's hub " + FormatFtnAddress(board.config.hub) +
          " may do this; a member obeys its hub");
  return false;
}

// The season's last standing, kept as SEASONn.ANS and SEASONn.ASC beside the league bulletins.
void WriteSeasonBulletins(const LeagueBoard& board, const LeagueState& state, RunLog& log) {
  const std::map<std::string, Standing> own =
      OwnStandings(PlayersFile(*board.files, board.players, true).ReadAllPlayers());
  const std::vector<LeagueLine> lines = RankLeague(state, board.config.address, own);
  // The season being closed, so this must run before links.season is raised: closing season 3
  // writes SEASON3.ANS and SEASON3.ASC.
  const std::string season = std::to_string(state.links.season);
  const std::filesystem::path folder = board.state_file.parent_path();
  for (const auto& [name, bytes] :
       {std::pair{"SEASON" + season + ".ANS", LeagueAnsiBulletinBytes(board.config.league, lines)},
        std::pair{"SEASON" + season + ".ASC", LeagueAsciiBulletinBytes(board.config.league, lines)}}) {
    const std::filesystem::path path = folder / name;
    // A bulletin that cannot be written is logged and no more; the new season begins all the same.
    if (const int failed = board.files->Replace(path, bytes).system_error; failed != 0) {
      log.Say("cannot write " + path.string() + ": " +
              std::error_code(failed, std::generic_category()).message());
    } else {
      log.Say("the standing of season " + season + " is kept in " + path.string());
    }
  }
}

// A new season here: the old one's bulletins, then every board's standings gone; this board's
// game is reset after (FinishSeasonReset), and its list begins again from a new base.
void BeginSeason(const LeagueBoard& board, LeagueState& state, uint64_t season, RunLog& log) {
  // First, because the bulletins are ranked from state.boards and named after links.season, and
  // both are changed below.
  WriteSeasonBulletins(board, state, log);
  state.boards.clear();
  state.sent_stamp.clear();
  state.links.season = season;
  // Saved with the state, so the reset stays due across runs until FinishSeasonReset has done it
  // and clears the flag.
  state.links.season_reset = true;
  log.Say("season " + std::to_string(season) + " of the league begins");
}

door::WallTime LocalTime(int64_t now) {
  return door::LocalMinute().At(static_cast<std::time_t>(now));
}

}  // namespace

// The drop's own number counts as old: with a drop recorded at 40, a section in hub packet 40 or
// lower is left out and one in packet 41 is taken. A board with no drop recorded is never old.
bool DroppedBefore(const LeagueState& state, const FtnAddress& board, uint64_t hub_sequence) {
  auto it = state.links.dropped.find(board);
  return it != state.links.dropped.end() && hub_sequence <= it->second;
}

bool ObeyHub(const LeagueBoard& board, LeagueState& state, const Packet& packet, int64_t now,
             RunLog& log) {
  (void)now;
  const PacketLinks& links = packet.links;
  if (links.series == 0) return true;  // a board that speaks the first form: no word of seasons
  // Drops and a new season are taken on a member only. The hub skips this block, so a member's
  // packet cannot drop a board or move the hub's season.
  if (!board.config.IsHub()) {
    for (const LeagueDrop& drop : links.drops) {
      auto [it, added] = state.links.dropped.try_emplace(drop.board, drop.sequence);
      // The hub repeats its drops in later packets. With 40 recorded, another 40 is passed over,
      // so a board taken back since is not erased again; a 55 is a new drop and acts.
      if (!added && it->second >= drop.sequence) continue;
      it->second = drop.sequence;
      if (drop.board == board.config.address) {
        log.Say("the hub has dropped this board from the league");
        continue;
      }
      state.boards.erase(drop.board);
      log.Say("the hub has dropped " + FormatFtnAddress(drop.board) +
              " from the league: its players are gone");
    }
    // Only a later season acts, so a late packet cannot turn the season back. A board in season 2
    // that hears of 4 goes straight to 4 and keeps bulletins for 2 alone. The seasons are then
    // equal, and the packet's standings are merged.
    if (links.season > state.links.season) BeginSeason(board, state, links.season, log);
  }
  if (links.season != state.links.season) {
    log.Say("the packet is of season " + std::to_string(links.season) + ", not this board's " +
            std::to_string(state.links.season) + ": its standings are left out");
    // Only the standings are left out: the receive still records the packet's sequence as seen and
    // removes its file.
    return false;
  }
  return true;
}

void FinishSeasonReset(const LeagueBoard& board, int64_t now, std::ostream& out) {
  RunLog log(board, now, out);
  std::string error;
  std::optional<LeagueState> state = LoadLeagueState(board, now, &error);
  if (!state || !state->links.season_reset) return;
  ResetRequest request;
  request.play_folder = board.play_folder;
  request.assume_yes = true;
  // The reset gets an empty input in place of a sysop's answers, and assume_yes goes with it.
  std::istringstream no_answers;
  std::ostringstream said;
  const int result = RunSysopReset(*board.files, request, no_answers, said, LocalTime(now));
  // The flag is still set in the saved state, so a later call tries the reset again. Only the
  // first line of what the reset said is logged, or all of it when it has no line break.
  if (result != 0) {
    log.Say("the new season's reset of this board's scores waits for the next run: " +
            said.str().substr(0, said.str().find('\n')));
    return;
  }
  // Cleared only after the reset has succeeded; a run that stops in between repeats the reset
  // rather than losing it. The state is loaded afresh under the lock, so changes saved since the
  // first load are kept.
  ChangeState(board, now, log, "season", [&](LeagueState& changed) {
    changed.links.season_reset = false;
    return true;
  });
  log.Say("this board's scores were reset for season " + std::to_string(state->links.season));
}

int RunDrop(const LeagueBoard& board, const std::string& address, int64_t now,
            std::ostream& out) {
  RunLog log(board, now, out);
  if (!HubOnly(board, log, "drop")) return 2;
  const std::optional<FtnAddress> dropped = ParseFtnAddress(address);
  if (!dropped) {
    log.Say("drop: not an FTN address (zone:net/node[.point]): " + address);
    return 2;
  }
  // PlanSend forgets the drop of any board the league file lists as a member, so a drop made with
  // the line still there would be undone at the next send.
  if (board.config.FindMember(*dropped)) {
    log.Say("drop: " + address + " is still a member in the league file: take its member line "
            "out first, then drop it");
    return 2;
  }
  if (*dropped == board.config.address) {
    log.Say("drop: the hub cannot drop itself");
    return 2;
  }
  const bool done = ChangeState(board, now, log, "drop", [&](LeagueState& state) {
    // Every hub send up to and including this number counts as before the drop (DroppedBefore).
    // Dropping a board a second time raises the mark.
    state.links.dropped[*dropped] = state.next_sequence;
    state.boards.erase(*dropped);
    // With its sequences, stamp and link forgotten, a board taken back later starts as a new peer:
    // its old numbers are not refused as received before, and PlanSend owes it a full standing.
    state.seen.erase(*dropped);
    state.sent_stamp.erase(*dropped);
    state.links.peers.erase(*dropped);
    for (const LeagueMember& member : board.config.members) {
      // Makes PacketDue true for each member, so the drop goes out even to one for which no
      // standings changed.
      state.links.peers[member.address].reply = true;
    }
    log.Say("dropped " + address + " and its players; every member is told at this send");
    return true;
  });
  if (!done) return 2;
  return RunSend(board, now, out);
}

int RunNewSeason(const LeagueBoard& board, int64_t now, std::ostream& out) {
  RunLog log(board, now, out);
  if (!HubOnly(board, log, "new-season")) return 2;
  const bool done = ChangeState(board, now, log, "new-season", [&](LeagueState& state) {
    // From season 3 this keeps the bulletins of 3 and sets 4; the members follow when they read
    // the higher number in a hub packet.
    BeginSeason(board, state, state.links.season + 1, log);
    for (const LeagueMember& member : board.config.members) {
      state.links.peers[member.address].reply = true;
    }
    return true;
  });
  if (!done) return 2;
  return RunSend(board, now, out);
}

int RunPublicKey(const LeagueBoard& board, std::ostream& out) {
  std::string error;
  std::optional<SigningKey> key = SigningKey::Load(*board.files, board.config.key_file, &error);
  if (!key) {
    out << "pubkey: " << error << "\n";
    return 2;
  }
  // Prints the key as a line for the other end's league file, its first word telling which end
  // this board is, as in "member 21:1/100" and then the key.
  out << (board.config.IsHub() ? "hub " : "member ") << FormatFtnAddress(board.config.address)
      << " " << PublicKeyText(key->Public()) << "\n";
  return 0;
}

int RunResync(const LeagueBoard& board, int64_t now, std::ostream& out) {
  RunLog log(board, now, out);
  const bool done = ChangeState(board, now, log, "resync", [&](LeagueState& state) {
    // Open to hub and member alike. It sets both the ask and the owed full list for each peer, so
    // the send below has a packet due to every one of them.
    AskResync(state, board.config);
    log.Say("resync: this board's whole list goes to " +
            std::string(board.config.IsHub() ? "every member" : "the hub") +
            ", which is asked for its own");
    return true;
  });
  if (!done) return 2;
  return RunSend(board, now, out);
}

}  // namespace game::league
