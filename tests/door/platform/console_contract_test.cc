// What the kit relies on from the sysop's terminal, run on the real console over a
// pseudo-terminal and on the fake the other tests use, so the fake cannot drift from it. The
// real rig needs a real terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "door/platform/fake_clock.h"
#include "door/platform/fake_console.h"
#include "door/platform/posix_console.h"

namespace door {
namespace {

// One key: the bytes a terminal sends for it, and the key text the console gives.
struct Key {
  std::string bytes;
  std::string text;
};

// The tests reach either console only through this interface, so one set of expectations binds
// both. Types must not return before the keys can be read, and Attach gives an empty string on
// success.
class ConsoleRig {
 public:
  virtual ~ConsoleRig() = default;
  virtual LocalConsole& Console() = 0;
  virtual std::string Attach() = 0;
  virtual void Types(const std::vector<Key>& keys) = 0;
  // The keys the console gives until `count` have come (the real one waits, bounded).
  virtual std::vector<std::string> ReadKeys(size_t count) = 0;
};

class RealConsole : public ConsoleRig {
 public:
  RealConsole() {
    // O_NOCTTY keeps the new terminal from becoming the test's controlling one. The grant and the
    // unlock have to come before the console can open the other end by name.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    struct winsize size {};
    // Both ends of a pseudo-terminal share one window size, so setting it here is what lets the
    // console report 80 by 25 once attached.
    size.ws_col = 80;
    size.ws_row = 25;
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  ~RealConsole() override {
    // The console lets go while the master end is still open; closing that first would hang up the
    // terminal under it.
    console_.Detach();
    ::close(master_);
  }
  LocalConsole& Console() override { return console_; }
  std::string Attach() override { return console_.AttachTerminal(::ptsname(master_)); }
  void Types(const std::vector<Key>& keys) override {
    // The keys go out in one write, so the console has to find for itself where one escape
    // sequence ends and the next key begins.
    std::string bytes;
    for (const Key& key : keys) bytes += key.bytes;
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    pollfd arrived{console_.WaitDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, 10000), 1);
  }
  std::vector<std::string> ReadKeys(size_t count) override {
    std::vector<std::string> keys;
    while (keys.size() < count) {
      // Asks the console before polling: a key it has already taken in would not make the
      // descriptor readable again, and the poll would sit out its ten seconds.
      if (auto key = console_.ReadKey()) {
        keys.push_back(*key);
        continue;
      }
      pollfd ready{console_.WaitDescriptor(), POLLIN, 0};
      // A timeout gives back a short list, which fails the comparison in the test and does not
      // hang it.
      if (::poll(&ready, 1, 10000) <= 0) break;
    }
    return keys;
  }

 private:
  int master_ = -1;
  FakeClock clock_;
  // Built on clock_, so it must stay declared after it.
  PosixConsole console_{clock_};
};

class FakeRig : public ConsoleRig {
 public:
  LocalConsole& Console() override { return console_; }
  std::string Attach() override { return console_.AttachTerminal(""); }
  void Types(const std::vector<Key>& keys) override {
    // The fake takes the finished key text, so the decoding of the bytes is tested on the real
    // console alone.
    for (const Key& key : keys) console_.Press(key.text);
  }
  std::vector<std::string> ReadKeys(size_t count) override {
    std::vector<std::string> keys;
    while (keys.size() < count) {
      auto key = console_.ReadKey();
      if (!key) break;
      keys.push_back(*key);
    }
    return keys;
  }

 private:
  FakeConsole console_;
};

class ConsoleContract : public ::testing::TestWithParam<bool> {
 protected:
  ConsoleContract() {
    if (GetParam()) {
      rig_ = std::make_unique<RealConsole>();
    } else {
      rig_ = std::make_unique<FakeRig>();
    }
  }
  LocalConsole& console() { return rig_->Console(); }
  std::unique_ptr<ConsoleRig> rig_;
};

// Backspace arrives as 0x7f and is given as "\b". The up arrow, F1 and F10 become two characters,
// a NUL and a scan code, and need the explicit length 2 because the NUL would otherwise end the
// string.
const std::vector<Key> kKeys = {
    {"a", "a"}, {"\r", "\r"}, {"\x7f", "\b"}, {"\x1b[A", std::string("\0\x48", 2)},
    {"\x1bOP", std::string("\0\x3b", 2)}, {"\x1b[21~", std::string("\0\x44", 2)},
};

TEST_P(ConsoleContract, ADetachedConsoleHasNoSizeAndNoKeys) {
  EXPECT_FALSE(console().Attached());
  EXPECT_EQ(console().Size(), std::nullopt);
  EXPECT_EQ(console().ReadKey(), std::nullopt);
  EXPECT_FALSE(console().HasPendingKey());
  EXPECT_EQ(console().PendingKeyDeadline(), std::nullopt);
}

TEST_P(ConsoleContract, AnAttachedConsoleHasTheScreensSizeAndGivesTheKeysInOrder) {
  ASSERT_EQ(rig_->Attach(), "");
  EXPECT_TRUE(console().Attached());
  ASSERT_TRUE(console().Size().has_value());
  EXPECT_EQ(console().Size()->columns, 80);
  EXPECT_EQ(console().Size()->rows, 25);

  rig_->Types(kKeys);
  std::vector<std::string> expected;
  for (const Key& key : kKeys) expected.push_back(key.text);
  EXPECT_EQ(rig_->ReadKeys(expected.size()), expected);
  // One read more than the keys typed, to show that no sequence left a stray key behind.
  EXPECT_EQ(console().ReadKey(), std::nullopt);
  EXPECT_FALSE(console().HasPendingKey());
}

TEST_P(ConsoleContract, FlushDropsTheKeysTypedAndDetachingEndsThem) {
  ASSERT_EQ(rig_->Attach(), "");
  // Two z's for either rig: the real one joins the bytes into "zz", the fake presses "z" twice.
  // Types has waited for them to arrive, so the flush cannot run too early.
  rig_->Types({{"zz", "z"}, {"", "z"}});
  console().FlushKeys();
  EXPECT_EQ(console().ReadKey(), std::nullopt);
  EXPECT_FALSE(console().HasPendingKey());

  console().Detach();
  EXPECT_FALSE(console().Attached());
  EXPECT_EQ(console().Size(), std::nullopt);
  EXPECT_EQ(console().ReadKey(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConsoleContract, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& backend) {
                           return backend.param ? "PseudoTerminal" : "Fake";
                         });

}  // namespace
}  // namespace door
