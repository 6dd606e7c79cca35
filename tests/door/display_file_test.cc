// Display files: which file a caller gets, what of it is shown, and paging with "more".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "door/display_file.h"
#include "tests/door/door_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

// Checks which bytes of a display file reach the caller, which of two files is chosen, and how
// paging pauses, stops and resumes. The files lie in the fake's memory under one folder, and
// ShowFile finds the extension itself for a name such as NEWS. Keys for the prompt are queued
// before ShowFile runs, and the base fixture's TearDown fails a test that leaves some unused.
// Sent() empties what it returns, so each check sees only the output since the last one.
class DisplayFileTest : public DoorFixture {
 protected:
  DisplayFileTest() {
    DoorAccess(door).Call().PageLength = 24;
    fake.memory_files.AddFolder(folder_);
  }
  void PutFile(const std::string& name, const std::string& bytes) {
    fake.memory_files.PutFile(folder_ / name, bytes);
  }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }
  const std::filesystem::path folder_ = "/bbs/doors/text";
  static std::string Lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\r\n";
    return text;
  }
};

std::string Sauce(int comments) {
  // 7 + 121 characters make the 128 bytes of a SAUCE record; byte 104 holds the number of 64-byte
  // comment lines.
  std::string record = "SAUCE00" + std::string(121, ' ');
  record[104] = static_cast<char>(comments);
  return record;
}

TEST(ShownPart, TheSauceRecordItsCommentsAndWhatFollowsTheDosEndOfFileAreNotShown) {
  const std::string comment = "COMNT" + std::string(2 * 64, 'c');
  EXPECT_EQ(ShownPart("art\x1a" + comment + Sauce(2)), "art");
  // With no end-of-file byte, only the record's count tells where the comment block starts: 5 + 2
  // * 64 = 133 bytes before the record.
  EXPECT_EQ(ShownPart("art" + comment + Sauce(2)), "art");
  EXPECT_EQ(ShownPart("art" + Sauce(0)), "art");
  EXPECT_EQ(ShownPart("text\x1atrailing"), "text");
  // 13 bytes cannot hold a 128-byte record, so the word is ordinary text and stays.
  EXPECT_EQ(ShownPart("short SAUCE00"), "short SAUCE00");
}

TEST_F(DisplayFileTest, AnAnsiCallerGetsTheAnsFileAndTheOthersTheAscFile) {
  PutFile("NEWS.ANS", "\x1b[1;33mnews in colour\x1a" + Sauce(0));
  PutFile("NEWS.ASC", "plain news");
  EXPECT_EQ(door.ShowFile(In("NEWS")), DisplayEnd::kShown);
  EXPECT_EQ(Sent(), "\x1b[H\x1b[0;1;33mnews in colour");  // from the door's cursor, placed
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(1, 1).attribute,
            0x0E);  // the grid read the file's colours
  DoorAccess(door).Call().AnsiGraphics = false;
  EXPECT_EQ(door.ShowFile(In("NEWS")), DisplayEnd::kShown);
  EXPECT_EQ(Sent(), "plain news");
  EXPECT_EQ(door.ShowFile(In("news.asc")), DisplayEnd::kNotFound);
  EXPECT_EQ(door.ShowFile(In("MISSING")), DisplayEnd::kNotFound);
  PutFile("bulletin.asc", "small letters");
  EXPECT_EQ(door.ShowFile(In("bulletin")), DisplayEnd::kShown);
}

TEST_F(DisplayFileTest, APageOfTheCallersScreenThenMoreWhichEnterAnswersAndNStops) {
  PutFile("LIST.ASC", Lines(30));
  fake.waiter.CallerTypes("x\r");  // a key that answers nothing, then Enter
  EXPECT_EQ(door.ShowFile(In("LIST")), DisplayEnd::kShown);
  const std::string sent = Sent();
  test::VtermScreen caller(24, 80);
  caller.Feed(sent);
  // 23 lines, the prompt on row 24, rubbed out; then the rest, scrolling.
  EXPECT_NE(sent.find("line 23\r\n\x1b[0;36;40m-- More --"), std::string::npos);
  const size_t rubbed = sent.find("\x1b[K", sent.find("More"));
  EXPECT_LT(rubbed, sent.find("line 24"));
  EXPECT_EQ(caller.RowText(23).substr(0, 7), "line 30");
  EXPECT_EQ(caller.RowText(1).substr(0, 7), "line 8 ");

  fake.waiter.CallerTypes("n");
  EXPECT_EQ(door.ShowFile(In("LIST")), DisplayEnd::kStopped);
  EXPECT_EQ(Sent().find("line 24"), std::string::npos);

  fake.waiter.CallerTypes("C");  // no more stops
  PutFile("LONG.ASC", Lines(100));
  EXPECT_EQ(door.ShowFile(In("LONG")), DisplayEnd::kShown);
  const std::string all = Sent();
  // A second prompt would show as a second "More". That the first one came is proved by the queued
  // C, which TearDown requires to be used.
  EXPECT_EQ(all.find("More", all.find("More") + 1), std::string::npos);
  EXPECT_NE(all.find("line 100"), std::string::npos);
}

TEST_F(DisplayFileTest, ThePageIsTheDoorsRowsAndAPlainCallersPromptIsRubbedOutWithBlanks) {
  DoorAccess(door).Call().AnsiGraphics = false;
  door.SetScreenSize({10, 80});
  PutFile("LIST.ASC", Lines(12));
  fake.waiter.CallerTypes(" ");
  EXPECT_EQ(door.ShowFile(In("LIST"), {.more_prompt = "|15[more]"}), DisplayEnd::kShown);
  // Ten rows give nine lines and the prompt. The colour code is neither sent nor counted, so six
  // blanks cover the six characters of [more].
  EXPECT_NE(Sent().find("line 9\r\n[more]\r      \rline 10"), std::string::npos);
}

}  // namespace
}  // namespace door
