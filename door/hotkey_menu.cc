// A hot-key choice: the prompt, then keys read until one of the set (or Enter with a
// default) answers; a time-out gives the default.

#include <cctype>

#include "door/editors.h"

namespace door {

HotKeyResult ChooseKey(Face& face, const HotKeyRequest& request) {
  if (!request.prompt.empty()) {
    face.Print(request.prompt, request.prompt_style, request.place, {.pipe_codes = true});
  }
  const auto chosen = [&](char key) {
    if (request.echo) face.Print(std::string(1, key), request.prompt_style, {}, {.new_line = true});
    return HotKeyResult{KeyEnd::kKey, key};
  };
  for (;;) {
    const KeyRead read = face.ReadKey(request.time_out);
    if (read.end == KeyEnd::kTimedOut && request.default_key != 0) return chosen(request.default_key);
    if (read.end != KeyEnd::kKey) return {read.end, 0};
    if (read.key.name == KeyName::kEnter && request.default_key != 0) {
      return chosen(request.default_key);
    }
    if (read.key.name != KeyName::kCharacter) continue;
    const int typed = std::toupper(read.key.character);
    for (const char key : request.keys) {
      if (std::toupper(static_cast<unsigned char>(key)) == typed) return chosen(key);
    }
  }
}

}  // namespace door
