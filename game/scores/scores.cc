#include <algorithm>
#include <limits>
#include <string>

#include "door/ascii_text.h"
#include "door/failure.h"
#include "door/platform/file_system.h"
#include "game/scores/bulletins.h"
#include "game/game_locations.h"
#include "game/records/players_file.h"
#include "game/records/record_file.h"
#include "game/scores/high_scores.h"
#include "game/screens/notice.h"
#include "game/screens/listing_pages.h"
#include "game/text.h"

// The high-score ranking: built from the players file in one pass over it, and kept until the
// file changes, so the quit path's bulletins after a listing read nothing again.
namespace game {
namespace {

// The places whose lines are made with the ranking: the listing's first page and every rank
// of the bulletins.
constexpr size_t kFirstLines = 18;
static_assert(kFirstLines >= kBulletinRanks);
// A file changed within this long of being read may change again without its times showing
// it (they are kept in coarse steps), so such a ranking is built afresh next time.
constexpr int64_t kSettledSeconds = 2;

// The stamp of the file as it is now; reusable only when its last change is settled.
door::FileStamp StampOf(door::FileSystem& files, const std::filesystem::path& path,
                        bool& settled) {
  settled = false;
  door::FileStamp stamp;
  if (files.Stamp(path, &stamp).Failed()) return door::FileStamp{};
  const int64_t latest = std::max(stamp.modified_seconds, stamp.changed_seconds);
  settled = files.StampClockSeconds() - latest >= kSettledSeconds;
  return stamp;
}

}  // namespace

// A record stored before names were read as text (or written by another program) may hold
// control bytes in any field: they are shown as text, never sent to another caller's terminal
// as a command.
std::string ScoreLineText(const PlayerRecord& record) {
  std::string line;
  line.reserve(74);
  line.append(record.Name.View()).append("  ").append(record.Level.View()).append("  ");
  line.append(record.Gold.View()).append("   ").append(record.Experience.View()).append("   ");
  line.append(record.LastPlayed.View());
  return door::VisibleText(line);
}

bool HighScores::Build(EmptyRanking empty) {
  const PlayersFile players = records_.Players();
  {
    // The whole ranking is read under one shared lock: the keys and the first lines are the
    // same records, whatever other nodes write.
    RecordFile file(door_.Files(), players.Path(), kPlayerRecordSize, location::kPlayersReadAll,
                    OwnLock(records_.LockHeld(), door::LockMode::kShared));
    bool settled = false;
    const door::FileStamp stamp = StampOf(door_.Files(), players.Path(), settled);
    if (!(table_.reusable && stamp == table_.stamp)) {
      table_ = ScoreTable{};
      const int64_t count = file.Count();
      if (count > std::numeric_limits<uint32_t>::max()) {
        throw door::RuntimeFailure(door::kErrOutOfMemory, location::kPlayersReadAll);
      }
      table_.keys.reserve(static_cast<size_t>(count));
      uint32_t number = 0;
      file.FindFirst<PlayerRecord>(
          [&](const PlayerRecord& record) {
            ++number;
            if (!SameText(record.QueenFlag.View(), "Y")) {
              table_.keys.push_back(
                  ScoreKey{static_cast<int32_t>(NumberValue(record.Gold.View())), number});
            }
            return false;  // every record is looked at
          },
          static_cast<PlayerRecord*>(nullptr));
      SortScoreTable(table_.keys);
      const size_t first = std::min(kFirstLines, table_.keys.size());
      for (size_t place = 0; place < first; ++place) {
        table_.first_lines.push_back(
            ScoreLineText(file.ReadRecord<PlayerRecord>(table_.keys[place].record)));
      }
      table_.stamp = stamp;
      table_.reusable = settled;
    }
  }
  const bool found = !table_.empty();
  if (!found && empty == EmptyRanking::kTold) {
    ShowForAWhile(door_, {{"No player scores have been recorded.", 13, 0, 22, 23}}, 3);
  }
  return found;
}

std::string HighScores::LineAt(size_t place) {
  if (place < table_.first_lines.size()) return table_.first_lines[place];
  if (place >= table_.keys.size()) return {};
  // A later page: its records are read as it is shown. One that is gone (the sysop emptied
  // the file meanwhile) shows blank.
  const PlayersFile players = records_.Players();
  RecordFile file(door_.Files(), players.Path(), kPlayerRecordSize, location::kPlayersReadAll,
                  OwnLock(records_.LockHeld(), door::LockMode::kShared));
  const uint32_t record = table_.keys[place].record;
  if (record > file.Count()) return std::string(74, ' ');
  return ScoreLineText(file.ReadRecord<PlayerRecord>(record));
}

void HighScores::Show() {
  static constexpr ListingColumn kColumns[] = {
      {"Name", 3}, {"Level", 35}, {"Gold", 47}, {"Exp.", 57}, {"Last Played", 67}};
  WriteListingHead(door_, {.title = "H i g h   S c o r e s", .title_column = 29,
                           .columns = kColumns});
  ShowListingPages(door_, static_cast<int64_t>(table_.size()), ListingRows{4, 18},
                   [this](int64_t entry, int row) {
                     door_.Print(LineAt(static_cast<size_t>(entry)),
                                 {.foreground = 13, .background = 0}, {.row = row, .column = 3},
                                 {.new_line = true});
                   });
}

}  // namespace game
