/*
 * Runs a byte stream through libvterm and reads the resulting screen back as PC character cells.
 * Input passes from Feed, translated when it is CP437, into the emulator; libvterm calls the
 * static callbacks during that write, and they find their object through the user pointer. At then
 * turns a libvterm cell into a CP437 character and attribute byte on demand, so nothing here
 * caches the screen.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

#include "door/screen/cp437.h"

namespace door::test {
namespace {

// libvterm's indexed colours follow the SGR order; the PC's attribute bits run blue, green, red.
constexpr uint8_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC colour of a libvterm colour: indexed colours 0-15, or the default.
uint8_t PcColour(const VTermColor& colour, uint8_t default_colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return default_colour;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return default_colour;  // the kit never sends RGB
  const uint8_t index = colour.indexed.idx;
  if (index >= 16) return default_colour;
  // The low three bits pick the hue and bit 3 carries brightness over: index 9, bright red, has
  // hue 1, which maps to 4, and gives 4 | 8 = 12.
  return static_cast<uint8_t>(kPcColourOfAnsi[index & 7] | (index & 8));
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, Encoding encoding)
    : rows_(rows), columns_(columns), encoding_(encoding) {
  vterm_ = vterm_new(rows, columns);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);  // CP437 input is translated to UTF-8 before it goes in
  vterm_output_set_callback(vterm_, &VtermScreen::OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps the pointer, not a copy; the screens share this table and differ
  // only in the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return VtermScreen::OnTermProp(prop, value, user);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The reset comes after the callbacks are set, so the properties it announces reach this object
  // too.
  vterm_screen_reset(screen_, 1);
}

// Frees the screen as well, since it belongs to the VTerm.
VtermScreen::~VtermScreen() { vterm_free(vterm_); }

void VtermScreen::OnOutput(const char* bytes, size_t length, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  if (self->reply_callback_) {
    self->reply_callback_(std::string_view(bytes, length));
  } else {
    self->replies_.append(bytes, length);
  }
}

int VtermScreen::OnTermProp(int prop, void* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    static_cast<VtermScreen*>(user)->cursor_visible_ = static_cast<VTermValue*>(value)->boolean;
  }
  return 1;
}

void VtermScreen::Feed(std::string_view bytes) {
  const std::string utf8 =
      encoding_ == Encoding::kCp437 ? Cp437ToUtf8(bytes, /*keep_controls=*/true) : std::string(bytes);
  vterm_input_write(vterm_, utf8.data(), utf8.size());
}

Cell VtermScreen::At(int row, int column) const {
  VTermScreenCell cell{};
  // Callers count from 1 and libvterm from 0; a position off the screen gives a default Cell.
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) {
    return Cell{};
  }
  uint8_t character = ' ';
  if (cell.chars[0] != 0) character = UnicodeToCp437(cell.chars[0]).value_or('?');
  uint8_t foreground = PcColour(cell.fg, 7);
  uint8_t background = PcColour(cell.bg, 0);
  // Reverse swaps before bold adds its 8, so bold brightens the colour that ends up in front: bold
  // reversed red on black goes from 4 on 0 to 0 on 4, then 8 on 4, attribute 0x48.
  if (cell.attrs.reverse) std::swap(foreground, background);
  if (cell.attrs.bold) foreground |= 8;
  // Only three background bits fit, because bit 7 is the blink flag.
  uint8_t attribute = static_cast<uint8_t>((foreground & 0x0F) | ((background & 7) << 4));
  if (cell.attrs.blink) attribute |= 0x80;
  return Cell{character, attribute};
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  return text;
}

int VtermScreen::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtermScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

std::string VtermScreen::TakeReplies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

}  // namespace door::test
