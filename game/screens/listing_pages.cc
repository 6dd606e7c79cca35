/*
 * Draws the head of a listing and then its entries page by page, leaving each entry's drawing to
 * the caller's callback. WriteListingHead clears the screen, so it has to come before
 * ShowListingPages, which does not redraw the head.
 */
#include "game/screens/listing_pages.h"

#include <string>

#include "door/face.h"
#include "game/text.h"

namespace game {
namespace {

void WriteLine(door::Face& door, std::string_view text, int foreground, int row, int column) {
  door.Print(text, {.foreground = foreground, .background = 0}, {.row = row, .column = column},
             {.new_line = true});
}

}  // namespace

void WriteListingHead(door::Face& door, const ListingHead& head) {
  door.ClearScreen(0);
  WriteLine(door, head.title, 13, 1, head.title_column);
  if (!head.subtitle.empty()) WriteLine(door, head.subtitle, 11, 2, head.subtitle_column);
  for (const ListingColumn& column : head.columns) {
    WriteLine(door, column.name, 14, 3, column.column);
  }
}

bool ShowListingPages(door::Face& door, int64_t count, ListingRows rows,
                      const std::function<void(int64_t entry, int row)>& write_entry) {
  const int last_row = rows.first_row + rows.per_page - 1;
  int row = rows.first_row;
  bool several_pages = false;
  for (int64_t entry = 0; entry < count; ++entry) {
    // Tested before an entry is written, so the question comes only when one is waiting: with
    // first_row 4 and per_page 15, fifteen entries end without it and the sixteenth brings it.
    if (row > last_row) {
      if (UpperCase(door.PressEnterOrExit().text) == "E") return false;
      row = rows.first_row;
      several_pages = true;
    }
    write_entry(entry, row);
    ++row;
  }
  if (several_pages) {
    const std::string blank_row(static_cast<size_t>(rows.width), ' ');
    for (; row <= last_row; ++row) {
      door.Print(blank_row, {.foreground = 13}, {.row = row, .column = rows.first_column},
                 {.new_line = true});
    }
  }
  door.PressEnter();
  return true;
}

}  // namespace game
