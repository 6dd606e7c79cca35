#include <string>

#include "door/dropfiles/drop_file.h"
#include "door/dropfiles/formats.h"

namespace door {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The last `count` characters, or the whole text when it is shorter.
std::string_view LastCharacters(std::string_view text, size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

}  // namespace

std::unique_ptr<DropFileFormat> SelectDropFileFormat(std::string_view upper_case_path) {
  using namespace dropfiles;
  const std::string_view path = upper_case_path;
  // The order matters: the first match wins (PCBOARD.SYS before the DOOR.SYS test, say).
  if (EndsWith(path, "PCBOARD.SYS")) return MakePcboardSys();
  if (EndsWith(path, "USERS.SYS")) return MakeUsersSys();
  if (EndsWith(path, "DOOR.SYS")) return MakeDoorSys();
  if (EndsWith(path, "CALLINFO.BBS")) return MakeCallInfoBbs();
  if (LastCharacters(path, 12).find("DORINFO") != std::string_view::npos) return MakeDorinfo();
  if (EndsWith(path, "SFDOORS.DAT")) return MakeSfDoors();
  if (EndsWith(path, "USERINFO.DAT")) return MakeUserInfo();
  if (EndsWith(path, "GTUSER.BBS")) return MakeGtUser();
  if (EndsWith(path, "TRIBBS.SYS")) return MakeTriBbs();
  if (EndsWith(path, "DOOR32.SYS")) return MakeDoor32Sys();
  return nullptr;
}

}  // namespace door
