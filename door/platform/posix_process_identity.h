#pragma once

#include "door/platform/process_identity.h"

namespace door {

// getpid, geteuid, /proc/self/exe and the reentrant user database calls.
class PosixProcessIdentity : public ProcessIdentity {
 public:
  int ProcessId() override;
  bool RunsAsRoot() override;
  std::filesystem::path ProgramFile() override;
  std::optional<SystemUser> FindUser(const std::string& name) override;
  std::optional<std::string> UserName(uint32_t user) override;
};

}  // namespace door
