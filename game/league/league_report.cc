// vrleague status, standings and keygen.
#include <map>

#include "door/platform/file_system.h"
#include "game/league/league_healing.h"
#include "game/league/league_run.h"
#include "game/league/league_standings.h"
#include "game/league/league_status.h"
#include "game/league/league_text.h"
#include "game/league/league_words.h"
#include "game/league/line_tokens.h"
#include "game/records/players_file.h"
#include "game/records/records_lock.h"

namespace game::league {

// Prints what a board knows of its league, as a status report or a ranked list, and makes its
// signing key. The first two load the league state through LoadLeagueState and only read it:
// neither saves anything back. Status works from that state alone, while the standings add this
// board's players, read afresh from the players file. A failed load or key creation prints one
// line with the reason and returns 2 before any other output.
int RunStatus(const LeagueBoard& board, int64_t now, std::ostream& out) {
  const LeagueConfig& config = board.config;
  std::string error;
  std::optional<LeagueState> loaded = LoadLeagueState(board, 0, &error);
  if (!loaded) {
    out << "status: " << error << "\n";
    return 2;
  }
  const LeagueState& state = *loaded;
  out << "League " << config.league << ", this board " << FormatFtnAddress(config.address);
  if (config.IsHub()) {
    out << " (the hub, " << Count(config.members.size(), "member") << ")\n";
  } else {
    out << " (a member; hub " << FormatFtnAddress(config.hub) << ")\n";
  }
  if (board.files->KindOf(board.state_file, /*follow_links=*/false) == door::PathKind::kMissing) {
    // Nothing is numbered yet: the first send makes LEAGUE.DAT and numbers from its time.
    out << "No " << LeagueText(board.state_file.filename().string())
        << " yet: the first send or receive makes it.\n";
  } else {
    out << "Next send: sequence " << state.next_sequence << "\n";
  }
  for (const auto& [peer, set] : state.seen) {
    out << "Received from " << FormatFtnAddress(peer) << ": sequences " << set.Text() << "\n";
  }
  WriteHealingStatus(state, out);
  out << "Boards:\n";
  for (const auto& [address, standings] : state.boards) {
    out << "  " << FormatFtnAddress(address) << "  " << Count(standings.players.size(), "player")
        << ", through sequence " << standings.sequence;
    // A zero time means no change has been recorded for the board, so the words are left out
    // rather than printing the start of Unix time.
    if (standings.changed != 0) out << ", changed " << UtcText(standings.changed);
    out << "\n";
  }
  for (const PendingAttach& pending : state.pending) {
    out << "Waiting for the mailer: " << LeagueText(pending.file) << " for "
        << FormatFtnAddress(pending.to) << "\n";
  }
  out << "History, latest last:\n";
  for (const LeagueEvent& event : state.history) {
    out << "  " << UtcText(event.time) << "  " << event.kind << " ";
    // FTN zones count from 1, so zone 0 marks an event whose peer could not be told.
    if (event.peer.zone == 0) {
      out << "from an unknown sender";
    } else {
      out << (event.kind == "sent" ? "to " : "from ") << FormatFtnAddress(event.peer);
    }
    if (event.sequence != 0) out << ", sequence " << event.sequence;
    // The one field `players` is worded by the kind of event: players carried for "sent", changes
    // for "received". Other kinds print no count.
    if (event.kind == "sent") out << ", " << Count(event.players, "player");
    if (event.kind == "received") out << ", " << Count(event.players, "change");
    out << ": " << LeagueText(event.note) << "\n";
  }
  // Anything that needs the sysop makes the exit 1, for a scheduler to mail it.
  return ReportProblems(board, state, now, out) == 0 ? 0 : 1;
}

int RunStandings(const LeagueBoard& board, std::ostream& out) {
  std::string error;
  std::optional<LeagueState> loaded = LoadLeagueState(board, 0, &error);
  if (!loaded) {
    out << "standings: " << error << "\n";
    return 2;
  }
  bool held = false;
  std::map<std::string, Standing> own;
  {
    // The lock covers only the reading of the players file. `own` is declared outside the block,
    // so the lock is released before ranking and printing, and a slow terminal does not hold up
    // the game.
    RecordsLockScope lock(*board.files, held, board.players, board.queens);
    own = OwnStandings(PlayersFile(*board.files, board.players, true).ReadAllPlayers());
  }
  int rank = 0;
  // The lines point into `*loaded` and `own`, so both must live until the loop ends. Equal gold
  // still gets successive ranks: 500, 500 and 300 print as 1, 2 and 3.
  for (const LeagueLine& line : RankLeague(*loaded, board.config.address, own)) {
    out << ++rank << " " << FormatFtnAddress(line.board) << " " << EncodeText(line.Name()) << " "
        << line.gold << " " << line.Experience() << " " << EncodeText(line.Level()) << " "
        << EncodeText(line.LastPlayed()) << "\n";
  }
  return 0;
}

int RunKeygen(door::FileSystem& files, door::RandomSource& random,
              const std::filesystem::path& key_file, std::ostream& out) {
  std::string error;
  std::optional<SigningKey> key = SigningKey::Create(files, random, key_file, &error);
  if (!key) {
    out << "keygen: " << error << "\n";
    return 2;
  }
  // Only the path and the public half are printed; the secret half stays in the key file.
  out << "Made the signing key " << key_file.string()
      << " (mode 0600: keep it secret, back it up).\n"
      << "Its public key, for the league files:\n"
      << PublicKeyText(key->Public()) << "\n";
  return 0;
}

}  // namespace game::league
