/*
 * Picks loopback ports, starts binkd as a child process and judges from its log whether it came
 * up. The child's standard streams go to /dev/null, so StartBinkdServer polls the log file until
 * it has an answer. Only a listening server is left running, for StopBinkdServer to end later;
 * otherwise the child is stopped and reaped before the return.
 */
#include "tests/e2e/support/binkd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vr::e2e {

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<int> FreeLoopbackPorts(size_t count) {
  // All held bound until every one is known, so the kernel hands out no port twice.
  std::vector<int> sockets, ports;
  for (size_t i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the initialiser, so bind lets the kernel choose one and getsockname
    // reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    sockets.push_back(fd);
    ports.push_back(ntohs(address.sin_port));
  }
  for (const int fd : sockets) ::close(fd);
  return ports;
}

BinkdServer StartBinkdServer(const std::string& binkd, const std::string& config,
                             const std::string& log) {
  std::error_code ignored;
  std::filesystem::remove(log, ignored);  // binkd appends: only this start's lines are read
  BinkdServer server;
  server.pid = ::fork();
  if (server.pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(binkd.c_str(), binkd.c_str(), "-s", "-q", config.c_str(), nullptr);
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ended = false;
  while (true) {
    const std::string said = Contents(log);
    if (said.find("listen on") != std::string::npos) {
      server.outcome = BinkdServer::Outcome::kListening;
      return server;
    }
    if (said.find("Address already in use") != std::string::npos) {
      server.outcome = BinkdServer::Outcome::kPortTaken;
      break;
    }
    // Its last lines are read once more after it ended.
    if (ended || std::chrono::steady_clock::now() > deadline) break;
    // This call also reaps the child. Its number may then be used again, so pid is cleared and
    // StopBinkdServer below does nothing.
    ended = ::waitpid(server.pid, nullptr, WNOHANG) == server.pid;
    if (ended) server.pid = -1;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  StopBinkdServer(server.pid);
  server.pid = -1;
  server.said = Contents(log);
  return server;
}

void StopBinkdServer(pid_t server) {
  // To kill, 0 or -1 means a whole group of processes, not one server.
  if (server <= 0) return;
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
}

}  // namespace vr::e2e
