#include "game/screens/board_layout.h"
#include "game/game.h"
#include "game/records/records_lock.h"
#include "game/rules/rules.h"
#include "game/text.h"

namespace game {

void Game::WriteGold() {
  Write(" " + DecimalText(day_.Gold), 4, 7, board::kGoldRow, board::kGoldColumn);
}

void Game::WriteExperience() {
  Write(" " + DecimalText(day_.Experience), 4, 7, board::kExperienceRow,
        board::kExperienceColumn);
}

Game::RightAnswer Game::GiveAward() {
  ++day_.CorrectCount;
  const RightAnswerPay pay =
      PayRightAnswer(Points{day_.Gold, day_.Experience}, day_.Try, day_.CorrectCount);
  day_.Gold = pay.points.gold;
  day_.Experience = pay.points.experience;
  RightAnswer earned{.all_ten = pay.all_ten};
  const LevelVerdict verdict = LevelAfterAnswer(day_.Gold, day_.Level);
  if (verdict.step == LevelStep::kMovesUp) {
    earned.moved_up = true;
    day_.Level = std::string(verdict.level);
  } else if (verdict.step == LevelStep::kPrincess) {
    // A crowned caller keeps the level she held; the crown itself is written by the
    // coronation, under the records lock.
    earned.crowned = WinsCrown(day_.Gold, ReigningQueenGold());
    if (!earned.crowned) day_.Level = "Princess";
  }
  // On file before anything tells her she won it: a hang-up during "Correct!" or a notice
  // keeps the award, the bonus and the level, and enrols a new player.
  SavePlayer();
  return earned;
}

bool Game::ShowAward(const RightAnswer& earned) {
  if (earned.all_ten) {
    ShowForAWhile(
        {{"You have correctly answered all ten questions.", 14, 0, 18, board::kWizardColumn},
         {"You are awarded a bonus of 500 gold pieces and", 14, 0, 20, board::kWizardColumn},
         {"100 experience points.", 14, 0, 21, board::kWizardColumn}},
        3);
    WriteGold();
    WriteExperience();
  }
  if (earned.moved_up) {
    Write("Congratulations!  You moved up in level.", 14, 0, 18, board::kWizardColumn);
    door_.Pause(door::PauseUnits{2});
    Write(std::string(10, ' '), 4, 7, board::kLevelRow, board::kLevelColumn);
    Write(day_.Level, 4, 7, board::kLevelRow, board::kLevelColumn);
  }
  return earned.crowned && CheckCrown();
}

std::optional<int64_t> Game::ReigningQueenGold() const {
  if (!reign_.QueenExists) return std::nullopt;
  return NumberValue(reign_.ReigningQueen.Gold);
}

bool Game::CheckCrown() {
  if (!WinsCrown(day_.Gold, ReigningQueenGold())) return false;
  day_.QueenFlag = "Y";
  reign_.ReigningQueen.QueenFlag = "N";
  return true;
}

void Game::CreditQueen() {
  // The share goes to the Queen as the file holds her now: the copy read when play began may
  // be stale (another node credited her, or crowned someone else), and writing it back would
  // undo that.
  RecordsLockScope lock(door_.Files(), records_locked_, DataFile("PLAYERS.DAT"), QueensListPath());
  FindReigningQueen();
  ReigningQueenCopy& queen = reign_.ReigningQueen;
  const Points credited =
      AddPoints(Points{NumberValue(queen.Gold), NumberValue(queen.Experience)},
                Points{reign_.QueenGoldShare, reign_.QueenExperienceShare});
  queen.Gold = DecimalText(credited.gold);
  queen.Experience = DecimalText(credited.experience);
  SaveQueenRecord();
}

void Game::EndOfDay(bool questions_ran_out) {
  if (const std::optional<Points> bonus =
          DayEndBonus(Points{day_.Gold, day_.Experience}, day_.CorrectCount)) {
    ShowForAWhile(
        {{"You have correctly answered more than 5 questions.", 14, 0, 18, board::kWizardColumn},
         {"You are awarded a bonus of 250 gold pieces and", 14, 0, 20, board::kWizardColumn},
         {"50 experience points.", 14, 0, 21, board::kWizardColumn}},
        4);
    day_.Gold = bonus->gold;
    day_.Experience = bonus->experience;
    WriteGold();
    WriteExperience();
  }
  Write(questions_ran_out ? "I have no more questions for you today.         "
                          : "I have asked you your ten questions for today.  ",
        14, 0, 18, board::kWizardColumn);
  Write("We can continue your journey tomorrow.      ", 14, 0, 19, board::kWizardColumn);
  WriteGold();
  WriteExperience();
  // On file before the pause: a hang-up or a killed door during it keeps the day's bonus the
  // board already shows, and the Queen's shares.
  SavePlayer();
  CreditQueen();
  door_.Pause(door::PauseUnits{4});
}

void Game::SavePlayer() {
  // A caller who never earned gold leaves no trace; a player on file is written whatever her
  // gold (a dethroned Queen may have none), so the day she began is on file.
  if (!player_on_file_ && day_.Gold == 0) return;
  day_.LastPlayed = TodayText();
  RecordsLockScope lock(door_.Files(), records_locked_, DataFile("PLAYERS.DAT"), QueensListPath());
  const PlayersFile players = Players();
  day_.RecordNumber = FindOwnRecord(players);
  players.WritePlayerRecord(day_.RecordNumber, OwnRecord());
  player_on_file_ = true;
}

PlayerRecord Game::OwnRecord() const {
  return MakePlayerRecord(day_.PlayerName, day_.Gold, day_.Experience, day_.Level,
                          day_.QueenFlag, day_.LastPlayed);
}

int64_t Game::FindOwnRecord(const PlayersFile& players) const {
  // The number found at look-up holds her record unless the file changed under this run: a
  // sysop's reset or a file put back shrinks or reorders it, and another node may have
  // enrolled a player at the number a new player was given. Then she is looked for by name,
  // as the look-up found her, and goes at the file's end as it is now when she is not there,
  // so a save never writes past the end of the file or over somebody else.
  const int64_t count = players.CountPlayers();
  if (player_on_file_ && day_.RecordNumber >= 1 && day_.RecordNumber <= count &&
      SameName(players.ReadPlayerRecord(day_.RecordNumber).Name.View(),
               std::string_view(day_.PlayerName).substr(0, 30))) {
    return day_.RecordNumber;
  }
  if (const int64_t found = players.FindPlayerByName(day_.PlayerName, nullptr)) return found;
  return count + 1;
}

}  // namespace game
