#include "tests/soak/call.h"

#include <signal.h>

#include <cctype>
#include <optional>
#include <random>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/support/vterm_screen.h"

namespace vr::soak {

namespace {

using e2e::DoorProcess;
using e2e::GameCaller;

constexpr std::string_view kRefusal = "You are already playing on another node.";

bool HasAt(const std::string& row, int column, std::string_view text) {
  const size_t at = static_cast<size_t>(column - 1);
  return row.size() >= at + text.size() && std::string_view(row).substr(at, text.size()) == text;
}

// A decimal number written at a place of the screen, blanks before it skipped; -1 for none.
int64_t NumberAt(const door::test::VtermScreen& screen, int row, int column) {
  const std::string text = screen.RowText(row);
  size_t at = static_cast<size_t>(column - 1);
  while (at < text.size() && text[at] == ' ') ++at;
  int64_t value = -1;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = (value < 0 ? 0 : value * 10) + (text[at++] - '0');
  }
  return value;
}

// Follows the bytes the caller receives on a screen of its own and tells the ledger every
// gold figure she is shown: the board's Gold Pieces, or the Queen's own block on her notice
// and her coronation. It looks just before each clearing of the screen as well as after each
// read, so a figure shown for a moment between two reads is not missed.
class GoldWatch {
 public:
  GoldWatch(const DoorProcess& door, Ledger& ledger, std::string name)
      : door_(door), ledger_(ledger), name_(std::move(name)) {}

  void Update(bool ended = false) {
    const std::string& bytes = door_.Received();
    while (fed_ < bytes.size()) {
      const size_t clear = bytes.find("\x1b[2J", fed_ + 1);
      const size_t end = clear == std::string::npos ? bytes.size() : clear;
      screen_.Feed(std::string_view(bytes).substr(fed_, end - fed_));
      fed_ = end;
      // A number may still be coming in the next read; it is looked at once it has ended.
      if (clear != std::string::npos ||
          !std::isdigit(static_cast<unsigned char>(bytes.back()))) {
        Sample();
      }
    }
    if (ended) Sample();
  }

  int64_t Last() const { return last_.value_or(0); }

 private:
  void Sample() {
    int64_t gold = -1;
    if (HasAt(screen_.RowText(3), 51, "Gold Pieces:")) {
      gold = NumberAt(screen_, 3, 63);
    } else if (HasAt(screen_.RowText(14), 41, "Gold Pieces:")) {
      gold = NumberAt(screen_, 14, 54);
    }
    if (gold < 0 || gold == last_) return;
    last_ = gold;
    ledger_.Showed(name_, gold);
  }

  const DoorProcess& door_;
  Ledger& ledger_;
  std::string name_;
  door::test::VtermScreen screen_;
  size_t fed_ = 0;
  std::optional<int64_t> last_;
};

// What the program waits for.
enum class Wait { kNone, kEnded, kRefused, kBoard, kMenu, kPause, kExitPause };

class Call {
 public:
  Call(const e2e::NodeFolder& node, const CallPlan& plan, Ledger& ledger)
      : plan_(plan),
        door_(node),
        game_(door_),
        watch_(door_, ledger, plan.name),
        ledger_(ledger),
        random_(plan.seed) {}

  CallResult Run();

 private:
  // The next thing the program waits for after the key typed in `previous` (at `mark` bytes):
  // never the same wait again before the program has answered the key.
  Wait Look(Wait previous, size_t mark) const;
  bool Chance(double p) { return std::uniform_real_distribution<>(0, 1)(random_) < p; }
  int Between(int low, int high) { return std::uniform_int_distribution<>(low, high)(random_); }
  std::string AnswerFor(int question, int turn);
  char MenuKey();
  void KillSoon(size_t mark);
  // Killed the moment "Correct!" shows: the answer's award (and the tenth's bonus) is on file.
  void KillOnCorrect();
  void Fault(const std::string& what) { result_.faults.push_back(what); }
  void Finish(std::optional<int> exit_code, bool killed);

  const CallPlan& plan_;
  DoorProcess door_;
  GameCaller game_;
  GoldWatch watch_;
  Ledger& ledger_;
  std::mt19937_64 random_;
  CallResult result_;
  int board_question_ = 0, board_turn_ = 0;
  int correct_ = 0;
  bool typed_right_ = false;  // the last key typed was a right answer
  int64_t owed_ = 0;          // the gold on file once "Correct!" shows for it
  bool played_ = false;
  bool refused_ = false;  // the program said she plays on another node already
};

Wait Call::Look(Wait previous, size_t mark) const {
  if (door_.Ended()) return Wait::kEnded;
  if (!refused_ && door_.ScreenText().find(kRefusal) != std::string::npos) return Wait::kRefused;
  if (door_.Received().size() <= mark) return Wait::kNone;
  const auto& screen = door_.Screen();
  if (door_.Row(4).find("Question:") != std::string::npos && screen.CursorRow() == 12 &&
      screen.CursorColumn() == 17) {
    const int question = game_.BoardNumber(4, 37), turn = game_.BoardNumber(4, 46);
    if (previous != Wait::kBoard || question != board_question_ || turn != board_turn_) {
      return Wait::kBoard;
    }
  }
  if (door_.Row(17).find("Make your selection:") != std::string::npos &&
      screen.CursorRow() == 17 && screen.CursorColumn() == 51) {
    return Wait::kMenu;
  }
  if (previous != Wait::kPause && previous != Wait::kExitPause) {
    if (door_.Row(23).find("(E) to Exit") != std::string::npos) return Wait::kExitPause;
    if (door_.Row(23).find("Press (ENTER) to Continue") != std::string::npos) return Wait::kPause;
  }
  return Wait::kNone;
}

std::string Call::AnswerFor(int question, int turn) {
  const std::string answer = game_.AnswerOnBoard();
  if (answer.empty()) {
    Fault("question " + std::to_string(question) + " is not in the bundled bank:\n" +
          door_.ScreenText());
    return "NOTHING";
  }
  ++result_.answers;
  typed_right_ = false;
  const double pick = std::uniform_real_distribution<>(0, 1)(random_);
  const int64_t base = watch_.Last();
  const bool last_question = question == 10;
  if (pick < 0.03 && answer.size() >= 4) return Chance(0.5) ? "quit" : "QUIT";
  if (pick < 0.55) {
    // Right, in any letter case. What it earns may be saved before the board shows it.
    const int64_t award = turn == 1 ? 1000 : turn == 2 ? 750 : 500;
    ++correct_;
    ledger_.MayHold(plan_.name, base + award);
    if (correct_ == 10) ledger_.MayHold(plan_.name, base + award + 500);
    typed_right_ = true;
    owed_ = base + award + (correct_ == 10 ? 500 : 0);
    if (last_question && correct_ > 5 && correct_ < 10) {
      ledger_.MayHold(plan_.name, base + award + 250);
    }
    std::string typed = answer;
    const int letter_case = Between(0, 2);
    for (char& c : typed) {
      if (letter_case == 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (letter_case == 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return typed;
  }
  if (turn == 3 && last_question && correct_ > 5 && correct_ < 10) {
    ledger_.MayHold(plan_.name, base + 250);  // the day's bonus after the last failed try
  }
  if (pick < 0.8) return game_.NearMiss();
  const int length = Between(1, static_cast<int>(answer.size()));
  if (pick < 0.93) {
    std::string typed;
    for (int n = 0; n < length; ++n) typed += static_cast<char>('A' + Between(0, 25));
    return typed == answer ? "NOTHING" : typed;
  }
  return std::string(static_cast<size_t>(length), ' ');  // blanks only: a try that shows nothing
}

char Call::MenuKey() {
  const double pick = std::uniform_real_distribution<>(0, 1)(random_);
  if (!played_) {
    if (pick < 0.82) return 'P';
    if (pick < 0.88) return 'H';
    if (pick < 0.94) return 'L';
    return 'Q';
  }
  if (pick < 0.75) return 'Q';
  if (pick < 0.85) return 'H';
  if (pick < 0.95) return 'L';
  return 'P';  // once a day: refused
}

// The program is killed once it has sent a drawn number of bytes after the key (or once the
// screen shows new gold), or sooner when it waits for the next key before that.
void Call::KillSoon(size_t mark) {
  const size_t until = mark + plan_.kill_after_bytes;
  const int64_t gold = watch_.Last();
  door_.WaitFor([&] {
    watch_.Update();
    const size_t got = door_.Received().size();
    const bool moment = plan_.kill_on_gold ? watch_.Last() != gold : got >= until;
    return moment || (got > mark + 64 && Look(Wait::kNone, mark) != Wait::kNone);
  });
  door_.Signal(SIGKILL);
}

void Call::KillOnCorrect() {
  const bool shown = door_.WaitFor([&] {
    watch_.Update();
    return HasAt(door_.Row(18), 24, "Correct!") || door_.Ended();
  });
  door_.Signal(SIGKILL);
  if (!shown || !HasAt(door_.Row(18), 24, "Correct!")) {
    Fault("a right answer did not show \"Correct!\":\n" + door_.ScreenText());
    return;
  }
  // "Correct!" told her she won it: it is hers on file, as if the board had shown the gold.
  ledger_.Showed(plan_.name, owed_);
}

void Call::Finish(std::optional<int> exit_code, bool killed) {
  watch_.Update(true);
  if (!exit_code) {
    Fault("the program did not end:\n" + door_.ScreenText());
  } else if (*exit_code != 0 && !(killed && *exit_code == 1000 + SIGKILL)) {
    Fault("the program's exit code is " + std::to_string(*exit_code));
  }
  const std::string errors = door_.StandardError();
  for (std::string_view report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
    if (errors.find(report) != std::string::npos) {
      Fault("the program's standard error:\n" + errors);
      break;
    }
  }
}

CallResult Call::Run() {
  Wait previous = Wait::kNone;
  size_t mark = 0;
  int waits = 0;
  for (;;) {
    Wait now = Wait::kNone;
    const bool seen = door_.WaitFor([&] {
      watch_.Update();
      now = Look(previous, mark);
      return now != Wait::kNone;
    });
    if (!seen && door_.Ended()) now = Wait::kEnded;
    if (now == Wait::kNone) {
      Fault("the program does not wait for the caller:\n" + door_.ScreenText());
      Finish(door_.WaitForExit(std::chrono::seconds(1)), true);
      result_.ending = Ending::kFault;
      return result_;
    }
    if (now == Wait::kEnded) {
      Finish(door_.WaitForExit(), false);
      result_.ending = !result_.faults.empty() ? Ending::kFault
                       : refused_              ? Ending::kRefused
                                               : Ending::kLeft;
      return result_;
    }
    if (now == Wait::kRefused) {
      refused_ = true;  // the program ends the call itself; a pause on the way is answered
      previous = now;
      continue;
    }

    if (++waits == plan_.hang_up_at) {
      door_.HangUp();
      Finish(door_.WaitForExit(), false);
      result_.ending = result_.faults.empty() ? Ending::kHungUp : Ending::kFault;
      return result_;
    }
    std::string key;
    switch (now) {
      case Wait::kBoard: {
        typed_right_ = false;
        board_question_ = game_.BoardNumber(4, 37);
        board_turn_ = game_.BoardNumber(4, 46);
        key = AnswerFor(board_question_, board_turn_) + "\r";
        break;
      }
      case Wait::kMenu: {
        const char choice = MenuKey();
        played_ = played_ || choice == 'P';
        key = std::string(1, choice);
        break;
      }
      case Wait::kPause: key = "\r"; break;
      case Wait::kExitPause: key = Chance(0.5) ? "E" : "e"; break;
      default: break;
    }
    // A Queen crowned by this call sees her coronation.
    if (door_.ScreenText().find("Congratulations!  You are now the") != std::string::npos) {
      result_.crowned = true;
    }
    previous = now;
    mark = door_.Received().size();
    door_.Type(key);
    if (plan_.kill_on_correct && plan_.kill_at != 0 && waits >= plan_.kill_at) {
      if (now != Wait::kBoard || !typed_right_) continue;
      KillOnCorrect();
      Finish(door_.WaitForExit(), true);
      result_.ending = result_.faults.empty() ? Ending::kKilled : Ending::kFault;
      return result_;
    }
    if (waits == plan_.kill_at) {
      KillSoon(mark);
      Finish(door_.WaitForExit(), true);
      result_.ending = result_.faults.empty() ? Ending::kKilled : Ending::kFault;
      return result_;
    }
  }
}

}  // namespace

CallResult RunCall(const e2e::NodeFolder& node, const CallPlan& plan, Ledger& ledger) {
  node.PutDoorSys({plan.name, true, 60});
  const size_t logged = node.ErrorLog().size();
  CallResult result = Call(node, plan, ledger).Run();
  const std::vector<std::string> log = node.ErrorLog();
  for (size_t line = logged; line < log.size(); ++line) {
    result.faults.push_back("GATWRT.ERR: " + log[line]);
    result.ending = Ending::kFault;
  }
  return result;
}

}  // namespace vr::soak
