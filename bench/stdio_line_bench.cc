// The real standard-streams line on a pseudo-terminal, as a native door gets it:
//  - what a Input costs while it waits 10 seconds with no key (CPU share, wakeups);
//  - the time from a caller's byte arriving to its echo leaving, beside a bare blocking
//    read/write echo loop on the same kind of line;
//  - the title screen through the line: its write() calls and time, beside one write of a
//    screen's bytes.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
#include "game/screens/screens.h"
#include "tests/support/door_access.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

using bench::Pty;

// A door on the slave side of a fresh pseudo-terminal; the benchmark plays the caller on the
// master side.
struct DoorOnPty {
  Pty pty;
  int master = pty.master;
  door::PosixClock clock;
  door::PosixLine line{clock, pty.slave, pty.slave};
  door::PosixConsole console{clock};
  door::PosixWaiter waiter{clock, line, console};
  door::PosixShell shell{console};
  door::PosixFileSystem files;
  door::PosixProcessSignals signals;
  door::PosixDeviceChecks devices;
  std::unique_ptr<door::Door> kit;

  DoorOnPty() {
    kit = std::make_unique<door::Door>(
        door::Platform{clock, line, console, waiter, shell, files, signals, devices});
    door::CallInfo& call = door::DoorAccess(*kit).Call();
    call.LocalMode = false;
    call.AnsiGraphics = true;
    call.ColourOn = true;
    call.UseFossil = true;
    call.SpeedText = "38400";
    call.MinutesAllowed = 600;
    call.MinutesLeft = 600;
    door::OpenRequest request;
    request.use_fossil = true;
    line.OpenLine(request);
    door::DoorAccess(*kit).Input().SetLineRequest(request);
    door::DoorAccess(*kit).End().SetCarrierWatch(true);
    door::DoorAccess(*kit).Time().StartTimeAccounting();
    door::DoorAccess(*kit).Time().UpdateTimeFields();
  }
  ~DoorOnPty() {
    kit.reset();
    line.CloseLine();
  }
};

// Reads from the caller's side until `marker` has been seen.
void ReadUntil(int fd, std::string_view marker, std::string& seen) {
  char buffer[512];
  while (seen.find(marker) == std::string::npos) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    seen.append(buffer, static_cast<size_t>(got));
  }
}

void Drain(int fd) {
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && read(fd, buffer, sizeof buffer) > 0) {
  }
}

void BM_IdleDoorInput(benchmark::State& state) {
  for (auto _ : state) {
    DoorOnPty pty;
    const double cpu_before = CpuSeconds();
    const long switches_before = ContextSwitches();
    const long long wakes_before = pty.waiter.WakeCount();
    const auto start = Clock::now();
    // Gives up after 9 + 1 whole seconds: the wait of 10 seconds with no key.
    pty.kit->Input({.time_out = std::chrono::seconds(9),
                    .style = {.foreground = 7},
                    .prompt_style = {.foreground = 7},
                    .place = {.row = 5, .column = 1}});
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["wall_s"] = wall;
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu_before) / wall;
    state.counters["wakeups_per_s"] = (pty.waiter.WakeCount() - wakes_before) / wall;
    state.counters["context_switches_per_s"] = (ContextSwitches() - switches_before) / wall;
  }
}
BENCHMARK(BM_IdleDoorInput)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void ReportLatency(benchmark::State& state, std::vector<double>& samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return;
  state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
  state.counters["p90_us"] = samples[samples.size() * 9 / 10] * 1e6;
}

void BM_EchoLatencyDoorInput(benchmark::State& state) {
  DoorOnPty pty;
  std::thread door_side([&] {
    pty.kit->Input({.style = {.foreground = 7},
                    .prompt_style = {.foreground = 7},
                    .place = {.row = 5, .column = 1}});
  });
  std::string seen;
  ReadUntil(pty.master, "\x1b[5H", seen);  // the prompt's place, sent as the input waits
  std::vector<double> samples;
  for (auto _ : state) {
    seen.clear();
    const auto start = Clock::now();
    (void)!write(pty.master, "a", 1);
    ReadUntil(pty.master, "a", seen);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    samples.push_back(took);
    state.SetIterationTime(took);
  }
  (void)!write(pty.master, "\r", 1);
  door_side.join();
  Drain(pty.master);
  ReportLatency(state, samples);
}
BENCHMARK(BM_EchoLatencyDoorInput)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: a loop that blocks in read() and writes each byte straight back.
void BM_EchoLatencyBareLoop(benchmark::State& state) {
  int master = -1, slave = -1;
  openpty(&master, &slave, nullptr, nullptr, nullptr);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  std::thread echo([&] {
    char byte;
    while (read(slave, &byte, 1) == 1 && byte != '\r') (void)!write(slave, &byte, 1);
  });
  std::vector<double> samples;
  for (auto _ : state) {
    std::string seen;
    const auto start = Clock::now();
    (void)!write(master, "a", 1);
    ReadUntil(master, "a", seen);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    samples.push_back(took);
    state.SetIterationTime(took);
  }
  (void)!write(master, "\r", 1);
  echo.join();
  close(master);
  close(slave);
  ReportLatency(state, samples);
}
BENCHMARK(BM_EchoLatencyBareLoop)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The write() calls of this process so far (the kernel's count).
long long WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value) {
    if (field == "syscw:") return value;
  }
  return -1;
}

// The title screen drawn through the real line and flushed as the wait after it does, beside
// the limit: its bytes in one write() of their own.
void BM_TitleScreenThroughTheLine(benchmark::State& state) {
  DoorOnPty pty;
  long long writes = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const long long before = WriteCalls();
    pty.kit->ClearScreen(0);
    game::DrawTitleScreen(*pty.kit);
    door::DoorAccess(*pty.kit).Output().FlushOutput();
    writes = WriteCalls() - before;
    state.PauseTiming();
    std::string seen;
    char buffer[4096];
    pollfd p{pty.master, POLLIN, 0};
    while (poll(&p, 1, 20) > 0) {
      const ssize_t got = read(pty.master, buffer, sizeof buffer);
      if (got <= 0) break;
      seen.append(buffer, static_cast<size_t>(got));
    }
    bytes = seen.size();
    state.ResumeTiming();
  }
  state.counters["writes"] = static_cast<double>(writes);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TitleScreenThroughTheLine)->Unit(benchmark::kMicrosecond);

void BM_OneWriteOfAScreen(benchmark::State& state) {
  Pty pty;
  const std::string screen(1600, 'x');
  for (auto _ : state) {
    (void)!write(pty.slave, screen.data(), screen.size());
    state.PauseTiming();
    Drain(pty.master);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OneWriteOfAScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
