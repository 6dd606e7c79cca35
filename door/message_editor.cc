// The message editor: a list of lines, the cursor in them, and a view of `rows` screen rows
// that follows the cursor. Typing inserts; a line grown past the width wraps at its last
// blank onto a new line below; Enter splits the line, Backspace at a line's start joins it to
// the one above. A caller without ANSI types line by line ("/S" saves, "/A" aborts).

#include <algorithm>

#include "door/editors.h"

namespace door {
namespace {

constexpr char kCtrlZ = 26;

struct Editor {
  Face& face;
  const MessageRequest& request;
  std::vector<std::string> lines;
  size_t row = 0;     // the cursor's line
  size_t column = 0;  // and its place in it
  size_t first = 0;   // the first line shown

  size_t Rows() const { return static_cast<size_t>(std::max(1, request.rows)); }
  size_t Width() const { return static_cast<size_t>(std::max(10, request.width)); }

  void DrawLine(size_t line) {
    if (line < first || line >= first + Rows()) return;
    std::string shown = line < lines.size() ? lines[line] : std::string();
    shown.resize(Width() + 1, ' ');
    face.Print(shown, request.style, {request.top + static_cast<int>(line - first), 1});
  }
  void DrawAll() {
    for (size_t line = first; line < first + Rows(); ++line) DrawLine(line);
  }
  void PlaceCursor() {
    face.Print("", request.style,
               {request.top + static_cast<int>(row - first), 1 + static_cast<int>(column)});
  }
  // Keeps the cursor's line in view; true when the view moved (everything is drawn again).
  bool Follow() {
    if (row < first) {
      first = row;
      return true;
    }
    if (row >= first + Rows()) {
      first = row - Rows() + 1;
      return true;
    }
    return false;
  }
  bool Room() const { return lines.size() < static_cast<size_t>(std::max(1, request.max_lines)); }

  // Returns true when everything below the cursor's line must be drawn again.
  bool Type(char c) {
    std::string& line = lines[row];
    if (line.size() >= Width() && (!Room() || line.rfind(' ') == std::string::npos)) return false;
    line.insert(column, 1, c);
    ++column;
    if (line.size() <= Width()) return false;
    const size_t blank = line.rfind(' ', Width());
    const size_t cut = blank == std::string::npos ? Width() : blank + 1;
    std::string tail = line.substr(cut);
    line.erase(cut);
    while (!line.empty() && line.back() == ' ' && line.size() > Width()) line.pop_back();
    lines.insert(lines.begin() + static_cast<long>(row) + 1, tail);
    if (column >= cut) {
      ++row;
      column -= cut;
    }
    return true;
  }
  bool Enter() {
    if (!Room()) return false;
    std::string tail = lines[row].substr(column);
    lines[row].erase(column);
    lines.insert(lines.begin() + static_cast<long>(row) + 1, tail);
    ++row;
    column = 0;
    return true;
  }
  bool Backspace() {
    if (column > 0) {
      lines[row].erase(--column, 1);
      return false;
    }
    if (row == 0 || lines[row - 1].size() + lines[row].size() > Width()) return false;
    column = lines[row - 1].size();
    lines[row - 1] += lines[row];
    lines.erase(lines.begin() + static_cast<long>(row));
    --row;
    return true;
  }
};

MessageResult PlainEditor(Face& face, const MessageRequest& request) {
  MessageResult result{KeyEnd::kKey, false, request.start};
  for (const std::string& line : result.lines) face.Print(line, request.style, {}, {.new_line = true});
  for (;;) {
    const InputResult typed = face.Input({.max_length = request.width, .style = request.style,
                                          .prompt = "> "});
    if (typed.end != InputEnd::kEntered) return {KeyEnd::kCallEnded, false, result.lines};
    if (typed.text == "/S" || typed.text == "/s") {
      result.saved = true;
      return result;
    }
    if (typed.text == "/A" || typed.text == "/a") return {KeyEnd::kKey, false, request.start};
    if (result.lines.size() >= static_cast<size_t>(request.max_lines)) continue;
    result.lines.push_back(typed.text);
  }
}

}  // namespace

MessageResult EditMessage(Face& face, const MessageRequest& request) {
  if (!face.Call().AnsiGraphics) return PlainEditor(face, request);
  Editor editor{face, request, request.start};
  if (editor.lines.empty()) editor.lines.emplace_back();
  for (std::string& line : editor.lines) {
    if (line.size() > editor.Width()) line.resize(editor.Width());
  }
  editor.DrawAll();
  editor.PlaceCursor();
  for (;;) {
    const KeyRead read = face.ReadKey();
    if (read.end != KeyEnd::kKey) return {read.end, false, editor.lines};
    const Key& key = read.key;
    const size_t was_row = editor.row;
    bool below = false;  // lines below the cursor's changed
    switch (key.name) {
      case KeyName::kEsc: return {KeyEnd::kKey, false, request.start};
      case KeyName::kEnter: below = editor.Enter(); break;
      case KeyName::kBackspace: below = editor.Backspace(); break;
      case KeyName::kUp: if (editor.row > 0) --editor.row; break;
      case KeyName::kDown: if (editor.row + 1 < editor.lines.size()) ++editor.row; break;
      case KeyName::kLeft: if (editor.column > 0) --editor.column; break;
      case KeyName::kRight: ++editor.column; break;
      case KeyName::kHome: editor.column = 0; break;
      case KeyName::kEnd: editor.column = editor.lines[editor.row].size(); break;
      case KeyName::kDelete:
        if (editor.column < editor.lines[editor.row].size()) {
          editor.lines[editor.row].erase(editor.column, 1);
        }
        break;
      case KeyName::kCharacter:
        if (key.character == kCtrlZ) return {KeyEnd::kKey, true, editor.lines};
        if (key.character >= 32 && key.character != 127) {
          below = editor.Type(static_cast<char>(key.character));
        }
        break;
      default: break;
    }
    editor.column = std::min(editor.column, editor.lines[editor.row].size());
    if (editor.Follow()) {
      editor.DrawAll();
    } else if (below) {
      for (size_t line = std::min(was_row, editor.row); line < editor.first + editor.Rows(); ++line) {
        editor.DrawLine(line);
      }
    } else {
      editor.DrawLine(editor.row);
    }
    editor.PlaceCursor();
  }
}

}  // namespace door
