/*
 * Feeds byte streams to AnsiParser and compares the actions it appends to a vector, written out as
 * text by Describe. The parser keeps its state between Feed calls, so each stream in the table is
 * fed whole, cut in two at each position and byte by byte, and has to give the same text each
 * time. The remaining tests cover a flood of parameters, recovery from random bytes, and Reset in
 * the middle of a sequence.
 */
#include "door/screen/ansi_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace door {
namespace {

using Kind = AnsiAction::Kind;

// One line per action, so a failing case shows what the parser made of the stream.
std::string Describe(const std::vector<AnsiAction>& actions) {
  std::string text;
  for (const AnsiAction& action : actions) {
    switch (action.kind) {
      // The byte is written as a number, so control and CP437 bytes stay readable: 0xB3 gives
      // P179.
      case Kind::kPrint: text += "P" + std::to_string(action.byte); break;
      case Kind::kCarriageReturn: text += "CR"; break;
      case Kind::kLineFeed: text += "LF"; break;
      case Kind::kBackspace: text += "BS"; break;
      case Kind::kBell: text += "BEL"; break;
      case Kind::kFormFeed: text += "FF"; break;
      case Kind::kTab: text += "TAB"; break;
      case Kind::kCursorPosition: text += "CUP"; break;
      case Kind::kCursorUp: text += "CUU"; break;
      case Kind::kCursorDown: text += "CUD"; break;
      case Kind::kCursorForward: text += "CUF"; break;
      case Kind::kCursorBack: text += "CUB"; break;
      case Kind::kSelectGraphic: text += "SGR"; break;
      case Kind::kEraseDisplay: text += "ED"; break;
      case Kind::kEraseLine: text += "EL"; break;
      case Kind::kSaveCursor: text += "SAVE"; break;
      case Kind::kRestoreCursor: text += "RESTORE"; break;
      case Kind::kDeviceStatus: text += "DSR"; break;
    }
    // A colour sequence gets its brackets even when empty, which shows that the parser passes
    // "\x1b[m" on without filling in a 0.
    if (!action.params.empty() || action.kind == Kind::kSelectGraphic) {
      text += "(";
      for (size_t i = 0; i < action.params.size(); ++i) {
        text += (i ? "," : "") + std::to_string(action.params[i]);
      }
      text += ")";
    }
    text += " ";
  }
  return text;
}

// The expected text has a space after each action, the last one included.
struct Case {
  std::string stream;
  std::string expected;
};

const std::vector<Case>& Cases() {
  // Missing or zero positions and distances come out as 1, missing erase modes and empty colour
  // parameters before a semicolon as 0, and huge numbers stop at 32767. Literals are split, as in
  // "\x1b" "7", because a hex escape takes in all the hex digits that follow it. The string
  // holding a zero byte needs its length given, or it would end there.
  static const std::vector<Case> cases = {
      {"\x1b[5;10Hx", "CUP(5,10) P120 "},
      {"\x1b[H\x1b[0;0f\x1b[7f", "CUP(1,1) CUP(1,1) CUP(7,1) "},
      {"\x1b[m\x1b[;1m\x1b[1;31;40m", "SGR() SGR(0,1) SGR(1,31,40) "},
      {"\x1b[2J\x1b[K\x1b[1K", "ED(2) EL(0) EL(1) "},
      {"\x1b[A\x1b[3B\x1b[0C\x1b[2D", "CUU(1) CUD(3) CUF(1) CUB(2) "},
      {"\x1b[s\x1b[u\x1b" "7\x1b" "8\x1b[6n", "SAVE RESTORE SAVE RESTORE DSR(6) "},
      {"\r\n\b\a\f\t", "CR LF BS BEL FF TAB "},
      {std::string("\x01\x7f\xb3\xff\0", 5), "P1 P127 P179 P255 P0 "},
      // Private, unknown and intermediate sequences are swallowed whole.
      {"\x1b[?25lA\x1b[5xB\x1b[1 qC\x1b[4:3mD", "P65 P66 P67 P68 "},
      {"\x1b(BE\x1b#8F\x1b" "cG", "P69 P70 P71 "},
      // Operating-system strings end at BEL or ESC backslash, however long.
      {"\x1b]0;a title\aH\x1b]2;t\x1b\\I\x1bP1$r\x1b\\J", "P72 P73 P74 "},
      // Controls inside a sequence act at once; the sequence goes on.
      {"\x1b[12\r;5H", "CR CUP(12,5) "},
      // CAN and SUB abandon a sequence; ESC starts a new one.
      {"\x1b[1\x18" "A\x1b[2\x1a" "B\x1b\x1b[A", "P65 P66 CUU(1) "},
      // A CP437 character cuts a broken sequence short and is shown.
      {"\x1b[3\xb3Z\x1b\xc4", "P179 P90 P196 "},
      {"\x1b[99999999999;2H", "CUP(32767,2) "},
  };
  return cases;
}

// The cuts must rise and stay within the stream, since cut - start is unsigned. With the cut {2},
// "\x1b[A" is fed as "\x1b[" and then "A".
std::string FeedInPieces(const std::string& stream, const std::vector<size_t>& cuts) {
  AnsiParser parser;
  std::vector<AnsiAction> actions;
  size_t start = 0;
  for (size_t cut : cuts) {
    parser.Feed(std::string_view(stream).substr(start, cut - start), actions);
    start = cut;
  }
  parser.Feed(std::string_view(stream).substr(start), actions);
  return Describe(actions);
}

TEST(AnsiParser, GivesTheSameActionsForEverySplitOfTheStream) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(testing::PrintToString(c.stream));
    EXPECT_EQ(FeedInPieces(c.stream, {}), c.expected);
    // Cuts at 0 and at the full size feed an empty piece, which must change nothing.
    for (size_t cut = 0; cut <= c.stream.size(); ++cut) {
      EXPECT_EQ(FeedInPieces(c.stream, {cut}), c.expected) << "cut at " << cut;
    }
    std::vector<size_t> every_byte;
    for (size_t cut = 1; cut < c.stream.size(); ++cut) every_byte.push_back(cut);
    EXPECT_EQ(FeedInPieces(c.stream, every_byte), c.expected);
  }
}

TEST(AnsiParser, KeepsAtMostSixteenParameters) {
  std::string stream = "\x1b[";
  for (int i = 0; i < 100000; ++i) stream += "1;";
  stream += "5m";
  AnsiParser parser;
  std::vector<AnsiAction> actions;
  parser.Feed(stream, actions);
  // All 100001 parameters belong to one sequence, so the surplus is dropped and the m still ends
  // it.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].params.size(), size_t{AnsiParser::kMaxParams});
}

TEST(AnsiParser, RecoversFromAnyGarbage) {
  std::mt19937 random(1234);
  for (int round = 0; round < 50; ++round) {
    std::string garbage(2000, '\0');
    for (char& c : garbage) {
      // Bias towards the bytes that drive the states.
      const int pick = static_cast<int>(random() % 8);
      // ESC, "[" and ";" each get one pick in eight; the other five give a random byte.
      c = pick == 0 ? '\x1b' : pick == 1 ? '[' : pick == 2 ? ';' : static_cast<char>(random());
    }
    AnsiParser parser;
    std::vector<AnsiAction> actions;
    parser.Feed(garbage, actions);
    parser.Feed("\x18", actions);  // CAN ends whatever was open
    // The garbage produced actions of its own; only what follows the CAN is compared.
    actions.clear();
    parser.Feed("Z", actions);
    EXPECT_EQ(Describe(actions), "P90 ");
  }
}

TEST(AnsiParser, ResetForgetsAHalfReadSequence) {
  AnsiParser parser;
  std::vector<AnsiAction> actions;
  parser.Feed("\x1b[3", actions);
  parser.Reset();
  // Without the Reset this would finish ESC [31m and print only the A; after it, the 1 and the m
  // are plain text.
  parser.Feed("1mA", actions);
  EXPECT_EQ(Describe(actions), "P49 P109 P65 ");
}

}  // namespace
}  // namespace door
