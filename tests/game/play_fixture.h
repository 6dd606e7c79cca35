#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
#include "game/player_record.h"
#include "game/question_source.h"
#include "game/text.h"
#include "tests/game/temp_folder.h"

namespace game::testing {

// A whole call played through the kit's fake line and clock: a play folder with SETUP.DAT
// and a question file, a caller on an ANSI colour line, and a script of what the caller types
// at each prompt. Each step checks that the game is waiting where the step expects.
// The caller's terminal answers the kit's cursor-position request, as an ANSI terminal does.
inline void AnswerPositionRequests(door::FakePlatform& platform) {
  door::FakeLine& line = platform.line;
  line.on_send = [&line](std::string_view sent) {
    if (sent.find("\x1b[6n") != std::string_view::npos) line.Receive("\x1b[1;1R");
  };
}

class PlayTest : public ::testing::Test {
 protected:
  enum class Prompt { kPressEnter, kMenu, kAnswer, kColourQuestion };

  PlayTest() {
    WriteFile(folder / "SETUP.DAT", "\n\n\n\n\n");
    UseQuestionSource(ReadFile(FixturePath("questions_small.txt")));
    fake.clock.SetWallTime(door::WallTime{1996, 3, 7, 10, 0, 0});
    door::CallInfo& call = door.Call();
    call.UserName = "Ada Lovelace";
    call.AnsiGraphics = -1;
    call.ColourOn = -1;
    call.LocalMode = 0;
    call.LocalDisplay = -1;
    call.BbsKind = door::kBbsGtUser;  // nothing to write back at the end
    call.MinutesAllowed = 600;
    call.MinutesLeft = 600;
    door.SetLogDirectory(folder.Path());
    AnswerPositionRequests(fake);
  }

  void UseQuestionSource(const std::string& source) {
    const QuestionSource parsed = ParseQuestionSource(source);
    ASSERT_TRUE(parsed.problems.empty());
    WriteFile(folder / "VRQUEST1.DAT", QuestionFileBytes(parsed.questions));
  }
  // Every number 1-500 asks the same question.
  void UseOneQuestionEverywhere(std::string_view question, std::string_view answer) {
    std::vector<Question> all;
    for (int n = 1; n <= 500; ++n) all.push_back({n, std::string(question), std::string(answer)});
    WriteFile(folder / "VRQUEST1.DAT", QuestionFileBytes(all));
  }
  void WritePlayers(const std::vector<PlayerRecord>& records) {
    std::string bytes;
    for (const PlayerRecord& r : records) bytes.append(reinterpret_cast<const char*>(&r), 65);
    WriteFile(folder / "PLAYERS.DAT", bytes);
  }
  std::string PlayersBytes() { return ReadFile(folder / "PLAYERS.DAT"); }
  static std::string Bytes(const PlayerRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }

  // --- The caller's script.
  void Step(Prompt prompt, std::function<std::string()> bytes) {
    fake.waiter.WhenWaiting([this, prompt, bytes] {
      const int row = door.Terminal().CursorRow;
      if (row != RowOf(prompt)) {
        ADD_FAILURE() << "the game waits on row " << row << ", the script expected row "
                      << RowOf(prompt);
      }
      fake.line.Receive(bytes());
    });
  }
  void PressEnter() { Step(Prompt::kPressEnter, [] { return std::string("\r"); }); }
  void Menu(char key) { Step(Prompt::kMenu, [key] { return std::string(1, key); }); }
  void Type(std::string text) {
    Step(Prompt::kAnswer, [text] { return text + "\r"; });
  }
  void AnswerRight() {
    Step(Prompt::kAnswer, [this] {
      return std::string(TrimBlanks(game.State().AnswerText)) + "\r";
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

  int Run() { return door.Run([this] { game.StartGame(); }); }

  // --- The board.
  std::string Cells(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text += static_cast<char>(door.LocalScreen().At(row, c).character);
    }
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

  TempFolder folder;
  door::FakePlatform fake;
  door::Door door{fake.Get()};
  Game game{door, GameOptions{folder.Path(), 1234}};
};

}  // namespace game::testing
