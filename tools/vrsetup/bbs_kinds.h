#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrsetup {

// What a play folder is made for: one BBS kind and the sysop's choices.
struct Choices {
  std::string bbs_dir;      // the BBS's own folder; empty: the kind's usual one
  std::string sysop_first;  // the configuration file's lines 3 and 4
  std::string sysop_last;
  std::string drop_file;    // line 1 in place of the kind's usual drop file; empty: the usual
  std::string bbs_name;     // line 2 in place of the kind's usual name; empty: the usual
  std::vector<std::string> environment;  // NAME=value settings the node wrapper exports
  // The user the play folder and vrsetup's files are given to (with her group), as numbers;
  // an empty name: they stay the running user's.
  std::string owner;
  uint32_t owner_user = 0;
  uint32_t owner_group = 0;
  bool data_outside = false;  // a SETUP.DAT may put the data files outside the play folder
};

// The wrapper gives the door DOOR_CHARSET=UTF-8 (the last such setting counts, as in the
// shell; written as the door reads it: any case, with or without the dash).
bool SendsUtf8(const Choices& choices);

// One BBS kind: the configuration file vrsetup writes for it and the settings the sysop then
// enters in the BBS.
struct BbsKind {
  std::string_view name;          // as typed on the command line: "synchronet"
  std::string_view shown;         // "Synchronet"
  std::string_view config_file;   // "synchronet.cfg"
  std::string_view program_name;  // line 2: the BBS the caller goes back to
  std::string_view usual_dir;     // the BBS's folder in a default install
  // The drop file's path under the BBS's folder, with %PCBNODE% for the node's number, in the
  // letter case the BBS writes it.
  std::string_view usual_drop;
};

std::optional<BbsKind> FindBbsKind(std::string_view name);
std::string_view BbsKindNames();  // "synchronet, mystic, enigma, wwiv, door32 or generic"

// The configuration file's four lines, CR LF ended.
std::string ConfigurationText(const BbsKind& kind, const Choices& choices);
// Line 1: the drop file's path.
std::string DropFilePath(const BbsKind& kind, const Choices& choices);
// What to enter in the BBS for a play folder at `folder` (an absolute path).
std::string SettingsText(const BbsKind& kind, const Choices& choices, const std::string& folder);
// ENiGMA's menu entries, also written into the play folder as enigma-menu.hjson (the door on
// the standard streams) and enigma-socket-menu.hjson (ENiGMA's socket mode).
std::string EnigmaMenuEntry(const Choices& choices, const std::string& folder);
std::string EnigmaSocketMenuEntry(const Choices& choices, const std::string& folder);

// The longest command line WWIV takes for a chain.
inline constexpr size_t kWwivCommandLineLimit = 79;
// A word for the shell: the text as it is, or in double quotes when it holds a blank or a
// character the shell would read.
std::string ShellWord(const std::string& text);
// The command line the BBS is given to run the wrapper in the folder: its path as a ShellWord.
std::string WrapperCommand(const std::string& folder);

}  // namespace vrsetup
