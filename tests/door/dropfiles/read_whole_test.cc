// A drop file is read whole or refused: a Ctrl-Z inside it, a NUL byte, lines ended by CR
// alone or too few lines used to give a call of 0 minutes ("time expired") and a skeleton
// written back. A refusal names the file and what is wrong, at the reader's location.
#include <gtest/gtest.h>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// Each line names its own number, so Numbered(2) gives "L1\r\nL2\r\n" and a value in the call
// tells which line it came from. Another end, such as CR or LF alone, can be passed in.
std::string Numbered(int count, const char* end = "\r\n") {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "L" + std::to_string(n) + end;
  return text;
}

// Each case spoils one file and expects a RuntimeFailure whose text gives the line or the count. A
// last line without its end still counts: 17 lines plus "L18" are reported as 18. A Ctrl-Z is
// refused if anything follows it, even just a line end, as after the 52 lines of the second case.
TEST(ReadWhole, ADropFileThatCannotBeReadWholeIsRefusedAndNamed) {
  const struct {
    const char* name;
    const char* file_name;
    // A std::string, built with an explicit length where it holds NUL bytes, since a plain literal
    // would stop at the first one. Literals such as "\x1a" "e" are split because the e would
    // otherwise be read as another hex digit.
    std::string contents;
    // The location differs by format, which shows that the reader for that file name raised the
    // failure.
    int location;
    const char* said;  // the end of the detail, after the path
  } cases[] = {
      {"Ctrl-Z in the name", "DOOR.SYS",
       Numbered(9) + "Ada\x1aLovelace\r\n" + Numbered(42), location::kReadDoorSys,
       " has a Ctrl-Z (DOS's end of file) in line 10, with more of the file after it; the door "
       "has left it as the BBS wrote it"},
      {"Ctrl-Z then a line end", "DOOR.SYS", Numbered(52) + "\x1a\r\n", location::kReadDoorSys,
       " has a Ctrl-Z (DOS's end of file) in line 53, with more of the file after it; the door "
       "has left it as the BBS wrote it"},
      {"empty", "DOOR.SYS", "", location::kReadDoorSys,
       " is empty; the door needs its first 19 lines; the door has left it as the BBS wrote it"},
      {"only a Ctrl-Z", "DOOR.SYS", "\x1a", location::kReadDoorSys,
       " is empty; the door needs its first 19 lines; the door has left it as the BBS wrote it"},
      {"5 lines", "DOOR.SYS", Numbered(5), location::kReadDoorSys,
       " has 5 lines; the door needs its first 19 lines; the door has left it as the BBS wrote it"},
      {"10 lines", "DOOR.SYS", Numbered(10), location::kReadDoorSys,
       " has 10 lines; the door needs its first 19 lines; the door has left it as the BBS wrote it"},
      {"18 lines and a line without its end", "DOOR.SYS", Numbered(17) + "L18", location::kReadDoorSys,
       " has 18 lines; the door needs its first 19 lines; the door has left it as the BBS wrote it"},
      {"CR alone", "DOOR.SYS", Numbered(52, "\r"), location::kReadDoorSys,
       " ends its lines in CR alone; the door needs its first 19 lines, each ended by CR LF or "
       "LF; the door has left it as the BBS wrote it"},
      {"binary", "DOOR.SYS", Numbered(30) + std::string("\x7f" "ELF\x02\x01\x01\0\0", 9) +
                                 Numbered(30), location::kReadDoorSys,
       " has a NUL byte in line 31: it is not a text file; the door has left it as the BBS wrote "
       "it"},
      // Every line format reads the same way.
      {"DOOR32.SYS of 8 lines", "DOOR32.SYS", Numbered(8), location::kReadDoor32Sys,
       " has 8 lines; the door needs its first 9 lines; the door has left it as the BBS wrote it"},
      {"DORINFO1.DEF with a Ctrl-Z", "DORINFO1.DEF", Numbered(6) + "Jo\x1a" "e\r\n" + Numbered(6),
       location::kReadDorinfo,
       " has a Ctrl-Z (DOS's end of file) in line 7, with more of the file after it; the door "
       "has left it as the BBS wrote it"},
      {"CALLINFO.BBS of 4 lines", "CALLINFO.BBS", Numbered(4), location::kReadCallInfoBbs,
       " has 4 lines; the door needs its first 5 lines; the door has left it as the BBS wrote it"},
      {"SFDOORS.DAT of 6 lines", "SFDOORS.DAT", Numbered(6), location::kReadSfDoors,
       " has 6 lines; the door needs its first 7 lines; the door has left it as the BBS wrote it"},
      {"TRIBBS.SYS with a NUL", "TRIBBS.SYS", std::string("1\r\nAda\0\r\n", 8) + Numbered(16),
       location::kReadTriBbs,
       " has a NUL byte in line 2: it is not a text file; the door has left it as the BBS wrote "
       "it"},
      {"GTUSER.BBS, empty", "GTUSER.BBS", "", location::kReadGtUser,
       " is empty; the door needs its first line; the door has left it as the BBS wrote it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps one case's file out of the next one's reading.
    TempFolder folder;
    const auto path = folder / c.file_name;
    PutBytes(path, c.contents);
    ReaderHarness harness;
    CallInfo call;
    try {
      harness.Read(path, call);
      // The test goes on after this, so the comparison of the file's bytes below still runs.
      ADD_FAILURE() << "read without a word";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrInputPastEnd);
      EXPECT_EQ(failure.Location(), c.location);
      // The whole text is compared, so a change to the wording or to the smallest number of lines
      // has to be made here too.
      EXPECT_EQ(failure.Detail(), path.string() + c.said);
    }
    EXPECT_EQ(Bytes(path), c.contents);
  }
}

// The accepted side of the same limits: Ctrl-Z bytes with nothing after them are dropped, LF alone
// ends a line, and 19 lines are enough for DOOR.SYS.
TEST(ReadWhole, DossEndOfFileAtTheVeryEndAndTheShortFormsAreRead) {
  const struct {
    const char* name;
    std::string contents;
    const char* line_20;
  } cases[] = {
      {"one Ctrl-Z at the end", Numbered(52) + "\x1a", "L20"},
      {"several at the end", Numbered(52) + "\x1a\x1a\x1a", "L20"},
      {"LF alone", Numbered(52, "\n"), "L20"},
      {"19 lines, the last without its end", Numbered(18) + "L19", ""},
      {"31 lines", Numbered(31), "L20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = folder / "DOOR.SYS";
    PutBytes(path, c.contents);
    ReaderHarness harness;
    CallInfo call;
    auto format = harness.Read(path, call);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(call.UserName, "L10");
    EXPECT_EQ(call.GraphicsText, c.line_20);
  }
}

}  // namespace
}  // namespace door::testing
