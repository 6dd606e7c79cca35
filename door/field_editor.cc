// The field editor: the field is drawn in its colours at its place, and after each key the
// field is drawn again from the cursor's column on (the wire encoder sends only what
// changed in position and colour) with the cursor put where the next character goes.

#include <algorithm>
#include <cctype>

#include "door/editors.h"

namespace door {
namespace {

// Control bytes and DEL are refused before the filter is consulted, so neither kAny nor a listed
// set can let them in.
bool Allowed(const FieldRequest& request, uint8_t c) {
  if (c < 32 || c == 127) return false;
  switch (request.filter) {
    case FieldFilter::kAny: return true;
    case FieldFilter::kDigits: return std::isdigit(c) != 0;
    // Bytes from 128 up pass as letters here because isalpha in the plain C locale knows only the
    // ASCII ones.
    case FieldFilter::kLetters: return std::isalpha(c) != 0 || c == ' ' || c >= 128;
    case FieldFilter::kSet: return request.allowed.find(static_cast<char>(c)) != std::string_view::npos;
  }
  return false;
}

}  // namespace

FieldResult EditField(Face& face, const FieldRequest& request) {
  // At least one column, which also keeps a negative length from turning into a huge unsigned one.
  const size_t length = static_cast<size_t>(std::max(1, request.length));
  std::string text(request.start_text.substr(0, std::min(length, request.start_text.size())));
  if (!face.Call().AnsiGraphics) {
    // A line terminal edits only at the end: the kit's line input, filtered afterwards.
    if (!text.empty()) face.Print(text, request.style, request.place);
    const InputResult typed = face.Input({.max_length = static_cast<int>(length - text.size()),
                                          .time_out = std::chrono::ceil<std::chrono::seconds>(request.time_out),
                                          .style = request.style});
    if (typed.end != InputEnd::kEntered) return {KeyEnd::kTimedOut, false, text};
    for (const char c : typed.text) {
      if (Allowed(request, static_cast<uint8_t>(c))) text += c;
    }
    return {KeyEnd::kKey, false, text};
  }
  // A zero row or column stands for the cursor's own. It is settled once, before the first draw,
  // because drawing moves the cursor.
  const Place origin = request.place.row != 0 || request.place.column != 0
                           ? Place{request.place.row != 0 ? request.place.row : face.CursorPosition().row,
                                   request.place.column != 0 ? request.place.column
                                                             : face.CursorPosition().column}
                           : face.CursorPosition();
  size_t cursor = text.size();
  bool insert = true;
  // Pads the tail with blanks to the field's end, so a shortened text leaves nothing behind: with
  // length 5, "ABC" cut to "AC" and from 1, it prints "C" and three blanks. The empty print then
  // only places the cursor.
  const auto draw = [&](size_t from) {
    std::string shown = text.substr(std::min(from, text.size()));
    shown.resize(length - std::min(from, length), ' ');
    face.Print(shown, request.style, {origin.row, origin.column + static_cast<int>(from)});
    face.Print("", request.style, {origin.row, origin.column + static_cast<int>(cursor)});
  };
  draw(0);
  for (;;) {
    // Each key gets the full time-out again, so it limits a pause and not the whole edit.
    const KeyRead read = face.ReadKey(request.time_out);
    if (read.end != KeyEnd::kKey) return {read.end, false, text};
    const Key& key = read.key;
    // The cursor before the key: typing and Delete change nothing left of it. Backspace does, and
    // moves this back.
    size_t redraw = cursor;
    switch (key.name) {
      case KeyName::kEnter: return {KeyEnd::kKey, false, text};
      // Esc gives back the start text whole, even where the field had cut it.
      case KeyName::kEsc: return {KeyEnd::kKey, true, std::string(request.start_text)};
      case KeyName::kLeft: cursor = cursor > 0 ? cursor - 1 : 0; break;
      case KeyName::kRight: cursor = std::min(text.size(), cursor + 1); break;
      case KeyName::kHome: cursor = 0; break;
      case KeyName::kEnd: cursor = text.size(); break;
      case KeyName::kInsert: insert = !insert; break;
      case KeyName::kBackspace:
        if (cursor == 0) break;
        text.erase(--cursor, 1);
        redraw = cursor;
        break;
      case KeyName::kDelete:
        if (cursor < text.size()) text.erase(cursor, 1);
        break;
      case KeyName::kCharacter: {
        if (!Allowed(request, key.character)) break;
        const char c = static_cast<char>(key.character);
        // Overwriting at the end has no character to replace, so it appends, under the same length
        // check as an insertion.
        if (insert || cursor == text.size()) {
          if (text.size() >= length) break;
          text.insert(cursor, 1, c);
        } else {
          text[cursor] = c;
        }
        ++cursor;
        break;
      }
      default: break;
    }
    draw(redraw);
  }
}

}  // namespace door
