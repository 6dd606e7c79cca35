#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The game's rules as values in, values out: what an answer is worth, what gold buys, who
// wears the crown and what the Queen and the day's end add. Nothing here draws, saves or asks;
// the Game's steps call these and then show and save what they decided.
namespace game {

// Gold and experience together, as a player or a share holds them.
struct Points {
  int64_t gold = 0;
  int64_t experience = 0;
  friend bool operator==(const Points&, const Points&) = default;
};

// Adds to a number of points, holding it at the most a record field keeps (and never below 0).
int64_t AddPoints(int64_t points, int64_t more);
// Both numbers added the same way.
Points AddPoints(Points points, Points more);

// --- The answer.

// A typed answer is right when it is the answer upper-cased with blanks removed at both ends.
bool AnswerIsRight(std::string_view typed, std::string_view answer);
// QUIT, in any case and with blanks around it, ends the call from the answer line.
bool AnswerIsQuit(std::string_view typed);

// --- Tries and their pay.

struct Award {
  int gold;
  int experience;
};
// The pay for a right answer on a try: 1000/300, 750/200, 500/100 (and 500/100 after that).
Award AwardForTry(int try_number);

// What a wrong answer on a try leads to: the next try with the smaller award on offer, or,
// after the third, the turns are up and the next question starts again at the first try.
struct Miss {
  int next_try;
  bool turns_up;
  std::optional<Award> offer;  // the award now on offer; none when it stays as it was
};
Miss AfterMiss(int try_number);

// A right answer's pay: the try's award, then, with the day's tenth right answer, the all-ten
// bonus of 500 gold and 100 experience (each addition held at the field's most on its own).
struct RightAnswerPay {
  Points points;
  bool all_ten;
};
RightAnswerPay PayRightAnswer(Points before, int try_number, int right_answers_today);

// --- Levels and the crown.

// The levels gold buys, in order, each up to its most gold; above the last is the Princess.
// The instructions' table of levels is written from these.
struct LevelBand {
  std::string_view level;
  int64_t most_gold;
};
inline constexpr LevelBand kLevelBands[] = {
    {"Peasant", 6000},      {"Squire", 10000},  {"Warrior", 13000},
    {"Swordswomen", 18000}, {"Monarch", 23000}, {"Sovereign", 33000},
};
inline constexpr std::string_view kTopLevel = "Princess";

// The level that gold buys: Peasant up to 6000, then Squire, Warrior, Swordswomen, Monarch,
// Sovereign, and Princess above 33000.
std::string_view LevelForGold(int64_t gold);

// What the gold after a right answer does to the level held. The level is compared as the
// players file keeps it, in its ten characters: a "Swordswomen" read back is "Swordswome",
// and has not moved up. Gold of a Princess goes to the crown test instead.
enum class LevelStep { kStays, kMovesUp, kPrincess };
struct LevelVerdict {
  LevelStep step;
  std::string_view level;  // the level the gold buys
};
LevelVerdict LevelAfterAnswer(int64_t gold, std::string_view level_held);

// The level a dethroned Queen falls to, chosen by her experience points: the gold bands of
// the level table below Sovereign, so she never keeps a level above Monarch.
std::string_view DemotionLevel(int64_t experience);

// The days of a reign from the day numbers of its coronation and of today: a reign ended on
// the day it began counts as one day; a clock set back gives a negative count, kept as it is.
int64_t ReignDays(int32_t crowned_day, int32_t today);

// The crown test: a Princess is crowned when nobody reigns, or when her gold is more than
// the reigning Queen's (a tie is not enough).
bool WinsCrown(int64_t gold, std::optional<int64_t> queen_gold);

// --- The Queen's share and the day's end.

// What a reigning Queen collects for each question whose turns ran out.
inline constexpr Points kQueenSharePerMiss{50, 25};

// The day's bonus: more than five right answers but not all ten (those had their bonus with
// the tenth answer) add 250 gold and 50 experience. None: no bonus.
std::optional<Points> DayEndBonus(Points before, int right_answers_today);

}  // namespace game
