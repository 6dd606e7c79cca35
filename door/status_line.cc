// The sysop's status line and key help on rows 24 and 25 of the local screen. Both are drawn
// straight into the grid's cells: they belong to the sysop and never reach the caller.
#include <algorithm>
#include <cstdio>
#include <string>

#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/sysop_console.h"
#include "door/sysop_screen.h"

namespace door {
namespace {

constexpr uint8_t kBarAttribute = 0x70;      // black on grey
constexpr uint8_t kNodeAttribute = 0x4E;     // yellow on red
constexpr uint8_t kBlinkBarAttribute = 0xF0; // blinking black on grey
constexpr int kStatusRow = 24;
constexpr int kSecondStatusRow = 25;

// Writes text into the grid from a column on; whatever passes column 80 is cut off.
void PutText(ScreenGrid& grid, int row, int column, std::string_view text, uint8_t attribute) {
  for (char character : text) {
    if (column > kScreenColumns) return;
    if (column >= 1) grid.Put(row, column, Cell{static_cast<uint8_t>(character), attribute});
    ++column;
  }
}

void BlankStatusRows(ScreenGrid& grid) {
  for (int row = kStatusRow; row <= kSecondStatusRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      grid.Put(row, column, Cell{' ', kBarAttribute});
    }
  }
}

// The node number in yellow on red, two places wide at least; returns the next column.
int PutNodeNumber(ScreenGrid& grid, int node) {
  std::string text = std::to_string(node);
  if (node < 10) text += ' ';
  PutText(grid, kStatusRow, 1, text, kNodeAttribute);
  return 1 + static_cast<int>(text.size());
}

// A minute count in three places right-aligned at column 71, or from column 70 when it needs four.
void PutMinutes(ScreenGrid& grid, int row, int32_t minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", static_cast<int>(minutes));
  PutText(grid, row, minutes > 999 ? 70 : 71, text, kBarAttribute);
}

// The number of calls, its format chosen by size: "##,###", "#,###", "###", "##", " # ".
std::string TimesOnText(int times_on) {
  if (times_on >= 1000) {
    std::string digits = std::to_string(times_on);
    digits.insert(digits.size() - 3, ",");
    return digits;
  }
  if (times_on >= 10) return std::to_string(times_on);
  return " " + std::to_string(times_on) + " ";
}

// Where the title starts: centred in 79 columns, or two blank columns after the name when the
// name already reaches that far, so the title never covers the name.
int TitleColumn(int column_after_name, size_t title_length) {
  const int centred_twice = 79 - static_cast<int>(title_length);
  int column = centred_twice >= 0 ? centred_twice / 2 : (centred_twice - 1) / 2;
  if (column_after_name > column) column = column_after_name + 2;
  return std::max(column, 1);
}

char YesNo(bool flag) { return flag ? 'Y' : 'N'; }

}  // namespace

void SysopConsole::DrawStatusLine() {
  time_.UpdateTimeFields();
  if (!call_.LocalDisplay) return;
  help_shown_ = false;
  ScreenGrid& grid = screen_;
  grid.SetCursorVisible(false);
  BlankStatusRows(grid);

  // Row 24: who is on, the title, minutes online, the next-call flag and the logon time.
  int column = PutNodeNumber(grid, call_.NodeNumber);
  std::string name = "(" + call_.SpeedText;
  if (!call_.LocalMode && call_.ErrorCorrecting) name += 'E';
  name += ") " + call_.UserName;
  PutText(grid, kStatusRow, column, name, kBarAttribute);
  column += static_cast<int>(name.size());
  const std::string title = call_.ProductName + call_.ProductVersion;
  PutText(grid, kStatusRow, TitleColumn(column, title.size()), title, kBarAttribute);
  PutMinutes(grid, kStatusRow, call_.MinutesOnline);
  if (call_.BbsKind == kBbsPcboardSys || call_.BbsKind == kBbsUsersSys) {
    PutText(grid, kStatusRow, 74, call_.SysopNextFlag.substr(0, 1), kBlinkBarAttribute);
  }
  PutText(grid, kStatusRow, 75, call_.LogonTime, kBarAttribute);

  // Row 25: graphics, last call, security, counts, the help hint, minutes left and the time.
  const int row = kSecondStatusRow;
  PutText(grid, row, 1, call_.AnsiGraphics ? "G" : "A", kBarAttribute);
  PutText(grid, row, 3, "(" + call_.LastCallDate + ")  ", kBarAttribute);
  // The place between the parentheses is reserved and never set.
  PutText(grid, row, 15, "Sec(0)=" + std::to_string(call_.SecurityLevel), kBarAttribute);
  PutText(grid, row, 27,
          "Times On=" + TimesOnText(call_.TimesOn) + "  Up:Dn=" + std::to_string(call_.Uploads) +
              ":" + std::to_string(call_.Downloads),
          kBarAttribute);
  PutText(grid, row, 60, "HOME=Help", kBarAttribute);
  PutMinutes(grid, row, call_.MinutesLeft);
  PutText(grid, row, 75, HourMinuteText(platform_.clock.Now()), kBarAttribute);

  output_.RestoreTextWindow();
  output_.PresentLocal();
}

void SysopConsole::ToggleSysopHelp() {
  if (help_shown_) {
    help_shown_ = false;
    if (call_.LocalDisplay) DrawStatusLine();
    return;
  }
  help_shown_ = true;
  if (!call_.LocalDisplay) return;
  ScreenGrid& grid = screen_;
  grid.SetCursorVisible(false);
  BlankStatusRows(grid);
  const int column = PutNodeNumber(grid, call_.NodeNumber);
  // Codes 24-27 are the arrow glyphs of the PC character set.
  const std::string legend =
      call_.BbsKind == kBbsPcboardSys || call_.BbsKind == kBbsUsersSys
          ? "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
            "\x1b = Level-"
          : " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
            "\x1b = Subtract Level ";
  PutText(grid, kStatusRow, column, legend, kBarAttribute);
  std::string keys =
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";
  keys[12 - 1] = YesNo(call_.PrinterOn);
  keys[24 - 1] = YesNo(call_.PageBell);
  keys[47 - 1] = YesNo(call_.CallerAlarm);
  PutText(grid, kSecondStatusRow, 1, keys, kBarAttribute);
  output_.RestoreTextWindow();
  output_.PresentLocal();
}

}  // namespace door
