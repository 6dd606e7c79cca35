/*
 * Checks how the door reads its start-up arguments, from plain lists of strings and, for the
 * interrupt number, a small environment map built in place. One function turns the list into
 * options, two others answer separately whether help or the version was asked for and which
 * argument is an unknown option, and a number reader is tested by itself. Most tests walk a table
 * of cases and attach the arguments to a failure. No state passes between tests, so their order
 * does not matter.
 */
#include "door/command_line.h"

#include <gtest/gtest.h>

namespace door {
namespace {

TEST(CommandLine, OptionsAreWholeArgumentsInAnyCaseAndTheFirstOtherIsTheConfiguration) {
  const struct {
    std::vector<std::string> arguments;
    std::string config;
    bool local, fossil;
    // 0 when no interrupt option is given. The first number wins: "/3" then "/4" gives 3.
    int irq;
  } cases[] = {
      {{"local"}, "", true, false, 0},
      {{"/bbs/Node1/VR.cfg", "Local"}, "/bbs/Node1/VR.cfg", true, false, 0},
      // Letters LOCAL inside a path do not make a local start, and the path keeps its case.
      {{"/usr/local/bbs/vr.cfg"}, "/usr/local/bbs/vr.cfg", false, false, 0},
      {{"LOCALBBS/door.cfg"}, "LOCALBBS/door.cfg", false, false, 0},
      {{"CFG.TXT", "/5", "/FD"}, "CFG.TXT", false, true, 5},
      {{"CFG.TXT", "/fd", "/5"}, "CFG.TXT", false, true, 5},
      {{"/10", "cfg.txt", "other.cfg"}, "cfg.txt", false, false, 10},
      {{"cfg.txt", "/3", "/4"}, "cfg.txt", false, false, 3},
      // A path that starts with a slash is a name, not an interrupt option.
      {{"/5x"}, "/5x", false, false, 0},
      {{"/FD"}, "", false, true, 0},
      {{}, "", false, false, 0},
      {{"", "a.cfg"}, "a.cfg", false, false, 0},
  };
  for (const auto& c : cases) {
    const CommandLine options = ParseCommandLine(c.arguments, {});
    // The brackets keep empty arguments visible: {"", "a.cfg"} shows as "[][a.cfg]", an empty list
    // as nothing.
    std::string shown;
    for (const auto& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(options.config_path, c.config) << shown;
    EXPECT_EQ(options.local, c.local) << shown;
    EXPECT_EQ(options.fossil, c.fossil) << shown;
    EXPECT_EQ(options.irq, c.irq) << shown;
  }
}

TEST(CommandLine, IrqTokenTakesTheEnvironmentsNumberOverASlashNumber) {
  EXPECT_EQ(ParseCommandLine({"cfg", "/5", "%irq%"}, {{"IRQ", "7"}}).irq, 7);
  // The environment's text may carry blanks before the number and other bytes after it: " 11x"
  // gives 11.
  EXPECT_EQ(ParseCommandLine({"cfg", "%IRQ%"}, {{"IRQ", " 11x"}}).irq, 11);
  EXPECT_EQ(ParseCommandLine({"cfg", "%IRQ%"}, {{"IRQ", "none"}}).irq, 0);
  EXPECT_EQ(ParseCommandLine({"cfg", "%IRQ%"}, {}).irq, 0);
  // Twenty digits overflow even 64 bits; the result must stop at 32767, not wrap round.
  EXPECT_EQ(ParseCommandLine({"cfg", "/99999999999999999999"}, {}).irq, 32767);
}

TEST(CommandLine, SocketNamesTheBbssLoopbackPort) {
  const struct {
    std::vector<std::string> arguments;
    // Three kinds of result: 0 when the option is absent, -1 when it is there but its port is
    // unusable, otherwise a port from 1 to 65535. So "/SOCKET=0" must give -1, or it would look
    // like no option at all.
    int port;
    std::string config;
  } cases[] = {
      {{"vr.cfg", "/SOCKET=2323"}, 2323, "vr.cfg"},
      {{"/socket=65535", "vr.cfg"}, 65535, "vr.cfg"},
      {{"vr.cfg", "/SOCKET=0"}, -1, "vr.cfg"},
      {{"vr.cfg", "/SOCKET=65536"}, -1, "vr.cfg"},
      {{"vr.cfg", "/SOCKET="}, -1, "vr.cfg"},
      {{"vr.cfg", "/SOCKET={srvPort}"}, -1, "vr.cfg"},  // the BBS did not fill it in
      {{"vr.cfg", "/SOCKET=-5"}, -1, "vr.cfg"},
      {{"vr.cfg"}, 0, "vr.cfg"},
      {{"/SOCKETS/vr.cfg"}, 0, "/SOCKETS/vr.cfg"},  // a path, not the option
  };
  for (const auto& c : cases) {
    const CommandLine options = ParseCommandLine(c.arguments, {});
    // back() needs at least one argument, so no row of this table may have an empty list.
    EXPECT_EQ(options.socket_port, c.port) << c.arguments.back();
    EXPECT_EQ(options.config_path, c.config) << c.arguments.back();
  }
}

TEST(LeadingNumber, ReadsASignedNumberFromTheStartHeldInRange) {
  EXPECT_EQ(LeadingNumber("  42abc", -100, 100), 42);
  EXPECT_EQ(LeadingNumber("-7", -100, 100), -7);
  EXPECT_EQ(LeadingNumber("+7", -100, 100), 7);
  EXPECT_EQ(LeadingNumber("x1", -100, 100), 0);
  EXPECT_EQ(LeadingNumber("", -100, 100), 0);
  EXPECT_EQ(LeadingNumber("-", -100, 100), 0);
  // 4294967295 is 2^32 - 1, which cut to 32 bits would read as -1; held in range it is 32767.
  EXPECT_EQ(LeadingNumber("4294967295", -32768, 32767), 32767);
  EXPECT_EQ(LeadingNumber("-99999", -32768, 32767), -32768);
}

TEST(CommandLine, HelpAndVersionAreAskedForAsWholeArgumentsOrByNoArgumentsAtAll) {
  const struct {
    std::vector<std::string> arguments;
    InfoRequest request;
  } cases[] = {
      {{}, InfoRequest::kUsage},
      {{"--help"}, InfoRequest::kUsage},
      {{"vr.cfg", "/FD", "-h"}, InfoRequest::kUsage},
      {{"--version"}, InfoRequest::kVersion},
      {{"vr.cfg", "/FD"}, InfoRequest::kNone},
      {{"LOCAL"}, InfoRequest::kNone},
      // Only the whole word: a configuration file whose name holds it is still a name.
      {{"--help.cfg"}, InfoRequest::kNone},
      {{"--HELP"}, InfoRequest::kNone},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += "[" + argument + "]";
    // Letter case counts here, unlike for "local" or "/fd": "--HELP" asks for nothing.
    EXPECT_EQ(RequestedInfo(c.arguments), c.request) << shown;
  }
}

}  // namespace
}  // namespace door

namespace door {
namespace {

TEST(CommandLine, AnUnknownOptionIsNamedAndAPathIsNot) {
  const struct {
    std::vector<std::string> arguments;
    // Empty when every argument is known or a path. A leading slash alone does not decide: "/FDX"
    // is named, "/vr.cfg" is not.
    const char* unknown;
  } cases[] = {
      {{"-V"}, "-V"},
      {{"vr.cfg", "/FDX"}, "/FDX"},
      {{"vr.cfg", "/V"}, "/V"},
      {{"/SOCKET"}, "/SOCKET"},
      {{"--help.cfg"}, "--help.cfg"},
      {{"vr.cfg", "-"}, "-"},
      // The door's own options, in any letter case, and paths.
      {{"vr.cfg", "/fd", "/5", "%irq%", "/socket=2323", "local"}, ""},
      {{"/srv/vr/door.cfg", "/FD"}, ""},
      {{"/vr.cfg"}, ""},
      {{"vr.cfg", "/SOCKET=0"}, ""},  // the door's option with a bad port: start-up says why
      {{"--help"}, ""},
      {{"--version"}, ""},
      {{"-h"}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(UnknownOption(c.arguments), c.unknown) << shown;
  }
}

}  // namespace
}  // namespace door
