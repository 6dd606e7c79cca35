#include "tools/vrsetup/play_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "door/failure.h"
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

// What a failure is called after "cannot write PATH: ": the system's words where it gave an
// error number, otherwise the interface's own sentence.
std::string Why(const door::FileStatus& status) {
  return status.system_error != 0 ? std::strerror(status.system_error) : status.detail;
}

// A bundled file, copied as it is however large it is.
std::optional<std::string> ReadBundled(door::FileSystem& files, const fs::path& path) {
  door::WholeFile whole = files.ReadWholeFile(path, std::numeric_limits<size_t>::max());
  if (whole.status.Failed()) return std::nullopt;
  return std::move(whole.bytes);
}

// What a file in the play folder holds, as far as telling it from `expected` needs: read no
// further than one byte past it, so a long file is simply different.
struct Present {
  bool readable = false;
  bool same = false;
};
Present Compare(door::FileSystem& files, const fs::path& path, const std::string& expected) {
  const door::WholeFile whole = files.ReadWholeFile(path, expected.size());
  if (whole.status.Failed()) return {};
  return {true, !whole.cut_short && whole.bytes == expected};
}

// Gives a path to the sysop's --owner, when there is one.
bool GiveToOwner(door::FileSystem& files, const Choices& choices, const fs::path& path,
                 std::string& error) {
  if (choices.owner.empty()) return true;
  const door::FileStatus given = files.SetOwner(path, choices.owner_user, choices.owner_group);
  if (!given.Failed()) return true;
  error = "cannot give " + path.string() + " to " + choices.owner + ": " + Why(given);
  return false;
}

// Makes the temporary file new, never through a name already there: a symbolic link planted
// at it would have the write land in its target. What is there is a leftover (of a run that
// was killed, say) and is removed, a link itself and not its target; then it is made anew.
door::FileStatus OpenNew(door::FileSystem& files, const fs::path& temporary,
                         std::unique_ptr<door::OpenFile>* file) {
  // 0666 before the umask, as any new file; the mode is set later.
  const door::OpenOptions options = door::OpenOptions::NewFile(0666);
  door::FileStatus opened = files.Open(temporary, options, file);
  if (opened.Failed() && opened.system_error == EEXIST && !files.Remove(temporary).Failed()) {
    opened = files.Open(temporary, options, file);
  }
  return opened;
}

// Writes beside the file and renames it into place, so a BBS starting the door meanwhile
// never finds half a file, nor the wrapper without its mode or its owner.
bool WriteWhole(door::FileSystem& files, const Choices& choices, const fs::path& path,
                const std::string& bytes, unsigned mode, std::string& error) {
  const fs::path temporary = path.string() + ".vrsetup-new";
  std::unique_ptr<door::OpenFile> file;
  door::FileStatus wrote = OpenNew(files, temporary, &file);
  if (!wrote.Failed()) wrote = file->WriteAt(0, bytes);
  if (file) {
    const door::FileStatus closed = file->Close();
    if (!wrote.Failed()) wrote = closed;
  }
  if (wrote.Failed()) {
    error = "cannot write " + temporary.string() + ": " + Why(wrote);
    if (file) files.Remove(temporary);  // only what this run made
    return false;
  }
  if (!GiveToOwner(files, choices, temporary, error)) {
    files.Remove(temporary);
    return false;
  }
  door::FileStatus placed = files.SetPermissions(temporary, mode);
  if (!placed.Failed()) placed = files.Rename(temporary, path);
  if (placed.Failed()) {
    error = "cannot write " + path.string() + ": " + Why(placed);
    files.Remove(temporary);
    return false;
  }
  return true;
}

// A file that is vrsetup's own: written when missing or different, and said which.
bool PutOwnFile(door::FileSystem& files, const Choices& choices, const fs::path& path,
                const std::string& bytes, unsigned mode, const std::string& what,
                std::ostream& said, std::string& error) {
  const Present old = Compare(files, path, bytes);
  if (old.same) {
    files.SetPermissions(path, mode);
    if (!GiveToOwner(files, choices, path, error)) return false;
    Report(said, "unchanged", path.filename().string() + " (" + what + ")");
    return true;
  }
  if (!WriteWhole(files, choices, path, bytes, mode, error)) return false;
  Report(said, old.readable ? "replaced" : "wrote", path.filename().string() + " (" + what + ")");
  return true;
}

// The path is the folder or lies inside it, as written (".." taken away first).
bool Inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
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

bool MakePlayFolder(door::FileSystem& files, const BbsKind& kind, const Choices& choices,
                    const Sources& sources, const fs::path& folder, std::ostream& said,
                    std::string& error) {
  const door::FileStatus made = files.MakeFolders(folder);
  if (made.Failed() || files.KindOf(folder) != door::PathKind::kFolder) {
    error = "cannot make the play folder " + folder.string() + ": " +
            (made.Failed() ? Why(made) : "it is not a folder");
    return false;
  }
  // Owners are given to the names themselves, never through a link (one planted at a data
  // folder's name would hand its target over); a link at the play folder's own name is the
  // sysop's to resolve.
  if (!choices.owner.empty() &&
      files.KindOf(folder, /*follow_links=*/false) != door::PathKind::kFolder) {
    error = folder.string() + " is a symbolic link; give --owner the folder it leads to";
    return false;
  }
  if (!GiveToOwner(files, choices, folder, error)) return false;
  said << "Play folder " << folder.string() << " for " << kind.shown << ":\n";

  // The setup file: the sysop's own once it is there (it says where the data files are).
  const fs::path setup_path = game::FindIgnoringCase(files, folder / "SETUP.DAT");
  if (door::PathExists(files.KindOf(setup_path))) {
    Report(said, "kept", setup_path.filename().string() + " (already there)");
  } else {
    const std::optional<std::string> bundled = ReadBundled(files, sources.setup_file);
    if (!bundled) {
      error = "cannot read " + sources.setup_file.string();
      return false;
    }
    if (!WriteWhole(files, choices, setup_path, *bundled, 0644, error)) return false;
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
  // A SETUP.DAT found in the folder may name any folder of the machine (/etc/, say), and
  // vrsetup, run as root, would write a question file there.
  const fs::path data_folder = game::JoinDataPath(folder, setup.DataPath, "VRQUEST1.DAT").parent_path();
  if (!choices.data_outside && !Inside(data_folder, folder)) {
    error = setup_path.string() + " puts the data files in " + data_folder.string() +
            ", outside the play folder; run vrsetup with --data-outside to write there";
    return false;
  }

  // The question file: the bundled bank unless the sysop put another one there.
  const std::optional<std::string> bundled_questions = ReadBundled(files, sources.question_file);
  if (!bundled_questions) {
    error = "cannot read " + sources.question_file.string();
    return false;
  }
  const fs::path questions = data_file("VRQUEST1.DAT");
  const door::PathKind questions_kind = files.KindOf(questions);
  if (door::PathExists(questions_kind) && questions_kind != door::PathKind::kFile) {
    // A folder or a pipe where the game reads its questions: nothing vrsetup may write over,
    // and nothing the game can play.
    error = questions.string() + " is " + door::PathKindName(questions_kind) + ", not a file";
    return false;
  }
  // The door writes the players file and the rest in the data folder: when it is part of the
  // play folder, it is given to the owner with it, made now or before.
  if (files.KindOf(questions.parent_path()) == door::PathKind::kMissing) {
    files.MakeFolders(questions.parent_path());
  }
  if (data_folder != folder && Inside(data_folder, folder) &&
      files.KindOf(data_folder) == door::PathKind::kFolder &&
      !GiveToOwner(files, choices, data_folder, error)) {
    return false;
  }
  const Present present = Compare(files, questions, *bundled_questions);
  if (!present.readable) {
    if (!WriteWhole(files, choices, questions, *bundled_questions, 0644, error)) return false;
    Report(said, "wrote", questions.string() + " (the bundled questions)");
  } else if (present.same) {
    if (!GiveToOwner(files, choices, questions, error)) return false;
    Report(said, "unchanged", questions.string() + " (the bundled questions)");
  } else {
    Report(said, "kept",
           questions.string() + " (not the bundled questions; remove it and run vrsetup again for those)");
  }

  if (!PutOwnFile(files, choices, folder / "vr-node.sh",
                  NodeWrapperText(sources.door, choices.environment), 0755,
                  "the node wrapper; runs " + sources.door.string(), said, error) ||
      !PutOwnFile(files, choices, folder / std::string(kind.config_file),
                  ConfigurationText(kind, choices), 0644,
                  "drop file " + DropFilePath(kind, choices), said, error)) {
    return false;
  }
  if (kind.name == "enigma" &&
      (!PutOwnFile(files, choices, folder / "enigma-menu.hjson",
                   EnigmaMenuEntry(choices, folder.string()), 0644, "the menu entry", said, error) ||
       !PutOwnFile(files, choices, folder / "enigma-socket-menu.hjson",
                   EnigmaSocketMenuEntry(choices, folder.string()), 0644,
                   "the menu entry for the socket mode", said, error))) {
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
    if (files.KindOf(path) != door::PathKind::kFile) continue;
    std::string what = path.string();
    door::FileStamp stamp;
    const bool stamped = !files.Stamp(path, &stamp).Failed();
    if (file.record != 0) {
      const bool sized = stamped && stamp.size >= 0;
      const std::uintmax_t size =
          sized ? static_cast<std::uintmax_t>(stamp.size) : static_cast<std::uintmax_t>(-1);
      what += " (" + Count(size / file.record, file.one, file.many) + ")";
    }
    Report(said, "kept", what);
    // Left by a game root started, say: the door, as the owner, could not write it, and every
    // call would stop at its start. Said, not changed, as the board's data never is.
    if (!choices.owner.empty() && stamped && stamp.owner != choices.owner_user) {
      said << "    it belongs to another user, so the door as " << choices.owner
           << " cannot write it: chown " << ShellWord(choices.owner + ":") << " "
           << ShellWord(path.string()) << "\n";
    }
  }
  return true;
}

}  // namespace vrsetup
