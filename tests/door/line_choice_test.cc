#include "door/line_choice.h"

#include <gtest/gtest.h>

#include "door/error_codes.h"
#include "door/error_locations.h"
#include "door/run_end.h"

namespace door {
namespace {

TEST(ChooseDoor32Line, FollowsTheHandleWhereBbsesDisagreeOnLinesOneAndTwo) {
  using K = DescriptorKind;
  using L = Door32Line;
  struct Case {
    const char* what;
    bool fossil;
    int comm_type;
    int handle;
    K kind;
    L line;
  };
  const Case cases[] = {
      {"/FD wins over a socket", true, 2, 5, K::kSocket, L::kStandardStreams},
      {"/FD wins over a local call", true, 0, -1, K::kNotOpen, L::kStandardStreams},
      {"/FD wins over a closed handle", true, 2, 9, K::kNotOpen, L::kStandardStreams},
      {"telnet socket", false, 2, 5, K::kSocket, L::kSocket},
      {"comm type 0 with a real socket", false, 0, 5, K::kSocket, L::kSocket},
      {"comm type 1 with a socket", false, 1, 5, K::kSocket, L::kSocket},
      {"serial handle", false, 1, 4, K::kTerminal, L::kTerminal},
      {"stdio door, comm type 2", false, 2, -1, K::kNotOpen, L::kStandardStreams},
      {"stdio door, comm type 1", false, 1, -1, K::kNotOpen, L::kStandardStreams},
      {"local call", false, 0, -1, K::kNotOpen, L::kLocal},
      {"local call naming handle 0", false, 0, 0, K::kTerminal, L::kLocal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDoor32Line(c.fossil, c.comm_type, c.handle, c.kind), c.line) << c.what;
  }
}

TEST(ChooseDoor32Line, AHandleThatNamesNoUsableDescriptorIsDeviceUnavailable) {
  using K = DescriptorKind;
  struct Case {
    const char* what;
    int comm_type;
    int handle;
    K kind;
  };
  const Case cases[] = {
      {"closed handle, telnet", 2, 7, K::kNotOpen},
      {"closed handle, serial", 1, 7, K::kNotOpen},
      {"closed handle, local", 0, 7, K::kNotOpen},
      {"a pipe for a telnet call", 2, 3, K::kOther},
      {"a terminal for a telnet call", 2, 3, K::kTerminal},
      {"a pipe for a serial call", 1, 3, K::kOther},
      {"a negative handle other than -1", 2, -2, K::kNotOpen},
  };
  for (const Case& c : cases) {
    try {
      ChooseDoor32Line(false, c.comm_type, c.handle, c.kind);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrDeviceUnavailable) << c.what;
      EXPECT_EQ(failure.Location(), location::kDoor32Handle) << c.what;
    }
  }
}

}  // namespace
}  // namespace door
