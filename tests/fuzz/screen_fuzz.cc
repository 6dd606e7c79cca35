// Any byte stream through the ANSI parser and into the local screen grid, cut into writes at
// the input's 0xFF bytes; a write that starts with 0x00 switches between the text window and
// the whole screen first, as the status line does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/screen/ansi_parser.h"
#include "door/screen/screen_grid.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> pieces =
      vr_fuzz::Pieces(std::string_view(reinterpret_cast<const char*>(data), size));
  door::AnsiParser parser;
  door::ScreenGrid grid;
  std::vector<door::AnsiAction> actions;
  bool whole_screen = false;
  for (std::string_view piece : pieces) {
    if (!piece.empty() && piece[0] == '\0') {
      whole_screen = !whole_screen;
      grid.SetWindow(1, whole_screen ? door::kScreenRows : door::kTextWindowRows);
    }
    actions.clear();
    parser.Feed(piece, actions);
    for (const door::AnsiAction& action : actions) {
      VR_FUZZ_CHECK(action.params.size() <= static_cast<size_t>(door::AnsiParser::kMaxParams));
      for (int value : action.params) {
        VR_FUZZ_CHECK(value >= 0 && value <= door::AnsiParser::kMaxParamValue);
      }
    }
    grid.Write(piece);
    VR_FUZZ_CHECK(grid.CursorRow() >= grid.WindowTop() && grid.CursorRow() <= grid.WindowBottom());
    VR_FUZZ_CHECK(grid.CursorColumn() >= 1 && grid.CursorColumn() <= door::kScreenColumns);
    VR_FUZZ_CHECK(grid.WindowTop() >= 1 && grid.WindowBottom() <= door::kScreenRows);
  }
  return 0;
}
