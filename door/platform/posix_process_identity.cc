/*
 * Answers which user and program this process runs as and looks up system users, asking the system
 * anew on each call; a failed lookup yields an empty result, without its cause.
 */
#include "door/platform/posix_process_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace door {
namespace {

// Room for one entry of the user database; a larger one is taken for missing.
constexpr size_t kUserEntryBytes = 16384;

}  // namespace

int PosixProcessIdentity::ProcessId() { return static_cast<int>(::getpid()); }

// The effective id counts, so a set-user-ID root program is root whoever starts it.
bool PosixProcessIdentity::RunsAsRoot() { return ::geteuid() == 0; }

std::filesystem::path PosixProcessIdentity::ProgramFile() {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : self;
}

std::optional<SystemUser> PosixProcessIdentity::FindUser(const std::string& name) {
  std::vector<char> buffer(kUserEntryBytes);
  passwd entry {};
  passwd* found = nullptr;
  // An unknown name also returns 0 and only leaves found null, so both tests are needed.
  if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr) {
    return std::nullopt;
  }
  return SystemUser{found->pw_uid, found->pw_gid};
}

std::optional<std::string> PosixProcessIdentity::UserName(uint32_t user) {
  std::vector<char> buffer(kUserEntryBytes);
  passwd entry {};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  // pw_name points into buffer, which is freed on return, so the name is copied out.
  return std::string(found->pw_name);
}

}  // namespace door
