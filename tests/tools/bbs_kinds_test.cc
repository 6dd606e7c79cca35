// What vrsetup prints and writes for each BBS kind, beyond the defaults the shipped examples
// hold: the command lines as the BBS's shell reads them, the character set the entries give
// ENiGMA, WWIV's limit on a command line, and the BBS's name.
#include "tools/vrsetup/bbs_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace vrsetup {
namespace {

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(BbsKinds, AWrapperPathWithBlanksOrShellCharactersIsQuotedOnTheCommandLine) {
  const struct {
    const char* folder;
    const char* command;
  } cases[] = {
      {"/sbbs/xtrn/virelanthorne", "/sbbs/xtrn/virelanthorne/vr-node.sh"},
      {"/srv/my bbs/vr", "\"/srv/my bbs/vr/vr-node.sh\""},
      {"/srv/a$b`c\"d\\e", "\"/srv/a\\$b\\`c\\\"d\\\\e/vr-node.sh\""},
      {"/srv/it's", "\"/srv/it's/vr-node.sh\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(WrapperCommand(c.folder), c.command);
    for (const char* kind : {"synchronet", "wwiv", "mystic", "door32", "generic"}) {
      EXPECT_TRUE(Holds(SettingsText(*FindBbsKind(kind), {}, c.folder), std::string(c.command) + " "))
          << kind;
    }
  }
}

TEST(BbsKinds, Utf8ForTheDoorGivesEnigmasEntriesTheirEncodingAndDropsTheAdviceToSetIt) {
  const struct {
    std::vector<std::string> environment;
    bool utf8;
  } cases[] = {
      {{}, false},
      {{"DOOR_TELNET=0"}, false},
      {{"DOOR_CHARSET=UTF-8"}, true},
      {{"DOOR_CHARSET=utf8"}, true},
      {{"DOOR_CHARSET=CP437"}, false},
      {{"DOOR_CHARSET=UTF-8", "DOOR_CHARSET=CP437"}, false},  // the last one counts, as in sh
      {{"DOOR_CHARSET=CP437", "DOOR_CHARSET=UTF-8"}, true},
  };
  for (const auto& c : cases) {
    Choices choices;
    choices.environment = c.environment;
    SCOPED_TRACE(c.environment.empty() ? "none" : c.environment.back());
    EXPECT_EQ(SendsUtf8(choices), c.utf8);
    const std::string settings = SettingsText(*FindBbsKind("enigma"), choices, "/e/vr");
    for (const std::string& entry : {EnigmaMenuEntry(choices, "/e/vr"), EnigmaSocketMenuEntry(choices, "/e/vr")}) {
      EXPECT_EQ(Holds(entry, "    io: stdio\n    encoding: utf8\n  }\n") ||
                    Holds(entry, "    io: socket\n    encoding: utf8\n  }\n"),
                c.utf8)
          << entry;
    }
    // Both entries are printed, each as written.
    EXPECT_EQ(Holds(settings, "      io: stdio\n      encoding: utf8\n"), c.utf8) << settings;
    EXPECT_EQ(Holds(settings, "      io: socket\n      encoding: utf8\n"), c.utf8) << settings;
    EXPECT_EQ(Holds(settings, "run vrsetup again with --env DOOR_CHARSET=UTF-8"), !c.utf8) << settings;
    // ENiGMA translates CP437 from 32 up only, and says so where it is to translate.
    EXPECT_EQ(Holds(settings, "all but the bytes below 32"), !c.utf8) << settings;
  }
}

TEST(BbsKinds, WwivIsToldOfACommandLineLongerThanItTakes) {
  const BbsKind wwiv = *FindBbsKind("wwiv");
  // " %N wwiv.cfg /FD" and "/vr-node.sh" around the folder: 27 characters.
  const std::string fits(kWwivCommandLineLimit - 27, 'f');
  const std::string too_long(kWwivCommandLineLimit - 26, 'f');
  EXPECT_FALSE(Holds(SettingsText(wwiv, {}, "/" + fits.substr(1)), "characters, more than"));
  EXPECT_TRUE(Holds(SettingsText(wwiv, {}, "/" + too_long.substr(1)),
                    "This command line has 80 characters, more than the 79 WWIV takes"));
  const std::string usual = SettingsText(wwiv, {}, "/home/wwiv/doors/virelanthorne");
  for (const char* setting : {"Exec Mode     STDIO", "Multi User    Yes", "%N wwiv.cfg /FD",
                              "/home/wwiv/e/%PCBNODE%/temp/door.sys", "DOOR32.SYS line 9",
                              "DOOR.SYS line 10"}) {
    EXPECT_TRUE(Holds(usual, setting)) << setting;
  }
}

// SCFG's own order: Native Executable Yes resets the I/O method, so Standard comes after it;
// the follow-up prompts sit under the choice that asks them.
TEST(BbsKinds, SynchronetsGuideFollowsScfgsPromptsInTheirOrder) {
  const std::string guide = SettingsText(*FindBbsKind("synchronet"), {}, "/sbbs/xtrn/vr");
  const char* in_order[] = {
      "inside it\nOnline Programs..., an empty slot", "\"Program Name\"", "\"Internal Code\"",
      "Multiple Concurrent Users  Yes", "Native Executable          Yes",
      "I/O Method                 Standard, then at its prompts:", "    Use WWIV Color Codes     No",
      "    Echo Keyboard Input      Yes", "    Translate Character Set  Yes",
      "Modify User Data           No", "BBS Drop File Type         GAP (extended) DOOR.SYS",
      "    Use Real Names           (asked where aliases are allowed)",
      "    Lowercase Filename       No", "HIGH15.ASC"};
  size_t at = 0;
  for (const char* part : in_order) {
    const size_t found = guide.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << guide;
    at = found;
  }
}

TEST(BbsKinds, TheBbsNameIsTheSysopsOrTheKindsOwn) {
  Choices choices;
  choices.sysop_first = "Ann";
  EXPECT_EQ(ConfigurationText(*FindBbsKind("generic"), choices),
            "/bbs/node%PCBNODE%/DOOR.SYS\r\nThe BBS\r\nAnn\r\n\r\n");
  choices.bbs_name = "Dragon's Lair";
  EXPECT_EQ(ConfigurationText(*FindBbsKind("generic"), choices),
            "/bbs/node%PCBNODE%/DOOR.SYS\r\nDragon's Lair\r\nAnn\r\n\r\n");
}

}  // namespace
}  // namespace vrsetup
