#include "game/play/caller_record.h"

#include <algorithm>
#include <string_view>

#include "game/rules/stored_limits.h"
#include "game/text.h"

namespace game {

void CallerRecord::FindOrEnrolPlayer() {
  const std::string& user_name = door_.Call().UserName;
  PlayersFile players = records_.Players();
  PlayerRecord record;
  const int64_t found = players.FindPlayerByName(user_name, &record);
  if (found > 0) {
    day_.new_player = false;
    day_.player_name = record.Name.Text();
    day_.level = record.Level.Text();
    day_.queen_flag = record.QueenFlag.Text();
    day_.gold = std::min(NumberValue(record.Gold.Text()), kMostPoints);
    day_.experience = std::min(NumberValue(record.Experience.Text()), kMostPoints);
    day_.last_played = record.LastPlayed.Text();
    day_.record_number = found;
    on_file_ = true;
    return;
  }
  day_.new_player = true;
  day_.player_name = user_name;
  day_.level = "Peasant";
  day_.gold = 0;
  day_.experience = 0;
  day_.queen_flag = "N";
  day_.last_played = dates_.TodayText();
  day_.record_number = players.CountPlayers() + 1;
  on_file_ = false;
}

bool CallerRecord::PlayedToday() const {
  return !day_.new_player && TrimBlanks(day_.last_played) == TrimBlanks(dates_.TodayText());
}

void CallerRecord::SavePlayer() {
  // A caller who never earned gold leaves no trace; a player on file is written whatever her
  // gold (a dethroned Queen may have none), so the day she began is on file.
  if (!on_file_ && day_.gold == 0) return;
  day_.last_played = dates_.TodayText();
  const RecordsLockScope lock = records_.LockPlayersAndQueens();
  const PlayersFile players = records_.Players();
  day_.record_number = FindOwnRecord(players);
  players.WritePlayerRecord(day_.record_number, OwnRecord());
  on_file_ = true;
}

PlayerRecord CallerRecord::OwnRecord() const {
  return MakePlayerRecord(day_.player_name, day_.gold, day_.experience, day_.level,
                          day_.queen_flag, day_.last_played);
}

int64_t CallerRecord::FindOwnRecord(const PlayersFile& players) const {
  // The number found at look-up holds her record unless the file changed under this run: a
  // sysop's reset or a file put back shrinks or reorders it, and another node may have
  // enrolled a player at the number a new player was given. Then she is looked for by name,
  // as the look-up found her, and goes at the file's end as it is now when she is not there,
  // so a save never writes past the end of the file or over somebody else.
  const int64_t count = players.CountPlayers();
  if (on_file_ && day_.record_number >= 1 && day_.record_number <= count &&
      SameName(players.ReadPlayerRecord(day_.record_number).Name.View(),
               std::string_view(day_.player_name).substr(0, 30))) {
    return day_.record_number;
  }
  if (const int64_t found = players.FindPlayerByName(day_.player_name, nullptr)) return found;
  return count + 1;
}

void CallerRecord::WrittenAt(int64_t number) {
  day_.record_number = number;
  on_file_ = true;
}

}  // namespace game
