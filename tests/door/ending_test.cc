// On the disk: a file that grows past the process's size limit, written with the system's
// own calls, and the error log of a folder that cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "door/error_codes.h"

#include "door/kit_locations.h"
#include "door/platform/posix_process_signals.h"
#include "door/run_end.h"
#include "tests/door/startup_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using testing::StartupFixture;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Each test works on the fixture's door_ and platform_ or builds its own pair, drives an ending
// through Run, then reads the screen, the log in dir_ and the line. Since this class shares its
// name with the kit's enum, the tests must write door::Ending::kQuiet; plain Ending would name the
// fixture.
class Ending : public StartupFixture {};

TEST_F(Ending, ErrorStopShowsTheTextLogsTheLineAndEndsWithZero) {
  const struct {
    int code, location;
    const char* text;
    bool local_mode_after;
  } cases[] = {
      {53, 30, "File not found", true},    // a drop-file check: nothing more to the modem
      {70, 10, "Permission denied", true},
      {8, 150, "Undefined error", false},  // any other location leaves the line alone
      {61, 73, "Disk Full", false},
  };
  for (const auto& c : cases) {
    // Each case gets its own platform and door, so clock, screen and call flags start fresh. Only
    // dir_ is shared, so the log is removed at the end of each round.
    FakePlatform platform;
    platform.clock.SetWallTime({2026, 12, 23, 14, 5, 9});
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    const TimePoint start = platform.clock.Monotonic();
    const int exit_code = door.Run([&] { door.ErrorStop(c.code, c.location); });
    EXPECT_EQ(exit_code, 0);
    // The location decides this, not the code: 30 and 10 turn both local flags on, while 150 and
    // 73 leave them off.
    EXPECT_EQ(DoorAccess(door).Call().LocalMode, c.local_mode_after) << c.code;
    EXPECT_EQ(DoorAccess(door).Call().LocalDisplay, c.local_mode_after) << c.code;
    const std::string text = c.text;
    // The 17 is two blanks plus the fifteen characters of "Aborting.......". For "Disk Full" the
    // range is columns 20 to 19 + 9 + 17 = 45.
    EXPECT_EQ(RowText(DoorAccess(door).LocalScreen(), 20, 20, 19 + text.size() + 17), text + "  Aborting.......");
    EXPECT_EQ(DoorAccess(door).LocalScreen().At(20, 20).attribute, 0x8C);  // blinking light red on black
    // The first letter of "Aborting", past the text and its two blanks, in bright white that does
    // not blink. For "Disk Full" that is column 31.
    EXPECT_EQ(DoorAccess(door).LocalScreen().At(20, 20 + text.size() + 2).attribute, 0x0F);
    EXPECT_EQ(platform.clock.Monotonic() - start, seconds(2));
    std::filesystem::remove(dir_ / "GATWRT.ERR");
  }
}

// The log's time is read after the wait: the same starting clock gives 14:05:09 in the entries
// that DoorExit writes without waiting, and 14:05:11 here. An existing log is added to, not
// replaced.
TEST_F(Ending, ErrorStopAppendsItsLineAfterTheTwoSecondWait) {
  WriteFile("GATWRT.ERR", "an older line\r\n");
  EXPECT_EQ(door_.Run([&] { door_.ErrorStop(53, 30); }), 0);
  EXPECT_EQ(ErrorLog(),
            "an older line\r\n"
            "Gatewright: ERROR #  53  in Line 30  ON 12-23-2026 AT 14:05:11\r\n");
}

TEST_F(Ending, AKeyAtTheLocalKeyboardEndsTheErrorWaitEarlyButTheCallersBytesDoNot) {
  platform_.console.SetAttached(true);
  platform_.waiter.SysopPresses(" ");
  TimePoint start = platform_.clock.Monotonic();
  door_.Run([&] { door_.ErrorStop(57, 150); });
  EXPECT_LT(platform_.clock.Monotonic() - start, seconds(1));

  // The second half needs a door of its own, because the first one's run has already ended. Here
  // the bytes come from the caller, and the full two seconds must pass.
  FakePlatform platform;
  Door door(platform.GetWithFilesOnDisk());
  DoorAccess(door).End().SetLogDirectory(dir_);
  platform.waiter.CallerTypes("PPPP");
  start = platform.clock.Monotonic();
  door.Run([&] { door.ErrorStop(57, 150); });
  EXPECT_EQ(platform.clock.Monotonic() - start, seconds(2));
  // Caller bytes that nobody reads could wake the wait again and again. The small bound rules out
  // such a busy loop, which the elapsed time alone would not show.
  EXPECT_LE(platform.waiter.WaitCount(), 3);  // woken once by the caller, then a plain pause
}

// With no handler installed, a thrown failure still ends in the error screen: the table's text for
// code 64 on row 20, the failure's own detail on row 22. A log that cannot be written is reported
// on row 23 and neither raises another failure nor changes the exit code.
TEST_F(Ending, ErrorStopShowsTheFailuresDetailAndTellsWhenTheLogCannotBeWritten) {
  DoorAccess(door_).End().SetLogDirectory(dir_ / "no such folder");
  EXPECT_EQ(door_.Run([&] { throw RuntimeFailure(64, 102, "vr.cfg, line 1: bad"); }), 0);
  EXPECT_EQ(Row(20, 20, 32), "Bad file name");
  EXPECT_EQ(Row(22, 1, 19), "vr.cfg, line 1: bad");
  EXPECT_EQ(Row(23, 1, 42), "Could not write GATWRT.ERR: File not found");
}

TEST_F(Ending, RunSendsAFailureToTheInstalledHandlerWhichEndsInErrorStop) {
  int handled = 0;
  // The handler is given the code and location of the failure that left the body, here 61 and 215,
  // and ends the run itself by passing them on to ErrorStop.
  door_.SetFailureHandler([&](int code, int location) {
    ++handled;
    door_.ErrorStop(code, location);
  });
  platform_.console.SetAttached(true);
  EXPECT_EQ(door_.Run([&] {
    // The line is opened inside the run, so that the throw leaves it open and the ending has
    // something to close.
    platform_.line.OpenLine({});
    throw RuntimeFailure(61, 215);
  }), 0);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(ErrorLog(), "Gatewright: ERROR #  61  in Line 215  ON 12-23-2026 AT 14:05:11\r\n");
  // The terminal and the line are given back on every path.
  EXPECT_FALSE(platform_.console.Attached());
  // Exactly one close: handler, ErrorStop and Run all take part in this ending, and the line must
  // not be closed twice.
  EXPECT_EQ(platform_.line.CloseCount(), 1);
}

TEST_F(Ending, AHandlerThatFailsOrReturnsStillEndsInOneErrorStop) {
  // Each handler goes wrong in its own way, and logged tells which failure must win: the first
  // one, 61 at 215, unless the handler reported a new one through Fail.
  const struct {
    std::function<void(Door&)> handler;
    const char* logged;
  } cases[] = {
      // Fails itself: the failure it was handling is the one reported.
      {[](Door&) { throw RuntimeFailure(57, 250); }, " 61  in Line 215 "},
      // Fails again through the kit: straight to ErrorStop, no second handler run.
      {[](Door& door) { DoorAccess(door).End().Fail(52, 251); }, " 52  in Line 251 "},
      // Forgets to end the run.
      {[](Door&) {}, " 61  in Line 215 "},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.clock.SetWallTime({2026, 12, 23, 14, 5, 9});
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    std::filesystem::remove(dir_ / "GATWRT.ERR");
    int calls = 0;
    door.SetFailureHandler([&](int, int) {
      // Counted before the case's handler runs, so that one which throws is counted too.
      ++calls;
      c.handler(door);
    });
    EXPECT_EQ(door.Run([] { throw RuntimeFailure(61, 215); }), 0);
    EXPECT_EQ(calls, 1);
    // ErrorLog gives the whole file, so the comparison also proves that a single line was written.
    // The blanks at both ends of logged complete the double blanks of the format.
    EXPECT_EQ(ErrorLog(), std::string("Gatewright: ERROR # ") + c.logged +
                              " ON 12-23-2026 AT 14:05:11\r\n");
  }
}

// An exception that is not a RuntimeFailure carries no code or location. For bad_alloc the run
// reports code 7, and location 0 stands for none.
TEST_F(Ending, FailuresOutsideTheTableEndInErrorStopWithoutALocation) {
  EXPECT_EQ(door_.Run([] { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(ErrorLog(), "Gatewright: ERROR #  7  in Line 0  ON 12-23-2026 AT 14:05:11\r\n");
  EXPECT_EQ(Row(20, 20, 32), "Out of Memory");
}

TEST_F(Ending, AFileGrowingPastTheSizeLimitIsDiskFullNotTheEndOfTheProcess) {
  // The size limit and the signal's disposition belong to a whole process, so they are changed in
  // a child only. It reports back through its exit status and the log on disk, and leaves by _exit
  // so that the fixture's destructors do not run in both processes.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The signal's real disposition: without it the kernel would kill this process.
    PosixProcessSignals signals;
    // Set before GetWithFilesOnDisk is called for the new door, so that its Run acts on the real
    // signal and not on the fake's record of it.
    platform_.process_signals = &signals;
    Door door(platform_.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int exit_code = door.Run([&] {
      const int fd = ::open(Path("big.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const std::string block(8192, 'x');
      // The first write is cut short at the limit: it returns 4096 of the 8192 bytes and is no
      // error. The one-byte write after it then starts at the limit and fails with EFBIG, which
      // maps to code 61. The log line still fits, because the limit counts for each file by
      // itself.
      if (::write(fd, block.data(), block.size()) < 0 || ::write(fd, block.data(), 1) < 0) {
        throw RuntimeFailure(ErrorCodeFromErrno(errno), 230);
      }
    });
    ::_exit(exit_code == 0 ? 42 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // If the signal had kept its default action, the child would have been killed and this would
  // name the signal.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  // The child gives 42 only when Run returned 0, a value that an ordinary exit is unlikely to
  // produce by chance.
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_NE(ErrorLog().find("ERROR #  61  in Line 230 "), std::string::npos) << ErrorLog();
}

TEST_F(Ending, RunHasTheFileSizeSignalIgnoredFirst) {
  // The check sits inside the body, because the signal must already be ignored when the door's own
  // code starts to write.
  EXPECT_EQ(door_.Run([&] { EXPECT_TRUE(platform_.signals.file_size_signal_ignored); }), 0);
}

TEST_F(Ending, DoorExitLogsEveryPendingErrorInOrderInItsOwnFormAndReleasesTheLine) {
  DoorAccess(door_).Call().BbsKind = kBbsGtUser;  // nothing to write back
  door_.SetPendingError(61, 221);  // both bulletin copies failed: neither is lost
  door_.SetPendingError(70, 222);
  // Exit writes one line for each pending error, in the order they were set. Its form says "AT
  // LINE" where ErrorStop says "in Line", and the time is still 14:05:09 because nothing waited
  // before the log was written.
  EXPECT_EQ(door_.Run([&] {
    platform_.line.OpenLine({});
    door_.Exit(door::Ending::kQuiet);
  }), 0);
  EXPECT_EQ(ErrorLog(),
            "Gatewright: ERROR #  61  AT LINE  221  ON 12-23-2026 AT 14:05:09\r\n"
            "Gatewright: ERROR #  70  AT LINE  222  ON 12-23-2026 AT 14:05:09\r\n");
  EXPECT_EQ(platform_.line.CloseCount(), 1);
}

// BbsKind is not set here, unlike in the test above, so Exit finds no drop file to write back.
// That is told on the screen only; no log is created.
TEST_F(Ending, DoorExitWithNoDropFileReadSaysItCannotWriteIt) {
  EXPECT_EQ(door_.Run([&] { door_.Exit(door::Ending::kQuiet); }), 0);
  EXPECT_EQ(Row(20, 20, 46), "Error writing System File!!");
  EXPECT_FALSE(ErrorLogExists());
}

// A remote call with nothing to write back, the line open, ready for Exit.
void StartRemoteCall(Door& door, FakePlatform& platform, std::string product, std::string bbs,
                     bool ansi) {
  // Called inside the body given to Run, before Exit. The ansi flag sets graphics and colour
  // together, so a test chooses between plain text and colour sequences with one argument.
  CallInfo& call = DoorAccess(door).Call();
  call.BbsKind = kBbsGtUser;
  call.LocalMode = false;
  call.LocalDisplay = true;
  call.AnsiGraphics = ansi;
  call.ColourOn = ansi;
  call.ProductName = std::move(product);
  call.BbsProgramName = std::move(bbs);
  platform.line.OpenLine({});
}

TEST_F(Ending, TheFarewellWithoutAnsiIsCentredByBlanksRoundedToEven) {
  const struct {
    std::string product, bbs;
    size_t thanks_pad, wait_pad;
  } cases[] = {
      // 33 characters: (80 - 33) / 2 = 23.5 goes to 24; "...Synchronet RELOADS." has 37: 21.5 to 22.
      {"Virelanthorne", "  Synchronet ", 24, 22},
      // 90 characters are centred as if they were 78: Pad 1.
      {std::string(70, 'V'), "Mystic", 1, 24},  // 33: 23.5 to 24
      // 34 characters: 23 exactly; "...WWIV RELOADS." has 31: 24.5 goes to 24.
      {"Virelanthorne!", "WWIV", 23, 24},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    EXPECT_EQ(door.Run([&] {
      StartRemoteCall(door, platform, c.product, c.bbs, false);
      door.Exit(door::Ending::kFarewell);
    }), 0);
    const std::string& sent = platform.line.Sent();
    // Blanks around the program name are dropped before the line is centred: 18 + 10 + 9 = 37
    // characters, where the untrimmed name would give 40 and a pad of 20.
    const std::string bbs = c.bbs == "  Synchronet " ? "Synchronet" : c.bbs;
    // The line end in front of the pad fixes its width. Without it, a longer run of blanks would
    // match as well.
    EXPECT_NE(sent.find("\r\n" + std::string(c.thanks_pad, ' ') + "Thank you for using " +
                        c.product + "\r\n"),
              std::string::npos)
        << sent;
    // The blank after "reloads." is sent but not counted: with it the first case would have 38
    // characters and a pad of 21, not 22.
    EXPECT_NE(sent.find("\r\n" + std::string(c.wait_pad, ' ') + "Please wait while " + bbs +
                        " reloads. \r\n"),
              std::string::npos)
        << sent;
    EXPECT_FALSE(platform.line.IsOpen());
  }
}

TEST_F(Ending, TheFarewellWithAnsiHighlightsTheNamesAndAnyOtherModeHasNone) {
  EXPECT_EQ(door_.Run([&] {
    StartRemoteCall(door_, platform_, "Virelanthorne", "Synchronet", true);
    door_.Exit(door::Ending::kFarewell);
  }), 0);
  const std::string& sent = platform_.line.Sent();
  // Light red and light magenta; each colour change is what the terminal lacks.
  EXPECT_NE(sent.find("\x1b[0;1;31;40mVirelanthorne\r\n"), std::string::npos) << sent;
  // Only the hue changes between these parts, so the sequences carry a single number: 36 for cyan,
  // 35 for magenta and 36 again. Brightness and background stay as they were set before.
  EXPECT_NE(sent.find("\x1b[36mPlease wait while \x1b[35mSynchronet\x1b[36m reloads."),
            std::string::npos) << sent;
  EXPECT_EQ(sent.find('^'), std::string::npos);

  FakePlatform platform;
  Door door(platform.GetWithFilesOnDisk());
  DoorAccess(door).End().SetLogDirectory(dir_);
  // The same call with colour on, but ended quietly: not one byte goes to the caller.
  door.Run([&] {
    StartRemoteCall(door, platform, "Virelanthorne", "Synchronet", true);
    door.Exit(door::Ending::kQuiet);
  });
  EXPECT_EQ(platform.line.Sent(), "");
}

TEST_F(Ending, TheErrorScreensDrawTheBigErrorInBlinkingWhiteOnRed) {
  const std::function<void(Door&)> endings[] = {
      [](Door& door) { door.ErrorStop(53, 30); },
      [](Door& door) {
        door.Exit(door::Ending::kQuiet);
      },  // no drop file: "Error writing System File!!"
  };
  for (const auto& ending : endings) {
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    door.Run([&] { ending(door); });
    int fill_cells = 0;
    for (int row = 1; row <= 23; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell cell = DoorAccess(door).LocalScreen().At(row, column);
        // Only the fill character is checked, so the other text on the screen may have any colour.
        // The letters must stay within rows 8 to 19 and start no further left than column 20,
        // clear of the message on row 20.
        if (cell.character != '#') continue;
        ++fill_cells;
        EXPECT_EQ(cell.attribute, 0xCF);
        EXPECT_GE(row, 8);
        EXPECT_GE(column, 20);
        EXPECT_LT(row, 20);
      }
    }
    // Without a lower bound an empty screen would pass, as the checks in the loop would never run.
    EXPECT_GT(fill_cells, 40);  // six big letters
  }
}

TEST_F(Ending, CarrierLostTellsTheLocalScreenAndEndsThroughDoorExit) {
  DoorAccess(door_).Call().LocalDisplay = true;
  DoorAccess(door_).Call().BbsProgramName = "Synchronet";
  DoorAccess(door_).Call().BbsKind = kBbsGtUser;
  door_.SetPendingError(61, 221);  // Exit ran: it logged the pending error
  EXPECT_EQ(door_.Run([&] { DoorAccess(door_).End().CarrierLost(); }), 0);
  EXPECT_EQ(Row(10, 20, 54), "Carrier lost ... Loading Synchronet");
  EXPECT_EQ(AttributeAt(10, 20), 0x0C);
  // Column 37 is the L of "Loading": "Carrier lost ... " takes 17 columns from column 20. The
  // colour changes there from light red to light cyan.
  EXPECT_EQ(AttributeAt(10, 37), 0x0B);
  EXPECT_NE(ErrorLog().find("AT LINE  221"), std::string::npos);
}

}  // namespace
}  // namespace door
