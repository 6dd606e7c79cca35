#pragma once

// Colour codes in a door's text: the pipe codes the Linux BBSes use, |00-|15 for the sixteen
// foregrounds and |16-|23 for the eight backgrounds, the same colours by name (|[yellow],
// |[light red], |[on blue]), and || for a "|" of the text itself. A "|" that starts none of
// them is shown as it is.

#include <string>
#include <string_view>
#include <vector>

#include "door/face.h"

namespace door {

struct StyledRun {
  std::string text;
  Style style;
};

// The text cut where its colours change; codes are gone from the runs' texts. A text without
// a code is one run in `start`.
std::vector<StyledRun> SplitPipeCodes(std::string_view text, Style start);

}  // namespace door
