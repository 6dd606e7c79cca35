/*
 * Builds the main menu as layers on a Canvas, each overwriting part of the one before: the lined
 * frame, the shadow, the grey panel, its relief edges and last the texts. Changing that order
 * would hide the upper layers. Nothing reaches the caller until the final Draw of rows 3-21.
 */
#include "game/screens/canvas.h"
#include "game/screens/screens.h"

namespace game {

namespace {

constexpr uint8_t kHorizontal = 196, kFull = 219, kUpperHalf = 223, kLowerHalf = 220;
constexpr int kBlue = 1, kLightBlue = 9, kDarkGrey = 8, kGrey = 7, kWhite = 15;

// The bracketed key doubles as the first letter of the label, so rest must leave that letter out:
// 'P' with "lay Virelanthorne" reads "[P]lay Virelanthorne" from column 29 on.
void Item(Canvas& canvas, int row, char key, const char* rest) {
  canvas.Put(row, 29, '[', 4, kGrey);
  canvas.Put(row, 30, static_cast<uint8_t>(key), 11, kGrey);
  canvas.Put(row, 31, ']', 4, kGrey);
  canvas.Text(row, 32, rest, 14, kGrey);
}

}  // namespace

void DrawMainMenu(door::Face& door) { DrawMainMenu(door, false); }

void DrawMainMenu(door::Face& door, bool league) {
  Canvas canvas;
  // The frame, with lines between it and the panel; the panel's shadow falls in dark blue.
  canvas.Put(3, 14, 218, kLightBlue, 0);
  canvas.Fill(3, 15, 65, kHorizontal, kLightBlue, 0);
  canvas.Put(3, 66, 191, kLightBlue, 0);
  for (int row = 4; row <= 20; ++row) {
    canvas.Put(row, 14, 195, kLightBlue, 0);
    canvas.Fill(row, 15, 65, kHorizontal, kLightBlue, 0);
    canvas.Put(row, 66, 180, kLightBlue, 0);
  }
  // The shadow is made by repeating the frame's line character in dark blue over columns 59-61,
  // right of the panel, and then along row 20, so the lines seem to run on through it.
  for (int row = 6; row <= 19; ++row) canvas.Fill(row, 59, 61, kHorizontal, kBlue, 0);
  canvas.Fill(20, 24, 61, kHorizontal, kBlue, 0);
  canvas.Put(21, 14, 192, kLightBlue, 0);
  canvas.Fill(21, 15, 65, kHorizontal, kLightBlue, 0);
  canvas.Put(21, 66, 217, kLightBlue, 0);

  // The grey panel in relief, columns 22-58, rows 5-19.
  for (int row = 5; row <= 19; ++row) canvas.Fill(row, 22, 58, ' ', 0, kGrey);
  // White along the top and left, black along the bottom, makes the panel stand out. The second
  // set of edges, at columns 25 and 56 and rows 6 and 18, has dark grey at top and left instead,
  // so the inner field looks sunken.
  canvas.Put(5, 22, kFull, kWhite, 0);
  canvas.Fill(5, 23, 58, kUpperHalf, kWhite, kGrey);
  for (int row = 6; row <= 18; ++row) canvas.Put(row, 22, kFull, kWhite, 0);
  canvas.Fill(18, 23, 55, kLowerHalf, kWhite, kGrey);
  canvas.Fill(19, 22, 58, kLowerHalf, 0, kGrey);
  for (int row = 6; row <= 18; ++row) canvas.Put(row, 56, kFull, kWhite, kGrey);
  for (int row = 6; row <= 17; ++row) canvas.Put(row, 25, kFull, kDarkGrey, kGrey);
  canvas.Fill(6, 26, 55, kLowerHalf, kDarkGrey, kGrey);

  canvas.Text(7, 33, "M a i n  M e n u", kLightBlue, kGrey);
  Item(canvas, 9, 'P', "lay Virelanthorne");
  Item(canvas, 10, 'I', "nstructions");
  Item(canvas, 11, 'S', "tory of Virelanthorne");
  Item(canvas, 12, 'H', "igh scores");
  Item(canvas, 13, 'L', "ist Queens");
  // Outside a league row 14 stays a blank of the panel, so the other items keep their rows either
  // way.
  if (league) Item(canvas, 14, 'T', "he League standings");
  Item(canvas, 15, 'Q', "uit back to the BBS");
  canvas.Text(17, 29, "Make your selection: ", 0, kGrey);
  canvas.Text(17, 50, "[ ]", 4, kGrey);
  canvas.Draw(door, 3, 21);
}

}  // namespace game
