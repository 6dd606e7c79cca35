/*
 * Checks that KeyCodeOf puts the second byte high: a zero and 0x44 give 0x4400.
 */
#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"

namespace door {
namespace {

TEST(DoorSmoke, KeyCodeOfCombinesTwoBytes) {
  EXPECT_EQ(Door::KeyCodeOf(std::string("\0\x44", 2)), 0x4400);
  EXPECT_EQ(Door::KeyCodeOf("\r"), 13);
  EXPECT_EQ(Door::KeyCodeOf(""), 0);
}

}  // namespace
}  // namespace door
