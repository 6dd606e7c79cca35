// The soak's judge of the players file and the queens list: each kind of damage a soak is
// meant to find is found, and files in order pass.
#include "tests/soak/record_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/stored_records.h"

namespace vr::soak {
namespace {

using game::testing::PlayerBytes;
using game::testing::QueenBytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Three players and two reigns in order, for the cases to damage by byte offset. A player record
// is 65 bytes: gold at 30, experience at 37, level at 44, flag at 54, date at 55. A queens-list
// entry is 57 bytes, with days at 44. So 65 + n falls in Ada's record, 130 + n in Ida's and 57 + n
// in Morgan's reign.
struct Files {
  std::string players =
      PlayerBytes("Morgan Vale", "38050", "15025", "Princess", "Y", "12-20-2026") +
      PlayerBytes("Ada Lovelace", "7000", "2100", "Squire", "N", "12-24-2026") +
      PlayerBytes("Ida Allen", "13500", "0", "Swordswomen", "N", "12-21-2026");
  std::string queens = QueenBytes("Ida Allen", "36000", "13500", "4", "12-12-2026") +
                       QueenBytes("Morgan Vale", "38050", "15025", "C", "12-16-2026");
  // Morgan's notice showed 38000 before a failed question's share; Ida was dethroned after
  // her screen last showed her gold.
  ExpectedPlayers expected = {{"MORGAN VALE", {{38000}}},
                              {"ADA LOVELACE", {{6000, 7000}}},
                              {"IDA ALLEN", {{36000}}},
                              {"GRACE HOPPER", {{0}}}};
};

TEST(RecordChecks, FilesInOrderPass) {
  const Files files;
  EXPECT_THAT(CheckRecords(files.players, files.queens, files.expected), IsEmpty());
  // Empty files pass too when the only player expected may hold 0.
  EXPECT_THAT(CheckRecords("", "", {{"ADA LOVELACE", {{0}}}}), IsEmpty());
}

// Each damage must give exactly one fault, so a case may not upset a second check on the way. Gold
// of "7,000", for example, is reported as no number and then left out of the comparison with the
// screens.
TEST(RecordChecks, FindsEachKindOfDamage) {
  struct Case {
    const char* what;
    std::function<void(Files&)> damage;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"a torn record", [](Files& f) { f.players += "Grace Hop"; }, "a torn record at its end"},
      {"a torn entry", [](Files& f) { f.queens += "Ada Lovel"; }, "a torn entry at its end"},
      {"a field that is no number", [](Files& f) { f.players.replace(65 + 30, 7, "7,000  "); },
       "are not numbers"},
      {"a level the game has not", [](Files& f) { f.players.replace(65 + 44, 10, "Lady      "); },
       "level \"Lady\""},
      {"a bad flag", [](Files& f) { f.players[65 + 54] = 'y'; }, "Queen flag \"y\""},
      {"a bad date", [](Files& f) { f.players.replace(65 + 55, 10, "2026-12-24"); }, "date"},
      {"the same name twice, in another case",
       [](Files& f) {
         // Differs from Ada's name by case and a leading blank. Its gold of 1000 adds no fault,
         // because only the first record of a name is compared.
         f.players += PlayerBytes(" ada lovelace", "1000", "300", "Peasant", "N", "12-24-2026");
       },
       "player records 2 and 4 are both \"ADA LOVELACE\""},
      {"two Queens", [](Files& f) { f.players[65 + 54] = 'Y'; }, "2 Queens in the players file"},
      {"a reign closed with nobody crowned after",
       [](Files& f) { f.queens.replace(57 + 44, 3, "1  "); }, "0 open reigns"},
      {"the Queen is not the one whose reign is open",
       [](Files& f) {
         // The name field is 30 bytes: 12 for the name and 18 blanks.
         f.queens.replace(57, 30, std::string("Ada Lovelace") + std::string(18, ' '));
       },
       "is not the one whose reign is open"},
      {"her reign's figures are not hers",
       [](Files& f) { f.queens.replace(57 + 30, 7, "38000  "); }, "and her reign"},
      {"gold lost in a hang-up", [](Files& f) { f.expected["ADA LOVELACE"] = {{9000}}; },
       "\"ADA LOVELACE\" has gold 7000; her screen showed 9000"},
      {"a player lost", [](Files& f) { f.expected["GRACE HOPPER"] = {{1000}}; },
       "\"GRACE HOPPER\" has no record"},
      {"a record of a name nobody played",
       [](Files& f) {
         // The record is in order by itself; the fault is that the expectations lack the name.
         f.players += PlayerBytes("Nobody", "500", "0", "Peasant", "N", "12-24-2026");
       },
       "whom no caller played"},
      {"a Queen whose gold shrank", [](Files& f) { f.expected["MORGAN VALE"] = {{38100}}; },
       "\"MORGAN VALE\" has gold 38050"},
      {"a share that is no share", [](Files& f) { f.expected["MORGAN VALE"] = {{38010}}; },
       "\"MORGAN VALE\" has gold 38050"},
      {"a dethroned Queen who kept experience",
       [](Files& f) { f.players.replace(130 + 37, 7, "100    "); }, "\"IDA ALLEN\" has gold 13500"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that no damage carries over to the next.
    Files files;
    c.damage(files);
    const std::vector<std::string> faults =
        CheckRecords(files.players, files.queens, files.expected);
    EXPECT_THAT(faults, ElementsAre(HasSubstr(c.fault))) << c.what;
  }
}

}  // namespace
}  // namespace vr::soak
