/*
 * Turns address text into four 16-bit numbers and back. Each TakePart call cuts its part and the
 * separator off the front of the view, so the calls must follow the order of the text.
 */
#include "game/league/ftn_address.h"

#include "game/league/line_tokens.h"

namespace game::league {
namespace {

// Reads the digits up to `stop` (or the end when stop is 0) into a 16-bit part.
bool TakePart(std::string_view& text, char stop, uint16_t* part) {
  const size_t end = stop == 0 ? text.size() : text.find(stop);
  if (end == std::string_view::npos) return false;
  std::optional<uint64_t> value = ParseCount(text.substr(0, end), 65535);
  if (!value) return false;
  *part = static_cast<uint16_t>(*value);
  text.remove_prefix(stop == 0 ? end : end + 1);
  return true;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress address;
  if (!TakePart(text, ':', &address.zone) || !TakePart(text, '/', &address.net)) {
    return std::nullopt;
  }
  // By now zone and net are gone: "2:5020/1234.5" has become "1234.5", and the dot decides whether
  // a point follows.
  if (text.find('.') != std::string_view::npos) {
    if (!TakePart(text, '.', &address.node) || !TakePart(text, 0, &address.point)) {
      return std::nullopt;
    }
  } else if (!TakePart(text, 0, &address.node)) {
    return std::nullopt;
  }
  // Zone 0 is refused, while net, node and point may each be 0.
  if (address.zone == 0) return std::nullopt;
  return address;
}

std::string FormatFtnAddress(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  if (address.point != 0) {
    text += '.';
    text += std::to_string(address.point);
  }
  return text;
}

}  // namespace game::league
