// vrleague: the board's side of a league across boards, run by the BBS's event scheduler.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "door/failure.h"
#include "door/platform/posix_file_system.h"
#include "door/platform/posix_process_identity.h"
#include "door/platform/posix_random_source.h"
#include "game/league/league_governance.h"
#include "game/league/league_run.h"
#include "game/league/league_setup.h"
#include "game/product.h"

namespace {

// Goes to standard output for --help and to standard error after a wrong command line. Its exit
// codes are what a scheduler goes by: main itself returns only 0 or 2, and a 1 can come only from
// the Run functions. A command added here also needs its place in main's name check and in its
// dispatch.
constexpr std::string_view kUsage =
    "usage: vrleague [--dir PLAY_FOLDER] COMMAND\n"
    "  send       pack what changed on this board since the last send into a signed packet\n"
    "             and attach it for the hub (the hub: the league's changes to every member)\n"
    "  receive    check and merge the league packets in the mailer's inbound; refused ones\n"
    "             are kept aside with a log line saying why\n"
    "  status     what this board has sent and received, from whom and when\n"
    "  standings  every player of the league, ranked, one a line\n"
    "  keygen FILE  make a new signing key (mode 0600) and print its public key\n"
    "  pubkey     print this board's public key as the other end's league file takes it\n"
    "  resync     send this board's whole list again and ask for the peers' full lists\n"
    "  drop ADDRESS  the hub: drop a member (its line already out of LEAGUE.CFG) everywhere\n"
    "  new-season    the hub: keep the standing as SEASONn bulletins, start again everywhere\n"
    "  setup-spool  make the packets folder for a mailer that runs as another user, and open\n"
    "             the mailer's inbound and outbound to its group (run as root)\n"
    "The play folder (default: the current folder) holds SETUP.DAT and LEAGUE.CFG.\n"
    "Exit: 0 done, 1 done with refused packets or packets waiting on the mailer (status:\n"
    "something needs the sysop), 2 failed.\n";

}  // namespace

// Sorts the words into options and rest, settles what needs no league (help, version, keygen, a
// wrong command), then opens the board and hands it to one Run function, whose result becomes the
// exit code.
int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  std::string play_folder = ".";
  std::vector<std::string_view> rest;
  for (size_t i = 0; i < words.size(); ++i) {
    // Words are taken from left to right and the first one that settles the run ends it: "status
    // --help" prints the usage, while "--bad --help" fails on --bad.
    if (words[i] == "--help" || words[i] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (words[i] == "--version") {
      std::cout << game::VersionLine("vrleague");
      return 0;
    }
    // The word after --dir is taken whatever it looks like, so "--dir --help" names a folder
    // called --help. As the last word, --dir falls through to the next branch, which asks for the
    // folder. Given twice, the later one counts.
    if (words[i] == "--dir" && i + 1 < words.size()) {
      play_folder = std::string(words[++i]);
    } else if (words[i].starts_with("-") && words[i].size() > 1) {
      const std::string problem =
          words[i] == "--dir" ? "--dir needs a folder" : "unknown option " + std::string(words[i]);
      std::cerr << "vrleague: " << problem << "\n" << kUsage;
      return 2;
    } else {
      // A lone "-" counts as a plain word, not as an option.
      rest.push_back(words[i]);
    }
  }
  door::PosixFileSystem files;
  // Handled before the board is opened, so a key can be made before there is a league to open.
  // --dir has no effect here: FILE is passed on as typed.
  if (rest.size() == 2 && rest[0] == "keygen") {
    door::PosixRandomSource random;
    return game::league::RunKeygen(files, random, std::string(rest[1]), std::cout);
  }
  // "drop" without an address is a single word, so it passes the count below, but dropping is then
  // false and the name check turns it away.
  const bool dropping = rest.size() == 2 && rest[0] == "drop";
  if (rest.size() != 1 && !dropping) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string_view command = rest[0];
  // An unknown name has to stop here, because the dispatch at the end takes whatever is left for
  // standings.
  if (command != "send" && command != "receive" && command != "status" && command != "standings" &&
      command != "resync" && command != "pubkey" && command != "new-season" &&
      command != "setup-spool" && !dropping) {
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
  // Root's writes would leave the players file (which the records lock makes) and LEAGUE.DAT
  // root's, and the door, run as the BBS's user, could not start again: what writes runs as
  // the owner of the data folder.
  const bool writes = command != "status" && command != "standings" && command != "pubkey" &&
                      command != "setup-spool";
  door::FileStamp data_folder;
  // A players path that is a bare file name has an empty parent, which names no folder to ask
  // about, so "." stands for the current one.
  const std::filesystem::path data = board->players.parent_path().empty() ? "." : board->players.parent_path();
  door::PosixProcessIdentity process;
  // The order matters: the owner is read only once Stamp has filled it in. A folder that cannot be
  // stamped, or that belongs to root, does not stop the run.
  if (writes && process.RunsAsRoot() && !files.Stamp(data, &data_folder).Failed() && data_folder.owner != 0) {
    // An owner without an account name is shown by number.
    const std::string name =
        process.UserName(data_folder.owner).value_or(std::to_string(data_folder.owner));
    std::cerr << "vrleague: run as root, " << command << " would leave files in " << data.string()
              << " that the door, run as " << name << ", could not write; run it as " << name
              << ": runuser -u " << name << " -- vrleague --dir " << play_folder << " " << command
              << (dropping ? " " + std::string(rest[1]) : "") << "\n";
    return 2;
  }
  // Has to be set before the dispatch, since the board carries it into the Run functions.
  board->process_id = process.ProcessId();
  const int64_t now = files.StampClockSeconds();
  try {
    if (command == "send") return game::league::RunSend(*board, now, std::cout);
    if (command == "receive") return game::league::RunReceive(*board, now, std::cout);
    if (command == "status") return game::league::RunStatus(*board, now, std::cout);
    if (command == "setup-spool") return game::league::RunSetupSpool(*board, std::cout);
    if (command == "resync") return game::league::RunResync(*board, now, std::cout);
    if (command == "pubkey") return game::league::RunPublicKey(*board, std::cout);
    if (command == "new-season") return game::league::RunNewSeason(*board, now, std::cout);
    if (dropping) return game::league::RunDrop(*board, std::string(rest[1]), now, std::cout);
    // Only standings can get this far, as the name check let no other word through.
    return game::league::RunStandings(*board, std::cout);
  } catch (const door::RuntimeFailure& failure) {
    std::cerr << "vrleague: " << door::ErrorText(failure.Code()) << " (" << failure.Detail()
              << ")\n";
    return 2;
  }
}
