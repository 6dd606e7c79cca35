#pragma once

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
  std::vector<std::string> environment;  // NAME=value settings the node wrapper exports
};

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
std::string_view BbsKindNames();  // "synchronet, mystic, enigma, door32 or generic"

// The configuration file's four lines, CR LF ended.
std::string ConfigurationText(const BbsKind& kind, const Choices& choices);
// Line 1: the drop file's path.
std::string DropFilePath(const BbsKind& kind, const Choices& choices);
// What to enter in the BBS for a play folder at `folder` (an absolute path).
std::string SettingsText(const BbsKind& kind, const Choices& choices, const std::string& folder);
// ENiGMA's menu entry, also written into the play folder as enigma-menu.hjson.
std::string EnigmaMenuEntry(const std::string& folder);

}  // namespace vrsetup
