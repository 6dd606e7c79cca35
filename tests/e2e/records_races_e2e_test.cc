// Two processes on one set of records: a coronation on one node while a poorer Princess plays
// on another, and the sysop's reset (or the sysop's rm) while a caller is in the game.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// vrreset on a play folder, run in the background as the sysop runs it from a shell; what it
// says comes back on a pipe.
class ResetProgram {
 public:
  explicit ResetProgram(std::vector<std::string> arguments) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      std::vector<std::string> words{VR_BINARY_DIR "/tools/vrreset"};
      words.insert(words.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (auto& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    said_fd_ = out[0];
    process_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }
  ~ResetProgram() {
    if (!exit_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (said_fd_ >= 0) ::close(said_fd_);
    if (process_fd_ >= 0) ::close(process_fd_);
  }

  // Reads what it says until `text` is said or it ends or the bound passes.
  bool WaitToSay(std::string_view text, Bound bound = kGenerous) {
    return Wait([&] { return said_.find(text) != std::string::npos; }, bound);
  }
  // Its exit code, once it has ended; nullopt when it has not within the bound.
  std::optional<int> WaitForExit(Bound bound = kGenerous) {
    Wait([] { return false; }, bound);
    return exit_;
  }
  bool Ended() {
    Wait([] { return true; }, Bound(0));
    return exit_.has_value();
  }
  const std::string& Said() const { return said_; }

 private:
  bool Wait(const std::function<bool()>& done, Bound bound) {
    const auto give_up = std::chrono::steady_clock::now() + bound;
    for (;;) {
      if (done()) return true;
      if (exit_ && said_fd_ < 0) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      pollfd waits[2] = {{said_fd_, POLLIN, 0}, {exit_ ? -1 : process_fd_, POLLIN, 0}};
      if (::poll(waits, 2, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) {
        return done();
      }
      if (waits[0].revents != 0) {
        char buffer[1024];
        const ssize_t got = ::read(said_fd_, buffer, sizeof buffer);
        if (got > 0) {
          said_.append(buffer, static_cast<size_t>(got));
        } else {
          ::close(said_fd_);
          said_fd_ = -1;
        }
      }
      if (waits[1].revents != 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
          exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        }
      }
    }
  }

  pid_t pid_ = -1;
  int said_fd_ = -1;
  int process_fd_ = -1;
  std::optional<int> exit_;
  std::string said_;
};

// Nothing of a file of records or a bulletin is a run of zero bytes (a write past the end).
bool HasZeroBytes(const std::string& bytes) { return bytes.find('\0') != std::string::npos; }

// Bea is crowned on one node while Cleo, poorer than Bea but richer than the Queen both read
// when their plays began, answers on the other: Cleo is not crowned, and Bea keeps the crown.
TEST(RecordsRaces, ACoronationOnAnotherNodeIsWeighedAgainstTheQueenWhoReignsThen) {
  NodeFolder data, first, second;
  for (const NodeFolder* node : {&first, &second}) {
    node->PutSetup(data.Path().string() + "/");
    node->PutConfig("DOOR.SYS");
  }
  data.Put("PLAYERS.DAT",
           PlayerBytes("Odile Marsh", "40000", "12000", "Princess", "Y", DaysAgoText(3)) +
               PlayerBytes("Bea Arthur", "39500", "9000", "Princess", "N", DaysAgoText(1)) +
               PlayerBytes("Cleo Vance", "39200", "8000", "Princess", "N", DaysAgoText(1)));
  data.Put("QUENSLST.DAT", QueenBytes("Odile Marsh", "40000", "12000", "C", DaysAgoText(3)));
  first.PutDoorSys({"Bea Arthur", true, 60});
  second.PutDoorSys({"Cleo Vance", true, 60});

  DoorProcess bea_door(first), cleo_door(second);
  GameCaller bea(bea_door), cleo(cleo_door);
  ASSERT_TRUE(bea.PassTitle());
  ASSERT_TRUE(cleo.PassTitle());
  ASSERT_TRUE(bea.Choose('P'));
  ASSERT_TRUE(cleo.Choose('P'));
  ASSERT_TRUE(bea.AtQuestion(1, 1));
  ASSERT_TRUE(cleo.AtQuestion(1, 1));  // both plays began with Odile's 40,000

  bea_door.Type(bea.AnswerOnBoard() + "\r");  // 40,500: crowned
  ASSERT_TRUE(bea_door.WaitForText("Congratulations!  You are now the")) << bea_door.ScreenText();
  ASSERT_TRUE(bea_door.WaitForTextOnRow(23, "Press (ENTER) to Continue"));
  bea_door.Type("\r");
  ASSERT_TRUE(bea.AtMenu());

  cleo_door.Type(cleo.AnswerOnBoard() + "\r");  // 40,200: above Odile, below Bea
  ASSERT_TRUE(cleo.AtQuestion(2, 1));           // not crowned: her day goes on
  EXPECT_EQ(cleo.Gold(), 40200);
  EXPECT_EQ(cleo_door.ScreenText().find("Congratulations!  You are now the"), std::string::npos);
  cleo_door.Type("QUIT\r");
  ASSERT_TRUE(cleo_door.WaitForTextOnRow(23, "Press (ENTER) to Continue"));
  cleo_door.Type("\r");
  EXPECT_EQ(cleo_door.WaitForExit(), 0) << cleo_door.StandardError();
  ASSERT_TRUE(bea.QuitFromMenu());
  EXPECT_EQ(bea_door.WaitForExit(), 0) << bea_door.StandardError();

  const auto players = data.Players();
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0].QueenFlag.Text(), "N");  // Odile dethroned once, by Bea
  EXPECT_EQ(Trim(players[0].Gold.Text()), "12000");
  EXPECT_EQ(players[1].QueenFlag.Text(), "Y");
  EXPECT_EQ(Trim(players[1].Gold.Text()), "40500");
  EXPECT_EQ(players[2].QueenFlag.Text(), "N");
  EXPECT_EQ(Trim(players[2].Gold.Text()), "40200");
  EXPECT_EQ(Trim(players[2].Level.Text()), "Princess");
  const auto queens = data.Queens();
  ASSERT_EQ(queens.size(), 2u);
  EXPECT_EQ(Trim(queens[0].Days.Text()), "3");
  EXPECT_EQ(Trim(queens[1].Name.Text()), "Bea Arthur");
  EXPECT_EQ(Trim(queens[1].Days.Text()), "C");
  EXPECT_TRUE(first.ErrorLog().empty() && second.ErrorLog().empty());
}

std::string TwoPlayers() {
  return PlayerBytes("Bram Tallow", "800", "300", "Peasant", "N", DaysAgoText(1)) +
         PlayerBytes("Ada Lovelace", "3000", "900", "Squire", "N", DaysAgoText(2));
}

// vrreset refuses while Ada is in the game; with --wait it waits for her call to end, and
// then resets.
TEST(RecordsRaces, TheResetRefusesDuringACallAndWaitsForItWhenAsked) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Ada Lovelace", true, 60});
  node.Put("PLAYERS.DAT", TwoPlayers());
  DoorProcess door(node);
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));

  ResetProgram refused({"--yes", node.Path().string()});
  EXPECT_EQ(refused.WaitForExit(), 3) << refused.Said();
  EXPECT_NE(refused.Said().find("A caller is in the game on a node now."), std::string::npos)
      << refused.Said();
  ASSERT_TRUE(node.Exists("PLAYERS.DAT"));

  ResetProgram waiting({"--yes", "--wait", node.Path().string()});
  ASSERT_TRUE(waiting.WaitToSay("Waiting for the calls in the game to end...")) << waiting.Said();
  door.Type(ada.AnswerOnBoard() + "\r");
  ASSERT_TRUE(ada.AtQuestion(2, 1));
  EXPECT_FALSE(waiting.Ended());
  EXPECT_EQ(node.Players().size(), 2u);  // her save went to her record, the reset still waits
  door.Type("QUIT\r");
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue"));
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();

  EXPECT_EQ(waiting.WaitForExit(), 0) << waiting.Said();
  EXPECT_FALSE(node.Exists("PLAYERS.DAT"));
  EXPECT_FALSE(HasZeroBytes(node.Get("HIGH15.ASC")));
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

// The sysop removes the players file by hand during Ada's call: her next save finds her
// nowhere and enrols her again at the start of the new file, and neither the file nor the
// bulletins hold a row of zero bytes.
TEST(RecordsRaces, APlayersFileRemovedDuringACallIsWrittenWithoutAGap) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Ada Lovelace", true, 60});
  node.Put("PLAYERS.DAT", TwoPlayers());
  DoorProcess door(node);
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));
  std::filesystem::remove(node / "PLAYERS.DAT");
  door.Type(ada.AnswerOnBoard() + "\r");
  ASSERT_TRUE(ada.AtQuestion(2, 1));
  door.Type("QUIT\r");
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue"));
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();

  EXPECT_EQ(node.Get("PLAYERS.DAT"),
            PlayerBytes("Ada Lovelace", "4000", "1200", "Peasant", "N", TodayText()));
  for (const char* bulletin : {"HIGH15.ANS", "HIGH15.ASC"}) {
    EXPECT_FALSE(HasZeroBytes(node.Get(bulletin))) << bulletin;
    EXPECT_NE(node.Get(bulletin).find("Ada Lovelace"), std::string::npos) << bulletin;
  }
}

}  // namespace
}  // namespace vr::e2e
