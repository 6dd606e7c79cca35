// The players file at 1,000, 10,000, 100,000 and 1,000,000 players, through the game over the kit's
// fakes on a real file: the look-up at start-up (a caller who is not there reads every record),
// the Queen's look-up (she is the middle record), the high-score listing (read, rank, first
// page) and the quit path's two bulletins. Beside each, the limit it approaches: reading the
// same file once with one read().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
#include "game/records/player_record.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace {

namespace fs = std::filesystem;

// The heap in use and its peak, kept by the operator new and delete of this program.
std::atomic<int64_t> heap_now{0};
std::atomic<int64_t> heap_peak{0};

// A play folder with a players file of `count` players of mixed gold and levels.
class PlayFolder {
 public:
  explicit PlayFolder(int count) {
    std::string pattern = (fs::temp_directory_path() / "vr-bench-players-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    std::ofstream(path_ / "SETUP.DAT", std::ios::binary) << "\r\nunused\r\n\r\n\r\nunused\r\n";
    std::mt19937 random(count);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(count) * game::kPlayerRecordSize);
    static const char* kLevels[] = {"Peasant", "Squire", "Warrior", "Lady", "Monarch"};
    for (int n = 1; n <= count; ++n) {
      const game::PlayerRecord record = game::MakePlayerRecord(
          "Player " + std::to_string(n), random() % 33000, random() % 20000,
          kLevels[random() % 5], n == count / 2 ? "Y" : "N", "03-07-1996");
      bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    std::ofstream(path_ / "PLAYERS.DAT", std::ios::binary) << bytes;
  }
  ~PlayFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// One game for a caller who is not in the file.
struct GameRun {
  explicit GameRun(const fs::path& folder) : game(door, game::GameOptions{folder, 1}) {
    platform.clock.SetWallTime(door::WallTime{1996, 3, 8, 12, 0, 0});
    door::DoorAccess(door).Call().UserName = "Somebody New";
    door::DoorAccess(door).Call().LocalMode = false;  // the caller's keys come on the (fake) line
    door::DoorAccess(door).Call().MinutesAllowed = 60;
    door::DoorAccess(door).Call().MinutesLeft = 60;
    door::DoorAccess(door).Call().AnsiGraphics = true;
    door::DoorAccess(door).Call().ColourOn = true;
    door::DoorAccess(door).End().SetLogDirectory(folder);
    platform.line.OpenLine(door::OpenRequest{});
    RecordsOf(game).ReadGameSetup();
  }
  door::FakePlatform platform;
  door::Door door{platform.GetWithFilesOnDisk()};
  game::Game game;
};

void BM_ReadFileOnce(benchmark::State& state) {
  PlayFolder folder(static_cast<int>(state.range(0)));
  const fs::path path = folder.Path() / "PLAYERS.DAT";
  std::string buffer(fs::file_size(path), '\0');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
}

void BM_LookUpAtStartUp(benchmark::State& state) {
  PlayFolder folder(static_cast<int>(state.range(0)));
  GameRun run(folder.Path());
  for (auto _ : state) CallerOf(run.game).FindOrEnrolPlayer();
  if (!DayOf(run.game).new_player) state.SkipWithError("the caller was found");
}

void BM_QueenLookUp(benchmark::State& state) {
  PlayFolder folder(static_cast<int>(state.range(0)));
  GameRun run(folder.Path());
  for (auto _ : state) CrownOf(run.game).FindReigningQueen();
  if (!ReignOf(run.game).queen_exists) state.SkipWithError("no Queen was found");
}

// Gives the players file a modification time of its own: the ranking sees it changed (a save
// since the last ranking) and is built afresh.
void Touch(const fs::path& path, int64_t stamp) {
  const timespec times[2] = {{1'000'000 + stamp, 0}, {1'000'000 + stamp, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Runs `body` once and reports how far above what was allocated before it the heap's peak
// went (every allocation of the process goes through the counting operator new below).
template <typename Body>
void CountPeakMemory(benchmark::State& state, Body&& body) {
  const int64_t before = heap_now.load();
  heap_peak.store(before);
  body();
  state.counters["peak_MB"] = static_cast<double>(heap_peak.load() - before) / 1e6;
}

void BM_HighScoreListing(benchmark::State& state) {
  PlayFolder folder(static_cast<int>(state.range(0)));
  GameRun run(folder.Path());
  auto listing = [&run] {
    run.platform.waiter.CallerTypes("E");  // the first page, then back to the menu
    ScoresOf(run.game).Build();
    ScoresOf(run.game).Show();
  };
  CountPeakMemory(state, listing);
  for (auto _ : state) {
    state.PauseTiming();
    Touch(folder.Path() / "PLAYERS.DAT", state.iterations());
    state.ResumeTiming();
    listing();
  }
}

// The quit path's bulletins when the players file changed since any ranking (the caller
// played): the ranking is built for them.
void BM_QuitBulletins(benchmark::State& state) {
  PlayFolder folder(static_cast<int>(state.range(0)));
  GameRun run(folder.Path());
  auto bulletins = [&run] {
    ClosingOf(run.game).WriteAnsiBulletin();
    ClosingOf(run.game).WriteAsciiBulletin();
  };
  CountPeakMemory(state, bulletins);
  for (auto _ : state) {
    state.PauseTiming();
    Touch(folder.Path() / "PLAYERS.DAT", state.iterations());
    state.ResumeTiming();
    bulletins();
  }
}

// The bulletins after a listing, the players file unchanged: the listing's ranking is kept.
void BM_QuitAfterListing(benchmark::State& state) {
  PlayFolder folder(static_cast<int>(state.range(0)));
  Touch(folder.Path() / "PLAYERS.DAT", 0);
  // A file changed within two seconds may change again unseen; the ranking is kept only
  // for a file that has settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  GameRun run(folder.Path());
  run.platform.waiter.CallerTypes("E");
  ScoresOf(run.game).Build();
  ScoresOf(run.game).Show();
  for (auto _ : state) {
    ClosingOf(run.game).WriteAnsiBulletin();
    ClosingOf(run.game).WriteAsciiBulletin();
  }
}

#define VR_PLAYER_COUNTS \
  ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReadFileOnce) VR_PLAYER_COUNTS;
BENCHMARK(BM_LookUpAtStartUp) VR_PLAYER_COUNTS;
BENCHMARK(BM_QueenLookUp) VR_PLAYER_COUNTS;
BENCHMARK(BM_HighScoreListing) VR_PLAYER_COUNTS;
BENCHMARK(BM_QuitBulletins) VR_PLAYER_COUNTS;
BENCHMARK(BM_QuitAfterListing) VR_PLAYER_COUNTS;

}  // namespace

void* operator new(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const int64_t now = heap_now += static_cast<int64_t>(malloc_usable_size(block));
  int64_t peak = heap_peak.load();
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  heap_now -= static_cast<int64_t>(malloc_usable_size(block));
  std::free(block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }

BENCHMARK_MAIN();
