#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace door {
class Face;
}

namespace game {

// The rows a paged listing (the queens list, the high scores) writes its entries on.
struct ListingRows {
  int first_row;   // the first row of every page
  int per_page;    // entries on a full page; the last row is first_row + per_page - 1
  int first_column = 3;  // where an entry starts, and how wide the widest is
  int width = 74;
};

// A column of a listing and where its name stands on the head's row.
struct ListingColumn {
  std::string_view name;
  int column;
};
// The head of a listing on a cleared screen: the title on row 1 in light magenta, a line
// under it on row 2 in light cyan when there is one (the league's name), the columns' names on
// row 3 in yellow; the high scores and the league's standings share it.
struct ListingHead {
  std::string_view title;
  int title_column;
  std::span<const ListingColumn> columns;
  std::string_view subtitle = {};
  int subtitle_column = 1;
};
void WriteListingHead(door::Face& door, const ListingHead& head);

// Shows entries 0 .. count - 1 page by page: each page starts again at the first row and
// overwrites the previous one. After a full page, when entries remain, the caller is asked
// PressEnterOrExit, and "E" (either case) leaves at once. After the last entry a listing of
// more than one page blanks the rows below it (`width` blanks from `first_column`, light
// magenta on black) down to the last row, so nothing of the previous page stays; then PressEnter.
// Returns false when the caller left with "E".
bool ShowListingPages(door::Face& door, int64_t count, ListingRows rows,
                      const std::function<void(int64_t entry, int row)>& write_entry);

}  // namespace game
