// A board's league files: found through its play folder, its state read and replaced whole.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

#include "door/failure.h"
#include "door/platform/file_system.h"
#include "game/records/data_files.h"
#include "game/league/league_files.h"
#include "game/league/league_run.h"
#include "game/league/league_run_support.h"
#include "game/records/setup_file.h"
#include "game/text.h"

namespace game::league {

// Seconds count from the Unix epoch, so 0 gives "1970-01-01 00:00:00 UTC". gmtime_r fills the
// local parts instead of a buffer shared by the whole process.
std::string UtcText(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

std::optional<LeagueBoard> OpenLeagueBoard(door::FileSystem& files,
                                           const std::filesystem::path& play_folder,
                                           std::string* error) {
  LeagueBoard board;
  board.files = &files;
  board.play_folder = play_folder;
  const std::filesystem::path league_file = FindLeagueFile(files, play_folder);
  if (league_file.empty()) {
    *error = "no league file: " + (play_folder / kLeagueFileName).string() + " is missing";
    return std::nullopt;
  }
  std::optional<LeagueConfig> config = ReadLeagueConfig(files, league_file, error);
  if (!config) return std::nullopt;
  board.config = std::move(*config);
  try {
    const GameSetup setup = ReadGameSetup(files, play_folder / "SETUP.DAT");
    const auto data_file = [&](std::string_view name) {
      return FindIgnoringCase(files, JoinDataPath(play_folder, setup.DataPath, name));
    };
    board.players = data_file("PLAYERS.DAT");
    board.queens = data_file("QUENSLST.DAT");
    board.state_file = data_file("LEAGUE.DAT");
  } catch (const door::RuntimeFailure& failure) {
    *error = "cannot read " + (play_folder / "SETUP.DAT").string() + ": " +
             std::string(door::ErrorText(failure.Code()));
    return std::nullopt;
  }
  board.spool = board.config.packets_folder;
  return board;
}

std::optional<LeagueState> LoadLeagueState(const LeagueBoard& board, int64_t now,
                                           std::string* error) {
  std::string bytes;
  const int failed = ReadLeagueFile(*board.files, board.state_file, kMostStateBytes, &bytes, error);
  if (failed == ENOENT) {
    LeagueState fresh;
    fresh.league = board.config.league;
    fresh.address = board.config.address;
    fresh.next_sequence = static_cast<uint64_t>(std::max<int64_t>(now, 1));
    fresh.links.renew = true;  // its first send begins a series the peers know for new
    return fresh;
  }
  if (failed != 0) return std::nullopt;
  std::optional<LeagueState> state = ReadState(bytes, error);
  if (!state) {
    *error = board.state_file.string() + " " + *error;
    return std::nullopt;
  }
  if (state->league != board.config.league || state->address != board.config.address) {
    *error = board.state_file.string() + " belongs to the league " + state->league + " at " +
             FormatFtnAddress(state->address) + ", not to this league file's";
    return std::nullopt;
  }
  return state;
}

void RunLog::Say(const std::string& line) {
  out_ << line << "\n";
  std::string error;
  if (!AppendLeagueLog(*files_, path_, UtcText(now_) + " " + line + "\n", &error) &&
      !told_log_failed_) {
    out_ << error << "\n";  // once a run: the terminal has the rest
    told_log_failed_ = true;
  }
}

// The state is only ever replaced whole: written beside the old one, flushed, and renamed
// over it, then the folder flushed, so a crash at any point leaves the old state or the new.
// (Unlike a bulletin, it is never rewritten in place: a half-written state is not readable.)
bool SaveLeagueState(const LeagueBoard& board, const LeagueState& state, std::string* error) {
  const std::filesystem::path& path = board.state_file;
  std::filesystem::path temporary = path;
  temporary += ".new";
  const std::string bytes = StateBytes(state);
  door::FileSystem& files = *board.files;
  const auto fail = [&](const std::string& step, const door::FileStatus& status) {
    *error = "cannot " + step + " " + path.string() + ": " + std::strerror(status.system_error);
    files.Remove(temporary);
    return false;
  };
  // A new file of its own at the temporary name: whatever was left there (a link, a pipe, a
  // crashed run's file) is removed, never written through.
  files.Remove(temporary);
  const door::OpenOptions options = door::OpenOptions::NewFile();
  std::unique_ptr<door::OpenFile> file;
  if (const door::FileStatus opened = files.Open(temporary, options, &file); opened.Failed()) {
    return fail("write", opened);
  }
  if (door::FileStatus wrote = file->WriteAt(0, bytes); wrote.Failed()) return fail("write", wrote);
  if (door::FileStatus synced = file->Sync(); synced.Failed()) return fail("write", synced);
  if (door::FileStatus closed = file->Close(); closed.Failed()) return fail("write", closed);
  if (const door::FileStatus renamed = files.Rename(temporary, path); renamed.Failed()) {
    return fail("replace", renamed);
  }
  files.SyncFolder(path.has_parent_path() ? path.parent_path() : ".");  // done as far as it can be
  return true;
}

namespace {

std::string FileAddress(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + "-" + std::to_string(address.net) + "-" +
                     std::to_string(address.node);
  if (address.point != 0) {
    text += '-';
    text += std::to_string(address.point);
  }
  return text;
}

}  // namespace

// LEAGUE_from_to_sequence.vrl: unique for every packet the league ever makes, so packets to
// several boards wait side by side and two boards' packets never meet under one name.
std::string PacketFileName(const std::string& league, const FtnAddress& from, const FtnAddress& to,
                           uint64_t sequence) {
  // League ABC, from 21:1/100 to 21:1/1 with sequence 7, gives "ABC_21-1-100_21-1-1_7.vrl".
  return league + "_" + FileAddress(from) + "_" + FileAddress(to) + "_" + std::to_string(sequence) +
         ".vrl";
}

// Tests the outer shape only, ignoring letter case; the addresses and sequence are not parsed. The
// 5 counts "_" and ".VRL", so something must stand between them: "ABC_.vrl" is refused. Including
// the underscore in the prefix keeps league AB from claiming the packets of ABC.
bool IsLeaguePacketName(const std::string& league, const std::string& name) {
  const std::string upper = UpperCase(name);
  return upper.size() > league.size() + 5 && upper.starts_with(UpperCase(league) + "_") &&
         upper.ends_with(".VRL");
}

}  // namespace game::league
