#pragma once

#include <cstdint>
#include <functional>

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

// Shows entries 0 .. count - 1 page by page: each page starts again at the first row and
// overwrites the previous one. After a full page, when entries remain, the caller is asked
// PressEnterOrExit, and "E" (either case) leaves at once. After the last entry a listing of
// more than one page blanks the rows below it (`width` blanks from `first_column`, light
// magenta on black) down to the last row, so nothing of the previous page stays; then PressEnter.
// Returns false when the caller left with "E".
bool ShowListingPages(door::Face& door, int64_t count, ListingRows rows,
                      const std::function<void(int64_t entry, int row)>& write_entry);

}  // namespace game
