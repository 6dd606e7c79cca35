// The real program as a caller meets it, each figure beside the limit it approaches:
//  - start of the program to its title screen, locally (LOCAL on a terminal) and over /FD with
//    a terminal that answers the cursor-position request at once, beside an empty process
//    started and ended the same way (/bin/true);
//  - a caller's key to its echo at the answer prompt, beside a bare blocking read/write echo
//    loop on the same kind of line (a pseudo-terminal in raw mode);
//  - the CPU time and the wakeups of the door while a caller idles at the main menu
//    (VR_BENCH_IDLE_SECONDS, 60 by default), beside the target of 0.01% of the wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A node folder with the play data, a DOOR.SYS for an ANSI caller and the configuration.
class Node {
 public:
  Node() {
    std::string pattern = (fs::temp_directory_path() / "vr-bench-call-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    fs::copy_file(VR_BINARY_DIR "/play/SETUP.DAT", path_ / "SETUP.DAT");
    fs::copy_file(VR_BINARY_DIR "/play/VRQUEST1.DAT", path_ / "VRQUEST1.DAT");
    fs::copy_file(VR_SOURCE_DIR "/tests/fixtures/dropfiles/door52.sys", path_ / "DOOR.SYS");
    std::ofstream(path_ / "VR.CFG", std::ios::binary) << "DOOR.SYS\r\nBench BBS\r\nJane\r\nSysop\r\n";
  }
  ~Node() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The program (or any command) on a pseudo-terminal: the standard streams for /FD, the
// controlling terminal for LOCAL. The terminal answers ESC [6n at once.
class OnPty {
 public:
  OnPty(const fs::path& folder, std::vector<std::string> argv, bool controlling) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    ::openpty(&master_, &slave, nullptr, nullptr, &size);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      if (controlling) ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::close(master_);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      std::vector<char*> args;
      for (auto& word : argv) args.push_back(word.data());
      args.push_back(nullptr);
      char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"),
                             const_cast<char*>("TERM=xterm"), nullptr};
      ::execve(args[0], args.data(), environment);
      ::_exit(127);
    }
    ::close(slave);
  }
  ~OnPty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
  }
  // Reads until the text has come after `from` (answering the terminal query); false on EOF
  // or after 20 seconds.
  bool WaitFor(std::string_view text, size_t from = 0) {
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    while (received_.find(text, from) == std::string::npos) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count());
      if (left <= 0) return false;
      pollfd wait{master_, POLLIN, 0};
      if (::poll(&wait, 1, left) <= 0) return false;
      char buffer[8192];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      const size_t before = received_.size();
      received_.append(buffer, static_cast<size_t>(got));
      if (received_.find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos) {
        Send("\x1b[1;1R");
      }
    }
    return true;
  }
  void Send(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
  int WaitForExit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  pid_t Pid() const { return pid_; }
  size_t ReceivedSize() const { return received_.size(); }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string received_;
};

void StartToTitle(benchmark::State& state, bool local) {
  Node node;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<std::string> argv = {VR_BINARY_DIR "/virelanthorne"};
    if (local) {
      argv.push_back("LOCAL");
    } else {
      argv.insert(argv.end(), {"VR.CFG", "/FD"});
    }
    OnPty door(node.Path(), argv, local);
    if (!door.WaitFor("to Continue")) {
      state.SkipWithError("no title screen");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK_CAPTURE(StartToTitle, local, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(StartToTitle, fossil_standard_streams, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void EmptyProcessStart(benchmark::State& state) {
  Node node;
  for (auto _ : state) {
    const auto start = Clock::now();
    OnPty process(node.Path(), {"/bin/true"}, false);
    process.WaitForExit();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(EmptyProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void Percentiles(benchmark::State& state, std::vector<double>& samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return;
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}

// At the answer prompt a letter echoes as itself and a backspace as BS, blank, BS (the blank
// in the colours before the echo's).
void KeyToEcho(benchmark::State& state) {
  Node node;
  OnPty door(node.Path(), {VR_BINARY_DIR "/virelanthorne", "VR.CFG", "/FD"}, false);
  if (!door.WaitFor("to Continue")) return state.SkipWithError("no title");
  door.Send("\r");
  if (!door.WaitFor("Make your selection")) return state.SkipWithError("no menu");
  door.WaitFor("\x1b[17;51");
  door.Send("P");
  if (!door.WaitFor("Answer..:")) return state.SkipWithError("no board");
  if (!door.WaitFor("\x1b[12;17")) return state.SkipWithError("no answer prompt");
  std::vector<double> samples;
  // Two letters, then two rub-outs, over and over: the answer never fills up. The second
  // letter follows a letter, as in typing; the first follows a rub-out, whose blank is in the
  // colours before the echo's, so its colours go out again.
  size_t typing_bytes = 0, after_rub_out_bytes = 0, pairs = 0;
  int step = 0;
  for (auto _ : state) {
    const bool letter = step % 4 < 2;
    const size_t from = door.ReceivedSize();
    const auto start = Clock::now();
    door.Send(letter ? "a" : "\b");
    if (!door.WaitFor(letter ? "a" : " \b", from)) return state.SkipWithError("no echo");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
    if (step >= 4 && step % 4 == 0) after_rub_out_bytes += door.ReceivedSize() - from;
    if (step >= 4 && step % 4 == 1) {
      typing_bytes += door.ReceivedSize() - from;
      ++pairs;
    }
    ++step;
  }
  Percentiles(state, samples);
  // What a letter's echo costs on the wire; the terminal needs the one byte of the letter.
  if (pairs > 0) {
    state.counters["bytes_per_echo"] = static_cast<double>(typing_bytes) / pairs;
    state.counters["bytes_after_rub_out"] = static_cast<double>(after_rub_out_bytes) / pairs;
  }
}
BENCHMARK(KeyToEcho)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same measurement against a process that only reads a byte and writes it back.
void KeyToEchoBareLoop(benchmark::State& state) {
  Node node;
  OnPty loop(node.Path(),
             {"/bin/sh", "-c", "stty raw -echo; exec dd bs=1 status=none"}, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // stty has run
  std::vector<double> samples;
  for (auto _ : state) {
    const size_t from = loop.ReceivedSize();
    const auto start = Clock::now();
    loop.Send("a");
    if (!loop.WaitFor("a", from)) return state.SkipWithError("no echo");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  Percentiles(state, samples);
}
BENCHMARK(KeyToEchoBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

struct ProcessUse {
  double cpu_seconds = 0;
  long long wakeups = 0;  // voluntary context switches: each blocking wait that ended
};
// The time on the CPU in nanoseconds from schedstat (the tick counts of stat are too coarse for
// a process that is meant to use next to nothing).
ProcessUse UseOf(pid_t pid) {
  ProcessUse use;
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;
  use.cpu_seconds = nanoseconds / 1e9;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.wakeups = std::stoll(line.substr(24));
  }
  return use;
}

void IdleAtMenu(benchmark::State& state) {
  const char* configured = std::getenv("VR_BENCH_IDLE_SECONDS");
  const int seconds = configured != nullptr ? std::atoi(configured) : 60;
  Node node;
  for (auto _ : state) {
    OnPty door(node.Path(), {VR_BINARY_DIR "/virelanthorne", "VR.CFG", "/FD"}, false);
    if (!door.WaitFor("to Continue")) return state.SkipWithError("no title");
    door.Send("\r");
    if (!door.WaitFor("\x1b[17;51")) return state.SkipWithError("no menu");
    const ProcessUse before = UseOf(door.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const ProcessUse after = UseOf(door.Pid());
    const double cpu = after.cpu_seconds - before.cpu_seconds;
    state.SetIterationTime(seconds);
    state.counters["cpu_ms"] = cpu * 1000;
    state.counters["target_cpu_ms"] = seconds * 1000 * 0.0001;
    state.counters["cpu_percent_of_wall"] = 100 * cpu / seconds;
    state.counters["target_percent"] = 0.01;
    state.counters["wakeups_per_s"] = static_cast<double>(after.wakeups - before.wakeups) / seconds;
  }
}
BENCHMARK(IdleAtMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
