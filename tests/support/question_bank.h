#pragma once

#include <string>

namespace vr::test {

// The source text of `count` good questions numbered from 1, each answer four letters or more.
inline std::string QuestionBank(int count) {
  std::string text;
  for (int number = 1; number <= count; ++number) {
    text += std::to_string(number) + "\tWhich word is number " + std::to_string(number) +
            "?\tWord" + std::to_string(number) + "\n";
  }
  return text;
}

}  // namespace vr::test
