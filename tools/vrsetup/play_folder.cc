#include "tools/vrsetup/play_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "game/records/data_files.h"
#include "game/records/setup_file.h"

namespace vrsetup {
namespace fs = std::filesystem;
namespace {

constexpr std::uintmax_t kPlayerRecordBytes = 65;
constexpr std::uintmax_t kQueenRecordBytes = 57;

// One line of the report: what was done, then the file.
void Report(std::ostream& said, std::string_view done, const std::string& rest) {
  said << "  " << done << std::string(done.size() < 10 ? 10 - done.size() : 1, ' ') << rest << "\n";
}

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes beside the file and renames it into place, so a BBS starting the door meanwhile
// never finds half a file.
bool WriteWhole(const fs::path& path, const std::string& bytes, mode_t mode, std::string& error) {
  const fs::path temporary = path.string() + ".vrsetup-new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  if (::chmod(temporary.c_str(), mode) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

// A file that is vrsetup's own: written when missing or different, and said which.
bool PutOwnFile(const fs::path& path, const std::string& bytes, mode_t mode, const std::string& what,
                std::ostream& said, std::string& error) {
  const std::optional<std::string> old = ReadWhole(path);
  if (old && *old == bytes) {
    ::chmod(path.c_str(), mode);
    Report(said, "unchanged", path.filename().string() + " (" + what + ")");
    return true;
  }
  if (!WriteWhole(path, bytes, mode, error)) return false;
  Report(said, old ? "replaced" : "wrote", path.filename().string() + " (" + what + ")");
  return true;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Count(std::uintmax_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string NodeWrapperText(const fs::path& door, const std::vector<std::string>& environment) {
  std::string text =
      "#!/bin/sh\n"
      "# Made by vrsetup. For a BBS that passes the node number only on the command line:\n"
      "#   vr-node.sh NODE CONFIG [options]\n"
      "# runs the door in this folder with PCBNODE set to NODE.\n";
  for (const std::string& setting : environment) {
    const size_t equals = setting.find('=');
    text += "export " + setting.substr(0, equals) + "=" + ShellQuoted(setting.substr(equals + 1)) + "\n";
  }
  return text + "node=\"$1\"; shift; cd \"$(dirname \"$0\")\" && PCBNODE=\"$node\" exec " +
         ShellQuoted(door.string()) + " \"$@\"\n";
}

bool MakePlayFolder(const BbsKind& kind, const Choices& choices, const Sources& sources,
                    const fs::path& folder, std::ostream& said, std::string& error) {
  std::error_code failed;
  fs::create_directories(folder, failed);
  if (failed || !fs::is_directory(folder)) {
    error = "cannot make the play folder " + folder.string() + ": " +
            (failed ? failed.message() : "it is not a folder");
    return false;
  }
  said << "Play folder " << folder.string() << " for " << kind.shown << ":\n";

  // The setup file: the sysop's own once it is there (it says where the data files are).
  door::PosixFileSystem files;
  const fs::path setup_path = game::FindIgnoringCase(files, folder / "SETUP.DAT");
  if (fs::exists(setup_path)) {
    Report(said, "kept", setup_path.filename().string() + " (already there)");
  } else {
    const std::optional<std::string> bundled = ReadWhole(sources.setup_file);
    if (!bundled) {
      error = "cannot read " + sources.setup_file.string();
      return false;
    }
    if (!WriteWhole(setup_path, *bundled, 0644, error)) return false;
    Report(said, "wrote", "SETUP.DAT (five lines; the data files in the play folder)");
  }
  game::GameSetup setup;
  try {
    setup = game::ReadGameSetup(files, setup_path);
  } catch (const door::RuntimeFailure&) {
    error = setup_path.string() + " does not hold its five lines; mend it or remove it";
    return false;
  }
  auto data_file = [&](std::string_view name) {
    return game::FindIgnoringCase(files, game::JoinDataPath(folder, setup.DataPath, name));
  };

  // The question file: the bundled bank unless the sysop put another one there.
  const std::optional<std::string> bundled_questions = ReadWhole(sources.question_file);
  if (!bundled_questions) {
    error = "cannot read " + sources.question_file.string();
    return false;
  }
  const fs::path questions = data_file("VRQUEST1.DAT");
  const std::optional<std::string> present = ReadWhole(questions);
  if (!present) {
    fs::create_directories(questions.parent_path(), failed);
    if (!WriteWhole(questions, *bundled_questions, 0644, error)) return false;
    Report(said, "wrote", questions.string() + " (the bundled questions)");
  } else if (*present == *bundled_questions) {
    Report(said, "unchanged", questions.string() + " (the bundled questions)");
  } else {
    Report(said, "kept",
           questions.string() + " (not the bundled questions; remove it and run vrsetup again for those)");
  }

  if (!PutOwnFile(folder / "vr-node.sh", NodeWrapperText(sources.door, choices.environment), 0755,
                  "the node wrapper; runs " + sources.door.string(), said, error) ||
      !PutOwnFile(folder / std::string(kind.config_file), ConfigurationText(kind, choices), 0644,
                  "drop file " + DropFilePath(kind, choices), said, error)) {
    return false;
  }
  if (kind.name == "enigma" &&
      !PutOwnFile(folder / "enigma-menu.hjson", EnigmaMenuEntry(folder.string()), 0644,
                  "the menu entry", said, error)) {
    return false;
  }

  // The board's data, never touched: only said.
  const struct {
    const char* name;
    std::uintmax_t record;
    const char* one;
    const char* many;
  } board_files[] = {
      {"PLAYERS.DAT", kPlayerRecordBytes, "player", "players"},
      {"QUENSLST.DAT", kQueenRecordBytes, "reign", "reigns"},
      {"HIGH15.ANS", 0, nullptr, nullptr},
      {"HIGH15.ASC", 0, nullptr, nullptr},
  };
  for (const auto& file : board_files) {
    const fs::path path = data_file(file.name);
    if (!fs::is_regular_file(path, failed)) continue;
    std::string what = path.string();
    if (file.record != 0) {
      what += " (" + Count(fs::file_size(path, failed) / file.record, file.one, file.many) + ")";
    }
    Report(said, "kept", what);
  }
  return true;
}

}  // namespace vrsetup
