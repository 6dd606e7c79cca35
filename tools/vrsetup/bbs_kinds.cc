/*
 * Turns a kind of BBS and the sysop's choices into text: the door's configuration file, the
 * settings to type into that BBS, and ENiGMA's menu entries. A constant table gives each kind its
 * usual folder and drop file, which the choices can override. The configuration and the settings
 * both get the drop file's path from DropFilePath, so they agree on it, and the settings that show
 * a command line get the wrapper's from WrapperCommand. Nothing here touches a disk or keeps state
 * between calls, so the functions can be called in any order.
 */
#include "tools/vrsetup/bbs_kinds.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vrsetup {
namespace {

// DOOR32.SYS is door32.sys in small letters where file names have case, as the format's text
// asks; the door finds either.
constexpr std::array<BbsKind, 6> kKinds = {{
    {"synchronet", "Synchronet", "synchronet.cfg", "Synchronet", "/sbbs", "/node%PCBNODE%/DOOR.SYS"},
    {"mystic", "Mystic", "mystic.cfg", "Mystic", "/mystic", "/temp%PCBNODE%/door32.sys"},
    {"enigma", "ENiGMA", "enigma.cfg", "ENiGMA", "/enigma-bbs", "/drop/node%PCBNODE%/door32.sys"},
    {"wwiv", "WWIV", "wwiv.cfg", "WWIV", "/home/wwiv", "/e/%PCBNODE%/temp/door.sys"},
    {"door32", "a BBS that hands the door a socket", "door32.cfg", "The BBS", "/bbs",
     "/node%PCBNODE%/door32.sys"},
    {"generic", "a BBS that writes DOOR.SYS", "generic.cfg", "The BBS", "/bbs",
     "/node%PCBNODE%/DOOR.SYS"},
}};

// One of ENiGMA's menu entries: the door on the standard streams, or in ENiGMA's socket mode.
std::string MenuEntryBody(const Choices& choices, const std::string& folder, bool socket) {
  // The socket flag changes three things together: the entry's name, the last argument and the io
  // line. The two names must match the @menu: names in Enigma's text. The path after cmd goes in
  // without ShellWord's quotes, because an unquoted Hjson value runs to the end of its line and so
  // keeps its spaces. For the same reason each setting needs a line of its own.
  return std::string(socket ? "doorVirelanthorneSocket" : "doorVirelanthorne") + ": {\n"
         "  desc: Playing Virelanthorne\n"
         "  module: abracadabra\n"
         "  config: {\n"
         "    name: Virelanthorne\n"
         "    dropFileType: DOOR32\n"
         "    cmd: " + folder + "/vr-node.sh\n"
         "    args: [ \"{node}\", \"enigma.cfg\", " + (socket ? "\"/SOCKET={srvPort}\"" : "\"/FD\"") +
         " ]\n"
         "    io: " + (socket ? "socket" : "stdio") + "\n" +
         (SendsUtf8(choices) ? "    encoding: utf8\n" : "") +
         "  }\n"
         "}\n";
}

// Puts two spaces before each line, so "a\nb\n" becomes "  a\n  b\n". The text must end in a
// newline, as MenuEntryBody's does: without one, find returns npos, start wraps round to 0 and the
// loop begins again. Empty text stays empty.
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

// The sysop's folder if one was given, otherwise the kind's usual one. Slashes at the end are
// dropped because the table's drop file paths begin with one: "/sbbs//" becomes "/sbbs". A plain
// "/" is kept.
std::string BbsDir(const BbsKind& kind, const Choices& choices) {
  std::string dir = choices.bbs_dir.empty() ? std::string(kind.usual_dir) : choices.bbs_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The rows stand in the order in which they must be set: Native Executable changes the I/O Method,
// so its row has to stay above that one. The lookup by name is dereferenced unchecked, here and in
// the other texts, so each name used must remain in kKinds.
std::string Synchronet(const Choices& choices, const std::string& folder) {
  return "In SCFG: External Programs, Online Programs (Doors), a section, then inside it\n"
         "Online Programs..., an empty slot; at \"Program Name\" type Virelanthorne, at\n"
         "\"Internal Code\" VIRELANT. Then set, in this order:\n"
         "  Start-up Directory         " + folder + "\n"
         "  Command Line               " + WrapperCommand(folder) + " %# synchronet.cfg /FD\n"
         "  Multiple Concurrent Users  Yes (callers on several nodes play at once)\n"
         "  Native Executable          Yes (this sets the I/O Method to Socket, so set it first)\n"
         "  I/O Method                 Standard, then at its prompts:\n"
         "    Use WWIV Color Codes     No\n"
         "    Echo Keyboard Input      Yes\n"
         "    Translate Character Set  Yes (Synchronet turns the door's CP437 into UTF-8 for\n"
         "                             UTF-8 callers itself: leave DOOR_CHARSET unset)\n"
         "  Modify User Data           No (with Yes Synchronet reads DOOR.SYS back, and the\n"
         "                             door's blanks before its numbers make it skip the\n"
         "                             level and the time credits)\n"
         "  BBS Drop File Type         GAP (extended) DOOR.SYS (52 lines), then at its\n"
         "                             prompts:\n"
         "    Use Real Names           (asked where aliases are allowed) No on a board of\n"
         "                             handles: the game knows players by DOOR.SYS line 10,\n"
         "                             which Yes makes the real name, shown on the bulletins\n"
         "    Lowercase Filename       No (Synchronet then writes DOOR.SYS in capitals)\n"
         "  Place Drop File In         Node Directory\n"
         "synchronet.cfg's first line is " + DropFilePath(*FindBbsKind("synchronet"), choices) + "\n"
         "(%# on the command line is the node number, which vr-node.sh puts in PCBNODE).\n"
         "Synchronet reads ctrl/xtrn.ini again only when restarted. As a bulletin, show\n"
         "HIGH15.ASC: Synchronet's viewer counts HIGH15.ANS's colour codes as columns and\n"
         "wraps its 78-column score lines.\n";
}

std::string Mystic(const Choices& choices, const std::string& folder) {
  // NODE and CODE are left for the sysop to replace, as the text takes no Mystic code for granted.
  // The wrapper's arguments keep the order used for the other kinds: node number, configuration
  // file, then /FD where the door uses its standard streams.
  return "In Mystic's menu editor, add a menu command that writes DOOR32.SYS and runs a\n"
         "program, with the data\n"
         "  " + WrapperCommand(folder) + " NODE mystic.cfg /FD\n"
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

// Asks SendsUtf8, as MenuEntryBody does, so this advice and the entry's encoding line cannot
// disagree. With DOOR_CHARSET=UTF-8 among the settings the first text is given, without it the
// second.
std::string EnigmaCharacterSet(const Choices& choices) {
  if (SendsUtf8(choices)) {
    return "Character set: the entries say encoding: utf8 and vr-node.sh sets\n"
           "DOOR_CHARSET=UTF-8, so the door sends UTF-8 itself (an env: { } in an entry would\n"
           "replace the door's whole environment). For CP437 callers as well, make a second\n"
           "play folder without it, and so a second players file.\n";
  }
  return "Character set: leave the entry's encoding at ENiGMA's default, cp437, and\n"
         "DOOR_CHARSET unset: ENiGMA turns the door's CP437 into UTF-8 for UTF-8 callers,\n"
         "all but the bytes below 32, which it passes as control characters. For a door that\n"
         "sends UTF-8 itself, run vrsetup again with --env DOOR_CHARSET=UTF-8: the entries\n"
         "then say encoding: utf8 and vr-node.sh sets it (an env: { } in an entry would\n"
         "replace the door's whole environment). That changes every entry using this folder:\n"
         "to offer both character sets, make a second play folder, and so a second players\n"
         "file.\n";
}

std::string Enigma(const Choices& choices, const std::string& folder) {
  // Both entries are shown indented, to sit inside menus: { }. They have the same bodies as
  // EnigmaMenuEntry and EnigmaSocketMenuEntry return, so a change in MenuEntryBody reaches the
  // instructions and the entries alike.
  return "In ENiGMA's menu file for the doors, config/menus/BOARD-doors.hjson (BOARD: the\n"
         "board's name in small letters, other characters as _, as 'oputil.js config new'\n"
         "named it), add inside menus: { } this entry (it is also in\n"
         + folder + "/enigma-menu.hjson):\n" + Indented(MenuEntryBody(choices, folder, false)) +
         "and, in doorsMainMenu's submit: [ ], this item, which reaches it from the doors menu\n"
         "(on lines of their own: an unquoted Hjson value runs to the end of its line):\n"
         "  {\n"
         "    value: { command: \"VR\" }\n"
         "    action: @menu:doorVirelanthorne\n"
         "  }\n"
         "Then restart ENiGMA: it reads its menus when it starts. A caller types D and Enter\n"
         "at the main menu's ...cmd: prompt, then VR and Enter at the doors menu's.\n"
         "ENiGMA writes door32.sys in small letters into its drop folder for the node\n"
         "(paths.dropFiles; drop/node1/ in a default install) and deletes it when the door ends;\n"
         "enigma.cfg's first line is " + DropFilePath(*FindBbsKind("enigma"), choices) + ".\n" +
         EnigmaCharacterSet(choices) +
         "For ENiGMA's socket mode, use this entry instead, with @menu:doorVirelanthorneSocket\n"
         "in the item (it is also in " + folder + "/enigma-socket-menu.hjson).\n"
         "ENiGMA then listens on {srvPort} on all its addresses, not only the loopback, writes\n"
         "-1 on DOOR32.SYS line 2, and the door connects to it on the loopback address:\n" +
         Indented(MenuEntryBody(choices, folder, true));
}

std::string Wwiv(const Choices& choices, const std::string& folder) {
  // Kept in a variable because it is both shown and measured. A folder that needs no quoting gives
  // its own length plus 27: 11 for "/vr-node.sh" and 16 for the arguments, so "/home/bbs/vr" makes
  // 39 characters. Quotes and backslashes added by ShellWord count as well.
  const std::string command = WrapperCommand(folder) + " %N wwiv.cfg /FD";
  std::string text =
      "In WWIV's chain editor, add a chain for Virelanthorne with\n"
      "  Command Line  " + command + "\n"
      "  Exec Mode     STDIO (a new chain starts in the DOOR32 socket mode)\n"
      "  Multi User    Yes (callers on several nodes play at once)\n"
      "(%N on the command line is the node number, which vr-node.sh puts in PCBNODE).\n"
      "WWIV writes door.sys in small letters into the node's temp folder, e/NODE/temp/ in\n"
      "its own folder; wwiv.cfg's first line is " + DropFilePath(*FindBbsKind("wwiv"), choices) + "\n"
      "(run vrsetup again with --bbs-dir or --drop-file when WWIV is elsewhere).\n"
      "Keep to DOOR.SYS: WWIV writes the seconds left on DOOR32.SYS line 9, where the\n"
      "format has minutes, which would give a caller sixty times her time.\n"
      "The game knows players by DOOR.SYS line 10, the user's real name: on a board of\n"
      "handles, the bulletins show real names.\n";
  // A command line exactly at the limit passes. A longer one is still shown, with the warning
  // after the settings, so the caller gets a text either way.
  if (command.size() > kWwivCommandLineLimit) {
    text += "This command line has " + std::to_string(command.size()) +
            " characters, more than the " + std::to_string(kWwivCommandLineLimit) +
            " WWIV takes: use a play folder\nwith a shorter path (a symbolic link to it will do).\n";
  }
  return text;
}

std::string Door32(const Choices& choices, const std::string& folder) {
  // The only settings text whose command leaves out /FD, since here the door talks over the socket
  // named in DOOR32.SYS.
  return "In the BBS's door setup, a DOOR32.SYS door that hands over the caller's socket, run\n"
         "as\n"
         "  " + WrapperCommand(folder) + " NODE door32.cfg\n"
         "with the BBS's code for the node number where NODE stands, and no /FD: the door\n"
         "reads and writes the socket DOOR32.SYS names on its line 2. door32.cfg's first line\n"
         "is " + DropFilePath(*FindBbsKind("door32"), choices) + "\n"
         "(run vrsetup again with --drop-file when the BBS writes it elsewhere). For a socket\n"
         "that is not telnet (rlogin, SSH) run it again with --env DOOR_TELNET=0.\n";
}

// Also what SettingsText falls back on. The start-up folder is given as a plain path, while the
// command line has it quoted where a shell needs that.
std::string Generic(const Choices& choices, const std::string& folder) {
  return "In the BBS's door setup, a door on standard input and output, run as\n"
         "  " + WrapperCommand(folder) + " NODE generic.cfg /FD\n"
         "in the start-up folder " + folder + ", with the BBS's code for the node number\n"
         "where NODE stands and the drop file DOOR.SYS. generic.cfg's first line is\n"
         "  " + DropFilePath(*FindBbsKind("generic"), choices) + "\n"
         "(run vrsetup again with --drop-file when the BBS writes it elsewhere; any drop file\n"
         "the door reads will do: DOOR.SYS, DOOR32.SYS, DORINFO1.DEF, CALLINFO.BBS, ...).\n";
}

// The heading lines begin with //, which Hjson reads as comments, so they can be pasted into the
// menu file along with the entry.
std::string MenuFileHeading(bool socket) {
  if (socket) {
    return "// For ENiGMA's config/menus/BOARD-doors.hjson, inside menus: { }: the door in ENiGMA's\n"
           "// socket mode. ENiGMA listens on a TCP port on all its addresses, passes it as\n"
           "// {srvPort}, and the door connects to it on the loopback address.\n";
  }
  return "// For ENiGMA's config/menus/BOARD-doors.hjson, inside menus: { }: the door on the\n"
         "// standard streams, door32.sys in the node's drop folder, the node number passed to\n"
         "// the wrapper.\n";
}

}  // namespace

// Tells whether the environment settings make the door send UTF-8. Letter case and hyphens in the
// value do not matter, so "utf-8" and "UTF8" both count, but the name DOOR_CHARSET must be in
// capitals.
bool SendsUtf8(const Choices& choices) {
  bool utf8 = false;
  for (const std::string& setting : choices.environment) {
    if (!setting.starts_with("DOOR_CHARSET=")) continue;
    std::string charset;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char c : setting.substr(setting.find('=') + 1)) {
      if (c != '-') charset += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Assigned without leaving the loop, so the last DOOR_CHARSET wins: UTF-8 followed by CP437
    // gives false.
    utf8 = charset == "UTF8";
  }
  return utf8;
}

// The match is exact, case included: "mystic" is found, "Mystic" is not. The caller gets a copy of
// the row, or nullopt for an unknown name.
std::optional<BbsKind> FindBbsKind(std::string_view name) {
  for (const BbsKind& kind : kKinds) {
    if (kind.name == name) return kind;
  }
  return std::nullopt;
}

// Written out by hand, so it has to be kept in step with the names in kKinds.
std::string_view BbsKindNames() { return "synchronet, mystic, enigma, wwiv, door32 or generic"; }

// A drop file given by the sysop is returned as it is, and the BBS folder then plays no part.
// Otherwise the two parts are joined: synchronet with no choices gives
// "/sbbs/node%PCBNODE%/DOOR.SYS". %PCBNODE% is left in place, as the node differs from call to
// call.
std::string DropFilePath(const BbsKind& kind, const Choices& choices) {
  if (!choices.drop_file.empty()) return choices.drop_file;
  return BbsDir(kind, choices) + std::string(kind.usual_drop);
}

// Four lines, each ended by CR LF: drop file, BBS name, the sysop's first name and last name. An
// empty name still gets its line, so the lines after it keep their places.
std::string ConfigurationText(const BbsKind& kind, const Choices& choices) {
  const std::string name = choices.bbs_name.empty() ? std::string(kind.program_name) : choices.bbs_name;
  return DropFilePath(kind, choices) + "\r\n" + name + "\r\n" + choices.sysop_first + "\r\n" +
         choices.sysop_last + "\r\n";
}

// Chooses by the kind's name, and whatever matches no branch gets the generic text. A kind added
// to kKinds therefore needs a branch here too, or its sysop is told to use generic.cfg.
std::string SettingsText(const BbsKind& kind, const Choices& choices, const std::string& folder) {
  if (kind.name == "synchronet") return Synchronet(choices, folder);
  if (kind.name == "mystic") return Mystic(choices, folder);
  if (kind.name == "enigma") return Enigma(choices, folder);
  if (kind.name == "wwiv") return Wwiv(choices, folder);
  if (kind.name == "door32") return Door32(choices, folder);
  return Generic(choices, folder);
}

std::string EnigmaMenuEntry(const Choices& choices, const std::string& folder) {
  return MenuFileHeading(false) + MenuEntryBody(choices, folder, false);
}

std::string EnigmaSocketMenuEntry(const Choices& choices, const std::string& folder) {
  return MenuFileHeading(true) + MenuEntryBody(choices, folder, true);
}

// Makes one shell word of the text. Letters, digits and the few listed signs pass unchanged, so
// "/play/vr" stays bare, while a space or any other character puts the whole in double quotes.
// Empty text becomes a pair of quotes, since with nothing there the shell would see no word at
// all.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("/._-+,:@").find(c) != std::string_view::npos;
  });
  if (plain) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // These four keep a special meaning inside double quotes, so each gets a backslash: a$b comes
    // out as "a\$b", quotes included.
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The folder and the file name are quoted as one word, so a folder with a space still gives a
// single command: "/my games/vr-node.sh", with its quotes.
std::string WrapperCommand(const std::string& folder) { return ShellWord(folder + "/vr-node.sh"); }

}  // namespace vrsetup
