/*
 * Checks how the caller's line is picked, first from DOOR32.SYS and /FD alone, then from the facts
 * of a whole run. ChooseDoor32Line is asked directly, with one table of rows that must give a line
 * and one of rows that must throw. ChooseCallerLine then takes a LineFacts and an environment, and
 * its answer is checked twice over: the kind of line, and the open request filled in to match.
 * Each row's text is printed when it fails, which tells it from its neighbours in the same loop.
 */
#include "door/line_choice.h"

#include <gtest/gtest.h>

#include "door/error_codes.h"
#include "door/kit_locations.h"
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
  // In the rows without /FD a socket handle decides by itself: 5 gives kSocket under comm type 0,
  // 1 or 2. Handle -1 leaves it to the comm type, so 1 and 2 mean the standard streams and 0 a
  // local call. A terminal needs comm type 1 as well, which is why handle 0 in the last row is
  // still local.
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
  // Only -1 stands for "no handle": -2 is refused with comm type 2, where -1 gives the standard
  // streams. Likewise 7, once closed, is refused even for comm type 0 and does not fall back to a
  // local call.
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
    // Caught by hand because both the code and the location are compared. A row that returns is
    // recorded and the loop goes on to the next one.
    try {
      ChooseDoor32Line(false, c.comm_type, c.handle, c.kind);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrDeviceUnavailable) << c.what;
      EXPECT_EQ(failure.Location(), location::kDoor32Handle) << c.what;
    }
  }
}

// The one choice of the caller's line: the loopback port over everything, then the standard
// streams, then what DOOR32.SYS names, then the device the sysop named for the port.
TEST(ChooseCallerLine, TakesTheLinesInTheirOrderAndFillsTheRequest) {
  using K = LineChoice::Kind;
  // Only port 2 has a device here, so port 1 shows the case without one. DOOR_TELNET is left out,
  // so the telnet filter follows its default in the rows below.
  const Environment environment{{"DOOR_COM2", "/dev/ttyS1"}, {"DOOR_CHARSET", "utf-8"}};
  struct Case {
    const char* what;
    LineFacts facts;
    K kind;
  };
  // The rows give the losing choices real values too: the loopback row also has /FD, DOOR32.SYS
  // and port 2 with its device, so the result depends on the order and not on what happens to be
  // missing.
  const Case cases[] = {
      {"loopback over /FD and DOOR32.SYS",
       {.socket_port = 4000, .fossil = true, .bbs_kind = kBbsDoor32Sys, .port = 2},
       K::kLoopback},
      {"/FD over a DOOR32.SYS socket",
       {.fossil = true,
        .bbs_kind = kBbsDoor32Sys,
        .comm_type = 2,
        .handle = 5,
        .handle_kind = DescriptorKind::kSocket},
       K::kStandardStreams},
      {"a DOOR32.SYS socket",
       {.bbs_kind = kBbsDoor32Sys,
        .comm_type = 2,
        .handle = 5,
        .handle_kind = DescriptorKind::kSocket,
        .port = 2},
       K::kHandle},
      {"a DOOR32.SYS door on the standard streams",
       {.bbs_kind = kBbsDoor32Sys, .comm_type = 2, .handle = -1},
       K::kStandardStreams},
      {"a DOOR32.SYS local call", {.bbs_kind = kBbsDoor32Sys, .handle = -1, .port = 2}, K::kLocal},
      {"a direct port with its device", {.bbs_kind = kBbsDoorSys, .port = 2}, K::kDevice},
      {"a direct port without one", {.bbs_kind = kBbsDoorSys, .port = 1}, K::kNoDevice},
  };
  for (const Case& c : cases) {
    const LineChoice choice = ChooseCallerLine(c.facts, environment);
    EXPECT_EQ(choice.kind, c.kind) << c.what;
    EXPECT_EQ(choice.request.port, c.facts.port) << c.what;
    EXPECT_TRUE(choice.request.utf8_output) << c.what;
    // The request follows the line chosen, not the raw facts: the loopback row has fossil set and
    // must still give false, while the DOOR32.SYS row with handle -1 has it unset and must give
    // true.
    EXPECT_EQ(choice.request.use_fossil, c.kind == K::kStandardStreams) << c.what;
    EXPECT_EQ(choice.request.socket_descriptor, c.kind == K::kHandle ? 5 : -1) << c.what;
    EXPECT_EQ(choice.request.loopback_port, c.kind == K::kLoopback ? 4000 : 0) << c.what;
    // The telnet filter is off a loopback connection unless DOOR_TELNET=1, on elsewhere.
    EXPECT_EQ(choice.request.telnet_filter, c.kind != K::kLoopback) << c.what;
  }
  EXPECT_EQ(ChooseCallerLine({.port = 2}, environment).request.device_path, "/dev/ttyS1");
  EXPECT_EQ(ChooseCallerLine({.port = 1}, environment).device_variable, "DOOR_COM1");
  // A bad DOOR32.SYS handle ends the choice with a failure; it does not fall through to a later
  // line.
  EXPECT_THROW(
      ChooseCallerLine({.bbs_kind = kBbsDoor32Sys, .comm_type = 2, .handle = 9}, environment),
      RuntimeFailure);
}

}  // namespace
}  // namespace door
