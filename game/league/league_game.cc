#include "game/league/league_game.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/failure.h"
#include "door/file_failure.h"
#include "game/game_locations.h"
#include "game/league/league_bulletins.h"
#include "game/league/league_files.h"
#include "game/league/league_standings.h"
#include "game/league/league_state.h"
#include "game/records/players_file.h"
#include "game/scores/bulletin_copy.h"
#include "game/screens/listing_pages.h"
#include "game/screens/notice.h"
#include "game/text.h"

namespace game {
namespace {

constexpr uint8_t kLocalGrey = 0x07;

}  // namespace

// The league's standings as this board sees them: the other boards' players from LEAGUE.DAT
// (written by vrleague), this board's own straight from the players file.
struct LeagueGame::View {
  league::LeagueState state;
  std::map<std::string, league::Standing> own;
  std::vector<league::LeagueLine> lines;
};

LeagueGame::LeagueGame(door::Face& door, const RunRecords& records)
    : door_(door), records_(records) {}

LeagueGame::~LeagueGame() = default;

void LeagueGame::LoadFile() {
  const std::filesystem::path path = league::FindLeagueFile(door_.Files(), records_.PlayFolder());
  if (path.empty()) return;
  std::string error;
  config_ = league::ReadLeagueConfig(door_.Files(), path, &error);
  if (!config_) {
    // A league file the sysop got wrong must not turn callers away: the game goes on as the
    // single-board game, and the fault is logged at the end of the call (vrleague names the
    // line and the reason).
    door_.SetPendingError(door::kErrSyntax, location::kLeagueFile);
  }
}

std::unique_ptr<LeagueGame::View> LeagueGame::BuildView() {
  auto view = std::make_unique<View>();
  const std::filesystem::path state_file = records_.DataFile("LEAGUE.DAT");
  std::string bytes;
  std::string error;
  // Read as vrleague reads it: a pipe or a device there is refused at once, as is a file
  // larger than any league's state.
  const int failed =
      league::ReadLeagueFile(door_.Files(), state_file, league::kMostStateBytes, &bytes, &error);
  if (failed == 0) {
    std::optional<league::LeagueState> state = league::ReadState(bytes, &error);
    if (state) {
      view->state = std::move(*state);
    } else {
      door_.SetPendingError(door::kErrSyntax, location::kLeagueState);
    }
  } else if (failed != ENOENT) {
    door_.SetPendingError(failed == EINVAL ? door::kErrPathFileAccess
                                           : door::ErrorCodeFromErrno(failed),
                          location::kLeagueState);
  }
  const PlayersFile players = records_.Players();
  view->own = league::OwnStandings(players.ReadAllPlayers());
  view->lines = league::RankLeague(view->state, config_->address, view->own);
  return view;
}

bool LeagueGame::ShowStandings() {
  const std::unique_ptr<View> view = BuildView();
  if (view->lines.empty()) {
    ShowForAWhile(door_, {{"No league standings have been recorded.", 13, 0, 22, 21}}, 3);
    return false;
  }
  // Each line after its rank, as in the bulletins: " 1. " to "99. ", then "100." and on.
  static constexpr ListingColumn kColumns[] = {{"Name", 6},  {"Board", 28}, {"Level", 41},
                                               {"Gold", 52}, {"Exp.", 61},  {"Last Played", 70}};
  // The league's name, centred under the title (a name is 1-16 letters, digits, hyphens).
  WriteListingHead(door_,
                   {.title = "L e a g u e   S t a n d i n g s", .title_column = 25,
                    .columns = kColumns, .subtitle = config_->league,
                    .subtitle_column = 41 - static_cast<int>(config_->league.size() + 1) / 2});
  ShowListingPages(door_, static_cast<int64_t>(view->lines.size()), ListingRows{4, 18, 2, 79},
                   [&](int64_t entry, int row) {
                     const int64_t rank = entry + 1;
                     std::string prefix = std::to_string(rank);
                     if (rank < 100) prefix = (rank < 10 ? " " : "") + prefix + ". ";
                     else if (rank < 1000) prefix += ".";
                     std::string text =
                         prefix + league::LeagueLineText(view->lines[static_cast<size_t>(entry)]);
                     text.resize(std::min<size_t>(text.size(), 79));  // ends in column 80
                     door_.Print(text, {.foreground = 13, .background = 0},
                                 {.row = row, .column = 2}, {.new_line = true});
                   });
  return true;
}

void LeagueGame::WriteBulletins() {
  if (!config_) return;
  const std::unique_ptr<View> view = BuildView();
  if (view->lines.empty()) return;  // nobody in the league yet: an older bulletin stays
  struct Kind {
    std::string_view file_name;
    const std::string& copy_destination;
    std::string_view message;
    int message_row;
    int write_location;
    int copy_location;
  };
  const GameSetup& setup = records_.Setup();
  const Kind kinds[] = {
      {"LEAGUE.ANS", setup.AnsiBulletinCopy, "Creating and copying ANSI league bulletin...", 10,
       location::kLeagueAnsiWrite, location::kLeagueAnsiCopy},
      {"LEAGUE.ASC", setup.AsciiBulletinCopy, "Creating and copying ASCII league bulletin...", 12,
       location::kLeagueAsciiWrite, location::kLeagueAsciiCopy},
  };
  for (const Kind& kind : kinds) {
    const bool ansi = kind.file_name == "LEAGUE.ANS";
    const std::filesystem::path path = records_.DataFile(kind.file_name);
    door::ReplaceFileContents(
        door_.Files(), path,
        ansi ? LeagueAnsiBulletinBytes(config_->league, view->lines)
             : LeagueAsciiBulletinBytes(config_->league, view->lines),
        kind.write_location);
    if (TrimBlanks(kind.copy_destination).empty()) continue;
    door_.LocalWrite(kind.message_row, 1, kind.message, kLocalGrey);
    // The league bulletin goes where the score bulletin goes: into the same folder, and
    // beside the score bulletin's copy when the destination names a file (in small letters
    // when that name is in small letters).
    std::filesystem::path target =
        BulletinCopyPath(door_.Files(), kind.copy_destination, records_.PlayFolder(), path);
    if (target.filename() != path.filename()) {
      const std::string named = target.filename().string();
      const bool small =
          std::none_of(named.begin(), named.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
      std::string name(kind.file_name);
      if (small) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
      }
      target = target.parent_path() / name;
    }
    if (int error = CopyBulletin(door_.Files(), path, target); error != 0) {
      const int code = door::ErrorCodeFromErrno(error);
      std::string message = "Could not copy " + std::string(kind.file_name) + " to " +
                            target.string() + ": " + std::string(door::ErrorText(code));
      message.resize(std::min<size_t>(message.size(), 80));
      door_.LocalWrite(kind.message_row + 1, 1, message, kLocalGrey);
      door_.SetPendingError(code, kind.copy_location);
    }
  }
}

}  // namespace game
