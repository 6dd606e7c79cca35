/*
 * Checks the number KeyCodeOf makes from a key's bytes.
 */
#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

TEST(DoorSmoke, KeyCodeOfCombinesTwoBytes) {
  // The explicit length keeps the leading NUL; 0x44 becomes the high byte.
  EXPECT_EQ(InputLine::KeyCodeOf(std::string("\0\x44", 2)), 0x4400);
  EXPECT_EQ(InputLine::KeyCodeOf("\r"), 13);
  EXPECT_EQ(InputLine::KeyCodeOf(""), 0);
}

}  // namespace
}  // namespace door
