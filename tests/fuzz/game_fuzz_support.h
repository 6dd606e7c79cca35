#pragma once

// On the disk: the targets put their files in the fuzz run's scratch folder with the
// system's own calls.

// A whole game over the kit's fakes, for the fuzz targets of the game's files: a play folder
// with every file the game reads, and a caller who reads the screen and plays a day, looks at
// the rankings and the pages, and quits.

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/screens/board_layout.h"
#include "game/game.h"
#include "game/records/question_source.h"
#include "game/text.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace vr_fuzz {

// The play folder's files as a sysop would have them: a reigning Queen and three players, her
// entry in the queens list, the small question bank.
struct GameFiles {
  std::string setup = "\r\nunused\r\nCOPY.ANS\r\nCOPY.ASC\r\nunused\r\n";
  std::string players;
  std::string queens;
  std::string questions;

  GameFiles() {
    players = Player("Ysolde Ravencrest", "52000", "9000", "Queen", "Y", "03-01-1996") +
              Player("Fuzz Caller", "49900", "7000", "Princess", "N", "03-06-1996") +
              Player("Bram Tallow", "800", "300", "Peasant", "N", "03-05-1996") +
              Player("Odile Marsh", "12000", "2000", "Lady", "N", "02-11-1996");
    game::QueenRecord entry;
    entry.Name.Set("Ysolde Ravencrest");
    entry.Gold.Set("50000");
    entry.Experience.Set("8000");
    entry.Days.Set("C");
    entry.CrownedOn.Set("02-20-1996");
    queens = game::QueenRecordBytes(entry);
    questions = game::QuestionFileBytes(
        game::ParseQuestionSource(Bytes(Fixture("game/questions_small.txt"))).questions);
  }
  static std::string Player(std::string_view name, std::string_view gold, std::string_view xp,
                            std::string_view level, std::string_view flag,
                            std::string_view date) {
    game::PlayerRecord record = game::MakePlayerRecord(name, 0, 0, level, flag, date);
    record.Gold.Set(gold);
    record.Experience.Set(xp);
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }
  // Puts every file in the current folder (the scratch folder) and removes what a run leaves.
  void Put() const {
    PutBytes("SETUP.DAT", setup);
    PutBytes("PLAYERS.DAT", players);
    PutBytes("QUENSLST.DAT", queens);
    PutBytes("VRQUEST1.DAT", questions);
    for (const char* left : {"GATWRT.ERR", "HIGH15.ANS", "HIGH15.ASC", "COPY.ANS", "COPY.ASC"}) {
      std::filesystem::remove(left);
    }
  }
};

// One run of the game for "Fuzz Caller" on 7 March 1996, her terminal answering the ANSI
// question at once. The caller looks at the screen before each key: at the main menu she
// takes the next item of a tour (play, high scores, queens list, instructions, story, play
// again, quit); in play she tries a wrong word and then the answer; elsewhere she presses
// Enter. She stops after a number of keys, and the inactivity limit ends the call.
class GameRun {
 public:
  // scripted: the caller reads the screen as above; otherwise a test scripts the caller.
  explicit GameRun(bool scripted = true) {
    platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 12, 0, 0});
    door::CallInfo& call = door::DoorAccess(door).Call();
    call.UserName = "Fuzz Caller";
    call.LocalMode = false;
    call.MinutesAllowed = 60;
    call.MinutesLeft = 60;
    call.AnsiGraphics = true;
    call.ColourOn = true;
    door::DoorAccess(door).End().SetLogDirectory(".");
    door::DoorAccess(door).Time().StartTimeAccounting();
    platform.line.OpenLine(door::OpenRequest{});
    platform.line.on_send = [this](std::string_view sent) {
      if (sent.find("\x1b[6n") != std::string_view::npos) platform.line.Receive("\x1b[12;1R");
    };
    if (scripted) platform.waiter.WhenWaiting([this] { Act(); });
  }

  // The whole game after Start; returns the exit code.
  int Play() {
    return door.Run([this] { game.StartGame(); });
  }

  door::FakePlatform platform;
  door::Door door{platform.GetWithFilesOnDisk()};
  game::Game game{door, game::GameOptions{".", 7}};

 private:
  void Act() {
    if (++keys_ > 400) return;
    const door::TerminalState& terminal = door::DoorAccess(door).Terminal();
    std::string typed;
    // The cursor says where the caller is: at the menu's selection, or on the answer line.
    const bool answering = terminal.cursor_row == game::board::kAnswerRow &&
                           terminal.cursor_column == game::board::kAnswerColumn;
    if (terminal.cursor_row == 17 && terminal.cursor_column == 51) {
      static constexpr std::string_view kTour = "PHLISPQ";
      typed = std::string(1, kTour[tour_++ % kTour.size()]);
    } else if (answering) {
      typed = DayOf(game).try_number == 1
                  ? "ZZYZX\r"
                  : std::string(game::TrimBlanks(DrawOf(game).answer_text)) + "\r";
    } else {
      typed = "\r";
    }
    platform.line.Receive(typed);
    platform.waiter.WhenWaiting([this] { Act(); });
  }
  int keys_ = 0;
  size_t tour_ = 0;
};

}  // namespace vr_fuzz
