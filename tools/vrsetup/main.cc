// vrsetup: makes a play folder ready for a BBS and says what to enter in the BBS.
#include <cctype>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "door/platform/posix_file_system.h"
#include "door/platform/posix_process_identity.h"
#include "game/product.h"
#include "tools/vrsetup/bbs_kinds.h"
#include "tools/vrsetup/play_folder.h"

namespace {
namespace fs = std::filesystem;

// Turns a command line into a play folder and the printed settings that go with it. main reads the
// options into a Choices, then checks the BBS name, the texts and the owner before it touches the
// disk. It next makes the paths absolute and finds the door program and the bundled data, which go
// into a Sources. MakePlayFolder does the writing with both, and SettingsText is printed after it
// succeeds. The exit status is 2 for a command line that can't be used, 1 when a needed file is
// not found or the folder can't be made, and 0 otherwise.
constexpr std::string_view kUsage =
    "usage: vrsetup [OPTIONS] BBS FOLDER\n"
    "       vrsetup --help | --version\n"
    "  Makes FOLDER a play folder for the door under BBS (synchronet, mystic,\n"
    "  enigma, wwiv, door32 for a BBS that hands the door a socket, or generic):\n"
    "  SETUP.DAT, the bundled VRQUEST1.DAT, the node wrapper vr-node.sh and the\n"
    "  BBS's configuration file. Then it prints what to enter in the BBS. The\n"
    "  players file, the queens list, the bulletins, a SETUP.DAT and a question\n"
    "  file already in the folder are kept as they are.\n"
    "  --bbs-dir DIR         the BBS's own folder (by default /sbbs, /mystic,\n"
    "                        /enigma-bbs, /home/wwiv, or /bbs for door32 and\n"
    "                        generic)\n"
    "  --bbs-name NAME       the BBS's name in the farewell (\"Please wait while\n"
    "                        NAME reloads.\"; by default Synchronet, Mystic,\n"
    "                        ENiGMA, WWIV or The BBS)\n"
    "  --sysop \"FIRST LAST\"  the sysop's name (by default Sysop)\n"
    "  --drop-file PATH      the drop file's path, in place of the BBS's usual\n"
    "                        one; it may hold %PCBNODE% for the node's number\n"
    "  --door PATH           the program vr-node.sh runs (by default the installed\n"
    "                        virelanthorne)\n"
    "  --data DIR            where the bundled SETUP.DAT and VRQUEST1.DAT are\n"
    "  --env NAME=VALUE      a setting vr-node.sh gives the door, such as\n"
    "                        DOOR_CHARSET=UTF-8 or DOOR_TELNET=0 (may be repeated)\n"
    "  --owner USER          give the folder and the files vrsetup writes to USER\n"
    "                        and USER's group: the user the BBS runs the door as\n"
    "  --data-outside        write the questions where an existing SETUP.DAT puts\n"
    "                        the data files even when that is outside FOLDER\n"
    "  --help, --version     this text, or the version\n";

// Returns the exit status so that main can report and leave in one statement. Both texts go to
// standard error, which keeps standard output for the report and the settings.
int UsageError(std::string_view problem) {
  std::cerr << "vrsetup: " << problem << "\n" << kUsage;
  return 2;
}

// A value that goes into a line of the configuration file: one line of printable text.
bool IsOneLine(std::string_view text) {
  // The bytes are read as unsigned so that the bytes of a UTF-8 name, 128 and up, pass; as signed
  // chars they would be negative and fail the test below 32. Empty text passes.
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return false;
  }
  return true;
}

// NAME=value with a name the shell takes for a variable.
bool IsSetting(std::string_view setting) {
  // The first "=" ends the name, so A=b=c sets A to "b=c", and NAME= with nothing after it is a
  // valid empty value. NodeWrapperText splits at the same place.
  const size_t equals = setting.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  // The name goes into the wrapper's export line without quotes, unlike the value, so this test is
  // what keeps other shell characters out of it. A digit may stand anywhere but first: A1=x
  // passes, 1A=x does not.
  for (size_t i = 0; i < equals; ++i) {
    const unsigned char c = static_cast<unsigned char>(setting[i]);
    if (!(std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c)))) return false;
  }
  return IsOneLine(setting);
}

// A path as Windows or DOS writes it (C:\BBS\DOOR.SYS): the door on this machine would take it
// for a file name in the play folder.
bool LooksLikeWindowsPath(std::string_view path) {
  const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                     path[1] == ':';
  return drive || path.find('\\') != std::string_view::npos;
}

// The first of the candidates that exists.
std::optional<fs::path> FirstExisting(door::FileSystem& files,
                                      std::initializer_list<fs::path> candidates) {
  // The order of the list is the order of preference. The result is normalized, so
  // /usr/bin/../games/x comes back as /usr/games/x, the form that then goes into the wrapper and
  // the report.
  for (const fs::path& candidate : candidates) {
    if (!candidate.empty() && door::PathExists(files.KindOf(candidate))) {
      return candidate.lexically_normal();
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  vrsetup::Choices choices;
  choices.sysop_first = "Sysop";
  std::string kind_name, folder_text, door_text, data_text;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Takes the next argument whatever it looks like, even one that starts with a dash, and moves
    // i past it so the loop doesn't read it again. At the end of the command line it returns false
    // and leaves the target as it was.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    // Acts as soon as it is reached: a bad option before it is still an error, and whatever
    // follows it is not looked at.
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (argument == "--version") {
      std::cout << game::VersionLine("vrsetup");
      return 0;
    } else if (argument == "--bbs-name") {
      if (!value(choices.bbs_name) || choices.bbs_name.empty()) return UsageError("--bbs-name needs a name");
    } else if (argument == "--owner") {
      if (!value(choices.owner) || choices.owner.empty()) return UsageError("--owner needs a user");
    } else if (argument == "--data-outside") {
      choices.data_outside = true;
    } else if (argument == "--bbs-dir") {
      if (!value(choices.bbs_dir)) return UsageError("--bbs-dir needs a folder");
    } else if (argument == "--drop-file") {
      if (!value(choices.drop_file)) return UsageError("--drop-file needs a path");
    } else if (argument == "--door") {
      if (!value(door_text)) return UsageError("--door needs a path");
    } else if (argument == "--data") {
      if (!value(data_text)) return UsageError("--data needs a folder");
    } else if (argument == "--env") {
      std::string setting;
      if (!value(setting) || !IsSetting(setting)) return UsageError("--env needs NAME=VALUE");
      // Kept in the order given, since the wrapper exports them in that order and a later setting
      // of the same name wins.
      choices.environment.push_back(setting);
    } else if (argument == "--sysop") {
      std::string name;
      if (!value(name)) return UsageError("--sysop needs a name");
      // Outer blanks go first, then the first blank inside splits the name: " Mary  Ann Lee "
      // gives "Mary" and "Ann Lee". With the end trimmed, something always follows an inner blank,
      // so the second search can't come back empty. A single word leaves the last name empty.
      const size_t start = name.find_first_not_of(' ');
      name = start == std::string::npos ? "" : name.substr(start, name.find_last_not_of(' ') - start + 1);
      const size_t blank = name.find(' ');
      choices.sysop_first = name.substr(0, blank);
      choices.sysop_last = blank == std::string::npos ? "" : name.substr(name.find_first_not_of(' ', blank));
    } else if (argument.starts_with("-") && argument.size() > 1) {
      // A lone "-" doesn't come here; it counts as a positional argument.
      return UsageError("unknown option " + std::string(argument));
    } else if (positional == 0) {
      kind_name = argument;
      ++positional;
    } else if (positional == 1) {
      folder_text = argument;
      ++positional;
    } else {
      return UsageError("too many arguments");
    }
  }
  if (positional < 2) return UsageError("a BBS and a folder are needed");
  const std::optional<vrsetup::BbsKind> kind = vrsetup::FindBbsKind(kind_name);
  if (!kind) {
    return UsageError("unknown BBS \"" + kind_name + "\": one of " + std::string(vrsetup::BbsKindNames()));
  }
  // The --env settings passed the same test in IsSetting.
  for (const std::string* text : {&choices.bbs_dir, &choices.drop_file, &choices.sysop_first,
                                  &choices.sysop_last, &choices.bbs_name, &folder_text, &door_text}) {
    if (!IsOneLine(*text)) return UsageError("a name or a path holds a line break or a control character");
  }
  // Must come before the path is made absolute: C:DOOR.SYS would then begin with the current
  // folder, and its drive letter would no longer be seen.
  if (LooksLikeWindowsPath(choices.drop_file)) {
    return UsageError("--drop-file " + choices.drop_file +
                      " is a Windows path; give the path on this machine, where the BBS writes "
                      "the drop file (/bbs/node%PCBNODE%/DOOR.SYS, say)");
  }
  door::PosixProcessIdentity process;
  // Looked up before anything is written, so a mistyped user leaves no half-made folder. The
  // numbers are what GiveToOwner later passes on; the name serves for messages and commands.
  if (!choices.owner.empty()) {
    const std::optional<door::SystemUser> owner = process.FindUser(choices.owner);
    if (!owner) return UsageError("--owner " + choices.owner + ": no such user");
    choices.owner_user = owner->user;
    choices.owner_group = owner->group;
  }
  door::PosixFileSystem files;
  // The door would take a relative path from the play folder; the sysop meant it from here.
  if (!choices.drop_file.empty()) choices.drop_file = files.Absolute(choices.drop_file).lexically_normal().string();
  // An empty folder stays empty, because that is what stands for the kind's usual one.
  if (!choices.bbs_dir.empty()) choices.bbs_dir = files.Absolute(choices.bbs_dir).lexically_normal().string();

  // The places below are taken from where the program itself lies, not from the current folder, so
  // vrsetup finds its files wherever it is started.
  const fs::path here = process.ProgramFile().parent_path();
  vrsetup::Sources sources;
  // A door named with --door is the sole candidate: when it is missing, the run stops and doesn't
  // fall back on an installed one.
  const std::optional<fs::path> door =
      door_text.empty() ? FirstExisting(files, {here / "virelanthorne", here / "../games/virelanthorne",
                                         fs::path(VR_INSTALL_DOOR), here / "../virelanthorne"})
                        : FirstExisting(files, {files.Absolute(door_text)});
  if (!door) {
    std::cerr << "vrsetup: the door program was not found"
              << (door_text.empty() ? " beside vrsetup; name it with --door" : ": " + door_text) << "\n";
    return 1;
  }
  sources.door = *door;
  const std::optional<fs::path> data =
      data_text.empty()
          ? FirstExisting(files, {here / "../share/virelanthorne/VRQUEST1.DAT", fs::path(VR_INSTALL_DATADIR) / "VRQUEST1.DAT",
                           here / "../play/VRQUEST1.DAT"})
          : FirstExisting(files, {files.Absolute(data_text) / "VRQUEST1.DAT"});
  if (!data) {
    std::cerr << "vrsetup: the bundled VRQUEST1.DAT was not found"
              << (data_text.empty() ? "; name its folder with --data" : " in " + data_text) << "\n";
    return 1;
  }
  sources.question_file = *data;
  // Taken from beside the question file without a test here. MakePlayFolder reads it when the play
  // folder has no SETUP.DAT yet, and reports it then if it can't.
  sources.setup_file = data->parent_path() / "SETUP.DAT";

  const fs::path folder = files.Absolute(folder_text).lexically_normal();
  // Normalizing keeps a trailing slash, so /srv/vr/ is cut to /srv/vr, while the root "/" stays
  // whole. MakePlayFolder compares this path with a parent_path, which carries no such slash, and
  // the two would otherwise differ for the same folder.
  const std::string folder_shown = folder.string().size() > 1 && folder.string().back() == '/'
                                       ? folder.string().substr(0, folder.string().size() - 1)
                                       : folder.string();
  std::string error;
  // On failure the files already put in place stay there, and their report lines are flushed first
  // so that the error comes after them.
  if (!vrsetup::MakePlayFolder(files, *kind, choices, sources, folder_shown, std::cout, error)) {
    std::cout.flush();
    std::cerr << "vrsetup: " << error << "\n";
    return 1;
  }
  std::cout << "\nSettings for " << kind->shown << ":\n"
            << vrsetup::SettingsText(*kind, choices, folder_shown) << "\nTo try the game at this terminal: cd "
            << vrsetup::ShellWord(folder_shown) << " && ";
  // Root's local game would make PLAYERS.DAT root's, and every call after it would then fail:
  // the game is tried as the user the folder was given to.
  if (process.RunsAsRoot() && !choices.owner.empty()) std::cout << "runuser -u " << vrsetup::ShellWord(choices.owner) << " -- ";
  // Ends the line begun with "cd", so the sysop can paste it as one command.
  std::cout << vrsetup::ShellWord(sources.door.string()) << " LOCAL\n";
  // Without --owner nothing has been handed over, so what root made stays root's. This is a
  // warning, not a failure: the folder is complete and the exit status remains 0.
  if (process.RunsAsRoot() && choices.owner.empty()) {
    std::cout.flush();
    std::cerr << "vrsetup: warning: run as root, so " << folder_shown
              << " and the files written belong to root.\n"
                 "  The door runs as the BBS's user and must write there: run vrsetup again with\n"
                 "  --owner USER (the BBS's user), or run it as that user.\n";
  }
  return 0;
}
