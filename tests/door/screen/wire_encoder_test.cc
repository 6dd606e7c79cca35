// The caller's bytes are only what the terminal lacks, and the terminal shows the same cells
// as under the full form.
#include "door/screen/wire_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/vterm_screen.h"

namespace door {
namespace {

// Puts ESC before the rest of a sequence.
std::string E(const std::string& rest) { return "\x1b" + rest; }

// The encoder once it knows the terminal: the cursor at (5,10), the colours reset.
std::string Encoded(const std::string& full) {
  WireEncoder encoder;
  std::string out;
  // The space is there because moves and colours are held back until something is shown; written
  // in column 9, it leaves the cursor in column 10.
  encoder.Encode(E("[5;9f") + E("[0m") + " ", out);
  encoder.Settle(out);
  // Drops the bytes of the set-up, so the result holds only what the given text caused.
  out.clear();
  encoder.Encode(full, out);
  // Settle sends a move still held back, as when the text ends without showing anything.
  encoder.Settle(out);
  return out;
}

TEST(WireEncoderTest, SendsTheShortestMoveAndColourChange) {
  // Each expected result starts from the cursor at (5,10) and reset colours. Moving to (5,14) is
  // therefore four forward, ESC [4C, and moving to (6,1) is just CR LF. A reset followed by the
  // same colours sends nothing, so a and b go out side by side, but turning bold off takes a whole
  // sequence with its 0.
  struct Case {
    const char* what;
    std::string full;
    std::string sent;
  } cases[] = {
      {"where the cursor is", E("[5;10f") + E("[0;37;40mx") + E("[0m"), E("[37;40mx")},
      {"nothing to show: only the move, at the wait", E("[7;1f") + E("[0;37;40m") + E("[0m"),
       E("[7H")},
      {"the next line's start", E("[6;1fx"), "\r\nx"},
      {"forward on the row", E("[5;14fx"), E("[4Cx")},
      {"one back", E("[5;9fx"), "\bx"},
      {"far away", E("[20;60fx"), E("[20;60Hx")},
      {"home", E("[1;1fx"), E("[Hx")},
      {"a colour kept across writes", E("[0;30;47ma") + E("[0m") + E("[0;30;47mb") + E("[0m"),
       E("[30;47mab")},
      {"only the background changes", E("[0;37;40ma") + E("[0;37;41mb"),
       E("[37;40ma") + E("[41mb")},
      {"bold on, then a reset to turn it off", E("[1;37;40ma") + E("[0;37;40mb"),
       E("[1;37;40ma") + E("[0;37;40mb")},
      {"a relative move is a move", "a" + E("[3Cb"), "a" + E("[3Cb")},
      {"an erase takes the colours set before it", E("[1;37;42m") + E("[0K"),
       E("[1;37;42m") + E("[0K")},
      {"a line end that cannot scroll needs no colour", E("[1;37;44m") + "\r\n", "\r\n"},
      {"a line end at the bottom may scroll: the colours go first",
       E("[23;1f") + E("[0;37;44m") + "\n", E("[23H") + E("[37;44m") + "\n"},
      {"a bell is a bell", "\a", "\a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.full), c.sent) << c.what;
}

TEST(WireEncoderTest, WhatItCannotFollowGoesOutWholeAfterwards) {
  // In the first case the move from column 10 to 78 is 68 forward, and abc then fills columns 78
  // to 80. From there the cursor is not known, so the next moves name their full position. After
  // the clear, the move to (5,10) is sent although the cursor had been there before.
  struct Case {
    const char* what;
    std::string full;
    std::string sent;
  } cases[] = {
      {"past column 80 the terminal may have wrapped",
       E("[5;78f") + "abc" + E("[5;81f") + "d" + E("[5;1f") + "e",
       E("[68Cabc") + E("[5;81Hd") + E("[5He")},
      {"a clear screen may home the cursor", E("[2J") + E("[5;10fx"), E("[2J") + E("[5;10Hx")},
      {"a sequence not of the door's goes out as it is, and the colours after it are whole",
       E("[7m") + "a" + E("[0;37;40mb"), E("[7ma") + E("[0;37;40mb")},
      {"a control byte the encoder does not follow", "\tx" + E("[5;10fy"),
       "\tx" + E("[5;10Hy")},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.full), c.sent) << c.what;

  // The start of the call, and after Forget: the terminal's state is not known.
  WireEncoder encoder;
  std::string out;
  encoder.Encode(E("[1;37;40m") + E("[2J") + E("[3;4f") + E("[0;33;40mx"), out);
  EXPECT_EQ(out, E("[1;37;40m") + E("[2J") + E("[3;4H") + E("[0;33;40mx"));
  out.clear();
  // The x left the cursor at (3,5) in these very colours. Had the encoder still known that, the
  // colours below would not be sent again.
  encoder.Forget();
  encoder.Encode(E("[3;6f") + E("[0;33;40my"), out);
  EXPECT_EQ(out, E("[3;6H") + E("[0;33;40my"));
}

TEST(WireEncoderTest, ASequenceSplitAcrossTwoPiecesIsOneSequence) {
  WireEncoder encoder;
  std::string out;
  encoder.Encode(E("[5;10f") + E("[0;37;40mab") + "\x1b[", out);
  // The ab moved the cursor from column 10 to 12, so the joined sequence asks for the place it is
  // already in and adds no bytes.
  encoder.Encode("5;12fc", out);
  EXPECT_EQ(out, E("[5;10H") + E("[0;37;40mabc"));
}

// Any stream of the kind the kit writes shows the same cells and cursor on a terminal, sent
// whole or through the encoder.
TEST(WireEncoderTest, TheTerminalShowsTheSameCellsAsUnderTheFullForm) {
  // The fixed seed makes a failing round repeat with the same standard library.
  std::mt19937 random(20261224);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 200; ++round) {
    std::string full;
    for (int step = 0; step < 60; ++step) {
      // Three picks in ten move first and then fall through to write coloured text; the fourth
      // writes wherever the cursor is.
      switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
          full += E("[" + std::to_string(pick(1, 23)) + ";" + std::to_string(pick(1, 80)) + "f");
          [[fallthrough]];
        case 3: {
          static const char* kAttributes[] = {"0", "1", "5"};
          full += E(std::string("[") + kAttributes[pick(0, 2)] + ";3" + std::to_string(pick(0, 7)) +
                    ";4" + std::to_string(pick(0, 7)) + "m");
          // The length may be 0, which leaves a move and a colour change with nothing shown.
          full += std::string(static_cast<size_t>(pick(0, 12)), static_cast<char>('a' + pick(0, 25)));
          full += E("[0m");
          break;
        }
        case 4: full += "\r\n"; break;
        case 5: full += E("[" + std::to_string(pick(1, 5)) + "C") + "#"; break;
        // No reset follows, so these colours stay on for whatever step comes next.
        case 6: full += E("[1;37;4" + std::to_string(pick(0, 7)) + "m") + E("[0K"); break;
        case 7: full += "\b \b"; break;
        // A run this long passes column 80 from any start beyond column 11, where the encoder
        // loses track of the cursor.
        case 8: full += std::string(static_cast<size_t>(pick(70, 90)), '='); break;
        case 9:
          // A clear comes about once in 60 steps, so most of the time there is text left to
          // compare.
          if (pick(0, 5) == 0) full += E("[1;37;40m") + E("[2J");
          break;
      }
    }
    WireEncoder encoder;
    std::string sent;
    encoder.Encode(full, sent);
    // Without Settle, a last move could still be held back and the cursors would differ.
    encoder.Settle(sent);
    test::VtermScreen whole(24, 80), encoded(24, 80);
    whole.Feed(full);
    encoded.Feed(sent);
    for (int row = 1; row <= 24; ++row) {
      ASSERT_EQ(encoded.RowText(row), whole.RowText(row)) << "round " << round << " row " << row;
      for (int column = 1; column <= 80; ++column) {
        const Cell theirs = encoded.At(row, column), ours = whole.At(row, column);
        // On a blank only the background shows, so foreground, bold and blink may differ: 0x17 and
        // 0x1C both give 0x10.
        const uint8_t mask = ours.character == ' ' ? 0x70 : 0xFF;
        ASSERT_EQ(theirs.attribute & mask, ours.attribute & mask)
            << "round " << round << " at " << row << "," << column;
      }
    }
    ASSERT_EQ(encoded.CursorRow(), whole.CursorRow()) << "round " << round;
    ASSERT_EQ(encoded.CursorColumn(), whole.CursorColumn()) << "round " << round;
    EXPECT_LE(sent.size(), full.size()) << "round " << round;
  }
}

}  // namespace
}  // namespace door
