#include "game/records/sysop_reset.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "door/failure.h"
#include "door/platform/file_system.h"
#include "game/records/data_files.h"
#include "game/rules/dates.h"
#include "game/game_locations.h"
#include "game/records/player_record.h"
#include "game/records/question_source.h"
#include "game/records/queens_list.h"
#include "game/records/records_lock.h"
#include "game/rules/rules.h"
#include "game/records/setup_file.h"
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
  return ReignDays(*crowned, today);
}

// "1 day", "12 days".
std::string DaysText(int64_t days) {
  return std::to_string(days) + (days == 1 ? " day" : " days");
}

bool SaidYes(std::istream& answers) {
  std::string answer;
  if (!std::getline(answers, answer)) return false;
  answer = UpperCase(TrimBlanks(answer));
  return answer == "Y" || answer == "YES";
}

// What the reset finds in the files: the players file and the reigns still open.
struct ResetPlan {
  bool players_exist = false;
  int64_t player_count = 0;
  std::vector<OpenReign> open_reigns;
};

// Reads the plan; false (after saying why) when a coronation date is impossible.
bool ReadPlan(door::FileSystem& files, const std::filesystem::path& players,
              const std::filesystem::path& queens, int32_t today_number, std::ostream& out,
              ResetPlan& plan) {
  plan = ResetPlan{};
  plan.players_exist = files.KindOf(players) == door::PathKind::kFile;
  if (plan.players_exist) {
    door::FileStamp stamp;
    plan.player_count =
        files.Stamp(players, &stamp).Failed() ? 0 : stamp.size / kPlayerRecordSize;
  }
  if (files.KindOf(queens) != door::PathKind::kFile) return true;
  for (const QueenRecord& entry : QueensList(files, queens).LoadQueensList()) {
    if (!IsReigning(entry)) continue;
    std::optional<int64_t> days = DaysOfReign(entry.CrownedOn.Text(), today_number);
    if (!days) {
      out << "The reign of " << TrimBlanks(entry.Name.Text()) << " in " << queens.string()
          << " has an impossible coronation date \"" << entry.CrownedOn.Text()
          << "\". Nothing was changed.\n";
      return false;
    }
    plan.open_reigns.push_back({std::string(TrimBlanks(entry.Name.Text())),
                                std::string(TrimBlanks(entry.CrownedOn.Text())), *days});
  }
  return true;
}

// Holds every call off (the game's mark of a call in progress), waiting for the calls in
// progress when asked to. Returns 0 once held, or the exit code after saying why not.
int HoldOffCalls(door::FileSystem& files, const std::filesystem::path& lock_file, bool wait,
                 std::ostream& out, std::optional<PlayMarks>& hold) {
  hold.emplace(files, lock_file);
  int result = hold->HoldForReset(false);
  if (result == EWOULDBLOCK && wait) {
    out << "Waiting for the calls in the game to end...\n" << std::flush;
    result = hold->HoldForReset(true);
  }
  if (result == 0) return 0;
  hold.reset();
  if (result == EWOULDBLOCK) {
    out << "A caller is in the game on a node now. Nothing was changed; run vrreset again "
           "once the calls have ended, or with --wait to wait for them.\n";
    return kResetRefusedInCall;
  }
  out << "Could not lock " << lock_file.string() << ": " << std::strerror(result)
      << ". Nothing was changed.\n";
  return 2;
}

}  // namespace

int RunSysopReset(door::FileSystem& files, const ResetRequest& request, std::istream& answers, std::ostream& out,
                  const door::WallTime& today) {
  const std::string today_text = DateText(today);
  const int32_t today_number = DayNumberOf(today_text).value_or(0);
  try {
    const GameSetup setup = ReadGameSetup(files, request.play_folder / "SETUP.DAT");
    const auto data_file = [&](std::string_view name) {
      return FindIgnoringCase(files, JoinDataPath(request.play_folder, setup.DataPath, name));
    };
    const std::filesystem::path players = data_file("PLAYERS.DAT");
    const std::filesystem::path queens = data_file("QUENSLST.DAT");
    const std::filesystem::path lock_file = data_file("VRPLAY.LCK");

    // No call runs while the files are read and changed: a call's next save would write its
    // player at her old number in a file that has shrunk.
    std::optional<PlayMarks> hold;
    if (const int refused = HoldOffCalls(files, lock_file, request.wait, out, hold)) return refused;
    ResetPlan plan;
    if (!ReadPlan(files, players, queens, today_number, out, plan)) return 2;

    // What will be done.
    if (plan.players_exist) {
      out << "The players file " << players.string() << " ("
          << CountOf(static_cast<size_t>(plan.player_count), "player", "players")
          << ") will be removed.\n";
    } else {
      out << "There is no players file " << players.string() << ".\n";
    }
    for (const OpenReign& reign : plan.open_reigns) {
      if (request.close_reign) {
        out << "The reign of " << reign.name << ", crowned on " << reign.crowned_on
            << ", will be closed after " << DaysText(reign.days) << ".\n";
      } else {
        out << "The queens list keeps the reign of " << reign.name
            << " open (--close-reign closes it).\n";
      }
    }
    if (!plan.players_exist && !(request.close_reign && !plan.open_reigns.empty())) {
      out << "Nothing to do.\n";
      return 0;
    }
    if (!request.assume_yes) {
      // Callers may start while the sysop thinks it over; the files are read again after.
      hold.reset();
      out << "Go ahead? [y/N] " << std::flush;
      if (!SaidYes(answers)) {
        out << "Nothing was changed.\n";
        return 1;
      }
      if (const int refused = HoldOffCalls(files, lock_file, request.wait, out, hold)) return refused;
      if (!ReadPlan(files, players, queens, today_number, out, plan)) return 2;
    }

    // The game's own locks over both files, as a coronation takes them (the players file
    // first), though no call is in progress.
    std::optional<door::FileLock> players_lock, queens_lock;
    if (plan.players_exist) {
      players_lock.emplace(files, players, door::LockMode::kExclusive, location::kPlayersLock);
    }
    const bool closing = request.close_reign && !plan.open_reigns.empty();
    if (closing) queens_lock.emplace(files, queens, door::LockMode::kExclusive, location::kQueensLock);

    // The reigns first: if the list cannot be written, the players file is still there.
    if (closing) {
      const QueensList list(files, queens, /*locked_by_caller=*/true);
      for (const OpenReign& reign : plan.open_reigns) {
        list.CloseReign([&](std::string_view crowned_on) {
          return DaysOfReign(crowned_on, today_number).value_or(reign.days);
        });
        out << "Closed the reign of " << reign.name << " after "
            << DaysText(reign.days) << ".\n";
      }
    }
    if (plan.players_exist) {
      if (const door::FileStatus removed = files.Remove(players);
          removed.Failed() && removed.system_error != ENOENT) {
        out << "Could not remove " << players.string() << ": "
            << std::strerror(removed.system_error) << ".\n";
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
