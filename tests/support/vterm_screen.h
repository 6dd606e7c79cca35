#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "door/screen/screen_grid.h"

struct VTerm;
struct VTermScreen;

namespace door::test {

// An independent terminal emulator (libvterm) for tests: it is fed the byte stream a caller or
// the sysop's terminal would receive and shows what such a terminal would display, so a test
// can compare it with the kit's own local screen.
//
// The stream is CP437 text with ANSI sequences (translated to Unicode on the way in, control
// bytes kept), or UTF-8 when asked. Cells come back as a CP437 character and a PC attribute:
// SGR 30-37 / 40-47 give PC colours 0,4,2,6,1,5,3,7; bold (or a bright colour) adds 8 to the
// foreground; blink sets bit 7; the terminal's default colours read as grey on black.
class VtermScreen {
 public:
  enum class Encoding { kCp437, kUtf8 };

  explicit VtermScreen(int rows = kScreenRows, int columns = kScreenColumns,
                       Encoding encoding = Encoding::kCp437);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);

  // Positions are 1-based. A character with no CP437 form reads as '?'.
  Cell At(int row, int column) const;
  std::string RowText(int row) const;  // the row's characters as CP437 bytes
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursor_visible_; }
  int Rows() const { return rows_; }

  // What the terminal answers (a cursor-position report to ESC [6n, say): collected here
  // until taken, or handed to a callback instead when one is set.
  std::string TakeReplies();
  void SetReplyCallback(std::function<void(std::string_view)> callback) {
    reply_callback_ = std::move(callback);
  }

 private:
  static void OnOutput(const char* bytes, size_t length, void* user);
  static int OnTermProp(int prop, void* value, void* user);

  int rows_;
  int columns_;
  Encoding encoding_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  std::string replies_;
  std::function<void(std::string_view)> reply_callback_;
};

}  // namespace door::test
