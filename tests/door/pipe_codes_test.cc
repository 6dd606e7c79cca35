// Colour codes in text: the split into runs, and what the caller and the local screen get.
#include <gtest/gtest.h>

#include <string>

#include "door/pipe_codes.h"
#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using PipeCodesTest = DoorFixture;

std::string Runs(std::string_view text) {
  std::string shown;
  for (const StyledRun& run : SplitPipeCodes(text, {.foreground = 7})) {
    shown += "[" + std::to_string(run.style.foreground) + "/" +
             std::to_string(run.style.background) + "]" + run.text;
  }
  return shown;
}

TEST(PipeCodes, CodesNamesAndTheLiteralBar) {
  struct Case {
    const char* text;
    const char* runs;
  } cases[] = {
      {"plain", "[7/0]plain"},
      {"|14Gold|07 and |12|17red on blue", "[14/0]Gold[7/0] and [12/1]red on blue"},
      {"|[yellow]Y|[on red]R|[light magenta]M", "[14/0]Y[14/4]R[13/4]M"},
      {"a || b |24 |x |", "[7/0]a | b |24 |x |"},       // a bar that starts no code stays
      {"|[on yellow]x|[pink]", "[7/0]|[on yellow]x|[pink]"},  // no bright backgrounds
      {"|23|15end", "[15/7]end"},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST_F(PipeCodesTest, APrintWithCodesIsThePrintsOfItsRunsCentredAsAWhole) {
  door.Print("|14Gold|07!", {}, {.row = 3}, {.centre = true, .pipe_codes = true});
  // "Gold!" is five columns: centred at column 37, yellow then grey.
  EXPECT_EQ(Sent(), "\x1b[1;33;40m\x1b[3;37HGold\x1b[0;37;40m!");
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(3, 37).attribute, 0x0E);
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(3, 41).attribute, 0x07);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 42);
  // Without the option the text is shown as it is, as before.
  door.Print("|14x", {}, {.row = 4, .column = 1});
  EXPECT_EQ(LocalRow(4).substr(0, 4), "|14x");
}

TEST_F(PipeCodesTest, TheDoorsSettingReachesPromptsToo) {
  door.SetPipeCodes(true);
  fake.waiter.CallerTypes("ok\r");
  door.Input({.max_length = 5, .prompt = "|10Name|07: ", .place = {.row = 6, .column = 1}});
  EXPECT_EQ(LocalRow(6).substr(0, 8), "Name: ok");
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(6, 1).attribute, 0x0A);
}

}  // namespace
}  // namespace door
