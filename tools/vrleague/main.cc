// vrleague: the board's side of a league across boards, run by the BBS's event scheduler.
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "door/error_codes.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "game/league/league_run.h"
#include "game/product.h"

namespace {

constexpr std::string_view kUsage =
    "usage: vrleague [--dir PLAY_FOLDER] COMMAND\n"
    "  send       pack what changed on this board since the last send into a signed packet\n"
    "             and attach it for the hub (the hub: the league's changes to every member)\n"
    "  receive    check and merge the league packets in the mailer's inbound; refused ones\n"
    "             are kept aside with a log line saying why\n"
    "  status     what this board has sent and received, from whom and when\n"
    "  standings  every player of the league, ranked, one a line\n"
    "  keygen FILE  make a new signing key (mode 0600) and print its public key\n"
    "The play folder (default: the current folder) holds SETUP.DAT and LEAGUE.CFG.\n"
    "Exit: 0 done, 1 done with refused packets or packets waiting on the mailer, 2 failed.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  std::string play_folder = ".";
  std::vector<std::string_view> rest;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--help" || words[i] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (words[i] == "--version") {
      std::cout << game::VersionLine("vrleague");
      return 0;
    }
    if (words[i] == "--dir" && i + 1 < words.size()) {
      play_folder = std::string(words[++i]);
    } else if (words[i].starts_with("-") && words[i].size() > 1) {
      const std::string problem =
          words[i] == "--dir" ? "--dir needs a folder" : "unknown option " + std::string(words[i]);
      std::cerr << "vrleague: " << problem << "\n" << kUsage;
      return 2;
    } else {
      rest.push_back(words[i]);
    }
  }
  door::PosixFileSystem files;
  if (rest.size() == 2 && rest[0] == "keygen") {
    return game::league::RunKeygen(files, std::string(rest[1]), std::cout);
  }
  if (rest.size() != 1) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string_view command = rest[0];
  if (command != "send" && command != "receive" && command != "status" && command != "standings") {
    std::cerr << kUsage;
    return 2;
  }
  std::string error;
  std::optional<game::league::LeagueBoard> board =
      game::league::OpenLeagueBoard(files, play_folder, &error);
  if (!board) {
    std::cerr << "vrleague: " << error << "\n";
    return 2;
  }
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  try {
    if (command == "send") return game::league::RunSend(*board, now, std::cout);
    if (command == "receive") return game::league::RunReceive(*board, now, std::cout);
    if (command == "status") return game::league::RunStatus(*board, std::cout);
    return game::league::RunStandings(*board, std::cout);
  } catch (const door::RuntimeFailure& failure) {
    std::cerr << "vrleague: " << door::ErrorText(failure.Code()) << " (" << failure.Detail()
              << ")\n";
    return 2;
  }
}
