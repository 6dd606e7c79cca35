#include <optional>
#include <string>

#include "door/ascii_text.h"
#include "door/file_failure.h"
#include "door/failure.h"
#include "game/scores/bulletin_copy.h"
#include "game/scores/bulletins.h"
#include "game/game_locations.h"
#include "game/scores/high_scores.h"
#include "game/text.h"

// The score bulletins for the BBS to show: written whole under DataPath on every quit and
// copied where the setup file says.
namespace game {
namespace {

struct BulletinKind {
  std::string_view file_name;
  std::string GameSetup::*copy_destination;
  std::string_view message;   // on the local screen only
  int message_row;            // with a failed copy's message below it
  int write_location;
  int copy_location;
};

// The messages go on rows under the farewell that follows on the screen the quit path cleared
// (rows 2 and 4), so the sysop can still read what became of the copies when the call ends.
const BulletinKind kAnsi{"HIGH15.ANS", &GameSetup::AnsiBulletinCopy,
                         "Creating and copying ANSI bulletin...", 6, location::kAnsiBulletinWrite,
                         location::kAnsiBulletinCopy};
const BulletinKind kAscii{"HIGH15.ASC", &GameSetup::AsciiBulletinCopy,
                          "Creating and copying ASCII bulletin...", 8,
                          location::kAsciiBulletinWrite, location::kAsciiBulletinCopy};

constexpr uint8_t kLocalGrey = 0x07;

}  // namespace

void HighScores::PutBulletin(bool ansi, const std::optional<std::string>& queen_line) {
  const BulletinKind& kind = ansi ? kAnsi : kAscii;
  const std::string& copy_destination = records_.Setup().*kind.copy_destination;
  const ScoreLines& lines = table_.first_lines;  // every rank the bulletins show
  const std::string bytes =
      ansi ? AnsiBulletinBytes(queen_line, lines) : AsciiBulletinBytes(queen_line, lines);
  const std::filesystem::path path = records_.DataFile(kind.file_name);
  door::ReplaceFileContents(door_.Files(), path, bytes, kind.write_location);

  if (TrimBlanks(copy_destination).empty()) return;
  door_.LocalWrite(kind.message_row, 1, kind.message, kLocalGrey);
  const std::filesystem::path target =
      BulletinCopyPath(door_.Files(), copy_destination, records_.PlayFolder(), path);
  if (int error = CopyBulletin(door_.Files(), path, target); error != 0) {
    // The bulletin itself is written; a copy that fails is told to the sysop and logged at
    // the end of the call, and the caller leaves as usual.
    const int code = door::ErrorCodeFromErrno(error);
    std::string message = "Could not copy " + std::string(kind.file_name) + " to " +
                          std::string(TrimBlanks(copy_destination)) + ": " +
                          std::string(door::ErrorText(code));
    message.resize(std::min<size_t>(message.size(), 80));
    door_.LocalWrite(kind.message_row + 1, 1, message, kLocalGrey);
    door_.SetPendingError(code, kind.copy_location);
  }
}

}  // namespace game
