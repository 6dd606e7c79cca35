/*
 * Packs a colour pair into one PC attribute byte and unpacks it again; blink is 16 in the
 * foreground number and bit 7 in the byte.
 */
#include "door/door.h"

// Stub: text output is being built.
namespace door {
void Door::DoorPrint(std::string_view, int, int, int, int, int, int, int, int, int, int) {}
Door::SgrParts Door::ColourSequence(int, int) const { return {}; }
void Door::NewLines(int) {}
void Door::ClearScreen(int) {}
void Door::ClearToEndOfLine(int, int, int) {}
void Door::DrawBigText(std::string_view, std::string_view, int, int, uint8_t) {}
uint8_t Door::PackAttribute(int foreground, int background) {
  // Foreground 30 on background 1 gives 16 + 128 + 14 = 158, which UnpackAttribute splits back
  // into 30 and 1.
  return static_cast<uint8_t>(background * 16 + ((foreground & 16) ? 128 : 0) + foreground % 16);
}
Door::Colours Door::UnpackAttribute(uint8_t attribute) {
  return {(attribute % 16) + ((attribute & 0x80) ? 16 : 0), (attribute >> 4) & 7};
}
void Door::LocalWrite(int, int, std::string_view, uint8_t) {}
}  // namespace door
