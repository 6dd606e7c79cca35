#include "game/scoring.h"

#include <algorithm>

#include "game/board_layout.h"
#include "game/game.h"
#include "game/records_lock.h"
#include "game/text.h"

namespace game {

std::string_view LevelForGold(int64_t gold) {
  if (gold <= 6000) return "Peasant";
  if (gold <= 10000) return "Squire";
  if (gold <= 13000) return "Warrior";
  if (gold <= 18000) return "Swordswomen";
  if (gold <= 23000) return "Monarch";
  if (gold <= 33000) return "Sovereign";
  return "Princess";
}

Award AwardForTry(int try_number) {
  if (try_number <= 1) return {1000, 300};
  if (try_number == 2) return {750, 200};
  return {500, 100};
}

int64_t AddPoints(int64_t points, int64_t more) {
  return std::clamp<int64_t>(points + more, 0, kMostPoints);
}

void Game::WriteGold() {
  Write(" " + DecimalText(state_.Gold), 4, 7, board::kGoldRow, board::kGoldColumn);
}

void Game::WriteExperience() {
  Write(" " + DecimalText(state_.Experience), 4, 7, board::kExperienceRow,
        board::kExperienceColumn);
}

void Game::SetTryAward() {
  const Award award = AwardForTry(state_.Try == 2 ? 2 : 3);
  state_.AwardGold = award.gold;
  state_.AwardExperience = award.experience;
}

void Game::GiveAward() {
  ++state_.CorrectCount;
  const Award award = AwardForTry(state_.Try);
  state_.Gold = AddPoints(state_.Gold, award.gold);
  state_.Experience = AddPoints(state_.Experience, award.experience);
  const bool all_ten = state_.CorrectCount == 10;
  if (all_ten) {
    state_.Gold = AddPoints(state_.Gold, 500);
    state_.Experience = AddPoints(state_.Experience, 100);
  }
  // On file before any notice: a hang-up during one keeps what this answer earned.
  SavePlayer();
  if (all_ten) {
    ShowForAWhile(
        {{"You have correctly answered all ten questions.", 14, 0, 18, board::kWizardColumn},
         {"You are awarded a bonus of 500 gold pieces and", 14, 0, 20, board::kWizardColumn},
         {"100 experience points.", 14, 0, 21, board::kWizardColumn}},
        3);
    WriteGold();
    WriteExperience();
  }
}

void Game::UpdateLevel() {
  const std::string_view level = LevelForGold(state_.Gold);
  const bool princess = level == "Princess";
  if (!princess) state_.Crowned = false;
  // The level is compared as the players file holds it, in its ten characters: a
  // "Swordswomen" read back is "Swordswome", and has not moved up.
  constexpr size_t kStored = sizeof(PlayerRecord::Level);
  const bool same_level =
      SameText(level.substr(0, kStored), std::string_view(state_.Level).substr(0, kStored));
  if (!princess && !same_level) {
    Write("Congratulations!  You moved up in level.", 14, 0, 18, board::kWizardColumn);
    state_.Level = std::string(level);
    SavePlayer();  // the new level on file before the pause
    door_.Pause(door::PauseUnits{2});
    Write(std::string(10, ' '), 4, 7, board::kLevelRow, board::kLevelColumn);
    Write(state_.Level, 4, 7, board::kLevelRow, board::kLevelColumn);
  }
  if (princess) {
    CheckCrown();
    if (!state_.Crowned && !SameText(state_.Level, "Princess")) {
      state_.Level = "Princess";
      SavePlayer();
    }
  }
}

void Game::CheckCrown() {
  state_.Crowned = false;
  const bool crowned =
      !state_.QueenExists || state_.Gold > NumberValue(state_.ReigningQueen.Gold);
  if (!crowned) return;
  state_.Crowned = true;
  state_.QueenFlag = "Y";
  state_.ReigningQueen.QueenFlag = "N";
}

void Game::AddQueenShare() {
  state_.QueenGoldShare += 50;
  state_.QueenExperienceShare += 25;
}

void Game::CreditQueen() {
  // The share goes to the Queen as the file holds her now: the copy read when play began may
  // be stale (another node credited her, or crowned someone else), and writing it back would
  // undo that.
  RecordsLockScope lock(records_locked_, DataFile("PLAYERS.DAT"), QueensListPath());
  FindReigningQueen();
  ReigningQueenCopy& queen = state_.ReigningQueen;
  queen.Gold = DecimalText(AddPoints(NumberValue(queen.Gold), state_.QueenGoldShare));
  queen.Experience =
      DecimalText(AddPoints(NumberValue(queen.Experience), state_.QueenExperienceShare));
  SaveQueenRecord();
}

void Game::EndOfDay(bool questions_ran_out) {
  if (state_.CorrectCount > 5 && state_.CorrectCount < 10) {
    ShowForAWhile(
        {{"You have correctly answered more than 5 questions.", 14, 0, 18, board::kWizardColumn},
         {"You are awarded a bonus of 250 gold pieces and", 14, 0, 20, board::kWizardColumn},
         {"50 experience points.", 14, 0, 21, board::kWizardColumn}},
        4);
    state_.Gold = AddPoints(state_.Gold, 250);
    state_.Experience = AddPoints(state_.Experience, 50);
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
  if (!player_on_file_ && state_.Gold == 0) return;
  state_.LastPlayed = TodayText();
  RecordsLockScope lock(records_locked_, DataFile("PLAYERS.DAT"), QueensListPath());
  const PlayersFile players = Players();
  state_.RecordNumber = FindOwnRecord(players);
  players.WritePlayerRecord(state_.RecordNumber, OwnRecord());
  player_on_file_ = true;
}

PlayerRecord Game::OwnRecord() const {
  return MakePlayerRecord(state_.PlayerName, state_.Gold, state_.Experience, state_.Level,
                          state_.QueenFlag, state_.LastPlayed);
}

int64_t Game::FindOwnRecord(const PlayersFile& players) const {
  // The number found at look-up holds her record unless the file changed under this run: a
  // sysop's reset or a file put back shrinks or reorders it, and another node may have
  // enrolled a player at the number a new player was given. Then she is looked for by name,
  // as the look-up found her, and goes at the file's end as it is now when she is not there,
  // so a save never writes past the end of the file or over somebody else.
  const int64_t count = players.CountPlayers();
  if (player_on_file_ && state_.RecordNumber >= 1 && state_.RecordNumber <= count &&
      SameName(players.ReadPlayerRecord(state_.RecordNumber).Name.View(),
               std::string_view(state_.PlayerName).substr(0, 30))) {
    return state_.RecordNumber;
  }
  if (const int64_t found = players.FindPlayerByName(state_.PlayerName, nullptr)) return found;
  return count + 1;
}

}  // namespace game
