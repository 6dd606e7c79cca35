#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// The round trips read each yes/no fact one way only; here every one the writers put back is
// turned the other way, and must come back in the file's own form on its own line, with every
// other byte as the round trip writes it.
struct FlagForm {
  const char* name;
  const char* fixture;
  const char* as;
  const char* expected;  // the file as written back with no flag changed
  int32_t minutes_left;  // as in the round trip, so that the rest of the file matches
  std::function<void(CallInfo&)> turn;
  std::vector<std::pair<size_t, std::string>> lines;  // line number, text it must now hold
  const char* companion = nullptr;
  const char* companion_as = nullptr;
};

void PrintTo(const FlagForm& form, std::ostream* out) { *out << form.name; }

std::string WithLines(const std::string& bytes,
                      const std::vector<std::pair<size_t, std::string>>& changes) {
  std::vector<std::string> lines = Lines(bytes);
  for (const auto& [number, text] : changes) lines.at(number - 1) = text;
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

class FlagFormTest : public ::testing::TestWithParam<FlagForm> {};

TEST_P(FlagFormTest, ATurnedFlagGoesBackInTheFilesOwnForm) {
  const FlagForm& form = GetParam();
  TempFolder folder;
  const auto path = folder.Copy(form.fixture, form.as);
  if (form.companion != nullptr) folder.Copy(form.companion, form.companion_as);
  ReaderHarness harness;
  CallInfo call;
  auto format = harness.Read(path, call);
  ASSERT_NE(format, nullptr);
  call.MinutesLeft = form.minutes_left;
  form.turn(call);
  format->Write(call);
  EXPECT_EQ(Bytes(path), WithLines(Bytes(Fixture(form.expected)), form.lines));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWrittenFlag, FlagFormTest,
    ::testing::Values(
        FlagForm{"DoorSysSwitchesOn", "door52.sys", "DOOR.SYS", "door52.expected", 45,
                 [](CallInfo& c) { c.PrinterOn = c.PageBell = c.CallerAlarm = true; },
                 {{7, "Y"}, {8, "Y"}, {9, "Y"}}},
        FlagForm{"DoorSysDisplayAndErrorCorrectionOff", "door52.sys", "DOOR.SYS",
                 "door52.expected", 45,
                 [](CallInfo& c) { c.LocalDisplay = c.ErrorCorrecting = false; },
                 {{6, "N"}, {38, "N"}}},
        FlagForm{"SfDoorsErrorCorrectionOff", "sfdoors.dat", "SFDOORS.DAT", "sfdoors.expected",
                 70, [](CallInfo& c) { c.ErrorCorrecting = false; }, {{21, "FALSE"}}},
        FlagForm{"UserInfoErrorCorrectionOff", "userinfo/userinfo.dat", "userinfo.dat",
                 "userinfo.expected", 50, [](CallInfo& c) { c.ErrorCorrecting = false; },
                 {{5, "N"}}, "userinfo/DOOR.SYS", "DOOR.SYS"},
        FlagForm{"TriBbsAnsiAndErrorCorrectionOff", "tribbs.sys", "TRIBBS.SYS", "tribbs.expected",
                 90, [](CallInfo& c) { c.AnsiGraphics = c.ErrorCorrecting = false; },
                 {{6, "N"}, {16, "N"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace door::testing
