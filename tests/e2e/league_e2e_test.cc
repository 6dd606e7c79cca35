// A league of three boards on one machine, each with its own play folder and a real binkd on
// its own port (127.0.0.1 only): the members' packets reach the hub, the hub's standings reach
// the members, and a packet duplicated, late, damaged or forged has the outcome it should.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/node_folder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using door::test::ReadFile;
using door::test::WriteFile;
using vr::e2e::PlayerBytes;

constexpr const char* kVrleague = VR_BINARY_DIR "/tools/vrleague";

// binkd's program: the one make test unpacks into the build folder (packaging/unpack-binkd),
// else an installed one; empty when there is neither.
std::string FindBinkd() {
  for (const char* path : {VR_BINARY_DIR "/binkd/binkd", "/usr/sbin/binkd", "/usr/bin/binkd",
                           "/usr/local/sbin/binkd"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

// A port nobody listens on now, from the kernel.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Runs a program to its end with its output in a file; returns its exit code and output.
struct Ran {
  int code;
  std::string output;
};
Ran RunProgram(const std::vector<std::string>& words, const fs::path& output_file) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output_file)};
}

struct Board {
  std::string name;
  std::string address;  // zone 21
  int port = 0;
  fs::path dir;
  std::string public_key;
  pid_t server = -1;

  fs::path Inbound() const { return dir / "in"; }
  fs::path Bad() const { return dir / "league-bad"; }
  std::string Node() const { return address.substr(3); }  // "1/100"
};

class ThreeBoardLeague : public ::testing::Test {
 protected:
  void SetUp() override {
    binkd_ = FindBinkd();
    if (binkd_.empty()) {
      GTEST_SKIP() << "no binkd: none in the build folder (packaging/unpack-binkd) nor installed";
    }
    boards_ = {{"hub", "21:1/1"}, {"west", "21:1/100"}, {"east", "21:1/200"}};
    for (Board& board : boards_) {
      board.dir = folder_ / board.name;
      board.port = FreePort();
      for (const char* sub : {"out", "in", "insecure"}) fs::create_directories(board.dir / sub);
      WriteFile(board.dir / "SETUP.DAT", "\r\n\r\n\r\n\r\n\r\n");
      const Ran made = League(board, {"keygen", (board.dir / "league.key").string()});
      ASSERT_EQ(made.code, 0) << made.output;
      board.public_key = made.output.substr(made.output.rfind('\n', made.output.size() - 2) + 1);
      board.public_key.pop_back();
    }
    for (Board& board : boards_) {
      WriteLeagueFile(board);
      WriteMailerFile(board);
    }
    for (Board& board : boards_) StartServer(board);
  }

  void TearDown() override {
    for (Board& board : boards_) {
      if (board.server <= 0) continue;
      ::kill(board.server, SIGTERM);
      ::waitpid(board.server, nullptr, 0);
    }
  }

  Board& Hub() { return boards_[0]; }
  Board& West() { return boards_[1]; }
  Board& East() { return boards_[2]; }

  void WriteLeagueFile(const Board& board) {
    std::string text = "# league file\nleague SUNRISE\naddress " + board.address + "\n";
    if (board.name == "hub") {
      text += "hub 21:1/1\nflavour hold\n";
      for (size_t i = 1; i < boards_.size(); ++i) {
        text += "member " + boards_[i].address + " " + boards_[i].public_key + "\n";
      }
    } else {
      text += "hub 21:1/1 " + boards_[0].public_key + "\n";
    }
    text += "outbound " + (board.dir / "out").string() + "\ninbound in\nkey league.key\n";
    WriteFile(board.dir / "LEAGUE.CFG", text);
  }

  void WriteMailerFile(const Board& board) {
    std::string text = "domain fsxnet " + (board.dir / "out").string() + " 21\n";
    text += "address " + board.address + "@fsxnet\nsysname " + board.name +
            "\nsysop Sysop\nlocation Here\nnodeinfo 115200,TCP,BINKP\n";
    text += "listen 127.0.0.1:" + std::to_string(board.port) + "\n";
    text += "inbound " + board.Inbound().string() + "\n";
    text += "inbound-nonsecure " + (board.dir / "insecure").string() + "\n";
    text += "log " + (board.dir / "binkd.log").string() + "\nloglevel 4\n";
    for (const Board& other : boards_) {
      const bool linked = board.name == "hub" ? other.name != "hub" : other.name == "hub";
      if (!linked) continue;
      text += "node " + other.address + "@fsxnet 127.0.0.1:" + std::to_string(other.port) + " pw-" +
              (board.name == "hub" ? other.name : board.name) + "\n";
    }
    WriteFile(board.dir / "binkd.conf", text);
  }

  void StartServer(Board& board) {
    board.server = ::fork();
    if (board.server == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const std::string config = (board.dir / "binkd.conf").string();
      ::execl(binkd_.c_str(), binkd_.c_str(), "-s", "-q", config.c_str(), nullptr);
      ::_exit(127);
    }
    // Ready when its log says it listens.
    ASSERT_TRUE(WaitFor([&] {
      return ReadFile(board.dir / "binkd.log").find("listen on") != std::string::npos;
    })) << board.name
        << "'s binkd did not start: " << ReadFile(board.dir / "binkd.log");
  }

  // Waits, up to a generous bound, for a condition the programs make true.
  static bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  Ran League(const Board& board, std::vector<std::string> words) {
    words.insert(words.begin(), {kVrleague, "--dir", board.dir.string()});
    return RunProgram(words, folder_ / "said.txt");
  }

  // The board's mailer calls `other` once, exchanging what each holds for the other, and
  // stops when its queue is empty (bounded by timeout).
  void Poll(const Board& board, const Board& other) {
    const Ran polled = RunProgram({"/usr/bin/timeout", "60", binkd_, "-p", "-q", "-P",
                                   other.address + "@fsxnet", (board.dir / "binkd.conf").string()},
                                  folder_ / "poll.txt");
    ASSERT_EQ(polled.code, 0) << polled.output << ReadFile(board.dir / "binkd.log");
  }

  size_t PacketsIn(const fs::path& folder) {
    size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      if (entry.path().extension() == ".vrl") ++count;
    }
    return count;
  }

  // The one packet waiting in a folder (a board's league-out/ after a send).
  fs::path OnlyPacketIn(const fs::path& folder) {
    EXPECT_EQ(PacketsIn(folder), 1u) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".vrl") return entry.path();
    }
    return {};
  }
  // The sequence number in a packet's name, LEAGUE_from_to_SEQUENCE.vrl.
  static std::string SequenceOf(const fs::path& packet) {
    const std::string stem = packet.stem().string();
    return stem.substr(stem.rfind('_') + 1);
  }

  // A member's poll of the hub until the packets it waits for are in.
  void PollUntil(const Board& board, const Board& other, const fs::path& inbound, size_t count) {
    for (int attempt = 0; attempt < 5 && PacketsIn(inbound) < count; ++attempt) {
      Poll(board, other);
    }
    ASSERT_GE(PacketsIn(inbound), count) << ReadFile(board.dir / "binkd.log");
  }

  void PutPlayers(const Board& board, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    WriteFile(board.dir / "PLAYERS.DAT", bytes);
  }

  std::string Standings(const Board& board) {
    const Ran ran = League(board, {"standings"});
    EXPECT_EQ(ran.code, 0) << ran.output;
    return ran.output;
  }

  // Each member that has news sends and its packet goes to the hub, which merges it; the hub
  // sends, and the members take the hub's standings.
  void Exchange() {
    for (Board* member : {&West(), &East()}) {
      const Ran sent = League(*member, {"send"});
      ASSERT_EQ(sent.code, 0) << sent.output;
      if (sent.output.find("nothing has changed") != std::string::npos) continue;
      ASSERT_NO_FATAL_FAILURE(PollUntil(*member, Hub(), Hub().Inbound(), 1));
      const Ran received = League(Hub(), {"receive"});
      ASSERT_EQ(received.code, 0) << received.output;
    }
    const Ran sent = League(Hub(), {"send"});
    ASSERT_EQ(sent.code, 0) << sent.output;
    for (Board* member : {&West(), &East()}) {
      ASSERT_NO_FATAL_FAILURE(PollUntil(*member, Hub(), member->Inbound(), 1));
      const Ran taken = League(*member, {"receive"});
      ASSERT_EQ(taken.code, 0) << taken.output;
    }
  }

  std::string binkd_;
  door::test::TempFolder folder_;
  std::vector<Board> boards_;
};

TEST_F(ThreeBoardLeague, StandingsMeetOnEveryBoardAndBadPacketsAreKeptAside) {
  const std::string day = "12-24-2026";
  PutPlayers(Hub(), {PlayerBytes("Ada Lovelace", "5000", "1300", "Squire", "N", day),
                     PlayerBytes("Grace", "250", "90", "Peasant", "N", day)});
  PutPlayers(West(), {PlayerBytes("Joan", "12000", "3000", "Warrior", "N", day)});
  PutPlayers(East(), {PlayerBytes("Hedy", "700", "200", "Peasant", "N", day),
                      PlayerBytes("Joan", "40", "10", "Peasant", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());

  const std::string league = Standings(Hub());
  EXPECT_EQ(league,
            "1 21:1/100 Joan 12000 3000 Warrior 12-24-2026\n"
            "2 21:1/1 Ada%20Lovelace 5000 1300 Squire 12-24-2026\n"
            "3 21:1/200 Hedy 700 200 Peasant 12-24-2026\n"
            "4 21:1/1 Grace 250 90 Peasant 12-24-2026\n"
            "5 21:1/200 Joan 40 10 Peasant 12-24-2026\n");
  EXPECT_EQ(Standings(West()), league);
  EXPECT_EQ(Standings(East()), league);

  // East plays twice; its first packet is held back and arrives after the second.
  PutPlayers(East(), {PlayerBytes("Hedy", "7000", "900", "Squire", "N", day),
                      PlayerBytes("Joan", "45", "11", "Peasant", "N", day)});
  ASSERT_EQ(League(East(), {"send"}).code, 0);
  const fs::path east_flow = East().dir / "out" / "00010001.flo";
  const std::string held_back = ReadFile(east_flow);
  fs::remove(east_flow);
  PutPlayers(East(), {PlayerBytes("Hedy", "8000", "950", "Squire", "N", day),
                      PlayerBytes("Joan", "45", "11", "Peasant", "N", day),
                      PlayerBytes("Mary", "300", "60", "Peasant", "N", day)});
  ASSERT_EQ(League(East(), {"send"}).code, 0);
  ASSERT_NO_FATAL_FAILURE(PollUntil(East(), Hub(), Hub().Inbound(), 1));
  ASSERT_EQ(League(Hub(), {"receive"}).code, 0);
  // The late one, kept for a copy, and then the same packet a second time.
  const fs::path late = fs::path(held_back.substr(1, held_back.size() - 2));
  fs::copy_file(late, folder_ / "late-copy.vrl");
  WriteFile(east_flow, held_back);
  ASSERT_NO_FATAL_FAILURE(PollUntil(East(), Hub(), Hub().Inbound(), 1));
  const Ran late_taken = League(Hub(), {"receive"});
  EXPECT_EQ(late_taken.code, 0) << late_taken.output;
  EXPECT_NE(late_taken.output.find("received sequence " + SequenceOf(late) + " from 21:1/200"),
            std::string::npos)
      << late_taken.output;
  const std::string after_late = Standings(Hub());
  // The late packet brought Joan's 45 gold; Hedy keeps the 8000 of the later one.
  EXPECT_NE(after_late.find("21:1/200 Hedy 8000 950"), std::string::npos) << after_late;
  EXPECT_NE(after_late.find("21:1/200 Joan 45 11"), std::string::npos) << after_late;
  EXPECT_NE(after_late.find("21:1/200 Mary 300"), std::string::npos) << after_late;

  fs::copy_file(folder_ / "late-copy.vrl", late);
  WriteFile(east_flow, held_back);
  ASSERT_NO_FATAL_FAILURE(PollUntil(East(), Hub(), Hub().Inbound(), 1));
  const Ran duplicate = League(Hub(), {"receive"});
  EXPECT_EQ(duplicate.code, 1) << duplicate.output;
  EXPECT_NE(
      duplicate.output.find("sequence " + SequenceOf(late) + " from 21:1/200 was received before"),
      std::string::npos)
      << duplicate.output;
  EXPECT_EQ(Standings(Hub()), after_late);
  EXPECT_TRUE(fs::exists(Hub().Bad() / late.filename()));

  // West's next packet damaged on the way: one digit of its gold changed.
  PutPlayers(West(), {PlayerBytes("Joan", "13000", "3100", "Warrior", "N", day)});
  ASSERT_EQ(League(West(), {"send"}).code, 0);
  const fs::path west_packet = OnlyPacketIn(West().dir / "league-out");
  std::string damaged = ReadFile(west_packet);
  const size_t gold = damaged.find(" 13000 ");
  ASSERT_NE(gold, std::string::npos) << damaged;
  damaged[gold + 1] = '9';
  WriteFile(west_packet, damaged);
  ASSERT_NO_FATAL_FAILURE(PollUntil(West(), Hub(), Hub().Inbound(), 1));
  const Ran refused = League(Hub(), {"receive"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.output.find("its signature is not 21:1/100's"), std::string::npos)
      << refused.output;
  EXPECT_TRUE(fs::exists(Hub().Bad() / west_packet.filename()));
  EXPECT_EQ(Standings(Hub()), after_late);

  // A packet that claims to be West's, signed by a key the hub does not know, through West's
  // own mailer: refused.
  Board forger = West();
  forger.dir = folder_ / "forger";
  fs::create_directories(forger.dir);
  WriteFile(forger.dir / "SETUP.DAT", "\r\n\r\n\r\n\r\n\r\n");
  ASSERT_EQ(League(forger, {"keygen", (forger.dir / "league.key").string()}).code, 0);
  WriteLeagueFile(forger);
  PutPlayers(forger, {PlayerBytes("Joan", "9999999", "9999999", "Princess", "N", day)});
  ASSERT_EQ(League(forger, {"send"}).code, 0);
  const fs::path forged = OnlyPacketIn(forger.dir / "league-out");
  fs::rename(forged, folder_ / "forged.vrl");
  fs::copy_file(folder_ / "forged.vrl",
                West().dir / "league-out" / "SUNRISE_21-1-100_21-1-1_9.vrl");
  WriteFile(West().dir / "out" / "00010001.flo",
            "^" + (West().dir / "league-out" / "SUNRISE_21-1-100_21-1-1_9.vrl").string() + "\n");
  ASSERT_NO_FATAL_FAILURE(PollUntil(West(), Hub(), Hub().Inbound(), 1));
  const Ran forged_taken = League(Hub(), {"receive"});
  EXPECT_EQ(forged_taken.code, 1);
  EXPECT_NE(forged_taken.output.find("its signature is not 21:1/100's"), std::string::npos)
      << forged_taken.output;
  EXPECT_EQ(Standings(Hub()), after_late);

  // West plays on; everyone meets again on the same standings.
  PutPlayers(West(), {PlayerBytes("Joan", "14000", "3200", "Warrior", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());
  const std::string final_standings = Standings(Hub());
  EXPECT_NE(final_standings.find("1 21:1/100 Joan 14000 3200"), std::string::npos)
      << final_standings;
  EXPECT_EQ(Standings(West()), final_standings);
  EXPECT_EQ(Standings(East()), final_standings);
  const Ran usage = League(West(), {"--help"});
  EXPECT_EQ(usage.code, 0);
  EXPECT_NE(usage.output.find("usage: vrleague"), std::string::npos) << usage.output;
  EXPECT_EQ(League(West(), {"sned"}).code, 2);
  const Ran status = League(West(), {"status"});
  EXPECT_NE(status.output.find("received from 21:1/1"), std::string::npos) << status.output;
}

}  // namespace
