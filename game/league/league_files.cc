#include "game/league/league_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "door/platform/file_system.h"
#include "game/league/league_run.h"
#include "game/league/league_run_support.h"
#include "game/league/league_text.h"

namespace game::league {
namespace {

std::string SystemText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

std::filesystem::path NormalPath(door::FileSystem& files, const std::filesystem::path& path) {
  return files.Absolute(path).lexically_normal();
}

int ReadLeagueFile(door::FileSystem& files, const std::filesystem::path& path, size_t limit,
                   std::string* bytes, std::string* error) {
  const door::WholeFile whole = files.ReadWholeFile(path, limit);  // plain files only
  const std::string shown = LeagueText(path.string());
  if (whole.status.Failed()) {
    const int number = whole.status.system_error;
    if (number == ENOENT) {
      *error = shown + " is missing";
      return ENOENT;
    }
    // A path that is not a plain file has no system error: the status says what it is.
    *error = number != 0 ? "cannot read " + shown + ": " + SystemText(number)
                         : LeagueText(whole.status.detail);
    return number != 0 ? number : EINVAL;
  }
  if (whole.cut_short) {
    *error = shown + " is larger than " + std::to_string(limit) + " bytes, more than any of its kind";
    return EFBIG;
  }
  *bytes = std::move(whole.bytes);
  return 0;
}

bool AppendLeagueLog(door::FileSystem& files, const std::filesystem::path& log,
                     const std::string& line, std::string* error) {
  door::FileStamp stamp;
  if (!files.Stamp(log, &stamp).Failed() && stamp.kind == door::PathKind::kFile &&
      stamp.size > kMostLogBytes) {
    std::filesystem::path old = log;
    old += ".old";
    files.Rename(log, old);  // a log that cannot be moved aside grows on
  }
  const door::FileStatus appended = files.Append(log, line);
  if (!appended.Failed()) return true;
  *error = "cannot write the log " + LeagueText(log.string()) + ": " +
           (appended.system_error != 0 ? SystemText(appended.system_error)
                                       : LeagueText(appended.detail));
  return false;
}

size_t PruneBadFolder(const LeagueBoard& board) {
  door::FileSystem& files = *board.files;
  std::vector<std::string> names;
  if (files.List(board.config.bad_folder, &names).Failed()) return 0;
  const int64_t oldest =
      files.StampClockSeconds() - static_cast<int64_t>(board.config.keep_bad_days) * 86'400;
  size_t removed = 0;
  for (const std::string& name : names) {
    const std::filesystem::path path = board.config.bad_folder / name;
    if (files.KindOf(path, /*follow_links=*/false) == door::PathKind::kFolder) continue;
    door::FileStamp stamp;
    // A link is judged by its target's age where it has one; one that leads nowhere goes too.
    const bool dated = !files.Stamp(path, &stamp).Failed();
    // A mailer keeps the sender's time on a file: the time it was moved here counts too.
    if (dated && std::max(stamp.modified_seconds, stamp.changed_seconds) >= oldest) continue;
    if (!files.Remove(path).Failed()) ++removed;
  }
  return removed;
}

bool IsOwnPacketFile(const LeagueBoard& board, const std::filesystem::path& file) {
  const std::filesystem::path path = NormalPath(*board.files, file);
  if (path.parent_path() != NormalPath(*board.files, board.spool)) return false;
  // LEAGUE_from_to_sequence.vrl with this board as the sender.
  const std::string& league = board.config.league;
  const std::string sample = PacketFileName(league, board.config.address, board.config.address, 0);
  const std::string prefix = sample.substr(0, sample.find('_', league.size() + 1) + 1);
  const std::string name = path.filename().string();
  if (!name.starts_with(prefix) || !name.ends_with(".vrl")) return false;
  return board.files->KindOf(path, /*follow_links=*/false) == door::PathKind::kFile;
}

}  // namespace game::league
