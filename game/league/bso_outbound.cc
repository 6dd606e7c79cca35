#include "game/league/bso_outbound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "door/unique_fd.h"

namespace game::league {
namespace {

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

std::filesystem::path ZoneFolder(const std::filesystem::path& outbound, uint16_t own_zone,
                                 uint16_t zone) {
  if (zone == own_zone) return outbound;
  std::filesystem::path folder = outbound;
  folder += ".";
  folder += Hex(zone, 3);
  return folder;
}

// The flow file's path without its extension (.flo, .bsy share it).
std::filesystem::path NodeStem(const std::filesystem::path& outbound, uint16_t own_zone,
                               const FtnAddress& to) {
  const std::filesystem::path zone = ZoneFolder(outbound, own_zone, to.zone);
  const std::string node = Hex(to.net, 4) + Hex(to.node, 4);
  if (to.point == 0) return zone / node;
  return zone / (node + ".pnt") / ("0000" + Hex(to.point, 4));
}

std::filesystem::path WithExtension(std::filesystem::path stem, const std::string& extension) {
  stem += extension;
  return stem;
}

// The flow file's lines name their file after an optional ^, #, ~ or - prefix.
bool Lists(const std::filesystem::path& flow, const std::string& file) {
  std::ifstream in(flow);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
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

AttachResult AttachFile(const std::filesystem::path& outbound, uint16_t own_zone,
                        const FtnAddress& to, char flavour, const std::filesystem::path& file,
                        std::string* error) {
  const std::filesystem::path stem = NodeStem(outbound, own_zone, to);
  std::error_code made;
  std::filesystem::create_directories(stem.parent_path(), made);
  if (made) {
    *error =
        "cannot make the outbound folder " + stem.parent_path().string() + ": " + made.message();
    return AttachResult::kFailed;
  }
  const std::filesystem::path busy = WithExtension(stem, ".bsy");
  door::UniqueFd busy_fd(::open(busy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (busy_fd.Get() < 0) {
    if (errno == EEXIST) return AttachResult::kBusy;
    *error = "cannot hold " + busy.string() + ": " + std::strerror(errno);
    return AttachResult::kFailed;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  (void)!::write(busy_fd.Get(), pid.data(), pid.size());

  AttachResult result = AttachResult::kAttached;
  const std::filesystem::path flow = FlowFilePath(outbound, own_zone, to, flavour);
  if (Lists(flow, file.string())) {
    result = AttachResult::kAlreadyListed;
  } else {
    door::UniqueFd flow_fd(::open(flow.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    std::string line = "^";
    line += file.string();
    line += '\n';
    if (flow_fd.Get() < 0 ||
        ::write(flow_fd.Get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        ::fsync(flow_fd.Get()) != 0) {
      *error = "cannot write " + flow.string() + ": " + std::strerror(errno);
      result = AttachResult::kFailed;
    }
  }
  busy_fd = door::UniqueFd();
  ::unlink(busy.c_str());
  return result;
}

}  // namespace game::league
