// The reading room: a door built the way door authors build them. A menu of boxes driven by
// the arrow keys (or a hot key), a bulletin shown page by page from BULLETIN.ANS or
// BULLETIN.ASC, and a short message editor whose messages go to MESSAGES.TXT; it uses every
// row of the caller's screen and writes what callers do to ROOM.LOG.
#include <door/editors.h>
#include <door/face.h>
#include <door/kit.h>
#include <door/shared_files.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kMessagesLock = 401, kMessagesRead = 402, kMessagesWrite = 403;

struct Item {
  char key;
  const char* text;
};
constexpr Item kItems[] = {{'B', "Read the bulletin"}, {'M', "Leave a message"}, {'G', "Goodbye"}};
constexpr int kItemCount = 3;

void DrawMenu(door::Face& door, int chosen) {
  const int rows = door.ScreenSizeInUse().rows;
  for (int n = 0; n < kItemCount; ++n) {
    const door::Style style = n == chosen ? door::Style{.foreground = 0, .background = 3}
                                          : door::Style{.foreground = 11, .background = 1};
    std::string line = std::string(" |15") + kItems[n].key + "|" + (n == chosen ? "00" : "11") +
                       "  " + kItems[n].text;
    line += std::string(24 - std::string(kItems[n].text).size(), ' ');
    door.Print(line, style, {.row = 6 + n, .column = 26}, {.pipe_codes = true});
  }
  door.Print("|08Arrows and Enter, or a letter.  Your screen: " + std::to_string(rows) + " x " +
                 std::to_string(door.ScreenSizeInUse().columns),
             {}, {.row = rows, .column = 2}, {.pipe_codes = true});
}

// The menu's choice: Up and Down move the bar, Enter takes it, a letter takes its item.
int Choose(door::Face& door) {
  door.ClearScreen();
  door.DrawBox({4, 24, 10, 56}, door::BoxLines::kDouble, {.foreground = 14, .background = 1},
               "The Reading Room");
  int chosen = 0;
  for (;;) {
    DrawMenu(door, chosen);
    const door::KeyRead read = door.ReadKey(std::chrono::minutes(5));
    if (read.end != door::KeyEnd::kKey) return kItemCount - 1;
    switch (read.key.name) {
      case door::KeyName::kUp: chosen = (chosen + kItemCount - 1) % kItemCount; break;
      case door::KeyName::kDown: chosen = (chosen + 1) % kItemCount; break;
      case door::KeyName::kEnter: return chosen;
      case door::KeyName::kEsc: return kItemCount - 1;
      default:
        for (int n = 0; n < kItemCount; ++n) {
          if ((read.key.character & ~0x20) == kItems[n].key) return n;
        }
    }
  }
}

void Bulletin(door::Face& door) {
  door.ClearScreen();
  if (door.ShowFile("BULLETIN") == door::DisplayEnd::kNotFound) {
    door.Print("|12There is no bulletin today.", {}, {}, {.new_line = true, .pipe_codes = true});
  }
  door.LogActivity("read the bulletin");
  door.PressEnter();
}

void Message(door::Face& door) {
  door.ClearScreen();
  const int rows = door.ScreenSizeInUse().rows;
  door.Print("|14Your message|07 (|15Ctrl-Z|07 saves, |15Esc|07 throws it away):", {},
             {.row = 1, .column = 1}, {.pipe_codes = true});
  const door::MessageResult message =
      door::EditMessage(door, {.max_lines = 10, .width = 70, .top = 3, .rows = std::min(10, rows - 4),
                               .style = {.foreground = 15}});
  if (message.end != door::KeyEnd::kKey) return;
  if (!message.saved) {
    door.Print("Thrown away.", {}, {.row = rows - 1, .column = 1});
  } else {
    door::FileLock lock(door.Files(), "MESSAGES.LCK", door::LockMode::kExclusive, kMessagesLock);
    std::string all = door::ReadWholeFileIfPresent(door.Files(), "MESSAGES.TXT", 1 << 20,
                                                   kMessagesRead).value_or("");
    all += "From " + door.Call().UserName + ":\n";
    for (const std::string& line : message.lines) all += "  " + line + "\n";
    door::ReplaceFileContents(door.Files(), "MESSAGES.TXT", all, kMessagesWrite);
    door.LogActivity("left a message of " + std::to_string(message.lines.size()) + " lines");
    door.Print("Saved. Thank you!", {.foreground = 10}, {.row = rows - 1, .column = 1});
  }
  door.PressEnter();
}

void Room(door::Face& door) {
  door.DetectAnsi();
  door.DetectScreenSize();
  door.SetScreenSize({});  // every row and column the caller has
  door.SetActivityLog("ROOM.LOG");
  door.LogActivity("came in");
  for (;;) {
    switch (Choose(door)) {
      case 0: Bulletin(door); break;
      case 1: Message(door); break;
      default: door.LogActivity("left"); return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return door::RunDoor({.name = "The Reading Room", .version = "1.0", .command = "room",
                        .description = "A bulletin, a message box and a menu of arrows.\n"},
                       argc, argv, Room);
}
