// A league of three boards on one machine, each with its own play folder and a real binkd on
// its own port (127.0.0.1 only): the members' packets reach the hub, the hub's standings reach
// the members, and a packet duplicated, late, damaged or forged has the outcome it should.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/binkd_program.h"
#include "tests/e2e/support/binkd_server.h"
#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"
#include "tests/e2e/support/tool_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using door::test::ReadFile;
using door::test::WriteFile;
using vr::e2e::PlayerBytes;

// Runs the real vrleague and binkd as child processes, with a folder for each board, and follows
// the packets between them. A test writes PLAYERS.DAT, lets vrleague send put a packet in the
// board's outbound, has a member's mailer poll the hub, and lets vrleague receive merge what
// arrived; the standings are then compared as text. SetUp makes the keys and ports before the
// configuration files that quote them, and starts the servers last. The boards share one list with
// the hub first, and the helpers count on that order.
constexpr const char* kVrleague = VR_BINARY_DIR "/tools/vrleague";

// Runs a program to its end with its output in a file; returns its exit code and output.
struct Ran {
  // The program's exit code, -1 if a signal ended it, or 127 if it could not be started.
  int code;
  std::string output;
};
Ran RunProgram(const std::vector<std::string>& words, const fs::path& output_file) {
  const int code = vr::e2e::RunTool(words[0], {words.begin() + 1, words.end()},
                                    {.output = output_file, .error = output_file});
  return {code, ReadFile(output_file)};
}

// One board of the league: its address, its folder and its running mailer. Copying one copies the
// values only, so the copy still names the same folder and process until they are changed.
struct Board {
  std::string name;
  std::string address;  // zone 21
  int port = 0;
  fs::path dir;
  // Taken from what keygen prints; the other boards' league files quote it.
  std::string public_key;
  // Stays at -1 until a server is started. TearDown has to pass over it, because kill with -1
  // signals every process the user may signal.
  pid_t server = -1;

  fs::path Inbound() const { return dir / "in"; }
  fs::path Bad() const { return dir / "league-bad"; }
  std::string Node() const { return address.substr(3); }  // "1/100"
};

class ThreeBoardLeague : public ::testing::Test {
 protected:
  void SetUp() override {
    binkd_ = vr::e2e::BinkdProgram();
    if (binkd_.empty()) {
      GTEST_SKIP() << "no binkd: none in the build folder (packaging/unpack-binkd) nor installed";
    }
    boards_ = {{"hub", "21:1/1"}, {"west", "21:1/100"}, {"east", "21:1/200"}};
    for (Board& board : boards_) {
      board.dir = folder_ / board.name;
      for (const char* sub : {"out", "in", "insecure"}) fs::create_directories(board.dir / sub);
      WriteFile(board.dir / "SETUP.DAT", "\r\n\r\n\r\n\r\n\r\n");
      const Ran made = League(board, {"keygen", (board.dir / "league.key").string()});
      ASSERT_EQ(made.code, 0) << made.output;
      board.public_key = made.output.substr(made.output.rfind('\n', made.output.size() - 2) + 1);
      board.public_key.pop_back();
    }
    for (Board& board : boards_) WriteLeagueFile(board);
    // A port free when picked may be taken by another program before binkd binds it (other
    // tests run beside this one): the boards then move to new ports together.
    bool taken = true;
    for (int attempt = 1; taken; ++attempt) {
      ASSERT_LE(attempt, 10) << "the mailers' ports were taken ten times over";
      ASSERT_NO_FATAL_FAILURE(StartServers(taken));
    }
  }

  void TearDown() override {
    for (Board& board : boards_) vr::e2e::StopBinkdServer(board.server);
  }

  Board& Hub() { return boards_[0]; }
  Board& West() { return boards_[1]; }
  Board& East() { return boards_[2]; }

  void WriteLeagueFile(const Board& board) {
    std::string text = "# league file\nleague SUNRISE\naddress " + board.address + "\n";
    // The hub lists each member with its key, while a member knows only the hub's. With the hold
    // flavour the hub's packets wait until a member polls, so the members make the calls.
    if (board.name == "hub") {
      text += "hub 21:1/1\nflavour hold\n";
      for (size_t i = 1; i < boards_.size(); ++i) {
        text += "member " + boards_[i].address + " " + boards_[i].public_key + "\n";
      }
    } else {
      text += "hub 21:1/1 " + boards_[0].public_key + "\n";
    }
    // The outbound is a full path, the same one the mailer file gets; inbound and key are names
    // within the board's own folder.
    text += "outbound " + (board.dir / "out").string() + "\ninbound in\nkey league.key\n";
    WriteFile(board.dir / "LEAGUE.CFG", text);
  }

  void WriteMailerFile(const Board& board) {
    // Has to be the outbound that LEAGUE.CFG gives, or the mailer would not find what vrleague
    // queues.
    std::string text = "domain fsxnet " + (board.dir / "out").string() + " 21\n";
    text += "address " + board.address + "@fsxnet\nsysname " + board.name +
            "\nsysop Sysop\nlocation Here\nnodeinfo 115200,TCP,BINKP\n";
    text += "listen 127.0.0.1:" + std::to_string(board.port) + "\n";
    text += "inbound " + board.Inbound().string() + "\n";
    text += "inbound-nonsecure " + (board.dir / "insecure").string() + "\n";
    text += "log " + (board.dir / "binkd.log").string() + "\nloglevel 4\n";
    for (const Board& other : boards_) {
      // A star: the hub is linked with both members, and the members are not linked with each
      // other.
      const bool linked = board.name == "hub" ? other.name != "hub" : other.name == "hub";
      if (!linked) continue;
      // Both ends need the same password, so it is built from the member's name on either side:
      // pw-west in the files of both the hub and west.
      text += "node " + other.address + "@fsxnet 127.0.0.1:" + std::to_string(other.port) + " pw-" +
              (board.name == "hub" ? other.name : board.name) + "\n";
    }
    WriteFile(board.dir / "binkd.conf", text);
  }

  // Every board's binkd listening on a new port, or `taken` when a port was taken.
  void StartServers(bool& taken) {
    taken = false;
    const std::vector<int> ports = vr::e2e::FreeLoopbackPorts(boards_.size());
    for (size_t i = 0; i < boards_.size(); ++i) boards_[i].port = ports[i];
    for (Board& board : boards_) WriteMailerFile(board);
    for (Board& board : boards_) {
      const vr::e2e::BinkdServer started = vr::e2e::StartBinkdServer(
          binkd_, (board.dir / "binkd.conf").string(), (board.dir / "binkd.log").string());
      board.server = started.pid;
      if (started.outcome == vr::e2e::BinkdServer::Outcome::kListening) continue;
      ASSERT_EQ(started.outcome, vr::e2e::BinkdServer::Outcome::kPortTaken)
          << board.name << "'s binkd did not start: " << started.said;
      for (Board& other : boards_) {
        vr::e2e::StopBinkdServer(other.server);
        other.server = -1;
      }
      taken = true;
      return;
    }
  }

  // Waits, up to a generous bound, for a condition the programs make true.
  static bool WaitFor(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so one that already holds succeeds at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  Ran League(const Board& board, std::vector<std::string> words) {
    // Put in front of the command's own words, so that a call reads like the command line after
    // the folder.
    words.insert(words.begin(), {kVrleague, "--dir", board.dir.string()});
    // The same file is overwritten by each call; what was said is kept in the result.
    return RunProgram(words, folder_ / "said.txt");
  }

  // The board's mailer calls `other` once, exchanging what each holds for the other, and
  // stops when its queue is empty (bounded by timeout).
  void Poll(const Board& board, const Board& other) {
    // timeout ends a mailer that hangs after 60 seconds and gives a code other than 0, so the
    // check below fails instead of the test standing still.
    const Ran polled = RunProgram({"/usr/bin/timeout", "60", binkd_, "-p", "-q", "-P",
                                   other.address + "@fsxnet", (board.dir / "binkd.conf").string()},
                                  folder_ / "poll.txt");
    ASSERT_EQ(polled.code, 0) << polled.output << ReadFile(board.dir / "binkd.log");
  }

  size_t PacketsIn(const fs::path& folder) {
    size_t count = 0;
    std::error_code ignored;
    // With the error code given, a folder that does not exist yet is an empty range and counts as
    // 0 packets instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      if (entry.path().extension() == ".vrl") ++count;
    }
    return count;
  }

  // The one packet waiting in a folder (a board's league-out/ after a send).
  fs::path OnlyPacketIn(const fs::path& folder) {
    // Not fatal, since GoogleTest's ASSERT macros work only in functions that return void; with no
    // packet the path comes back empty.
    EXPECT_EQ(PacketsIn(folder), 1u) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".vrl") return entry.path();
    }
    return {};
  }
  // The sequence number in a packet's name, LEAGUE_from_to_SEQUENCE.vrl.
  static std::string SequenceOf(const fs::path& packet) {
    const std::string stem = packet.stem().string();
    // SUNRISE_21-1-100_21-1-1_9 gives 9, what follows the last underscore.
    return stem.substr(stem.rfind('_') + 1);
  }

  // A member's poll of the hub until the packets it waits for are in.
  void PollUntil(const Board& board, const Board& other, const fs::path& inbound, size_t count) {
    // Polls at most five times, and not at all when enough packets are there already. Each stage
    // therefore counts on the receive before it having emptied the inbound.
    for (int attempt = 0; attempt < 5 && PacketsIn(inbound) < count; ++attempt) {
      Poll(board, other);
    }
    ASSERT_GE(PacketsIn(inbound), count) << ReadFile(board.dir / "binkd.log");
  }

  void PutPlayers(const Board& board, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    // Replaces the whole file, so a player left out of the list is gone from the board.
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
    // One member at a time, with the hub taking in the first packet before the next comes, so
    // waiting for one packet is enough.
    for (Board* member : {&West(), &East()}) {
      const Ran sent = League(*member, {"send"});
      ASSERT_EQ(sent.code, 0) << sent.output;
      // A member without news makes no packet, and waiting for one would fail.
      if (sent.output.find("nothing has changed") != std::string::npos) continue;
      ASSERT_NO_FATAL_FAILURE(PollUntil(*member, Hub(), Hub().Inbound(), 1));
      const Ran received = League(Hub(), {"receive"});
      ASSERT_EQ(received.code, 0) << received.output;
    }
    // Sent after both members have been merged, so that each gets the standings of the whole
    // league.
    const Ran sent = League(Hub(), {"send"});
    ASSERT_EQ(sent.code, 0) << sent.output;
    for (Board* member : {&West(), &East()}) {
      ASSERT_NO_FATAL_FAILURE(PollUntil(*member, Hub(), member->Inbound(), 1));
      const Ran taken = League(*member, {"receive"});
      ASSERT_EQ(taken.code, 0) << taken.output;
    }
  }

  // One hour of the schedule as the README sets it: each member sends, polls the hub and
  // receives; then the hub receives and sends. Whatever each step returns, the next runs.
  void Cycle() {
    for (Board* member : {&West(), &East()}) {
      League(*member, {"send"});
      ASSERT_NO_FATAL_FAILURE(Poll(*member, Hub()));
      League(*member, {"receive"});
    }
    League(Hub(), {"receive"});
    League(Hub(), {"send"});
  }

  // Schedule cycles until every board shows the same standings, at most `most`; returns how
  // many it took (0: they never met).
  int CyclesToMeet(int most) {
    for (int cycle = 1; cycle <= most; ++cycle) {
      Cycle();
      const std::string hub = Standings(Hub());
      if (Standings(West()) == hub && Standings(East()) == hub) return cycle;
    }
    return 0;
  }

  // Once the boards meet and the asks that crossed on the way are answered (one more cycle),
  // a send sends nothing: nothing is left to make good.
  void ExpectQuiet() {
    ASSERT_NO_FATAL_FAILURE(Cycle());
    for (Board* board : {&West(), &East(), &Hub()}) {
      const Ran sent = League(*board, {"send"});
      EXPECT_NE(sent.output.find("nothing has changed"), std::string::npos)
          << board->name << ": " << sent.output;
    }
  }

  std::string binkd_;
  door::test::TempFolder folder_;
  std::vector<Board> boards_;
};

// ---- Texts as text and the league's files as safe as the game's, on the real boards ----

// vrleague bounded by a timeout: a run that waited on a pipe would end as 124, not hang.
Ran BoundedLeague(const Board& board, std::vector<std::string> words, const fs::path& said) {
  words.insert(words.begin(), {"/usr/bin/timeout", "30", kVrleague, "--dir", board.dir.string()});
  return RunProgram(words, said);
}

// A caller at T on the board through the real game, and then her quit, which writes the
// league bulletins. The node's SETUP.DAT takes the data files from the board's play folder.
struct LeagueSeen {
  std::string screen;    // rows 1-23 as the caller's terminal shows them after T
  std::string received;  // every byte the game sent to the caller
};
LeagueSeen ShowLeagueOn(const Board& board) {
  vr::e2e::NodeFolder node;
  fs::copy_file(node / "VRQUEST1.DAT", board.dir / "VRQUEST1.DAT",
                fs::copy_options::overwrite_existing);
  node.PutSetup(board.dir.string() + "/");
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({});
  node.Put("LEAGUE.CFG", ReadFile(board.dir / "LEAGUE.CFG"));
  vr::e2e::DoorProcess door(node);
  vr::e2e::GameCaller caller(door);
  LeagueSeen seen;
  EXPECT_TRUE(caller.PassTitle());
  EXPECT_TRUE(caller.AtMenu());
  EXPECT_TRUE(caller.Choose('T'));
  EXPECT_TRUE(door.WaitForText("L e a g u e   S t a n d i n g s")) << door.ScreenText();
  EXPECT_TRUE(door.WaitForText("Press")) << door.ScreenText();
  for (int row = 1; row <= 23; ++row) seen.screen += door.Row(row) + "\n";
  door.Type("\r");
  EXPECT_TRUE(caller.AtMenu()) << door.ScreenText();
  EXPECT_TRUE(caller.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0);
  seen.received = door.Received();
  return seen;
}

TEST_F(ThreeBoardLeague, ControlBytesInANameLevelAndDateShowAsTextOnEveryBoard) {
  const std::string day = "12-24-2026";
  // Stored before names were cleaned: a title-setting name, a blinking level, a date that
  // would move the cursor and, read as 8-bit CSI, clear the screen.
  PutPlayers(West(), {PlayerBytes("Eve\x1b]0;pwn\x07", "9000", "900", "\x1b[5mX", "N",
                                  "\x1b[H\x9b" "2J"),
                      PlayerBytes("Joan", "12000", "3000", "Warrior", "N", day)});
  PutPlayers(East(), {PlayerBytes("Hedy\r\n", "700", "200", "Peasant", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());
  const std::string league = Standings(Hub());
  EXPECT_NE(league.find("21:1/100 Eve?]0;pwn? 9000 900 ?[5mX ?[H%9B2J"), std::string::npos)
      << league;
  EXPECT_NE(league.find("21:1/200 Hedy?? 700"), std::string::npos) << league;
  EXPECT_EQ(Standings(West()), league);
  EXPECT_EQ(Standings(East()), league);
  for (const Board* board : {&Hub(), &West(), &East()}) {
    const LeagueSeen seen = ShowLeagueOn(*board);
    EXPECT_NE(seen.screen.find("Eve?]0;pwn?"), std::string::npos) << board->name << seen.screen;
    EXPECT_NE(seen.screen.find("?[5mX"), std::string::npos) << board->name << seen.screen;
    EXPECT_NE(seen.screen.find("?[H\x9b" "2J"), std::string::npos) << board->name << seen.screen;
    EXPECT_NE(seen.screen.find("Hedy??"), std::string::npos) << board->name << seen.screen;
    // Nothing reached the caller's terminal as a command: no title, no blink, no CR LF.
    for (const char* command : {"\x1b]", "\x1b[5mX", "\x1b[H\x9b", "Hedy\r"}) {
      EXPECT_EQ(seen.received.find(command), std::string::npos) << board->name;
    }
    const std::string ascii = ReadFile(board->dir / "LEAGUE.ASC");
    EXPECT_NE(ascii.find("Eve?]0;pwn?"), std::string::npos) << board->name << ascii;
    for (char c : ascii) {
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n')
          << board->name << " " << int(c);
    }
    const std::string ansi = ReadFile(board->dir / "LEAGUE.ANS");
    EXPECT_NE(ansi.find("Eve?]0;pwn?"), std::string::npos) << board->name;
    for (const char* command : {"\x1b]", "\x1b[5mX", "\x1b[H", "\x07", "Hedy\r"}) {
      EXPECT_EQ(ansi.find(command), std::string::npos) << board->name;
    }
  }
}

TEST_F(ThreeBoardLeague, PipesDevicesAndLinksAtTheLeaguesPathsAreRefusedAtOnce) {
  const std::string day = "12-24-2026";
  PutPlayers(West(), {PlayerBytes("Joan", "12000", "3000", "Warrior", "N", day)});
  PutPlayers(Hub(), {PlayerBytes("Ada", "5000", "1300", "Squire", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());
  const fs::path said = folder_ / "bounded.txt";
  const fs::path aside = folder_ / "aside";
  fs::create_directories(aside);
  // What stands at a path instead of its file: a named pipe nobody writes, a link to a
  // device that never ends.
  const auto put_pipe = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); };
  const auto put_zero = [](const fs::path& path) { fs::create_symlink("/dev/zero", path); };
  struct Place {
    std::string file;
    std::vector<std::vector<std::string>> runs;
    int code;  // every run's exit
    std::string says;
  };
  const std::vector<Place> places = {
      {"LEAGUE.DAT", {{"send"}, {"receive"}, {"status"}, {"standings"}}, 2, "LEAGUE.DAT is "},
      {"LEAGUE.CFG", {{"send"}, {"receive"}, {"status"}}, 2, "LEAGUE.CFG is "},
      {"league.key", {{"send"}}, 2, "league.key"},
  };
  for (const Place& place : places) {
    for (int kind = 0; kind < 2; ++kind) {
      const fs::path path = West().dir / place.file;
      fs::rename(path, aside / place.file);
      kind == 0 ? put_pipe(path) : put_zero(path);
      for (const std::vector<std::string>& run : place.runs) {
        const Ran ran = BoundedLeague(West(), run, said);
        EXPECT_EQ(ran.code, place.code) << place.file << " " << kind << " " << run[0] << ran.output;
        EXPECT_NE(ran.output.find(place.says), std::string::npos) << ran.output;
      }
      fs::remove(path);
      fs::rename(aside / place.file, path);
    }
  }
  // The game at T and at the quit with LEAGUE.DAT a pipe: no wait, the board's own players.
  fs::rename(West().dir / "LEAGUE.DAT", aside / "LEAGUE.DAT");
  put_pipe(West().dir / "LEAGUE.DAT");
  EXPECT_NE(ShowLeagueOn(West()).screen.find("Joan"), std::string::npos);
  fs::remove(West().dir / "LEAGUE.DAT");
  fs::rename(aside / "LEAGUE.DAT", West().dir / "LEAGUE.DAT");

  // The log a pipe or a link to a device: the run goes on and says so once.
  const std::string league_file = ReadFile(West().dir / "LEAGUE.CFG");
  put_pipe(West().dir / "log.fifo");
  put_zero(West().dir / "log.zero");
  for (const char* log : {"log.fifo", "log.zero"}) {
    WriteFile(West().dir / "LEAGUE.CFG", league_file + "log " + log + "\n");
    const Ran logged = BoundedLeague(West(), {"receive"}, said);
    EXPECT_EQ(logged.code, 0) << logged.output;
    EXPECT_NE(logged.output.find(std::string("cannot write the log ") + (West().dir / log).string()),
              std::string::npos)
        << logged.output;
  }
  WriteFile(West().dir / "LEAGUE.CFG", league_file);
  // A pipe or a link at LEAGUE.DAT.new is replaced, never waited on nor written through.
  WriteFile(folder_ / "victim", "untouched");
  PutPlayers(West(), {PlayerBytes("Joan", "12400", "3000", "Warrior", "N", day)});
  put_pipe(West().dir / "LEAGUE.DAT.new");
  EXPECT_EQ(BoundedLeague(West(), {"send"}, said).code, 0) << ReadFile(said);
  fs::create_symlink(folder_ / "victim", West().dir / "LEAGUE.DAT.new");
  PutPlayers(West(), {PlayerBytes("Joan", "12500", "3000", "Warrior", "N", day)});
  EXPECT_EQ(BoundedLeague(West(), {"send"}, said).code, 0) << ReadFile(said);
  EXPECT_EQ(ReadFile(folder_ / "victim"), "untouched");
  EXPECT_FALSE(fs::exists(fs::symlink_status(West().dir / "LEAGUE.DAT.new")));
  ASSERT_NO_FATAL_FAILURE(PollUntil(West(), Hub(), Hub().Inbound(), 2));
  ASSERT_EQ(BoundedLeague(Hub(), {"receive"}, said).code, 0) << ReadFile(said);

  // In the hub's inbound: a pipe, a link to a device and a link to a file, each refused and
  // kept aside without being read.
  put_pipe(Hub().Inbound() / "SUNRISE_pipe.vrl");
  put_zero(Hub().Inbound() / "SUNRISE_zero.vrl");
  fs::create_symlink(folder_ / "victim", Hub().Inbound() / "SUNRISE_link.vrl");
  const Ran inbound = BoundedLeague(Hub(), {"receive"}, said);
  EXPECT_EQ(inbound.code, 1) << inbound.output;
  for (const char* name : {"SUNRISE_pipe.vrl", "SUNRISE_zero.vrl", "SUNRISE_link.vrl"}) {
    EXPECT_NE(inbound.output.find(std::string("refused ") + name + ": it is"), std::string::npos)
        << inbound.output;
    EXPECT_TRUE(fs::exists(fs::symlink_status(Hub().Bad() / name))) << name;
  }
  EXPECT_EQ(ReadFile(folder_ / "victim"), "untouched");

  // A board over the hub's cap: its packet refused, kept aside, and the reason given.
  WriteFile(Hub().dir / "LEAGUE.CFG", ReadFile(Hub().dir / "LEAGUE.CFG") + "most-players 2\n");
  PutPlayers(West(), {PlayerBytes("Joan", "13000", "3000", "Warrior", "N", day),
                      PlayerBytes("Mary", "10", "1", "Peasant", "N", day),
                      PlayerBytes("Zoe", "10", "1", "Peasant", "N", day)});
  ASSERT_EQ(BoundedLeague(West(), {"send"}, said).code, 0) << ReadFile(said);
  const fs::path big = OnlyPacketIn(West().dir / "league-out");
  ASSERT_NO_FATAL_FAILURE(PollUntil(West(), Hub(), Hub().Inbound(), 1));
  const Ran capped = BoundedLeague(Hub(), {"receive"}, said);
  EXPECT_EQ(capped.code, 1) << capped.output;
  EXPECT_NE(capped.output.find("it carries 3 players for 21:1/100, more than the 2"),
            std::string::npos)
      << capped.output;
  EXPECT_TRUE(fs::exists(Hub().Bad() / big.filename()));
  EXPECT_NE(Standings(Hub()).find("21:1/100 Joan 12500"), std::string::npos) << Standings(Hub());
  const Ran status = BoundedLeague(Hub(), {"status"}, said);
  EXPECT_EQ(status.code, 1) << status.output;
  EXPECT_NE(status.output.find("Needs the sysop: 3 packets from unknown senders refused"),
            std::string::npos)
      << status.output;
  EXPECT_NE(status.output.find("Needs the sysop: 1 packet from 21:1/100 refused"),
            std::string::npos)
      << status.output;
}

TEST_F(ThreeBoardLeague, StandingsMeetOnEveryBoardAndBadPacketsAreKeptAside) {
  const std::string day = "12-24-2026";
  PutPlayers(Hub(), {PlayerBytes("Ada Lovelace", "5000", "1300", "Squire", "N", day),
                     PlayerBytes("Grace", "250", "90", "Peasant", "N", day)});
  PutPlayers(West(), {PlayerBytes("Joan", "12000", "3000", "Warrior", "N", day)});
  PutPlayers(East(), {PlayerBytes("Hedy", "700", "200", "Peasant", "N", day),
                      PlayerBytes("Joan", "40", "10", "Peasant", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());

  const std::string league = Standings(Hub());
  // Joan of 21:1/100 and Joan of 21:1/200 stay two players, since the board belongs to a player's
  // identity. The blank in a name is written as %20, which keeps the fields apart.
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
  // The flow file for the hub, named after net 1 and node 1 in four hexadecimal digits each. It
  // lists what the mailer is to send there.
  const fs::path east_flow = East().dir / "out" / "00010001.flo";
  const std::string held_back = ReadFile(east_flow);
  // Without its flow file the packet stays in East's folder and the mailer does not offer it.
  fs::remove(east_flow);
  PutPlayers(East(), {PlayerBytes("Hedy", "8000", "950", "Squire", "N", day),
                      PlayerBytes("Joan", "45", "11", "Peasant", "N", day),
                      PlayerBytes("Mary", "300", "60", "Peasant", "N", day)});
  ASSERT_EQ(League(East(), {"send"}).code, 0);
  ASSERT_NO_FATAL_FAILURE(PollUntil(East(), Hub(), Hub().Inbound(), 1));
  ASSERT_EQ(League(Hub(), {"receive"}).code, 0);
  // The late one, kept for a copy, and then the same packet a second time.
  const fs::path late = fs::path(held_back.substr(1, held_back.size() - 2));
  // The caret tells the mailer to delete the packet once it is sent, so a second delivery needs a
  // copy.
  fs::copy_file(late, folder_ / "late-copy.vrl");
  WriteFile(east_flow, held_back);
  ASSERT_NO_FATAL_FAILURE(PollUntil(East(), Hub(), Hub().Inbound(), 1));
  // Its sequence is older than the one already merged but has not been seen before, so it is taken
  // and not refused.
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

  // Put back under its first name, with the same bytes and the same sequence; only the hub's
  // record of what it has received can tell it apart.
  fs::copy_file(folder_ / "late-copy.vrl", late);
  WriteFile(east_flow, held_back);
  ASSERT_NO_FATAL_FAILURE(PollUntil(East(), Hub(), Hub().Inbound(), 1));
  const Ran duplicate = League(Hub(), {"receive"});
  // Exit code 1 reports a refused packet. The packet itself is moved to league-bad under its own
  // name and the standings stay as they were.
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
  // Just one is there because the mailer has deleted the packets sent before.
  const fs::path west_packet = OnlyPacketIn(West().dir / "league-out");
  std::string damaged = ReadFile(west_packet);
  // The blanks on both sides make it match the gold as a whole field and not digits within another
  // number.
  const size_t gold = damaged.find(" 13000 ");
  ASSERT_NE(gold, std::string::npos) << damaged;
  // Turns 13000 into 93000: the length and the layout stay right, so the signature alone shows the
  // damage.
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
  // The new public key is given to nobody, so the hub goes on checking against West's.
  ASSERT_EQ(League(forger, {"keygen", (forger.dir / "league.key").string()}).code, 0);
  WriteLeagueFile(forger);
  PutPlayers(forger, {PlayerBytes("Joan", "9999999", "9999999", "Princess", "N", day)});
  ASSERT_EQ(League(forger, {"send"}).code, 0);
  const fs::path forged = OnlyPacketIn(forger.dir / "league-out");
  fs::rename(forged, folder_ / "forged.vrl");
  // Follows the pattern of West's own packet names and travels over West's link with West's
  // password, so nothing about the delivery looks strange.
  fs::copy_file(folder_ / "forged.vrl",
                West().dir / "league-out" / "SUNRISE_21-1-100_21-1-1_9.vrl");
  // Written by hand in the form vrleague uses: a caret, the path and a line end.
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
  // East's players are as they were at its last send, so this round also covers a member with
  // nothing new.
  ASSERT_NO_FATAL_FAILURE(Exchange());
  const std::string final_standings = Standings(Hub());
  // The 13000 of the damaged packet was never merged; Joan goes from 12000 to 14000 directly.
  EXPECT_NE(final_standings.find("1 21:1/100 Joan 14000 3200"), std::string::npos)
      << final_standings;
  EXPECT_EQ(Standings(West()), final_standings);
  EXPECT_EQ(Standings(East()), final_standings);
  const Ran usage = League(West(), {"--help"});
  EXPECT_EQ(usage.code, 0);
  EXPECT_NE(usage.output.find("usage: vrleague"), std::string::npos) << usage.output;
  // A mistyped command gives 2, which scripts can tell from the 1 of a refused packet.
  EXPECT_EQ(League(West(), {"sned"}).code, 2);
  const Ran status = League(West(), {"status"});
  EXPECT_NE(status.output.find("received from 21:1/1"), std::string::npos) << status.output;
}

// Each loss a mail network can cause, made good within a few hours of the schedule (well
// inside one period of the hub's full standing, a week): a damaged packet, a LEAGUE.DAT put
// back from an older copy, a member's lost state and the hub's.
TEST_F(ThreeBoardLeague, EveryLossIsMadeGoodWithinTheSchedulesCycle) {
  const std::string day = "12-24-2026";
  PutPlayers(Hub(), {PlayerBytes("Ada", "5000", "1300", "Squire", "N", day)});
  PutPlayers(West(), {PlayerBytes("Joan", "12000", "3000", "Warrior", "N", day)});
  PutPlayers(East(), {PlayerBytes("Hedy", "700", "200", "Peasant", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());

  // West's packet damaged on the way and refused; West plays no more.
  PutPlayers(West(), {PlayerBytes("Joan", "13000", "3100", "Warrior", "N", day)});
  ASSERT_EQ(League(West(), {"send"}).code, 0);
  const fs::path west_packet = OnlyPacketIn(West().dir / "league-out");
  std::string damaged = ReadFile(west_packet);
  damaged[damaged.find(" 13000 ") + 1] = '9';
  WriteFile(west_packet, damaged);
  ASSERT_NO_FATAL_FAILURE(Poll(West(), Hub()));
  EXPECT_EQ(League(Hub(), {"receive"}).code, 1);
  EXPECT_GT(CyclesToMeet(4), 0) << Standings(Hub()) << Standings(West());
  EXPECT_NE(Standings(East()).find("21:1/100 Joan 13000 3100"), std::string::npos);
  ExpectQuiet();

  // East's LEAGUE.DAT put back from an older copy: its sends reuse numbers the hub has seen.
  const std::string backup = ReadFile(East().dir / "LEAGUE.DAT");
  PutPlayers(East(), {PlayerBytes("Hedy", "800", "210", "Peasant", "N", day)});
  ASSERT_GT(CyclesToMeet(3), 0);
  WriteFile(East().dir / "LEAGUE.DAT", backup);
  PutPlayers(East(), {PlayerBytes("Hedy", "900", "220", "Peasant", "N", day)});
  EXPECT_GT(CyclesToMeet(4), 0) << Standings(Hub()) << Standings(East());
  EXPECT_NE(Standings(West()).find("21:1/200 Hedy 900 220"), std::string::npos);
  ExpectQuiet();

  // A member's state lost, then the hub's: each gets the whole league back.
  const std::string league = Standings(Hub());
  fs::remove(West().dir / "LEAGUE.DAT");
  EXPECT_GT(CyclesToMeet(4), 0) << Standings(West());
  EXPECT_EQ(Standings(West()), league);
  // (The hub's new state numbers its sends from the time, which this quick test has sent
  // ahead of: the members refuse its first new packet as received before and tell it what
  // they have heard, which costs a cycle more than a real hour of the schedule would.)
  fs::remove(Hub().dir / "LEAGUE.DAT");
  EXPECT_GT(CyclesToMeet(6), 0) << Standings(Hub());
  EXPECT_EQ(Standings(Hub()), league);
  ExpectQuiet();
}

// The hub drops a member and starts a new season; each reaches every board in the hub's
// signed packets.
TEST_F(ThreeBoardLeague, TheHubDropsAMemberAndStartsANewSeasonOnEveryBoard) {
  const std::string day = "12-24-2026";
  PutPlayers(Hub(), {PlayerBytes("Ada", "5000", "1300", "Squire", "N", day)});
  PutPlayers(West(), {PlayerBytes("Joan", "12000", "3000", "Warrior", "N", day)});
  PutPlayers(East(), {PlayerBytes("Hedy", "700", "200", "Peasant", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Exchange());
  const Ran key = League(West(), {"pubkey"});
  EXPECT_EQ(key.output, "member 21:1/100 " + West().public_key + "\n");

  // East's member line out of the hub's league file, then the drop.
  std::string hub_file = ReadFile(Hub().dir / "LEAGUE.CFG");
  hub_file.erase(hub_file.find("member 21:1/200"), std::string("member 21:1/200 ").size() + 65);
  WriteFile(Hub().dir / "LEAGUE.CFG", hub_file);
  const Ran dropped = League(Hub(), {"drop", "21:1/200"});
  EXPECT_EQ(dropped.code, 0) << dropped.output;
  ASSERT_NO_FATAL_FAILURE(Poll(West(), Hub()));
  EXPECT_EQ(League(West(), {"receive"}).code, 0);
  for (Board* board : {&Hub(), &West()}) {
    EXPECT_EQ(Standings(*board),
              "1 21:1/100 Joan 12000 3000 Warrior 12-24-2026\n"
              "2 21:1/1 Ada 5000 1300 Squire 12-24-2026\n")
        << board->name;
  }
  // East's news is refused now: it is not a member.
  PutPlayers(East(), {PlayerBytes("Hedy", "9000", "900", "Squire", "N", day)});
  ASSERT_EQ(League(East(), {"send"}).code, 0);
  ASSERT_NO_FATAL_FAILURE(Poll(East(), Hub()));
  EXPECT_EQ(League(Hub(), {"receive"}).code, 1);
  EXPECT_EQ(Standings(Hub()).find("Hedy"), std::string::npos);

  // A new season: the old standing kept as bulletins, every game begun again.
  const Ran season = League(Hub(), {"new-season"});
  EXPECT_EQ(season.code, 0) << season.output;
  ASSERT_NO_FATAL_FAILURE(Poll(West(), Hub()));
  const Ran taken = League(West(), {"receive"});
  EXPECT_EQ(taken.code, 0) << taken.output;
  for (Board* board : {&Hub(), &West()}) {
    EXPECT_NE(ReadFile(board->dir / "SEASON1.ASC").find("Joan"), std::string::npos) << board->name;
    EXPECT_EQ(Standings(*board), "") << board->name;
  }
  PutPlayers(West(), {PlayerBytes("Mary", "40", "10", "Peasant", "N", day)});
  ASSERT_NO_FATAL_FAILURE(Cycle());
  ASSERT_NO_FATAL_FAILURE(Poll(West(), Hub()));
  EXPECT_EQ(Standings(Hub()), "1 21:1/100 Mary 40 10 Peasant 12-24-2026\n");
}

}  // namespace
