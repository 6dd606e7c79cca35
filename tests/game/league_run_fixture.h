// Boards of a league on one machine for vrleague's runs: a hub, a member and a board outside
// the league, each a play folder with its own key, the mailer's part played by copying the
// attached files; the time is the test's own, one second up at every run.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "door/platform/posix_file_system.h"
#include "door/platform/posix_random_source.h"
#include "game/league/league_governance.h"
#include "game/league/league_run.h"
#include "game/league/packet.h"
#include "tests/game/stored_records.h"
#include "tests/game/temp_folder.h"

namespace game::league {

namespace fs = std::filesystem;
using game::testing::PlayerBytes;
using game::testing::ReadFile;
using game::testing::TempFolder;
using game::testing::WriteFile;

inline FtnAddress Address(std::string_view text) { return *ParseFtnAddress(text); }

// The machine's files, where the boards' bad folders may be put on another file system than
// their inbounds: a rename into one then fails as across two file systems.
class BoardFiles : public door::PosixFileSystem {
 public:
  door::FileStatus Rename(const fs::path& from, const fs::path& to) override {
    if (bad_folder_elsewhere && to.parent_path().filename() == "league-bad") {
      ++renames_refused;
      return door::SystemFileError(EXDEV, from.string());
    }
    return PosixFileSystem::Rename(from, to);
  }
  bool bad_folder_elsewhere = false;
  int renames_refused = 0;
};

class LeagueRun : public ::testing::Test {
 protected:
  LeagueRun() {
    for (const fs::path& dir : {Hub(), Member(), Stranger()}) {
      fs::create_directories(dir / "in");
      WriteFile(dir / "SETUP.DAT", "\r\n\r\n\r\n\r\n\r\n");
    }
    std::ostringstream ignored;
    std::string error;
    for (const fs::path& dir : {Hub(), Member(), Stranger()}) {
      keys_.push_back(
          PublicKeyText(SigningKey::Create(files_, random_, dir / "league.key", &error)->Public()));
    }
    WriteFile(Hub() / "LEAGUE.CFG",
              "league SUNRISE\naddress 21:1/1\nhub 21:1/1\nflavour hold\n"
              "outbound out\ninbound in\nkey league.key\nmember 21:1/100 " +
                  keys_[1] + "\n");
    const std::string member = "league SUNRISE\naddress 21:1/100\nhub 21:1/1 " + keys_[0] +
                               "\noutbound out\ninbound in\nkey league.key\n";
    WriteFile(Member() / "LEAGUE.CFG", member);
    // A board outside the league that knows the hub's address.
    std::string stranger = member;
    stranger.replace(stranger.find("21:1/100"), 8, "21:1/300");
    WriteFile(Stranger() / "LEAGUE.CFG", stranger);
  }

  fs::path Hub() const { return folder_ / "hub"; }
  fs::path Member() const { return folder_ / "member"; }
  fs::path Stranger() const { return folder_ / "stranger"; }

  int Do(const fs::path& dir, const std::string& command) {
    std::string error;
    std::optional<LeagueBoard> board = OpenLeagueBoard(files_, dir, &error);
    EXPECT_TRUE(board) << error;
    said_.str("");
    if (command == "send") return RunSend(*board, ++now_, said_);
    if (command == "receive") return RunReceive(*board, ++now_, said_);
    if (command == "status") return RunStatus(*board, now_, said_);
    if (command == "resync") return RunResync(*board, ++now_, said_);
    if (command == "new-season") return RunNewSeason(*board, ++now_, said_);
    if (command == "pubkey") return RunPublicKey(*board, said_);
    if (command.starts_with("drop ")) return RunDrop(*board, command.substr(5), ++now_, said_);
    return RunStandings(*board, said_);
  }

  // The mailer: every file a flow file of `from`'s outbound lists goes to `to`'s inbound.
  void Deliver(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::recursive_directory_iterator(from / "out")) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 4 || name.substr(name.size() - 2) != "lo") continue;
      std::ifstream flow(entry.path());
      std::string line;
      while (std::getline(flow, line)) {
        const fs::path file = line.substr(1);
        fs::copy_file(file, to / "in" / file.filename());
        fs::remove(file);
      }
      flow.close();
      fs::remove(entry.path());
    }
  }

  std::string Standings(const fs::path& dir) {
    Do(dir, "standings");
    return said_.str();
  }

  TempFolder folder_;
  std::vector<std::string> keys_;
  std::ostringstream said_;
  BoardFiles files_;
  door::PosixRandomSource random_;
  int64_t now_ = 0;  // a new state numbers its sends from the time: 1, 2, ... here
};

}  // namespace game::league
