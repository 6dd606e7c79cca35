#pragma once

#include <string>
#include <string_view>

// The hint line: one character for each character of the answer (blanks at both ends removed).
namespace game {

// "#" for a digit, "*" for any other character still hidden; blanks, "-", "," and "'" shown
// from the start.
std::string MakeHint(std::string_view answer);

// Uncovers, from the answer in its own case, every position where the guess (compared from its
// first non-blank character) has the same character ignoring case; keeps what the hint showed
// elsewhere. A guess of blanks only changes nothing.
std::string UncoverHint(std::string_view answer, std::string_view guess, std::string_view hint);

}  // namespace game
