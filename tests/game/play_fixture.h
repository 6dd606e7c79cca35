#pragma once

// The play tests' folder is in the fake platform's files in memory; a fixture whose tests need
// the disk asks for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/record_bytes.h"
#include "game/game.h"
#include "game/records/player_record.h"
#include "game/records/question_source.h"
#include "game/text.h"
#include "tests/game/play_folder.h"
#include "tests/game/temp_folder.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace game::testing {

// The caller's terminal answers the kit's cursor-position request, as an ANSI terminal does.
inline void AnswerPositionRequests(door::FakePlatform& platform) {
  door::FakeLine& line = platform.line;
  line.on_send = [&line](std::string_view sent) {
    if (sent.find("\x1b[6n") != std::string_view::npos) line.Receive("\x1b[1;1R");
  };
}

// One step of a caller's script: the next time the kit waits for input, the game must be
// waiting on `row`, and the caller then types what `bytes` gives at that moment.
inline void ScriptStep(door::FakePlatform& platform, door::Door& kit, int row,
                       std::function<std::string()> bytes) {
  platform.waiter.WhenWaiting([&platform, &kit, row, bytes] {
    const int waiting_on = door::DoorAccess(kit).Terminal().cursor_row;
    if (waiting_on != row) {
      ADD_FAILURE() << "the game waits on row " << waiting_on << ", the script expected row "
                    << row;
    }
    platform.line.Receive(bytes());
  });
}

// One more call in a play folder, on a line, clock and kit of its own, by the given caller,
// whose terminal answers the position request: for a table of cases that each want a whole
// call, or for the next call after one. The clock is the fake clock's own until a test sets it.
class AnotherCall {
 public:
  // In a play folder of its own (kOwnFolder), in files of its own in memory that the test
  // fills.
  AnotherCall(const door::CallInfo& caller, uint32_t seed)
      : kit(platform.GetWithFilesInMemory()), game(kit, GameOptions{kOwnFolder, seed}) {
    platform.memory_files.AddFolder(kOwnFolder);
    Begin(caller, kOwnFolder);
  }
  // In a test's play folder, over the same files (in memory, the first call's own).
  AnotherCall(const door::CallInfo& caller, PlayFolder& folder, uint32_t seed)
      : kit(folder.SharedWith(platform)), game(kit, GameOptions{folder.Path(), seed}) {
    Begin(caller, folder.Path());
  }
  int Run() { return kit.Run([this] { game.StartGame(); }); }
  bool Sent(std::string_view text) const {
    return platform.line.Sent().find(text) != std::string::npos;
  }

  static inline const std::filesystem::path kOwnFolder = "/own";

  door::FakePlatform platform;
  door::Door kit;
  Game game;

 private:
  void Begin(const door::CallInfo& caller, const std::filesystem::path& folder) {
    AnswerPositionRequests(platform);
    door::DoorAccess(kit).Call() = caller;
    door::DoorAccess(kit).End().SetLogDirectory(folder);
  }
};

// A whole call played through the kit's fake line and clock: a play folder with SETUP.DAT
// and a question file, a caller on an ANSI colour line, and a script of what the caller types
// at each prompt. Each step checks that the game is waiting where the step expects.

class PlayTest : public ::testing::Test {
 protected:
  enum class Prompt { kPressEnter, kMenu, kAnswer, kColourQuestion };

  explicit PlayTest(PlayFiles files_in = PlayFiles::kInMemory)
      : folder(fake, files_in), door(folder.PlatformOf(fake)),
        game(door, GameOptions{folder.Path(), 1234}) {
    folder.Put("SETUP.DAT", "\n\n\n\n\n");
    UseQuestionSource(ReadFile(FixturePath("questions_small.txt")));
    fake.clock.SetWallTime(door::WallTime{1996, 3, 7, 10, 0, 0});
    door::CallInfo& call = door::DoorAccess(door).Call();
    call.UserName = "Ada Lovelace";
    call.AnsiGraphics = true;
    call.ColourOn = true;
    call.LocalMode = false;
    call.LocalDisplay = true;
    call.BbsKind = door::kBbsGtUser;  // nothing to write back at the end
    call.MinutesAllowed = 600;
    call.MinutesLeft = 600;
    door::DoorAccess(door).End().SetLogDirectory(folder.Path());
    AnswerPositionRequests(fake);
  }

  void UseQuestionSource(const std::string& source) {
    const QuestionSource parsed = ParseQuestionSource(source);
    ASSERT_TRUE(parsed.problems.empty());
    folder.Put("VRQUEST1.DAT", QuestionFileBytes(parsed.questions));
  }
  // Every number 1-500 asks the same question.
  void UseOneQuestionEverywhere(std::string_view question, std::string_view answer) {
    std::vector<Question> all;
    for (int n = 1; n <= 500; ++n) all.push_back({n, std::string(question), std::string(answer)});
    folder.Put("VRQUEST1.DAT", QuestionFileBytes(all));
  }
  void WritePlayers(const std::vector<PlayerRecord>& records) {
    std::string bytes;
    for (const PlayerRecord& r : records) bytes += door::BytesOf(r);
    folder.Put("PLAYERS.DAT", bytes);
  }
  std::string PlayersBytes() { return folder.Get("PLAYERS.DAT"); }
  static std::string Bytes(const PlayerRecord& r) { return door::BytesOf(r); }

  // --- The caller's script.
  void Step(Prompt prompt, std::function<std::string()> bytes) {
    ScriptStep(fake, door, RowOf(prompt), std::move(bytes));
  }
  void PressEnter() { Step(Prompt::kPressEnter, [] { return std::string("\r"); }); }
  void Menu(char key) { Step(Prompt::kMenu, [key] { return std::string(1, key); }); }
  void Type(std::string text) {
    Step(Prompt::kAnswer, [text] { return text + "\r"; });
  }
  void AnswerRight() {
    Step(Prompt::kAnswer, [this] {
      return std::string(TrimBlanks(DrawOf(game).answer_text)) + "\r";
    });
  }
  void AnswerWrong() { Type("?"); }
  // A question answered after `wrong` wrong tries (3: never).
  void PlayQuestion(int wrong) {
    for (int i = 0; i < wrong && i < 3; ++i) AnswerWrong();
    if (wrong < 3) AnswerRight();
  }
  // Runs a check the next time the game waits, before the next step types.
  void Inspect(std::function<void()> check) { fake.waiter.WhenWaiting(std::move(check)); }

  // Title, then the menu; the script goes on from the menu.
  void StartAtMenu() { PressEnter(); }
  // Q at the menu, Enter at the exit screen.
  void Quit() {
    Menu('Q');
    PressEnter();
  }

  int Run() {
    ran_ = true;
    return door.Run([this] { game.StartGame(); });
  }
  // A step of the script still unused when the call has ended is a check or a key that never
  // ran: the test would pass without testing what it says.
  void TearDown() override {
    if (ran_) {
      EXPECT_TRUE(fake.waiter.ScriptDone()) << "the call ended with steps of its script unused";
    }
  }

  // --- The board.
  // The characters of `length` cells from a column on; cells off the screen read as blanks.
  std::string Cells(int row, int column, int length) const {
    const std::string whole_row = door::DoorAccess(door).LocalScreen().RowText(row);
    std::string text = whole_row.substr(std::min(static_cast<size_t>(column - 1), whole_row.size()));
    text.resize(static_cast<size_t>(length), ' ');
    return text;
  }
  bool Sent(std::string_view text) const {
    return fake.line.Sent().find(text) != std::string::npos;
  }

  static int RowOf(Prompt prompt) {
    switch (prompt) {
      case Prompt::kPressEnter: return 23;
      case Prompt::kMenu: return 17;
      case Prompt::kAnswer: return 12;
      case Prompt::kColourQuestion: return 9;
    }
    return 0;
  }

  bool ran_ = false;

  door::FakePlatform fake;
  PlayFolder folder;
  door::Door door;
  Game game;
};

}  // namespace game::testing
