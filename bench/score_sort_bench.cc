// The ranking's Shell sort at the sizes a large board reaches, and the whole ranking built
// from a players file of that size (what every H at the menu and every quit pays).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
#include "tests/support/game_access.h"
#include "game/scores/score_table.h"

namespace {

// Players' gold as a board holds it: most players poor, a few rich, many equal amounts
// (awards come in steps of 50), so equal gold is common.
std::vector<int64_t> BoardGold(size_t players, uint32_t seed) {
  std::mt19937 random(seed);
  std::exponential_distribution<double> spread(1.0 / 8000.0);
  std::vector<int64_t> gold(players);
  for (int64_t& g : gold) {
    g = std::min<int64_t>(9'999'999, static_cast<int64_t>(spread(random)) / 50 * 50);
  }
  return gold;
}

using Keys = std::vector<game::ScoreKey>;

Keys TableOf(const std::vector<int64_t>& gold) {
  Keys table;
  table.reserve(gold.size());
  for (size_t i = 0; i < gold.size(); ++i) {
    table.push_back(game::ScoreKey{static_cast<int32_t>(gold[i]), static_cast<uint32_t>(i + 1)});
  }
  return table;
}

// What the sort moved before it moved keys: each place a 74-character line and its gold.
struct WholeLine {
  std::string text;
  int64_t gold;
};

void BM_SortScoreTable(benchmark::State& state) {
  const Keys unsorted = TableOf(BoardGold(static_cast<size_t>(state.range(0)), 1));
  for (auto _ : state) {
    state.PauseTiming();
    Keys table = unsorted;
    state.ResumeTiming();
    game::SortScoreTable(table);
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortScoreTable)
    ->Arg(500)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same passes over whole lines, beside it.
void BM_SortWholeLines(benchmark::State& state) {
  std::vector<WholeLine> unsorted;
  for (int64_t gold : BoardGold(static_cast<size_t>(state.range(0)), 1)) {
    unsorted.push_back(WholeLine{std::string(74, 'A'), gold});
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<WholeLine> table = unsorted;
    state.ResumeTiming();
    game::SortScoreTable(table);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_SortWholeLines)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The table as the last ranking left it, sorted already: the next quit sorts it again.
void BM_SortSortedScoreTable(benchmark::State& state) {
  Keys sorted = TableOf(BoardGold(static_cast<size_t>(state.range(0)), 2));
  game::SortScoreTable(sorted);
  for (auto _ : state) {
    state.PauseTiming();
    Keys table = sorted;
    state.ResumeTiming();
    game::SortScoreTable(table);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_SortSortedScoreTable)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Gives the file a modification time of its own, so the ranking sees it changed.
void Touch(const std::filesystem::path& path, int64_t stamp) {
  const timespec times[2] = {{1'000'000 + stamp, 0}, {1'000'000 + stamp, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// HighScores::Build over a players file of 100,000 records: reading, lines and the sort.
void BM_BuildScoreTable(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vrbench-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  std::ofstream(folder / "SETUP.DAT") << "\r\n\r\n\r\n\r\n\r\n";
  {
    std::ofstream players(folder / "PLAYERS.DAT", std::ios::binary);
    const std::vector<int64_t> gold = BoardGold(static_cast<size_t>(state.range(0)), 3);
    for (size_t i = 0; i < gold.size(); ++i) {
      game::PlayerRecord record = game::MakePlayerRecord("Player " + std::to_string(i), gold[i],
                                                         gold[i] / 3, "Peasant", "N", "03-07-1996");
      players.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
  }
  door::FakePlatform platform;
  door::Door door(platform.GetWithFilesOnDisk());
  game::Game game(door, game::GameOptions{folder});
  RecordsOf(game).ReadGameSetup();
  for (auto _ : state) {
    state.PauseTiming();
    Touch(folder / "PLAYERS.DAT", state.iterations());  // changed since: built afresh
    state.ResumeTiming();
    ScoresOf(game).Build(game::HighScores::EmptyRanking::kSilent);
    benchmark::DoNotOptimize(ScoresOf(game).Table().keys.data());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildScoreTable)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
