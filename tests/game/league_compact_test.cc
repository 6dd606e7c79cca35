// The state's compact players and the packet reader's one-pass player line: a compact text
// orders, compares and copies as the std::string it stands for, in its own bytes or on the
// heap; a player line read in one pass gives what the word-by-word reader gives, and any line
// that reader refuses is still refused with its reason.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/league/compact_text.h"
#include "game/league/packet.h"

namespace game::league {
namespace {

TEST(LeagueCompactText, OrdersComparesAndCopiesAsItsText) {
  std::mt19937 random(26);
  // Short and long texts over few bytes, so that prefixes and equal texts are common; zero
  // and high bytes where zero bytes pad a short text.
  const std::string bytes = std::string("aA\0\xff ", 5);
  std::vector<std::string> texts = {"", std::string(31, 'a'), std::string(32, 'a'),
                                    std::string(1, '\0'), std::string(40, '\xff')};
  for (int n = 0; n < 300; ++n) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = bytes[random() % bytes.size()];
    texts.push_back(text);
  }
  for (const std::string& a : texts) {
    const CompactText<32> x(a);
    EXPECT_EQ(x.View(), a);
    for (const std::string& b : texts) {
      const CompactText<32> y(b);
      ASSERT_EQ(x == y, a == b) << a << " / " << b;
      ASSERT_EQ(x < y, a < b) << a << " / " << b;
      ASSERT_EQ(x < std::string_view(b), a < b);
    }
    CompactText<32> copy(x), moved(std::move(copy)), assigned("older");
    assigned = moved;
    EXPECT_EQ(assigned, a);
    assigned = assigned.View();  // its own text, on the heap or not
    EXPECT_EQ(assigned, a);
    assigned = std::string("x");
    EXPECT_EQ(assigned, "x");
    // A level's or a date's 16 bytes, where the size byte sits beside the heap's size.
    CompactText<16> small(a), small_copy(small);
    EXPECT_EQ(small.View(), a);
    EXPECT_EQ(small_copy, small);
  }
}

std::string PlayerLinePacket(std::string_view line) {
  return "VRLEAGUE 1\nleague SUNRISE\nfrom 21:1/1\nto 21:1/2\nsequence 7\nmade 1\n"
         "board 21:1/100 5 2 1\n" +
         std::string(line) + "\nend\nsignature " + std::string(128, '0') + "\n";
}

TEST(LeaguePlayerLine, ReadInOnePassAsWordByWord) {
  struct Case {
    std::string line;
    Standing player;  // as read; or the reason the packet is refused
    std::string error;
  };
  const std::string longest(kMostNameBytes, 'N');
  const std::vector<Case> cases = {
      {"p 5 100 9 Squire 12-24-2026 Ann", {5, 100, 9, "Squire", "12-24-2026", "Ann"}, ""},
      {"p 2 0 0 - - A%20b%25%2D", {2, 0, 0, "", "", "A b%-"}, ""},
      {"p 3 999999999 999999999 %2D 1%2F2 " + longest,
       {3, 999'999'999, 999'999'999, "-", "1/2", longest}, ""},
      {"p 3 1 1 Squire 12-24-2026 %84ttar", {3, 1, 1, "Squire", "12-24-2026", "\x84ttar"}, ""},
      {"p 6 1 1 Squire 12-24-2026 Ann", {}, "a player's sequence lies outside her board's"},
      {"p 1 1 1 Squire 12-24-2026 Ann", {}, "a player's sequence lies outside her board's"},
      {"p 3 1000000000 1 Squire 12-24-2026 Ann", {}, "the gold is not a number in range"},
      {"p 3 01 1 Squire 12-24-2026 Ann", {}, "the gold is not a number in range"},
      {"p 3 1 1 Squire 12-24-2026 " + longest + "N", {}, "the name is too long"},
      {"p 3 1 1 Squire 12-24-2026 %20Ann", {}, "a player's name is empty or has blanks at its ends"},
      {"p 3 1 1 Squire 12-24-2026 -", {}, "a player's name is empty or has blanks at its ends"},
      {"p 3 1 1 Squire 12-24-2026 A%1Bn", {}, "the name holds control bytes"},
      {"p 3 1 1 Squire 12-24-2026 A%7Fn", {}, "the name holds control bytes"},
      {"p 3 1 1 Squire 12-24-2026 An%2", {}, "the name is not a well-formed text"},
      {"p 3 1 1 Squire 12-24-2026 A%G0", {}, "the name is not a well-formed text"},
      {"p 3 1 1 Squire 12-24-2026 Ann x", {}, "expected \"p\" and 6 words"},
      {"p 3 1 1 Squire  Ann", {}, "expected \"p\" and 6 words"},
      {"q 3 1 1 Squire 12-24-2026 Ann", {}, "expected \"p\" and 6 words"},
  };
  for (const Case& c : cases) {
    const PacketReading reading = ReadPacket(PlayerLinePacket(c.line));
    if (c.error.empty()) {
      ASSERT_TRUE(reading.packet) << c.line << ": " << reading.error;
      EXPECT_EQ(reading.packet->boards[0].players[0], c.player) << c.line;
    } else {
      EXPECT_FALSE(reading.packet) << c.line;
      EXPECT_EQ(reading.error, "line 8: " + c.error) << c.line;
    }
  }
}

}  // namespace
}  // namespace game::league
