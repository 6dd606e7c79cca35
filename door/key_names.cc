// The keys of the terminals the kit knows, by the sequences they send:
//   CSI letter     xterm's and ANSI-BBS cursor keys, Home/End, ANSI-BBS Insert and Page
//                  Up/Down, SCO function keys, each with or without a modifier (ESC [1;5A)
//   CSI number ~   VT220 editing keys and function keys (PuTTY, xterm, rxvt's $ ^ @ forms)
//   SS3 letter     application cursor keys, PF1-PF4 (F1-F4), the keypad's Enter
//   ESC [ [ A-E    the Linux console's F1-F5

#include "door/key_names.h"

#include <array>

namespace door {
namespace {

KeyName CursorLetter(char final_byte) {
  switch (final_byte) {
    case 'A': case 'a': return KeyName::kUp;
    case 'B': case 'b': return KeyName::kDown;
    case 'C': case 'c': return KeyName::kRight;
    case 'D': case 'd': return KeyName::kLeft;
    case 'H': return KeyName::kHome;
    case 'F': return KeyName::kEnd;
    default: return KeyName::kCharacter;
  }
}

KeyName FunctionLetter(char final_byte) {  // PF1-PF4 and their CSI forms with a modifier
  if (final_byte >= 'P' && final_byte <= 'S') {
    return static_cast<KeyName>(static_cast<int>(KeyName::kF1) + (final_byte - 'P'));
  }
  return KeyName::kCharacter;
}

// ESC [ n ~ and rxvt's ESC [ n $ / ^ / @.
KeyName VtNumber(int number) {
  switch (number) {
    case 1: case 7: return KeyName::kHome;
    case 2: return KeyName::kInsert;
    case 3: return KeyName::kDelete;
    case 4: case 8: return KeyName::kEnd;
    case 5: return KeyName::kPageUp;
    case 6: return KeyName::kPageDown;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<KeyName>(static_cast<int>(KeyName::kF1) + (number - 11));
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<KeyName>(static_cast<int>(KeyName::kF6) + (number - 17));
    case 23: return KeyName::kF11;
    case 24: return KeyName::kF12;
    default: return KeyName::kCharacter;
  }
}

KeyName Csi(std::string_view body, char final_byte) {
  int number = -1;  // the first parameter, when there is one
  for (char c : body) {
    if (c < '0' || c > '9') break;
    number = (number < 0 ? 0 : number * 10) + (c - '0');
    if (number > 999) return KeyName::kCharacter;
  }
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' ||
      (final_byte == '@' && number >= 0)) {
    return VtNumber(number);
  }
  if (const KeyName cursor = CursorLetter(final_byte); cursor != KeyName::kCharacter) {
    return cursor;
  }
  if (body.empty() || number == 1) {  // no parameters, or a modifier's ESC [ 1 ; m
    switch (final_byte) {
      case 'K': return KeyName::kEnd;  // ANSI-BBS
      case '@': return KeyName::kInsert;
      case 'V': return KeyName::kPageUp;
      case 'U': return KeyName::kPageDown;
      case 'M': return KeyName::kF1;  // SCO: M-X are F1-F12 (but U and V are the pages)
      case 'N': return KeyName::kF2;
      case 'O': return KeyName::kF3;
      case 'T': return KeyName::kF8;
      case 'W': return KeyName::kF11;
      case 'X': return KeyName::kF12;
      default: break;
    }
    if (body.empty() && final_byte >= 'P' && final_byte <= 'S') {  // SCO F4-F7
      return static_cast<KeyName>(static_cast<int>(KeyName::kF4) + (final_byte - 'P'));
    }
    return FunctionLetter(final_byte);
  }
  return KeyName::kCharacter;
}

}  // namespace

KeyName SequenceKeyName(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != '\x1b') return KeyName::kCharacter;
  const char final_byte = sequence.back();
  if (sequence[1] == 'O') {
    if (final_byte == 'M') return KeyName::kEnter;  // the keypad's Enter
    if (const KeyName cursor = CursorLetter(final_byte); cursor != KeyName::kCharacter) {
      return cursor;
    }
    return FunctionLetter(final_byte);
  }
  if (sequence[1] != '[') return KeyName::kCharacter;
  if (sequence.size() == 4 && sequence[2] == '[') {
    if (final_byte >= 'A' && final_byte <= 'E') {
      return static_cast<KeyName>(static_cast<int>(KeyName::kF1) + (final_byte - 'A'));
    }
    return KeyName::kCharacter;
  }
  return Csi(sequence.substr(2, sequence.size() - 3), final_byte);
}

std::string_view KeyNameText(KeyName name) {
  static constexpr std::array<std::string_view, 27> kTexts = {
      "a character", "Up", "Down", "Left", "Right", "Home", "End", "Insert", "Delete",
      "Page Up", "Page Down", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
      "F11", "F12", "Esc", "Enter", "Backspace", "Tab"};
  const auto index = static_cast<size_t>(name);
  return index < kTexts.size() ? kTexts[index] : std::string_view("?");
}

}  // namespace door
