#pragma once

// The door author's menus and editors, built on the face alone (ReadKey, Print): a hot-key
// choice, a one-line field editor and a multi-line message editor. Each works for a caller
// without ANSI too, in the plain form a line terminal allows.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "door/face.h"

namespace door {

// --- A hot-key choice: one key of a set, no Enter needed.
struct HotKeyRequest {
  std::string_view keys;      // the keys that answer ("YNQ"); letters in either case
  char default_key = 0;       // what Enter, and the time-out, choose (0: none)
  std::chrono::milliseconds time_out{0};  // 0: none
  std::string_view prompt;    // shown first, with colour codes
  Style prompt_style;
  Place place;
  bool echo = true;           // the chosen key is shown after the prompt, and the line ends
};
struct HotKeyResult {
  KeyEnd end = KeyEnd::kKey;  // kTimedOut only when there is no default
  char key = 0;               // the chosen key as `keys` holds it
};
HotKeyResult ChooseKey(Face& face, const HotKeyRequest& request);

// --- A field editor: one line, edited in place with the arrows, Home, End, Delete, Insert.
enum class FieldFilter { kAny, kDigits, kLetters, kSet };
struct FieldRequest {
  int length = 20;                  // the field's width and its longest text
  std::string_view start_text;      // edited from its end
  FieldFilter filter = FieldFilter::kAny;
  std::string_view allowed;         // kSet: the characters that may be typed
  Style style{.foreground = 15, .background = 1};
  Place place;                      // 0: the cursor's
  std::chrono::milliseconds time_out{0};
};
struct FieldResult {
  KeyEnd end = KeyEnd::kKey;  // kKey: Enter or Esc ended it
  bool cancelled = false;     // Esc: `text` is the start text
  std::string text;
};
FieldResult EditField(Face& face, const FieldRequest& request);

// --- A message editor: lines with word wrap and the arrows, Ctrl-Z to save, Esc to abort.
struct MessageRequest {
  int max_lines = 50;
  int width = 78;                     // a line's longest text; longer ones wrap at a blank
  int top = 2;                        // the first screen row of the text
  int rows = 20;                      // the rows it shows; it scrolls within them
  std::vector<std::string> start;     // the text to edit
  Style style;
};
struct MessageResult {
  KeyEnd end = KeyEnd::kKey;  // kKey: saved or aborted
  bool saved = false;
  std::vector<std::string> lines;
};
MessageResult EditMessage(Face& face, const MessageRequest& request);

}  // namespace door
