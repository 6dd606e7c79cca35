#include "game/screens/canvas.h"
#include "game/screens/screens.h"

namespace game {

namespace {

constexpr uint8_t kFull = 219, kLowerHalf = 220, kUpperHalf = 223, kLeftHalf = 221,
                  kRightHalf = 222, kHeart = 3, kDiamond = 4;
constexpr int kBlue = 1, kRed = 4, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13,
              kYellow = 14, kWhite = 15;

// A point of the crown rising over rows 2-4 between columns left and left + 5, drawn on the
// left half of the picture (its mirror is drawn with it).
void Point(const MirrorPainter& p, int left) {
  p.Both(2, left + 2, kLowerHalf, kYellow, 0);
  p.Both(2, left + 3, kLowerHalf, kYellow, 0);
  p.Both(3, left + 1, kLeftHalf, kYellow, kBlue);
  p.Span(3, left + 2, left + 3, kFull, kBlue, 0);
  p.Both(3, left + 4, kRightHalf, kYellow, kBlue);
  p.Both(4, left, kLeftHalf, kYellow, kBlue);
  p.Span(4, left + 1, left + 4, kFull, kBlue, 0);
  p.Both(4, left + 5, kRightHalf, kYellow, kBlue);
}

// The crown is symmetrical about columns 40-41: a cell at column c is mirrored at 81 - c.
void DrawCrown(Canvas& canvas) {
  const MirrorPainter p{canvas, 81};
  // The tip over the middle point, between the name and the version.
  p.Both(1, 40, kLowerHalf, kYellow, 0);
  Point(p, 23);
  // The middle point, columns 38-43: narrower at the top, around the tip.
  p.Both(2, 40, kFull, kYellow, 0);
  p.Both(3, 39, kLeftHalf, kYellow, kBlue);
  p.Both(3, 40, kFull, kBlue, 0);
  p.Both(4, 38, kLeftHalf, kYellow, kBlue);
  p.Span(4, 39, 40, kFull, kBlue, 0);

  // The body, rows 5-14, flaring at the top and narrowing towards the band.
  const int left_edge[] = {12, 13, 14, 15, 16, 17, 18, 18, 19, 19};
  for (int row = 5; row <= 14; ++row) {
    const int left = left_edge[row - 5];
    p.Both(row, left, kLeftHalf, kYellow, kBlue);
    p.Span(row, left + 1, 40, kFull, kBlue, 0);
  }
  // The top edge of the body between the points.
  p.Span(5, 13, 22, kUpperHalf, kYellow, kBlue);
  p.Span(5, 29, 37, kUpperHalf, kYellow, kBlue);

  // The central band: magenta edges around yellow blocks, cyan jewels on rows 5, 7 and 9.
  for (int row = 5; row <= 10; ++row) {
    p.Both(row, 38, kRightHalf, kLightMagenta, kBlue);
    p.Both(row, 39, kFull, kYellow, kBlue);
    const bool jewel = row == 5 || row == 7 || row == 9;
    p.Both(row, 40, kFull, jewel ? kLightCyan : kYellow, kBlue);
  }
  p.Both(11, 29, kUpperHalf, kYellow, kRed);
  p.Both(12, 40, kFull, kLightRed, kBlue);
  p.Both(13, 29, kDiamond, kLightCyan, kBlue);
  p.Span(14, 23, 24, kHeart, kLightRed, kBlue);
  // The solid band it stands on.
  p.Span(15, 19, 40, kFull, kYellow, 0);
  p.Span(16, 19, 40, kFull, kYellow, 0);
}

}  // namespace

void DrawTitleScreen(door::Face& door) {
  Canvas canvas;
  canvas.Text(1, 6, "V i r e l a n t h o r n e", kWhite, 0);
  canvas.Text(1, 51, "V e r s i o n   3.2", kWhite, 0);
  DrawCrown(canvas);
  canvas.Draw(door, 1, 16);
}

}  // namespace game
