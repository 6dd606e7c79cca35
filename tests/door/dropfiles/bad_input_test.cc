/*
 * Feeds damaged and random drop files through the reader and writer of ten formats, and pins how a
 * number too large for its field is held and written. The first test builds one folder per format,
 * proves that the intact fixture makes the round trip there, then runs the bad inputs in that same
 * folder. The second works on ParseNumber and NumberLine alone, without files.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/support/drop_file_round_trip.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// Every reader and writer takes what other programs leave: cut-off fixtures, random bytes,
// endless lines, lines of huge numbers. None may crash (the suite runs under the sanitizers).
TEST(BadInput, NoFormatCrashesOnCutOffOrRandomFiles) {
  struct Format {
    const char* name;
    const char* fixture;
  };
  const std::vector<Format> formats = {
      {"DOOR.SYS", "door52.sys"},       {"CALLINFO.BBS", "callinfo.bbs"},
      {"DORINFO1.DEF", "DORINFO2.DEF"}, {"SFDOORS.DAT", "sfdoors.dat"},
      {"USERINFO.DAT", "userinfo/userinfo.dat"}, {"GTUSER.BBS", "gtuser.bbs"},
      {"TRIBBS.SYS", "tribbs.sys"},     {"DOOR32.SYS", "door32.sys"},
      {"PCBOARD.SYS", "pcboard/pcboard.sys"}, {"USERS.SYS", "pcboard/users285.sys"},
  };
  // The fixed seed gives the same random files on each run, so a failing input comes back when the
  // test is run again.
  std::mt19937 random(20261223);
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    TempFolder folder;
    folder.Copy("door52.sys", "DOOR.SYS");
    folder.Copy("pcboard/pcboard.sys", "PCBOARD.SYS");
    folder.Copy("pcboard/main/users", "USERS");
    PutBytes(folder / "PCBOARD.DAT", std::string(28, '\n') + (folder / "USERS").string() + "\n");
    const std::string good = Bytes(Fixture(format.fixture));
    // The whole fixture must succeed first: this shows that the folder holds what the format
    // needs, so the bad inputs are not all turned away for want of a file beside them.
    EXPECT_TRUE(test::ReadAndWriteBack(format.name, good, folder.Path()));
    std::vector<std::string> inputs = {"", "\n", std::string(100000, 'x'),
                                       std::string(5000, '9') + "\r\n" + std::string(60, '\n'),
                                       "-99999999999999999999999\n4294967295\n.5\n-.5\n"};
    for (size_t cut = 0; cut < good.size(); cut += 7) inputs.push_back(good.substr(0, cut));
    for (int i = 0; i < 40; ++i) {
      std::string bytes(random() % 600, '\0');
      for (char& c : bytes) c = static_cast<char>(random() % 256);
      inputs.push_back(bytes);
    }
    for (const std::string& input : inputs) {
      // For these two formats PCBOARD.SYS is copied afresh, so that each input meets the same file
      // and not what the input before it left there.
      if (std::string(format.name) == "PCBOARD.SYS" || std::string(format.name) == "USERS.SYS") {
        folder.Copy("pcboard/pcboard.sys", "PCBOARD.SYS");
      }
      // The result is ignored on purpose: a bad file may be refused or accepted, as long as the
      // call returns.
      test::ReadAndWriteBack(format.name, input, folder.Path());
    }
  }
}

TEST(BadInput, ANumberTooLargeIsHeldAtTheLimitAndGoesBackAsRead) {
  using dropfiles::NumberLine;
  using dropfiles::ParseNumber;
  using dropfiles::Width;
  struct Case {
    const char* text;
    Width width;
    int64_t held;
    const char* written_unchanged;
  };
  const std::vector<Case> cases = {
      {"5", Width::k16, 5, " 5"},
      {" -5", Width::k16, -5, "-5"},
      {"99999", Width::k16, 32767, "99999"},
      {"-99999", Width::k16, -32768, "-99999"},
      {"4294967295", Width::k32, 2147483647, "4294967295"},
      {"99999999999999999999999999", Width::k32, 2147483647, "99999999999999999999999999"},
      {"12.5", Width::k16, 12, " 12"},   // an exact half to the even number
      {"13.5", Width::k16, 14, " 14"},
      {"7abc", Width::k16, 7, " 7"},
      {"abc", Width::k16, 0, " 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseNumber(c.text, c.width).held, c.held);
    // The text as read wins only where the number did not fit: 99999 is held as 32767 and goes
    // back as 99999, but 7abc goes back as 7. A number that is not negative has a blank where the
    // minus sign would stand.
    EXPECT_EQ(NumberLine(c.held, c.text, c.width), c.written_unchanged);
  }
  // A changed value is written as a number, held in the field.
  EXPECT_EQ(NumberLine(100, "99999", Width::k16), " 100");
  // 40000 does not match the 5 that was read, so it is written as a new number, held at 32767.
  EXPECT_EQ(NumberLine(40000, "5", Width::k16), " 32767");
}

}  // namespace
}  // namespace door::testing
