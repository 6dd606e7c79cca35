#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace door {

// A user of the system, by number, with her own group.
struct SystemUser {
  uint32_t user = 0;
  uint32_t group = 0;
};

// Who the process is: its number, its program file, the user it runs as, and the system's
// users it names (for the sysop tools, which must not leave root's files where a door writes).
class ProcessIdentity {
 public:
  virtual ~ProcessIdentity() = default;
  virtual int ProcessId() = 0;
  // Whether the process runs with root's rights (its effective user).
  virtual bool RunsAsRoot() = 0;
  // The program file the process runs; empty when it cannot be known.
  virtual std::filesystem::path ProgramFile() = 0;
  // A user by name, from the system's user database; nullopt when there is none.
  virtual std::optional<SystemUser> FindUser(const std::string& name) = 0;
  // A user's name by number; nullopt when the database has no such user.
  virtual std::optional<std::string> UserName(uint32_t user) = 0;
};

}  // namespace door
