// The POSIX backends of the process's identity and of the random source, against what the
// system itself says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "door/platform/posix_process_identity.h"
#include "door/platform/posix_random_source.h"

namespace door {
namespace {

TEST(PosixProcessIdentity, IsThisProcessAndReadsTheUserDatabase) {
  PosixProcessIdentity process;
  EXPECT_EQ(process.ProcessId(), static_cast<int>(::getpid()));
  EXPECT_EQ(process.RunsAsRoot(), ::geteuid() == 0);
  EXPECT_TRUE(process.ProgramFile().is_absolute()) << process.ProgramFile();
  EXPECT_EQ(process.ProgramFile().filename(), "door_tests");

  const std::optional<SystemUser> root = process.FindUser("root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->user, 0u);
  EXPECT_EQ(root->group, 0u);
  EXPECT_EQ(process.UserName(0), "root");
  EXPECT_FALSE(process.FindUser("no-such-user-of-this-system"));
  EXPECT_FALSE(process.UserName(4'000'000'000u));
}

TEST(PosixRandomSource, FillsEveryByteAndNeverTheSameTwice) {
  PosixRandomSource random;
  std::array<unsigned char, 32> first{}, second{};
  ASSERT_TRUE(random.Fill(first.data(), first.size()));
  ASSERT_TRUE(random.Fill(second.data(), second.size()));
  EXPECT_NE(first, second);
  // More than one call of the kernel may give at once: a 4 KiB stretch of zero bytes would be
  // a fill that stopped short.
  std::vector<unsigned char> large(1 << 20, 0);
  ASSERT_TRUE(random.Fill(large.data(), large.size()));
  for (size_t start = 0; start < large.size(); start += 4096) {
    EXPECT_TRUE(std::any_of(large.begin() + start, large.begin() + start + 4096,
                            [](unsigned char byte) { return byte != 0; }))
        << "at " << start;
  }
  EXPECT_TRUE(random.Fill(nullptr, 0));
}

}  // namespace
}  // namespace door
