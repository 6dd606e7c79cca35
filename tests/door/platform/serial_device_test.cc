/*
 * Drives a SerialDevice over a pseudo-terminal, so opening, setup, byte traffic, hang-up and
 * closing can be checked without a serial port. Tests that need a line build a PtyPair, pass its
 * slave path or a descriptor opened on it to the device, and act as the far end through the
 * master. Terminal modes belong to the terminal and not to a descriptor, so what the device sets
 * or restores is read back through the pair's own holder descriptor. Reads of expected input go
 * through ReadWhenReady, since the device's Read returns at once when nothing has arrived.
 */
#include "door/platform/serial_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/line_failure.h"
#include "door/platform/fake_clock.h"

namespace door {
namespace {

// A pseudo-terminal pair: the slave stands for the serial device, the master for the modem.
class PtyPair {
 public:
  PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    // The slave can be opened only after unlockpt, so the order of these calls matters. ptsname
    // returns a static buffer that a later call may overwrite, hence the copy into a string.
    slave_path_ = ::ptsname(master_);
    // Hold the slave open the way a BBS holds its port, so the device outlives our close.
    holder_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(holder_, 0);
  }
  ~PtyPair() {
    if (holder_ >= 0) ::close(holder_);
    CloseMaster();
  }
  // Hangs up the line from the modem's side. The -1 left behind keeps the destructor from closing
  // the same number again, which by then could belong to another descriptor.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  termios Modes() const {
    termios modes{};
    EXPECT_EQ(::tcgetattr(holder_, &modes), 0);
    return modes;
  }
  void SetModes(const termios& modes) { EXPECT_EQ(::tcsetattr(holder_, TCSANOW, &modes), 0); }
  // Reads what the door sent, waiting for it (the door's write is already in the pty).
  std::string ReadFromDoor(size_t count) {
    std::string got;
    // The master is in blocking mode, so this waits for as long as fewer than count bytes have
    // come. An error or end of file breaks out and returns the shorter string, which then fails
    // the caller's comparison.
    while (got.size() < count) {
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  int master() const { return master_; }
  int holder() const { return holder_; }
  const std::string& slave_path() const { return slave_path_; }

 private:
  int master_ = -1;
  int holder_ = -1;
  std::string slave_path_;
};

// Waits for the device to have input: bytes written to the master cross the pty at once,
// but the line discipline hands them over on its own schedule.
CarrierIo ReadWhenReady(SerialDevice& device, char* buffer, size_t size) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(device.Descriptor(), &readable);
  // A hang-up also makes the descriptor readable, so a lost carrier ends the wait as input does.
  // When the 30 seconds pass, Read is still called and the test fails on its result instead of
  // hanging.
  timeval bound{30, 0};
  ::select(device.Descriptor() + 1, &readable, nullptr, nullptr, &bound);
  return device.Read(buffer, size);
}

TEST(SerialDevice, OpensRawEightBitWithFlowControlAndModemControlAndKeepsTheSpeed) {
  PtyPair pty;
  termios before = pty.Modes();
  ::cfsetispeed(&before, B2400);
  ::cfsetospeed(&before, B2400);
  // Both flags are set beforehand so that finding them cleared after Open shows that Open did it,
  // whatever the defaults of a new pseudo-terminal are.
  before.c_cflag |= CLOCAL | HUPCL;
  pty.SetModes(before);

  FakeClock clock;
  SerialDevice device(clock);
  OpenRequest request;  // speed 0, flow control 3
  ASSERT_FALSE(device.Open(pty.slave_path(), request).Failed());
  const termios modes = pty.Modes();
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(modes.c_iflag & (ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(modes.c_oflag & OPOST, 0u);
  EXPECT_EQ(modes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(modes.c_cflag & (PARENB | CLOCAL | HUPCL), 0u);
  EXPECT_NE(modes.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(modes.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  // The request's speed of 0 leaves the device's rate alone, so the B2400 set above must still be
  // there.
  EXPECT_EQ(::cfgetospeed(&modes), static_cast<speed_t>(B2400));
  // A pseudo-terminal has no modem lines: its hang-up shows in the I/O.
  EXPECT_FALSE(device.WatchesDcd());
  EXPECT_TRUE(device.CarrierDetected());
  const int flags = ::fcntl(device.Descriptor(), F_GETFD);
  EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST(SerialDevice, FlowControlAndSpeedFollowTheRequest) {
  PtyPair pty;
  FakeClock clock;
  SerialDevice device(clock);
  OpenRequest request;
  request.flow_control = 0;
  request.speed = 9600;
  ASSERT_FALSE(device.Open(pty.slave_path(), request).Failed());
  const termios modes = pty.Modes();
  EXPECT_EQ(modes.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(modes.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(::cfgetospeed(&modes), static_cast<speed_t>(B9600));
}

TEST(SerialDevice, CarriesEveryByteBothWays) {
  PtyPair pty;
  FakeClock clock;
  SerialDevice device(clock);
  ASSERT_FALSE(device.Open(pty.slave_path(), OpenRequest{}).Failed());
  char buffer[64];
  EXPECT_EQ(device.Read(buffer, sizeof buffer).count, 0u);  // nothing yet, and no block
  EXPECT_FALSE(device.Read(buffer, sizeof buffer).carrier_lost);

  // The length is given because the string holds a NUL, where a plain literal would end. The bytes
  // are ones a line discipline could alter: ICRNL turns CR into LF, ISTRIP cuts 0x80 to 0, and
  // 0x7F is the usual erase character in canonical mode.
  const std::string from_caller("P\r\n\0\xFF\x80\x7F", 7);
  ASSERT_EQ(::write(pty.master(), from_caller.data(), from_caller.size()), 7);
  std::string got;
  // The seven bytes may arrive in several pieces, so they are gathered until all are there.
  while (got.size() < from_caller.size()) {
    const CarrierIo io = ReadWhenReady(device, buffer, sizeof buffer);
    ASSERT_FALSE(io.carrier_lost);
    got.append(buffer, io.count);
  }
  EXPECT_EQ(got, from_caller);

  // With output processing left on, ONLCR would send the LF as CR LF and the master would read ten
  // bytes instead of these nine.
  const std::string to_caller("\x1B[2J\r\n\xC9\xCD\xBB", 9);
  EXPECT_EQ(device.Write(to_caller).count, to_caller.size());
  EXPECT_EQ(pty.ReadFromDoor(to_caller.size()), to_caller);
}

TEST(SerialDevice, AHangUpIsALostCarrierAndCloseStillReturns) {
  PtyPair pty;
  FakeClock clock;
  SerialDevice device(clock);
  ASSERT_FALSE(device.Open(pty.slave_path(), OpenRequest{}).Failed());
  pty.CloseMaster();
  char buffer[16];
  EXPECT_TRUE(ReadWhenReady(device, buffer, sizeof buffer).carrier_lost);
  EXPECT_FALSE(device.CarrierDetected());
  EXPECT_TRUE(device.Write("after").carrier_lost);
  device.Close();
  EXPECT_EQ(device.Descriptor(), -1);
}

TEST(SerialDevice, CloseRestoresTheModesItFoundButNeverHangsUp) {
  PtyPair pty;
  termios before = pty.Modes();
  before.c_lflag |= ICANON | ECHO;
  before.c_iflag |= ICRNL;
  before.c_cflag |= HUPCL | CLOCAL;
  // These modes are what Open finds and Close has to bring back, all but HUPCL.
  pty.SetModes(before);
  FakeClock clock;
  SerialDevice device(clock);
  ASSERT_FALSE(device.Open(pty.slave_path(), OpenRequest{}).Failed());
  device.Close();
  const termios after = pty.Modes();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_NE(after.c_iflag & ICRNL, 0u);
  EXPECT_NE(after.c_cflag & CLOCAL, 0u);
  // HUPCL was set before Open and still has to be off after Close: with it on, the last close of a
  // real port drops the modem lines and so the call.
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);
  // Closing twice, or with nothing open, does nothing.
  device.Close();
}

TEST(SerialDevice, ADeviceThatCannotBeOpenedIsDeviceUnavailable) {
  FakeClock clock;
  SerialDevice device(clock);
  struct Case {
    const char* path;
    int location;
  };
  // The two paths fail at different steps: the first does not exist, so the open itself fails,
  // while /dev/null opens but is no terminal and fails when it is set up. After either, the device
  // holds no descriptor.
  for (const Case& c : {Case{"/nonexistent/ttyS9", location::kSerialDeviceOpen},
                        Case{"/dev/null", location::kSerialDeviceSetup}}) {
    const LineStatus status = device.Open(c.path, OpenRequest{});
    EXPECT_EQ(status.code, kErrDeviceUnavailable) << c.path;
    EXPECT_EQ(LineStepLocation(status.step), c.location) << c.path;
    EXPECT_EQ(device.Descriptor(), -1);
  }
}

TEST(SerialDevice, NeverBecomesTheControllingTerminal) {
  PtyPair pty;
  // The child keeps setsid away from the test process. It also makes setsid work, since the call
  // fails for a process group leader and a forked child is not one.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();  // a session with no controlling terminal, as a door started by a daemon
    FakeClock clock;
    SerialDevice device(clock);
    device.Open(pty.slave_path(), OpenRequest{});
    // Opening /dev/tty fails when a process has no controlling terminal, so a failure here is the
    // good outcome and becomes exit code 0.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    ::_exit(tty < 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SerialDevice, AnAdoptedHandleIsSetUpAndGivenBackOpenWithItsFlags) {
  PtyPair pty;
  // Opened without O_NONBLOCK and O_CLOEXEC, so the checks below can tell that reads do not block
  // although the status flags stay as they were, and that close-on-exec was added by the device.
  const int bbs_handle = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(bbs_handle, 0);
  const int flags_before = ::fcntl(bbs_handle, F_GETFL);
  FakeClock clock;
  SerialDevice device(clock);
  ASSERT_FALSE(device.Adopt(bbs_handle, OpenRequest{}).Failed());
  EXPECT_EQ(pty.Modes().c_lflag & ICANON, 0u);
  char buffer[8];
  EXPECT_EQ(device.Read(buffer, sizeof buffer).count, 0u);  // non-blocking while the door has it
  EXPECT_EQ(::fcntl(bbs_handle, F_GETFL), flags_before);   // without touching the BBS's flags
  ASSERT_EQ(::write(pty.master(), "k", 1), 1);
  const CarrierIo io = ReadWhenReady(device, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, io.count), "k");
  device.Close();
  EXPECT_EQ(::fcntl(bbs_handle, F_GETFL), flags_before);
  EXPECT_NE(::fcntl(bbs_handle, F_GETFD) & FD_CLOEXEC, 0);
  ::close(bbs_handle);
}

TEST(SerialDevice, SpeedConstantsForTheUsualRates) {
  EXPECT_EQ(SpeedConstant(2400), static_cast<speed_t>(B2400));
  EXPECT_EQ(SpeedConstant(115200), static_cast<speed_t>(B115200));
  // A rate with no termios constant gives B0.
  EXPECT_EQ(SpeedConstant(12345), static_cast<speed_t>(B0));
}

}  // namespace
}  // namespace door
