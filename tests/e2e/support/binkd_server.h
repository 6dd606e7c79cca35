#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vr::e2e {

// `count` different ports on 127.0.0.1 that nobody listens on at this moment, from the kernel.
// Another program may still take one before a mailer binds it: StartBinkdServer says so, and
// the test picks its ports again.
std::vector<int> FreeLoopbackPorts(size_t count);

// A binkd server (-s) on `config`, whose log is `log` (made anew). Waits, up to a generous
// bound, for the log to say it listens, or that its port was taken, or for it to end.
struct BinkdServer {
  enum class Outcome { kListening, kPortTaken, kFailed };
  Outcome outcome = Outcome::kFailed;
  pid_t pid = -1;    // while listening; the caller stops it with StopBinkdServer
  std::string said;  // its log, when it did not come to listen
};
BinkdServer StartBinkdServer(const std::string& binkd, const std::string& config,
                             const std::string& log);
void StopBinkdServer(pid_t server);

}  // namespace vr::e2e
