#include "game/screens/wizard_picture.h"

namespace game {

namespace {

constexpr uint8_t kFull = 219, kDarkShade = 178, kLowerHalf = 220, kEye = 147, kNose = 249,
                  kClasp = 234;
constexpr int kBlue = 1, kBrown = 6, kGrey = 7, kYellow = 14, kWhite = 15;

}  // namespace

void PaintWizard(Canvas& canvas, int row_shift, int column_shift, int last_row) {
  // The picture is symmetrical about columns 18-19: column c is mirrored at 37 - c.
  const MirrorPainter p{canvas, 37, row_shift, column_shift, last_row};
  // The pointed hat.
  p.Both(6, 18, kFull, kWhite, 0);
  p.Both(6, 17, kDarkShade, kWhite, 0);
  p.Span(7, 13, 15, kFull, kWhite, 0);
  p.Both(7, 16, kDarkShade, kWhite, kGrey);
  // The face: brown, the eyes on row 7, the nose on row 8.
  p.Span(7, 17, 18, ' ', 0, kBrown);
  p.Both(7, 17, kEye, 0, kBrown);
  p.Both(8, 15, kDarkShade, kWhite, kGrey);
  p.Span(8, 16, 18, ' ', 0, kBrown);
  p.Both(8, 18, kNose, 0, kBrown);
  // The white beard, narrowing over the robe.
  p.Span(8, 12, 14, kFull, kBlue, 0);
  p.Span(9, 11, 14, kFull, kBlue, 0);
  p.Span(9, 15, 18, kFull, kWhite, 0);
  p.Span(10, 11, 15, kFull, kBlue, 0);
  p.Span(10, 16, 18, kFull, kWhite, 0);
  p.Span(11, 11, 16, kFull, kBlue, kGrey);
  p.Span(11, 17, 18, kFull, kWhite, 0);
  p.Span(12, 11, 17, kFull, kBlue, kGrey);
  p.Both(12, 18, kLowerHalf, kWhite, kBlue);
  // The blue robe down to the clasp.
  for (int row = 13; row <= 15; ++row) p.Span(row, 11, 18, kFull, kBlue, 0);
  p.Span(16, 11, 17, kFull, kBlue, 0);
  p.Both(16, 18, kClasp, kYellow, kBlue);
}

}  // namespace game
