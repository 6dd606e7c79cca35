// The time from a caller hanging up to the door's exit, on each kind of line: the real
// program, halfway through a call (a question on the board), its caller's end closed. The
// target is under a second; the door has to notice the hang-up, write the drop file back
// and restore the line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "tests/e2e/line_harness.h"

namespace {

using door::e2e::Call;
using door::e2e::Clock;
using door::e2e::Line;

void HangUpToExit(benchmark::State& state, Line line) {
  double slowest = 0;
  for (auto _ : state) {
    Call call(line);
    if (!door::e2e::ReachMenu(*call.caller) || !door::e2e::StartPlay(*call.caller)) {
      state.SkipWithError("the call did not reach the game board");
      break;
    }
    const auto hung_up = Clock::now();
    call.caller->HangUp();
    const int exit_code = call.program->WaitForExit();
    const double seconds = std::chrono::duration<double>(Clock::now() - hung_up).count();
    if (exit_code != 0) {
      state.SkipWithError("the door did not end with exit code 0");
      break;
    }
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
  }
  state.counters["slowest_ms"] = slowest * 1000;
}

BENCHMARK_CAPTURE(HangUpToExit, standard_streams, Line::kStandardStreams)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(HangUpToExit, serial_device, Line::kSerialDevice)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(HangUpToExit, door32_socket, Line::kSocket)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
