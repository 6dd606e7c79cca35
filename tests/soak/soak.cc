// The soak: several nodes of the real program on one data folder, playing whole days with
// random answers, lines dropped at random waits and the program killed at random moments;
// after each day, with every node idle, the players file and the queens list are checked.
//
//   soak [--seed N] [--nodes N] [--calls N] [--days N] [--seconds N]
//        [--kill-on-gold PERCENT] [--kill-on-correct PERCENT]
//
// The seed is printed first: the same seed gives every call the same plan and choices again
// (which node takes which call, and so the interleaving, is the machine's). Exit code 0 when
// nothing was found, 1 when something was, 2 for a wrong command line.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/records/player_record.h"
#include "game/records/queen_record.h"
#include "game/rules/rules.h"
#include "tests/e2e/support/node_folder.h"
#include "tests/game/stored_records.h"
#include "tests/soak/call.h"
#include "tests/soak/ledger.h"
#include "tests/soak/record_checks.h"

namespace vr::soak {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct Settings {
  uint64_t seed = 0;
  int nodes = 4;
  int calls = 40;
  int days = 2;
  int seconds = 90;  // no call starts after this; those under way end first
  double kill_on_gold = 0.4;  // the share of kills made the moment new gold is shown
  double kill_on_correct = 0.3;  // the share made the moment "Correct!" is shown
};

bool ReadSettings(int argc, char** argv, Settings& settings) {
  settings.seed = std::random_device{}();
  for (int at = 1; at < argc; ++at) {
    const std::string option = argv[at];
    if (at + 1 >= argc) return false;
    const char* value = argv[++at];
    char* end = nullptr;
    const unsigned long long number = std::strtoull(value, &end, 10);
    if (end == value || *end != '\0') return false;
    if (option == "--seed") settings.seed = number;
    else if (option == "--nodes") settings.nodes = static_cast<int>(number);
    else if (option == "--calls") settings.calls = static_cast<int>(number);
    else if (option == "--days") settings.days = static_cast<int>(number);
    else if (option == "--seconds") settings.seconds = static_cast<int>(number);
    else if (option == "--kill-on-gold")
      settings.kill_on_gold = static_cast<double>(number) / 100;
    else if (option == "--kill-on-correct")
      settings.kill_on_correct = static_cast<double>(number) / 100;
    else return false;
  }
  // Up to 22 nodes: the callers' names are then still all different.
  return settings.nodes >= 1 && settings.nodes <= 22 && settings.calls >= 1 &&
         settings.days >= 1 && settings.seconds >= 1 && settings.kill_on_gold <= 1 &&
         settings.kill_on_correct <= 1;
}

// The callers: four for every node and a few more, so that most call again on later days and
// some on two nodes at once. Names as BBSes hand them over, one of the whole 30
// characters the record holds.
std::vector<std::string> CallerNames(int nodes) {
  const std::vector<std::string> first = {"Ada", "Grace", "Hedy", "Mary", "Edith", "Radia",
                                          "Frances", "Karen", "Lynn", "Joan", "Ida", "Rosa"};
  const std::vector<std::string> last = {"Lovelace", "Hopper", "Lamarr", "Somerville",
                                         "Clarke", "Perlman", "Allen", "Jones"};
  std::vector<std::string> names = {"Morgan Vale", "Bea O'Hara", "Wilhelmina Quartermaine-Smythe"};
  for (size_t n = 0; names.size() < static_cast<size_t>(4 * nodes + 4); ++n) {
    names.push_back(first[n % first.size()] + " " + last[(n / first.size() + n) % last.size()]);
  }
  return names;
}

// A date some days before the one in the text, in the same form.
std::string DayBefore(const std::string& date) {
  std::tm when{};
  if (std::sscanf(date.c_str(), "%2d-%2d-%4d", &when.tm_mon, &when.tm_mday, &when.tm_year) != 3) {
    return date;
  }
  when.tm_mon -= 1;
  when.tm_year -= 1900;
  when.tm_mday -= 1;
  when.tm_hour = 12;
  std::mktime(&when);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &when);
  return text;
}

class Soak {
 public:
  explicit Soak(const Settings& settings)
      : settings_(settings), names_(CallerNames(settings.nodes)), random_(settings.seed) {}

  int Run();

 private:
  void SeedRecords();
  void PlayDay(int day);
  void NodeLoop(int node_number, int day);
  CallPlan PlanCall(int call_number);
  void CheckFiles(int day);
  void NextDay();
  void Report(const std::string& line) {
    std::lock_guard lock(output_);
    std::cout << line << std::endl;
  }

  Settings settings_;
  std::vector<std::string> names_;
  std::mt19937_64 random_;
  e2e::NodeFolder data_;
  std::vector<std::unique_ptr<e2e::NodeFolder>> nodes_;
  Ledger ledger_;
  std::mutex output_;
  SteadyClock::time_point stop_at_;

  std::atomic<int> next_call_{0};
  int day_calls_end_ = 0;
  std::atomic<int> made_{0}, left_{0}, hung_up_{0}, killed_{0}, refused_{0}, crowned_{0};
  std::atomic<int> answers_{0}, call_faults_{0};
  int record_faults_ = 0, days_played_ = 0;
  std::set<std::string> reported_;
};

void Soak::SeedRecords() {
  using game::testing::PlayerBytes;
  using game::testing::QueenBytes;
  std::string players, queens;
  // A reigning Queen, two Princesses a good day short of her, and players of every level.
  players += PlayerBytes(names_[0], "38000", "15000", "Princess", "Y", e2e::DaysAgoText(3));
  queens += QueenBytes("Ida Allen", "36000", "11000", "4", e2e::DaysAgoText(12));
  queens += QueenBytes(names_[0], "38000", "15000", "C", e2e::DaysAgoText(8));
  ledger_.Showed(names_[0], 38000);
  for (size_t n = 1; n < names_.size(); ++n) {
    if (n % 3 == 0) continue;  // new players
    const int64_t gold = n <= 2 ? 34000 + 1000 * static_cast<int64_t>(n)
                                : std::uniform_int_distribution<int64_t>(1, 32)(random_) * 1000;
    players += PlayerBytes(names_[n], std::to_string(gold), std::to_string(gold / 3),
                           game::LevelForGold(gold), "N", e2e::DaysAgoText(1 + n % 3));
    ledger_.Showed(names_[n], gold);
  }
  data_.Put("PLAYERS.DAT", players);
  data_.Put("QUENSLST.DAT", queens);
}

CallPlan Soak::PlanCall(int call_number) {
  // Every call's plan comes from the seed and its number alone.
  std::mt19937_64 random(settings_.seed * 0x9E3779B97F4A7C15ull +
                         static_cast<uint64_t>(call_number));
  CallPlan plan;
  plan.seed = random();
  const auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
  plan.name = names_[std::uniform_int_distribution<size_t>(0, names_.size() - 1)(random)];
  // Now and then a caller already on another node.
  if (chance(0.1)) {
    const std::set<std::string> busy = ledger_.InCall();
    for (const std::string& name : names_) {
      if (busy.contains(NameKey(name))) {
        plan.name = name;
        break;
      }
    }
  }
  if (chance(0.15)) {  // the BBS gives the name in capitals
    for (char& c : plan.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Waits and kills fall anywhere in a day's play: a day is about twenty waits.
  if (chance(0.3)) plan.hang_up_at = std::uniform_int_distribution<>(1, 22)(random);
  if (chance(0.2)) {
    plan.kill_at = std::uniform_int_distribution<>(1, 22)(random);
    plan.kill_after_bytes = std::uniform_int_distribution<size_t>(0, 3000)(random);
    plan.kill_on_correct = chance(settings_.kill_on_correct);
    plan.kill_on_gold = !plan.kill_on_correct && chance(settings_.kill_on_gold);
  }
  return plan;
}

void Soak::NodeLoop(int node_number, int day) {
  for (;;) {
    const int call_number = next_call_++;
    if (call_number >= day_calls_end_ || SteadyClock::now() >= stop_at_) return;
    const CallPlan plan = PlanCall(call_number);
    ledger_.EnterCall(plan.name);
    const CallResult result = RunCall(*nodes_[node_number], plan, ledger_);
    ledger_.LeaveCall(plan.name);
    ++made_;
    answers_ += result.answers;
    if (result.crowned) ++crowned_;
    switch (result.ending) {
      case Ending::kLeft: ++left_; break;
      case Ending::kHungUp: ++hung_up_; break;
      case Ending::kKilled: ++killed_; break;
      case Ending::kRefused: ++refused_; break;
      case Ending::kFault: break;
    }
    for (const std::string& fault : result.faults) {
      ++call_faults_;
      Report("FAULT day " + std::to_string(day) + ", call " + std::to_string(call_number) +
             " (node " + std::to_string(node_number + 1) + ", \"" + plan.name + "\"): " + fault);
    }
  }
}

void Soak::PlayDay(int day) {
  const int per_day = (settings_.calls + settings_.days - 1) / settings_.days;
  day_calls_end_ = std::min(settings_.calls, per_day * day);
  std::vector<std::thread> threads;
  for (int node = 0; node < settings_.nodes; ++node) {
    threads.emplace_back([this, node, day] { NodeLoop(node, day); });
  }
  for (std::thread& thread : threads) thread.join();
  next_call_ = day_calls_end_;
}

void Soak::CheckFiles(int day) {
  const std::string players = data_.Get("PLAYERS.DAT");
  const std::string queens = data_.Get("QUENSLST.DAT");
  for (const std::string& fault : CheckRecords(players, queens, ledger_.Expectation())) {
    if (!reported_.insert(fault).second) continue;  // still there from an earlier day
    ++record_faults_;
    Report("FAULT after day " + std::to_string(day) + ": " + fault);
  }
  ledger_.StartFrom(players);
}

// Between days every node is idle: the saved dates move one day back, so that everybody may
// play again and reigns grow a day older.
void Soak::NextDay() {
  std::string players = data_.Get("PLAYERS.DAT");
  for (size_t at = 0; at + game::kPlayerRecordSize <= players.size();
       at += game::kPlayerRecordSize) {
    game::PlayerRecord record;
    std::memcpy(&record, players.data() + at, sizeof record);
    record.LastPlayed.Set(DayBefore(record.LastPlayed.Text()));
    std::memcpy(players.data() + at, &record, sizeof record);
  }
  data_.Put("PLAYERS.DAT", players);
  std::string queens = data_.Get("QUENSLST.DAT");
  for (size_t at = 0; at + game::kQueenRecordSize <= queens.size(); at += game::kQueenRecordSize) {
    game::QueenRecord entry =
        game::QueenRecordFromBytes(std::string_view(queens).substr(at, game::kQueenRecordSize));
    entry.CrownedOn.Set(DayBefore(entry.CrownedOn.Text()));
    queens.replace(at, game::kQueenRecordSize, game::QueenRecordBytes(entry));
  }
  data_.Put("QUENSLST.DAT", queens);
}

int Soak::Run() {
  std::cout << "soak: seed " << settings_.seed << ", " << settings_.nodes << " nodes, "
            << settings_.calls << " calls over " << settings_.days << " days, at most "
            << settings_.seconds << " s" << std::endl;
  const std::string data_path = data_.Path().string() + "/";
  for (int node = 0; node < settings_.nodes; ++node) {
    auto folder = std::make_unique<e2e::NodeFolder>();
    folder->PutSetup(data_path);
    folder->PutConfig("DOOR.SYS");
    nodes_.push_back(std::move(folder));
  }
  SeedRecords();
  const auto started = SteadyClock::now();
  stop_at_ = started + std::chrono::seconds(settings_.seconds);
  for (int day = 1; day <= settings_.days; ++day) {
    PlayDay(day);
    ++days_played_;
    CheckFiles(day);
    if (SteadyClock::now() >= stop_at_ || made_ >= settings_.calls) break;
    NextDay();
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - started).count();
  const int faults = call_faults_ + record_faults_;
  std::cout << "soak: " << made_ << " calls on " << settings_.nodes << " nodes over "
            << days_played_ << " days in " << seconds << " s: " << left_ << " left by the menu, "
            << hung_up_ << " hung up, " << killed_ << " killed, " << refused_
            << " refused (already on another node); " << answers_ << " answers, " << crowned_
            << " coronations seen; " << data_.Players().size() << " players, "
            << data_.Queens().size() << " reigns; faults found: " << faults << " ("
            << call_faults_ << " in calls, " << record_faults_ << " in the files); seed "
            << settings_.seed << std::endl;
  return faults == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vr::soak

int main(int argc, char** argv) {
  vr::soak::Settings settings;
  if (!vr::soak::ReadSettings(argc, argv, settings)) {
    std::cerr << "usage: soak [--seed N] [--nodes N] [--calls N] [--days N] [--seconds N]"
                 " [--kill-on-gold PERCENT] [--kill-on-correct PERCENT]\n";
    return 2;
  }
  return vr::soak::Soak(settings).Run();
}
