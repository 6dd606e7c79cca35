/*
 * Checks both directions of TelnetFilter: Filter strips telnet commands from the caller's bytes
 * and folds CR NUL and CR LF into one Enter, and EscapeOutput doubles each 255 on the way out. A
 * filter object carries its state from call to call, so a command or an Enter may be cut anywhere.
 * Window sizes produce no keys but are kept for WindowColumns and WindowRows.
 */
#include "door/platform/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace door {
namespace {

// Taking ints lets the cases list zeros and values above 127 directly, without escapes or explicit
// lengths.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

struct FilterCase {
  const char* what;
  std::string in;
  std::string out;
};

// Every case is fed whole, cut at every point into two reads, and one byte per read: a
// socket may deliver any split, and each must give the same keys.
TEST(TelnetFilter, GivesTheSameKeysForEverySplit) {
  // In telnet 255 starts a command, 251 to 254 take one option byte, and 250 opens a
  // subnegotiation that 255 240 closes. So 255 251 1 'P' loses three bytes and leaves P.
  const FilterCase cases[] = {
      {"plain keys pass", "P\r", "P\r"},
      {"CR NUL is one Enter", B({'Q', 13, 0, 'Y'}), "Q\rY"},
      {"CR LF is one Enter", B({'a', 13, 10, 'b'}), "a\rb"},
      {"two Enters stay two", B({13, 0, 13, 10}), "\r\r"},
      {"a lone LF stays", "a\nb", "a\nb"},
      {"LF after a key after CR stays", B({13, 'x', 10}), "\rx\n"},
      {"negotiation is removed", B({255, 251, 1, 'P', 255, 253, 3, 255, 254, 24, 255, 252, 34}), "P"},
      {"window size carrying 80 is removed", B({255, 250, 31, 0, 80, 0, 24, 255, 240, 'Q'}), "Q"},
      {"255 inside a subnegotiation is doubled", B({255, 250, 24, 0, 255, 255, 'x', 255, 240, 'k'}), "k"},
      {"terminal type text is removed", B({255, 250, 24, 0, 'A', 'N', 'S', 'I', 255, 240}), ""},
      {"a doubled 255 is one data byte", B({'a', 255, 255, 'b'}), B({'a', 255, 'b'})},
      {"one-byte commands are removed", B({255, 241, 'x', 255, 249, 255, 246, 'y'}), "xy"},
      {"a command between CR and LF keeps one Enter", B({13, 255, 241, 10, 'z'}), "\rz"},
      {"a subnegotiation without SE ends at the next command", B({255, 250, 31, 0, 80, 255, 251, 1, 'P'}), "P"},
      {"control bytes and high bytes pass", B({1, 27, '[', 'A', 200, 127}), B({1, 27, '[', 'A', 200, 127})},
  };
  for (const auto& c : cases) {
    {
      TelnetFilter filter;
      EXPECT_EQ(filter.Filter(c.in), c.out) << c.what << " (whole)";
    }
    for (size_t cut = 1; cut < c.in.size(); ++cut) {
      // Each split needs a new filter: a CR or half a command remembered from the run before would
      // change the first bytes of this one.
      TelnetFilter filter;
      std::string got = filter.Filter(std::string_view(c.in).substr(0, cut));
      got += filter.Filter(std::string_view(c.in).substr(cut));
      EXPECT_EQ(got, c.out) << c.what << " (cut at " << cut << ")";
    }
    TelnetFilter filter;
    std::string got;
    for (char ch : c.in) got += filter.Filter(std::string_view(&ch, 1));
    EXPECT_EQ(got, c.out) << c.what << " (byte by byte)";
  }
}

TEST(TelnetFilter, KeepsTheLastWindowSize) {
  TelnetFilter filter;
  // Columns and rows are two bytes each, high byte first, so 0 132 0 43 means 132 by 43.
  EXPECT_EQ(filter.Filter(B({255, 250, 31, 0, 132, 0, 43, 255, 240})), "");
  EXPECT_EQ(filter.WindowColumns(), 132);
  EXPECT_EQ(filter.WindowRows(), 43);
  // A width of 255 comes doubled.
  filter.Filter(B({255, 250, 31, 0, 255, 255, 0, 25, 255}));
  // The closing pair is cut between its two bytes, so the size is complete only with this call.
  filter.Filter(B({240}));
  EXPECT_EQ(filter.WindowColumns(), 255);
  EXPECT_EQ(filter.WindowRows(), 25);
}

TEST(TelnetFilter, AFloodOfSubnegotiationIsSwallowedWithoutGrowing) {
  TelnetFilter filter;
  filter.Filter(B({255, 250, 24}));
  // Sends 4194304 bytes with no end marker; none may come out as keys, and the next line shows
  // that the filter still recognises the end afterwards.
  EXPECT_EQ(filter.Filter(std::string(1 << 22, 'x')), "");
  EXPECT_EQ(filter.Filter(B({255, 240, 'P'})), "P");
}

TEST(TelnetFilter, DoublesEvery255OnTheWayOut) {
  // Each 255 is doubled by itself, so two in a row become four, while 254 passes because only 255
  // introduces a command.
  EXPECT_EQ(TelnetFilter::EscapeOutput(B({'a', 255, 255, 'b', 254})),
            B({'a', 255, 255, 255, 255, 'b', 254}));
  EXPECT_EQ(TelnetFilter::EscapeOutput("plain"), "plain");
}

}  // namespace
}  // namespace door
