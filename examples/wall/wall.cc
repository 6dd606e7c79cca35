// The one-liner wall: every caller reads the last lines callers left and may add one. Any
// number of nodes run it at once on one WALL.TXT: a change is made under WALL.LCK's exclusive
// lock and put in place whole, so no node ever reads half a change or loses another's line.
#include <door/face.h>
#include <door/kit.h>
#include <door/shared_files.h>

#include <string>
#include <vector>

namespace {

// The door's own location numbers, in its error log.
constexpr int kWallLock = 301, kWallRead = 302, kWallWrite = 303;
constexpr size_t kMostBytes = 1 << 20;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> ReadWall(door::Face& door) {
  door::FileLock lock(door.Files(), "WALL.LCK", door::LockMode::kShared, kWallLock);
  return LinesOf(
      door::ReadWholeFileIfPresent(door.Files(), "WALL.TXT", kMostBytes, kWallRead).value_or(""));
}

// Adds a line, keeping the last `keep`: read, changed and replaced under one lock.
void AddToWall(door::Face& door, const std::string& line, size_t keep) {
  door::FileLock lock(door.Files(), "WALL.LCK", door::LockMode::kExclusive, kWallLock);
  std::vector<std::string> lines = LinesOf(
      door::ReadWholeFileIfPresent(door.Files(), "WALL.TXT", kMostBytes, kWallRead).value_or(""));
  lines.push_back(line);
  std::string text;
  for (size_t i = lines.size() > keep ? lines.size() - keep : 0; i < lines.size(); ++i) {
    text += lines[i] + "\n";
  }
  door::ReplaceFileContents(door.Files(), "WALL.TXT", text, kWallWrite);
}

void ShowWall(door::Face& door, const std::string& title) {
  door.ClearScreen();
  door.Print(title, {.foreground = 14}, {.row = 1, .column = 1}, {.new_line = true, .centre = true});
  int row = 3;
  for (const std::string& line : ReadWall(door)) {
    door.Print(line, {.foreground = 11}, {.row = row++, .column = 3});
  }
}

void Wall(door::Face& door) {
  door.DetectAnsi();
  const std::string title = door.Setting("TITLE").value_or("The Wall");
  const size_t keep = std::stoul(door.Setting("LINES").value_or("15"));
  ShowWall(door, title);
  const door::InputResult add = door.Input({.max_length = 1, .time_out = std::chrono::seconds(60),
                                            .auto_enter = true,
                                            .prompt = "Write on the wall, " + door.Call().FirstName +
                                                      "? (Y/N) ",
                                            .place = {.row = 20, .column = 3}});
  if (add.end != door::InputEnd::kEntered) return;
  if (add.text == "Y" || add.text == "y") {
    const door::InputResult said = door.Input({.max_length = 60, .style = {.foreground = 15},
                                               .prompt = "> ", .place = {.row = 21, .column = 3}});
    if (said.end != door::InputEnd::kEntered) return;
    if (!said.text.empty()) AddToWall(door, door.Call().UserName + ": " + said.text, keep);
    ShowWall(door, title);
  }
  door.PressEnter();
}

}  // namespace

int main(int argc, char** argv) {
  return door::RunDoor({.name = "The Wall", .version = "1.0", .command = "wall",
                        .description = "A one-liner wall for BBS callers.\n",
                        .more_help = "Settings (CONFIG's NAME=VALUE lines): TITLE, LINES\n"},
                       argc, argv, Wall);
}
