// The league at its largest planned size, 100 boards of 10,000 players each (and 10 boards for
// scale): merging every board's section into a state, reading and checking the packets that
// carry them, writing and reading LEAGUE.DAT, and the game's league listing to its first page
// (LEAGUE.DAT read and ranked with this board's own players file).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/platform/fake_file_system.h"
#include "door/platform/fake_platform.h"
#include "door/platform/fake_random_source.h"
#include "game/game.h"
#include "tests/support/game_access.h"
#include "game/league/league_state.h"
#include "game/league/packet.h"
#include "game/league/packet_checks.h"
#include "game/league/signing_key.h"
#include "game/records/player_record.h"
#include "tests/support/door_access.h"

namespace {

namespace fs = std::filesystem;
using namespace game::league;

constexpr int kPlayersPerBoard = 10'000;

// Board numbers start at 100, so 100 boards run from 21:1/100 to 21:1/199 and none collides with
// 21:1/1, the address the merged state itself bears.
FtnAddress Board(int n) { return {21, 1, static_cast<uint16_t>(100 + n), 0}; }

std::vector<BoardSection> Sections(int boards) {
  // Seeding with the board count gives the same players on every run of one size, so timings can
  // be compared between runs.
  std::mt19937 random(boards);
  static const char* kLevels[] = {"Peasant", "Squire", "Warrior", "Monarch", "Princess"};
  std::vector<BoardSection> sections;
  for (int b = 0; b < boards; ++b) {
    BoardSection section{Board(b), 5, 1, {}};
    section.players.reserve(kPlayersPerBoard);
    for (int n = 0; n < kPlayersPerBoard; ++n) {
      // The values stand in a braced list, which the language evaluates left to right, so the
      // draws keep their order. The level is drawn apart from the first number and need not agree
      // with it.
      section.players.push_back({1 + random() % 5, static_cast<int64_t>(random() % 9'999'999),
                                 static_cast<int64_t>(random() % 999'999), kLevels[random() % 5],
                                 "12-24-2026",
                                 "Player " + std::to_string(n) + " of " + std::to_string(b)});
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

LeagueState Merged(const std::vector<BoardSection>& sections) {
  LeagueState state;
  state.league = "SUNRISE";
  state.address = {21, 1, 1, 0};
  std::vector<const BoardSection*> taken;
  for (const BoardSection& section : sections) taken.push_back(&section);
  MergeSections(state, taken, 0);
  return state;
}

// The first iteration of a benchmark and size in the process, which is what a sysop meets:
// `vrleague` merges once a process, with none of the heap's pages yet had from the kernel.
// Every run of the benchmark then reports it as cold_ms beside its steady time a pass.
class ColdRun {
 public:
  template <typename Work>
  void Run(benchmark::State& state, Work work) {
    double& cold = cold_ms_[state.range(0)];
    for (auto _ : state) {
      if (cold == 0) {
        const auto start = std::chrono::steady_clock::now();
        work();
        cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
      } else {
        work();
      }
    }
    state.counters["cold_ms"] = cold;
  }

 private:
  std::map<int64_t, double> cold_ms_;
};

void BM_MergeBoards(benchmark::State& state) {
  static ColdRun cold;
  const std::vector<BoardSection> sections = Sections(static_cast<int>(state.range(0)));
  cold.Run(state, [&] { benchmark::DoNotOptimize(Merged(sections).stamp); });
  state.SetItemsProcessed(state.iterations() * state.range(0) * kPlayersPerBoard);
}

// What `receive` does with the boards' packets before merging them: read them and check their
// signatures, on several threads (packet_checks.h).
void BM_ReadAndVerifyPackets(benchmark::State& state) {
  const fs::path folder =
      fs::temp_directory_path() / ("vr-bench-league-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string error;
  door::PosixFileSystem files;
  door::FakeRandomSource random;
  const std::optional<SigningKey> key = SigningKey::Create(files, random, folder / "key", &error);
  fs::remove_all(folder);
  std::vector<std::string> packets;
  std::vector<std::string_view> texts;
  int64_t bytes = 0;
  for (BoardSection& section : Sections(static_cast<int>(state.range(0)))) {
    Packet packet{"SUNRISE", section.board, {21, 1, 1, 0}, section.sequence, 0, {section}};
    packets.push_back(SignedPacket(packet, *key));
    bytes += static_cast<int64_t>(packets.back().size());
  }
  texts.assign(packets.begin(), packets.end());
  static ColdRun cold;
  cold.Run(state, [&] {
    const std::vector<CheckedPacket> checked =
        CheckPackets(texts, [&](const Packet&, PublicKey* signer) {
          *signer = key->Public();
          return std::string();
        });
    for (const CheckedPacket& packet : checked) {
      if (!packet.signed_by_sender) state.SkipWithError("not verified");
    }
  });
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_StateWriteAndRead(benchmark::State& state) {
  const LeagueState merged = Merged(Sections(static_cast<int>(state.range(0))));
  int64_t bytes = 0;
  for (auto _ : state) {
    // Both directions work on a string in memory, so the figure holds no disk time.
    const std::string written = StateBytes(merged);
    std::string error;
    benchmark::DoNotOptimize(ReadState(written, &error).has_value());
    bytes = static_cast<int64_t>(written.size());
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// The game's T at the menu, to the first page and "E" back, for a member of the league whose
// own players file holds 10,000 players.
void BM_LeagueListingFirstPage(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "vr-bench-league-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  std::ofstream(folder / "SETUP.DAT", std::ios::binary) << "\r\n\r\n\r\n\r\n\r\n";
  std::ofstream(folder / "LEAGUE.CFG", std::ios::binary)
      << "league SUNRISE\naddress 21:1/1\nhub 21:1/1\noutbound o\ninbound i\nkey k\n";
  std::ofstream(folder / "LEAGUE.DAT", std::ios::binary)
      << StateBytes(Merged(Sections(static_cast<int>(state.range(0)))));
  std::string players;
  for (int n = 0; n < kPlayersPerBoard; ++n) {
    const game::PlayerRecord record = game::MakePlayerRecord(
        "Local " + std::to_string(n), n * 7 % 33000, n, "Squire", "N", "12-24-2026");
    players.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  std::ofstream(folder / "PLAYERS.DAT", std::ios::binary) << players;
  {
    door::FakePlatform platform;
    door::Door door{platform.GetWithFilesOnDisk()};
    game::Game game(door, game::GameOptions{folder, 1});
    door::DoorAccess(door).Call().LocalMode = false;
    door::DoorAccess(door).Call().AnsiGraphics = true;
    door::DoorAccess(door).Call().ColourOn = true;
    door::DoorAccess(door).Call().MinutesAllowed = 60;
    door::DoorAccess(door).Call().MinutesLeft = 60;
    door::DoorAccess(door).End().SetLogDirectory(folder);
    platform.line.OpenLine(door::OpenRequest{});
    RecordsOf(game).ReadGameSetup();
    LeagueOf(game).LoadFile();
    if (!LeagueOf(game).InLeague()) state.SkipWithError("no league");
    for (auto _ : state) {
      platform.waiter.CallerTypes("E");
      if (!LeagueOf(game).ShowStandings()) state.SkipWithError("nothing listed");
    }
  }
  fs::remove_all(folder);
}

// What the healing sends, in bytes, with sequence numbers as real boards write them (Unix
// times): a member's full list, the hub's full standing to one member (every board but the
// member's own), and a packet that only asks or answers (links, an empty section).
void BM_HealingPacketBytes(benchmark::State& state) {
  const int boards = static_cast<int>(state.range(0));
  std::vector<BoardSection> sections = Sections(boards);
  for (BoardSection& section : sections) {
    section.sequence += 1'798'146'000;
    section.base += 1'798'146'000;
    for (Standing& player : section.players) player.sequence += 1'798'146'000;
  }
  std::string error;
  door::FakeFileSystem files;
  door::FakeRandomSource random;
  const std::optional<SigningKey> key = SigningKey::Create(files, random, "key", &error);
  const PacketLinks links{1'798'140'000, 1'798'146'004, 1'798'146'003, 1, true, true, 0, {}};
  Packet list{"SUNRISE", sections[0].board, {21, 1, 1, 0}, 1'798'146'005, 0, {sections[0]}, links};
  Packet standing{"SUNRISE", {21, 1, 1, 0}, sections[0].board, 1'798'146'005, 0, {}, links};
  standing.boards.assign(sections.begin() + 1, sections.end());
  Packet ask = list;
  ask.boards[0].players.clear();
  int64_t list_bytes = 0, standing_bytes = 0, ask_bytes = 0;
  for (auto _ : state) {
    list_bytes = static_cast<int64_t>(SignedPacket(list, *key).size());
    standing_bytes = static_cast<int64_t>(SignedPacket(standing, *key).size());
    ask_bytes = static_cast<int64_t>(SignedPacket(ask, *key).size());
  }
  state.counters["member_full_list_bytes"] = static_cast<double>(list_bytes);
  state.counters["hub_full_standing_bytes"] = static_cast<double>(standing_bytes);
  state.counters["ask_bytes"] = static_cast<double>(ask_bytes);
}

#define VR_BOARDS ->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_MergeBoards) VR_BOARDS;
BENCHMARK(BM_ReadAndVerifyPackets) VR_BOARDS;
BENCHMARK(BM_StateWriteAndRead) VR_BOARDS;
BENCHMARK(BM_LeagueListingFirstPage) VR_BOARDS;
BENCHMARK(BM_HealingPacketBytes) VR_BOARDS;

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
