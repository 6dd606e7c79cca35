// A caller who floods the answer prompt: 10 MB of keys past the end of an eight-character
// field (/0), of cursor keys (/1), or of a key, a key and a rub-out again and again (/2); or
// the main menu's key with keys that are not on it (/3); on the real standard-streams line
// (a pseudo-terminal), the door in this process.
// Reported: the door's own CPU time (its thread's), the bytes it sent back, beside the bytes
// flooded in; and the floor, a bare loop that only reads the same 10 MB off the same line.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bench/pty_pair.h"
#include "door/door.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_console.h"
#include "door/platform/posix_file_system.h"
#include "door/platform/posix_device_checks.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_process_signals.h"
#include "door/platform/posix_shell.h"
#include "door/platform/posix_waiter.h"
#include "tests/support/door_access.h"

namespace {

constexpr size_t kFloodBytes = 10 * 1000 * 1000;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

using bench::Pty;

// The caller's side: writes the flood and then Enter, and counts what comes back.
struct Caller {
  int fd;
  std::string piece = "x";
  std::string end = "\r";  // what the caller types after the flood
  std::atomic<size_t> received{0};
  std::atomic<bool> done{false};

  void Flood() {
    std::string chunk;
    while (chunk.size() < 64 * 1024) chunk += piece;
    size_t sent = 0;
    while (sent < kFloodBytes) {
      const size_t size = std::min(chunk.size(), kFloodBytes - sent);
      const ssize_t put = write(fd, chunk.data(), size);
      if (put <= 0) return;
      sent += static_cast<size_t>(put);
    }
    (void)!write(fd, end.data(), end.size());
  }
  void Drain() {
    char buffer[4096];
    while (!done) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) received += static_cast<size_t>(got);
    }
  }
};

void BM_FloodAtTheAnswerPrompt(benchmark::State& state) {
  for (auto _ : state) {
    Pty pty;
    door::PosixClock clock;
    door::PosixLine line{clock, pty.slave, pty.slave};
    door::PosixConsole console{clock};
    door::PosixWaiter waiter{clock, line, console};
    door::PosixShell shell{console};
    door::PosixFileSystem files;
    door::PosixProcessSignals signals;
    door::PosixDeviceChecks devices;
    auto kit = std::make_unique<door::Door>(
        door::Platform{clock, line, console, waiter, shell, files, signals, devices});
    door::CallInfo& call = door::DoorAccess(*kit).Call();
    call.LocalMode = false;
    call.AnsiGraphics = true;
    call.UseFossil = true;
    call.SpeedText = "38400";
    call.MinutesAllowed = 600;
    door::OpenRequest request;
    request.use_fossil = true;
    line.OpenLine(request);
    door::DoorAccess(*kit).Input().SetLineRequest(request);
    door::DoorAccess(*kit).Time().StartTimeAccounting();
    door::DoorAccess(*kit).Time().UpdateTimeFields();

    const int64_t kind = state.range(0);
    const char* const pieces[] = {"x", "\x1b[D", "AB\b", "Az9 \r\n"};
    Caller caller{pty.master, pieces[kind]};
    std::thread drain([&] { caller.Drain(); });
    std::thread flood([&] { caller.Flood(); });
    const double cpu_before = ThreadCpuSeconds();
    if (kind == 3) caller.end = "Q";  // a key the menu takes
    const door::InputResult typed =
        kind == 3 ? kit->Input({.max_length = 1,  // the main menu
                                 .style = {.foreground = 9, .background = 7},
                                 .auto_enter = true,
                                 .prompt_style = {.foreground = 13},
                                 .place = {.row = 17, .column = 51},
                                 .keys = "PISHLQpishlq"})
                   : kit->Input({.max_length = 8,  // the answer field
                                 .style = {.foreground = 0, .background = 7},
                                 .prompt_style = {.foreground = 13},
                                 .place = {.row = 12, .column = 17}});
    const double cpu = ThreadCpuSeconds() - cpu_before;
    flood.join();
    usleep(100 * 1000);  // what is still in the pseudo-terminal
    caller.done = true;
    drain.join();
    state.SetIterationTime(cpu);
    state.counters["door_cpu_s"] = cpu;
    state.counters["bytes_in"] = static_cast<double>(kFloodBytes);
    state.counters["bytes_out"] = static_cast<double>(caller.received.load());
    const bool as_typed = kind == 0   ? typed.text == std::string(8, 'x')
                          : kind == 1 ? typed.text.empty()
                          : kind == 2 ? typed.text.size() >= 7 &&
                                             typed.text.find_first_not_of('A') == std::string::npos
                                       : typed.text == "Q";
    state.counters["answer_ok"] = as_typed ? 1 : 0;
    kit.reset();
    line.CloseLine();
  }
}
BENCHMARK(BM_FloodAtTheAnswerPrompt)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The floor: the same flood read off the same kind of line by a loop that does nothing else.
void BM_FloodBareReadLoop(benchmark::State& state) {
  for (auto _ : state) {
    Pty pty;
    termios raw{};
    tcgetattr(pty.slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(pty.slave, TCSANOW, &raw);
    Caller caller{pty.master};
    std::thread flood([&] { caller.Flood(); });
    const double cpu_before = ThreadCpuSeconds();
    char buffer[4096];
    size_t got_total = 0;
    while (got_total < kFloodBytes + 1) {
      const ssize_t got = read(pty.slave, buffer, sizeof buffer);
      if (got <= 0) break;
      got_total += static_cast<size_t>(got);
    }
    const double cpu = ThreadCpuSeconds() - cpu_before;
    flood.join();
    state.SetIterationTime(cpu);
    state.counters["cpu_s"] = cpu;
  }
}
BENCHMARK(BM_FloodBareReadLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
