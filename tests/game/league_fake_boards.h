#pragma once

// A hub and a member on the in-memory files, vrleague's runs over them, and the mailer's part
// played by moving what the flow files list: for the league's tests of what the files and the
// packets may hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "door/platform/fake_file_system.h"
#include "door/platform/fake_random_source.h"
#include "game/league/league_run.h"
#include "game/league/signing_key.h"

namespace game::league::testing {

class FakeBoards : public ::testing::Test {
 protected:
  FakeBoards() {
    for (const std::filesystem::path& dir : {Hub(), West()}) {
      files_.AddFolder(dir / "in");
      files_.AddFolder(dir / "out");
      files_.PutFile(dir / "SETUP.DAT", "\r\n\r\n\r\n\r\n\r\n");
      std::string error;
      keys_.push_back(
          PublicKeyText(SigningKey::Create(files_, random_, dir / "league.key", &error)->Public()));
    }
    WriteLeagueFiles("");
  }

  static std::filesystem::path Hub() { return "/bbs/hub"; }
  static std::filesystem::path West() { return "/bbs/west"; }

  // Both boards' LEAGUE.CFG, with `extra` lines added to each.
  void WriteLeagueFiles(const std::string& extra) {
    files_.PutFile(Hub() / "LEAGUE.CFG",
                   "league SUNRISE\naddress 21:1/1\nhub 21:1/1\noutbound out\ninbound in\n"
                   "key league.key\nmember 21:1/100 " + keys_[1] + "\n" + extra);
    files_.PutFile(West() / "LEAGUE.CFG", "league SUNRISE\naddress 21:1/100\nhub 21:1/1 " +
                                              keys_[0] +
                                              "\noutbound out\ninbound in\nkey league.key\n" +
                                              extra);
  }

  int Do(const std::filesystem::path& dir, const std::string& command) {
    said_.str("");
    std::string error;
    std::optional<LeagueBoard> board = OpenLeagueBoard(files_, dir, &error);
    if (!board) {
      said_ << error << "\n";
      return 2;
    }
    now_ += 60;
    files_.SetClockSeconds(now_);
    if (command == "send") return RunSend(*board, now_, said_);
    if (command == "receive") return RunReceive(*board, now_, said_);
    if (command == "status") return RunStatus(*board, now_, said_);
    return RunStandings(*board, said_);
  }
  std::string Said() const { return said_.str(); }

  // The mailer: each file the flow files in `from`'s outbound list goes to `to`'s inbound.
  void Deliver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::vector<std::string> names;
    files_.List(from / "out", &names);
    for (const std::string& name : names) {
      if (!name.ends_with("lo")) continue;
      std::istringstream flow(files_.Bytes(from / "out" / name));
      std::string line;
      while (std::getline(flow, line)) {
        const std::filesystem::path file = line.substr(1);
        files_.PutFile(to / "in" / file.filename(), files_.Bytes(file));
        files_.Remove(file);
      }
      files_.Remove(from / "out" / name);
    }
  }

  door::FakeFileSystem files_;
  door::FakeRandomSource random_;
  std::vector<std::string> keys_;
  std::ostringstream said_;
  int64_t now_ = 1'800'000'000;
};

}  // namespace game::league::testing
