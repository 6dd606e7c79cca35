/*
 * Keeps a constant table of BBS kinds and turns a row of it, together with the sysop's choices,
 * into text: the configuration file, the instructions to print and ENiGMA's menu entry. A caller
 * finds the row by name with FindBbsKind and passes it back to the other functions, where a choice
 * left empty falls back on the row's usual value. DropFilePath serves both the configuration file
 * and the instructions, so the two name the same drop file. Nothing here touches the disk or keeps
 * state between calls.
 */
#include "tools/vrsetup/bbs_kinds.h"

#include <array>

namespace vrsetup {
namespace {

// DOOR32.SYS is door32.sys in small letters where file names have case, as the format's text
// asks; the door finds either.
constexpr std::array<BbsKind, 5> kKinds = {{
    {"synchronet", "Synchronet", "synchronet.cfg", "Synchronet", "/sbbs", "/node%PCBNODE%/DOOR.SYS"},
    {"mystic", "Mystic", "mystic.cfg", "Mystic", "/mystic", "/temp%PCBNODE%/door32.sys"},
    {"enigma", "ENiGMA", "enigma.cfg", "ENiGMA", "/enigma-bbs", "/drop/node%PCBNODE%/door32.sys"},
    {"door32", "a BBS that hands the door a socket", "door32.cfg", "The BBS", "/bbs",
     "/node%PCBNODE%/door32.sys"},
    {"generic", "a BBS that writes DOOR.SYS", "generic.cfg", "The BBS", "/bbs",
     "/node%PCBNODE%/DOOR.SYS"},
}};

std::string MenuEntryBody(const std::string& folder) {
  return "doorVirelanthorne: {\n"
         "  desc: Playing Virelanthorne\n"
         "  module: abracadabra\n"
         "  config: {\n"
         "    name: Virelanthorne\n"
         "    dropFileType: DOOR32\n"
         "    cmd: " + folder + "/vr-node.sh\n"
         "    args: [ \"{node}\", \"enigma.cfg\", \"/FD\" ]\n"
         "    io: stdio\n"
         "  }\n"
         "}\n";
}

// Puts two spaces before each line. The + 1 takes the newline along with its line: for "a\nb\n"
// the first round finds end = 1, copies two characters and goes on at 2, giving "  a\n  b\n". The
// text must end in a newline, as MenuEntryBody's does, because each step moves on from the newline
// it found.
std::string Indented(const std::string& text) {
  std::string indented;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    indented += "  " + text.substr(start, end - start + 1);
    start = end + 1;
  }
  return indented;
}

// Slashes at the end are dropped because each usual_drop starts with one: "/sbbs/" becomes
// "/sbbs", ready for "/node%PCBNODE%/DOOR.SYS". The size test keeps a lone "/" from becoming
// empty.
std::string BbsDir(const BbsKind& kind, const Choices& choices) {
  std::string dir = choices.bbs_dir.empty() ? std::string(kind.usual_dir) : choices.bbs_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Like the four functions below, this one looks up its own row by name for the drop file's path.
// The lookup is dereferenced untested, so renaming a row in kKinds means changing the name here
// too, along with the configuration file's name in the text.
std::string Synchronet(const Choices& choices, const std::string& folder) {
  return "In SCFG: External Programs, Online Programs (Doors), a section, add \"Virelanthorne\":\n"
         "  Start-up Directory         " + folder + "\n"
         "  Command Line               " + folder + "/vr-node.sh %# synchronet.cfg /FD\n"
         "  Native Executable          Yes\n"
         "  I/O Method                 Standard\n"
         "  Use WWIV Color Codes       No\n"
         "  Echo Keyboard Input        Yes\n"
         "  Translate Character Set    Yes (Synchronet turns the door's CP437 into UTF-8 for\n"
         "                             UTF-8 callers itself: leave DOOR_CHARSET unset)\n"
         "  Use Real Names             as you want players known (the game knows them by name)\n"
         "  BBS Drop File Type         GAP (extended) DOOR.SYS (52 lines)\n"
         "  Lowercase Filename         No (Synchronet then writes DOOR.SYS in capitals)\n"
         "  Place Drop File In         Node Directory\n"
         "synchronet.cfg's first line is " + DropFilePath(*FindBbsKind("synchronet"), choices) + "\n"
         "(%# on the command line is the node number, which vr-node.sh puts in PCBNODE).\n"
         "Synchronet reads ctrl/xtrn.ini again only when restarted. It does not read DOOR.SYS\n"
         "back, so the minutes the door writes back there are for other BBSes.\n";
}

// NODE is printed as it stands, for the sysop to replace. The drop file's path is shown so that it
// can be compared with the folder Mystic really uses.
std::string Mystic(const Choices& choices, const std::string& folder) {
  return "In Mystic's menu editor, add a menu command that writes DOOR32.SYS and runs a\n"
         "program, with the data\n"
         "  " + folder + "/vr-node.sh NODE mystic.cfg /FD\n"
         "Check in Mystic's own documentation (its menu command reference and its door MCI\n"
         "codes), for your version: which menu command writes DOOR32.SYS, which code gives the\n"
         "node number (put it where NODE stands), and the folder it writes the drop file in\n"
         "(mystic.cfg's first line says " + DropFilePath(*FindBbsKind("mystic"), choices) + ";\n"
         "run vrsetup again with --drop-file when it differs; the DOOR32.SYS format's own text has\n"
         "the name in small letters on Linux). To see what a code becomes, run a\n"
         "test command whose data is /bin/echo node=CODE from a second node. /FD has the door\n"
         "talk to the caller on its standard streams; for a Mystic that hands the door a socket\n"
         "on DOOR32.SYS instead, leave /FD out.\n";
}

std::string Enigma(const Choices& choices, const std::string& folder) {
  return "In ENiGMA's menu file for the doors, config/menus/BOARD-doors.hjson (BOARD: the\n"
         "board's name in small letters, other characters as _, as 'oputil.js config new'\n"
         "named it), add inside menus: { } this entry (it is also in\n"
         + folder + "/enigma-menu.hjson):\n" + Indented(MenuEntryBody(folder)) +
         "and, in doorsMainMenu's submit: [ ], this item, which reaches it from the doors menu\n"
         "(on lines of their own: an unquoted Hjson value runs to the end of its line):\n"
         "  {\n"
         "    value: { command: \"VR\" }\n"
         "    action: @menu:doorVirelanthorne\n"
         "  }\n"
         "Then restart ENiGMA: it reads its menus when it starts. Callers reach the door with D\n"
         "at the main menu, then VR.\n"
         "ENiGMA writes door32.sys in small letters into its drop folder for the node\n"
         "(paths.dropFiles; drop/node1/ in a default install) and deletes it when the door ends;\n"
         "enigma.cfg's first line is " + DropFilePath(*FindBbsKind("enigma"), choices) + ".\n"
         "Character set: with the entry's encoding cp437 (ENiGMA's default) leave DOOR_CHARSET\n"
         "unset, and ENiGMA turns the door's CP437 into UTF-8 for UTF-8 callers. With encoding\n"
         "utf8, run vrsetup again with --env DOOR_CHARSET=UTF-8, which vr-node.sh then sets\n"
         "(an env: { } in the entry would replace the door's whole environment).\n";
}

// The one command among the five kinds without /FD, since the door is to use the socket named in
// the drop file and not its standard streams.
std::string Door32(const Choices& choices, const std::string& folder) {
  return "In the BBS's door setup, a DOOR32.SYS door that hands over the caller's socket, run\n"
         "as\n"
         "  " + folder + "/vr-node.sh NODE door32.cfg\n"
         "with the BBS's code for the node number where NODE stands, and no /FD: the door\n"
         "reads and writes the socket DOOR32.SYS names on its line 2. door32.cfg's first line\n"
         "is " + DropFilePath(*FindBbsKind("door32"), choices) + "\n"
         "(run vrsetup again with --drop-file when the BBS writes it elsewhere). For a socket\n"
         "that is not telnet (rlogin, SSH) run it again with --env DOOR_TELNET=0.\n";
}

// Also the text SettingsText falls back on, so a kind added to the table without a text of its own
// gets this one.
std::string Generic(const Choices& choices, const std::string& folder) {
  return "In the BBS's door setup, a door on standard input and output, run as\n"
         "  " + folder + "/vr-node.sh NODE generic.cfg /FD\n"
         "in the start-up folder " + folder + ", with the BBS's code for the node number\n"
         "where NODE stands and the drop file DOOR.SYS. generic.cfg's first line is\n"
         "  " + DropFilePath(*FindBbsKind("generic"), choices) + "\n"
         "(run vrsetup again with --drop-file when the BBS writes it elsewhere; any drop file\n"
         "the door reads will do: DOOR.SYS, DOOR32.SYS, DORINFO1.DEF, CALLINFO.BBS, ...).\n";
}

}  // namespace

// The match is exact and minds letter case: "mystic" is found, "Mystic" is not. The row is
// returned as a copy, but its string views point at literals, so they stay valid for the whole
// run.
std::optional<BbsKind> FindBbsKind(std::string_view name) {
  for (const BbsKind& kind : kKinds) {
    if (kind.name == name) return kind;
  }
  return std::nullopt;
}

// Kept by hand beside kKinds: a new row has to be added here as well, or the error for an unknown
// BBS will not offer it.
std::string_view BbsKindNames() { return "synchronet, mystic, enigma, door32 or generic"; }

std::string DropFilePath(const BbsKind& kind, const Choices& choices) {
  // A drop file named by the sysop replaces the whole path, so bbs_dir then plays no part in it.
  if (!choices.drop_file.empty()) return choices.drop_file;
  return BbsDir(kind, choices) + std::string(kind.usual_drop);
}

std::string ConfigurationText(const BbsKind& kind, const Choices& choices) {
  // Each value must be a single line, since a line break inside one would push the later values
  // down. An empty last name still gets its line, which keeps the count at four.
  return DropFilePath(kind, choices) + "\r\n" + std::string(kind.program_name) + "\r\n" +
         choices.sysop_first + "\r\n" + choices.sysop_last + "\r\n";
}

std::string SettingsText(const BbsKind& kind, const Choices& choices, const std::string& folder) {
  if (kind.name == "synchronet") return Synchronet(choices, folder);
  if (kind.name == "mystic") return Mystic(choices, folder);
  if (kind.name == "enigma") return Enigma(choices, folder);
  if (kind.name == "door32") return Door32(choices, folder);
  return Generic(choices, folder);
}

// The opening lines are Hjson comments that tell a reader of the saved file where the entry
// belongs; the printed instructions say so in their own words and use the bare body.
std::string EnigmaMenuEntry(const std::string& folder) {
  return "// For ENiGMA's config/menus/BOARD-doors.hjson, inside menus: { }: the door on the\n"
         "// standard streams, door32.sys in the node's drop folder, the node number passed to\n"
         "// the wrapper.\n" +
         MenuEntryBody(folder);
}

}  // namespace vrsetup
