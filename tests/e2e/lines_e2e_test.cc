// The real program on each kind of line a BBS hands it, from the title screen to the quit and
// with the caller hanging up halfway: the standard streams on a pseudo-terminal (/FD), a
// pseudo-terminal standing for the serial device of a direct port (DOOR_COM1), a socket and a
// terminal handle named by DOOR32.SYS. Then the signals a BBS ends a door with.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <string>

#include "tests/e2e/line_harness.h"

namespace door::e2e {
namespace {

class EachLine : public ::testing::TestWithParam<Line> {};

TEST_P(EachLine, FromTheTitleScreenToTheQuit) {
  Call call(GetParam());
  ASSERT_TRUE(ReachMenu(*call.caller)) << call.caller->Received();
  if (call.Kind() != Line::kSocket) {
    EXPECT_TRUE(call.IsRaw());
  } else {
    // A telnet client's window-size report carries 80, a "P": filtered, it starts no play.
    call.caller->Send(std::string("\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0", 9));
  }
  ASSERT_TRUE(QuitFromMenu(*call.caller)) << call.caller->Received().substr(0, 4000);
  EXPECT_EQ(call.program->WaitForExit(), 0);
  EXPECT_TRUE(call.UsesDoor32() ? call.DropFileUntouched() : call.DropFileWrittenBack());
  if (call.Kind() != Line::kSocket) {
    EXPECT_TRUE(call.ModesRestored());
  }
  EXPECT_TRUE(call.PlayersFileWhole());
}

TEST_P(EachLine, TheCallerHangsUpHalfway) {
  Call call(GetParam());
  ASSERT_TRUE(ReachMenu(*call.caller)) << call.caller->Received();
  ASSERT_TRUE(StartPlay(*call.caller));
  const auto hung_up = Clock::now();
  call.caller->HangUp();
  EXPECT_EQ(call.program->WaitForExit(), 0);
  // Promptly: the benchmark measures it; here a bound far below the inactivity limit.
  EXPECT_LT(Clock::now() - hung_up, std::chrono::seconds(10));
  // (A hung-up terminal has no modes left to restore: the BBS opens the port afresh.)
  // The carrier-lost path writes the drop file back (DOOR32.SYS never is).
  EXPECT_TRUE(call.UsesDoor32() ? call.DropFileUntouched() : call.DropFileWrittenBack());
  EXPECT_TRUE(call.PlayersFileWhole());
  EXPECT_EQ(call.folder.Get("GATWRT.ERR"), "");  // a hang-up is no failure
}

INSTANTIATE_TEST_SUITE_P(Lines, EachLine,
                         ::testing::Values(Line::kStandardStreams, Line::kSerialDevice,
                                           Line::kSocket, Line::kDoor32Terminal),
                         [](const ::testing::TestParamInfo<Line>& param) {
                           std::string name = NameOf(param.param);
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(EndingSignals, HangUpAndTerminateWriteTheDropFileBackAndRestoreTheTerminal) {
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
    Call call(Line::kStandardStreams);
    ASSERT_TRUE(ReachMenu(*call.caller)) << signal_number;
    ASSERT_TRUE(call.IsRaw());
    call.program->Signal(signal_number);
    EXPECT_EQ(call.program->WaitForExit(), 0) << signal_number;
    EXPECT_TRUE(call.DropFileWrittenBack()) << signal_number;
    EXPECT_TRUE(call.ModesRestored()) << signal_number;
    EXPECT_EQ(call.folder.Get("GATWRT.ERR"), "") << signal_number;
  }
}

}  // namespace
}  // namespace door::e2e
