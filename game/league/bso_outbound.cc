/*
 * Turns a destination address into paths inside the outbound folder and adds a file to that
 * destination's flow file. The flow and busy paths grow from one shared stem, so they always lie
 * side by side. An attach makes the folder, takes the busy file, looks for the file in the flow
 * list, appends it if absent, then gives the busy file up. The address helpers only build paths;
 * the disk is touched in the attach and its list check.
 */
#include "game/league/bso_outbound.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <system_error>

#include "door/platform/file_system.h"

namespace game::league {
namespace {

// The digits are a minimum width, padded with zeros: 21 in three digits is "015", while 4096 comes
// out whole as "1000".
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

std::filesystem::path ZoneFolder(const std::filesystem::path& outbound, uint16_t own_zone,
                                 uint16_t zone) {
  if (zone == own_zone) return outbound;
  std::filesystem::path folder = outbound;
  // Appending with += extends the folder's own name, where / would go down a level: zone 21 beside
  // "outbound" gives "outbound.015".
  folder += ".";
  folder += Hex(zone, 3);
  return folder;
}

// The flow file's path without its extension (.flo, .bsy share it).
std::filesystem::path NodeStem(const std::filesystem::path& outbound, uint16_t own_zone,
                               const FtnAddress& to) {
  const std::filesystem::path zone = ZoneFolder(outbound, own_zone, to.zone);
  // For 2:5020/1234 the name is "139c04d2"; point 4 of that node gives "139c04d2.pnt/00000004".
  const std::string node = Hex(to.net, 4) + Hex(to.node, 4);
  if (to.point == 0) return zone / node;
  return zone / (node + ".pnt") / ("0000" + Hex(to.point, 4));
}

std::filesystem::path WithExtension(std::filesystem::path stem, const std::string& extension) {
  stem += extension;
  return stem;
}

// The flow file's lines name their file after an optional ^, #, ~ or - prefix.
bool Lists(door::FileSystem& files, const std::filesystem::path& flow, const std::string& file) {
  // A flow file not there yet lists nothing; one that is not a plain file is not read (the
  // line added to it then fails, saying what it is).
  std::istringstream in(files.ReadWholeFile(flow, std::numeric_limits<size_t>::max()).bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // One leading mark is dropped before comparing, so a line counts as listed whichever mark it
    // carries. An absolute path starting with "/" loses nothing here.
    if (!line.empty() && std::string_view("^#~-!@").find(line[0]) != std::string_view::npos) {
      line.erase(0, 1);
    }
    if (line == file) return true;
  }
  return false;
}

}  // namespace

std::filesystem::path FlowFilePath(const std::filesystem::path& outbound, uint16_t own_zone,
                                   const FtnAddress& to, char flavour) {
  return WithExtension(NodeStem(outbound, own_zone, to), std::string(".") + flavour + "lo");
}

std::filesystem::path BusyFilePath(const std::filesystem::path& outbound, uint16_t own_zone,
                                   const FtnAddress& to) {
  return WithExtension(NodeStem(outbound, own_zone, to), ".bsy");
}

AttachResult AttachFile(door::FileSystem& files, const std::filesystem::path& outbound,
                        uint16_t own_zone, const FtnAddress& to, char flavour,
                        const std::filesystem::path& file, int process_id, std::string* error) {
  const std::filesystem::path stem = NodeStem(outbound, own_zone, to);
  if (const door::FileStatus made = files.MakeFolders(stem.parent_path()); made.Failed()) {
    *error = "cannot make the outbound folder " + stem.parent_path().string() + ": " +
             std::error_code(made.system_error, std::generic_category()).message();
    return AttachResult::kFailed;
  }
  const std::filesystem::path busy = WithExtension(stem, ".bsy");
  door::OpenOptions hold;
  hold.access = door::OpenFor::kWriting;
  hold.create = true;
  // Creation fails if the file exists, so its existence is the hold: EEXIST means another holder,
  // and that file is left alone.
  hold.exclusive = true;
  hold.plain_file_only = false;
  std::unique_ptr<door::OpenFile> busy_file;
  if (const door::FileStatus held = files.Open(busy, hold, &busy_file); held.Failed()) {
    if (held.system_error == EEXIST) return AttachResult::kBusy;
    *error = "cannot hold " + busy.string() + ": " + std::strerror(held.system_error);
    return AttachResult::kFailed;
  }
  busy_file->WriteAt(0, std::to_string(process_id) + "\n");  // for the mailer's eyes only

  AttachResult result = AttachResult::kAttached;
  const std::filesystem::path flow = FlowFilePath(outbound, own_zone, to, flavour);
  // Checked while the node is held, so another run honouring the busy file cannot add the same
  // line in between.
  if (Lists(files, flow, file.string())) {
    result = AttachResult::kAlreadyListed;
  } else {
    // Asked before the append, after which a new flow file could not be told from an old one.
    const bool made = !door::PathExists(files.KindOf(flow, /*follow_links=*/false));
    std::string line = "^";
    line += file.string();
    line += '\n';
    if (const door::FileStatus listed = files.Append(flow, line, /*sync_to_disk=*/true);
        listed.Failed()) {
      *error = "cannot write " + flow.string() + ": " + std::strerror(listed.system_error);
      result = AttachResult::kFailed;
    } else if (made) {
      // The mailer marks the lines it has sent: it may run as another user of the group.
      files.SetPermissions(flow, 0664);
    }
  }
  // Closed, then removed, whether the append worked or not; the earlier returns leave before the
  // hold is taken.
  busy_file.reset();
  files.Remove(busy);
  return result;
}

}  // namespace game::league
