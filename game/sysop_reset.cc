/*
 * Resets the game for the sysop in two stages. The first only reads: it finds the data files
 * through the setup, collects the open reigns and reports what would happen. The second, after a
 * yes or with assume_yes, closes the reigns when asked to and removes the players file. Keeping
 * every check in the first stage is what makes its "Nothing was changed" messages true.
 */
#include "game/sysop_reset.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "door/error_codes.h"
#include "door/run_end.h"
#include "game/data_files.h"
#include "game/dates.h"
#include "game/player_record.h"
#include "game/queens_list.h"
#include "game/setup_file.h"
#include "game/text.h"

namespace game {
namespace {

// A reign still open, as the sysop is shown it before it is closed.
struct OpenReign {
  std::string name;
  std::string crowned_on;
  int64_t days;
};

// The days from a coronation to today as the game counts them (0 counts as 1); nullopt
// when the coronation's year is impossible.
std::optional<int64_t> DaysOfReign(std::string_view crowned_on, int32_t today) {
  std::optional<int32_t> crowned = DayNumberOf(crowned_on);
  if (!crowned) return std::nullopt;
  // Widened before subtracting, so no pair of 32-bit day numbers can overflow. A queen crowned
  // today and one crowned yesterday both get 1 day.
  const int64_t days = int64_t{today} - *crowned;
  return days == 0 ? 1 : days;
}

// Only a whole "y" or "yes" agrees, in either case and with blanks around it. An empty line,
// "yeah" or the end of the input counts as no.
bool SaidYes(std::istream& answers) {
  std::string answer;
  if (!std::getline(answers, answer)) return false;
  answer = UpperCase(TrimBlanks(answer));
  return answer == "Y" || answer == "YES";
}

}  // namespace

// Returns 0 when the reset is done or there was nothing to do, 1 when the sysop declines, and 2
// when a bad date or a failure stops it.
int RunSysopReset(const ResetRequest& request, std::istream& answers, std::ostream& out,
                  const door::WallTime& today) {
  const std::string today_text = DateText(today);
  const int32_t today_number = DayNumberOf(today_text).value_or(0);
  try {
    const GameSetup setup = ReadGameSetup(request.play_folder / "SETUP.DAT");
    const auto data_file = [&](std::string_view name) {
      return FindIgnoringCase(JoinDataPath(request.play_folder, setup.DataPath, name));
    };
    const std::filesystem::path players = data_file("PLAYERS.DAT");
    const std::filesystem::path queens = data_file("QUENSLST.DAT");

    std::error_code error;
    // The error_code overloads report trouble as false instead of throwing filesystem_error, which
    // the handler below does not catch; a file that cannot be examined is thus treated as absent.
    const bool players_exist = std::filesystem::is_regular_file(players, error);
    std::vector<OpenReign> open_reigns;
    if (std::filesystem::is_regular_file(queens, error)) {
      for (const QueenRecord& entry : QueensList(queens).LoadQueensList()) {
        if (!IsReigning(entry)) continue;
        std::optional<int64_t> days = DaysOfReign(entry.CrownedOn.Text(), today_number);
        // Checked even when no reign is to be closed, so one impossible date stops the whole
        // reset, the players file included.
        if (!days) {
          out << "The reign of " << TrimBlanks(entry.Name.Text()) << " in " << queens.string()
              << " has an impossible coronation date \"" << entry.CrownedOn.Text()
              << "\". Nothing was changed.\n";
          return 2;
        }
        open_reigns.push_back({std::string(TrimBlanks(entry.Name.Text())),
                               std::string(TrimBlanks(entry.CrownedOn.Text())), *days});
      }
    }

    // What will be done.
    if (players_exist) {
      const auto size = std::filesystem::file_size(players, error);
      // Whole records only: a file of two and a half records counts as 2 players. If the size
      // cannot be read the count shows as 0, but the removal still goes ahead.
      out << "The players file " << players.string() << " ("
          << (error ? 0 : size / kPlayerRecordSize) << " players) will be removed.\n";
    } else {
      out << "There is no players file " << players.string() << ".\n";
    }
    for (const OpenReign& reign : open_reigns) {
      if (request.close_reign) {
        out << "The reign of " << reign.name << ", crowned on " << reign.crowned_on
            << ", will be closed after " << reign.days << " days.\n";
      } else {
        out << "The queens list keeps the reign of " << reign.name
            << " open (--close-reign closes it).\n";
      }
    }
    // Open reigns alone are no work unless closing was requested; without a players file the run
    // then ends before the question.
    const bool closing = request.close_reign && !open_reigns.empty();
    if (!players_exist && !closing) {
      out << "Nothing to do.\n";
      return 0;
    }
    if (!request.assume_yes) {
      // The prompt ends without a line feed, so it is flushed to be seen before the answer is
      // awaited.
      out << "Go ahead? [y/N] " << std::flush;
      if (!SaidYes(answers)) {
        out << "Nothing was changed.\n";
        return 1;
      }
    }

    // The reigns first: if the list cannot be written, the players file is still there.
    if (closing) {
      const QueensList list(queens);
      for (const OpenReign& reign : open_reigns) {
        // The days are worked out again from the date the list passes in, with the figure already
        // shown to the sysop as the fallback if that date cannot be read.
        list.CloseReign([&](std::string_view crowned_on) {
          return DaysOfReign(crowned_on, today_number).value_or(reign.days);
        });
        out << "Closed the reign of " << reign.name << " after " << reign.days << " days.\n";
      }
    }
    if (players_exist) {
      // remove also returns false when the file is already gone, and then leaves error clear, so
      // only a real error counts as a failure.
      if (!std::filesystem::remove(players, error) && error) {
        out << "Could not remove " << players.string() << ": " << error.message() << ".\n";
        return 2;
      }
      out << "Removed " << players.string() << ".\n";
    }
    return 0;
  } catch (const door::RuntimeFailure& failure) {
    out << "Failed: " << door::ErrorText(failure.Code());
    if (!failure.Detail().empty()) out << " (" << failure.Detail() << ")";
    out << ".\n";
    return 2;
  }
}

}  // namespace game
