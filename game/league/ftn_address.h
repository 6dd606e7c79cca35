#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::league {

// A board's address on an FTN mail network: zone:net/node, or zone:net/node.point for a point.
// Point 0 is the node itself and is never written.
struct FtnAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;

  auto operator<=>(const FtnAddress&) const = default;
};

// "21:1/100", "2:5020/1234.5". Every part is decimal without sign, zone 1 or more, each at
// most 65535; nothing may follow (a "@domain" is the mailer's business, not the league's).
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
std::string FormatFtnAddress(const FtnAddress& address);

}  // namespace game::league
