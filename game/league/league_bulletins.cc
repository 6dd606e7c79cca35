/*
 * Builds the league bulletin as one whole string, in an ANSI and a plain form; the caller writes
 * it to disk. Both forms share the title, league line and rank helpers, and expect the lines
 * already in rank order, since rank n is simply element n - 1.
 */
#include "game/league/league_bulletins.h"

#include "game/scores/bulletins.h"

namespace game {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kTitle = "V i r e l a n t h o r n e   L e a g u e";

// "( SUNRISE: Top 15 )" and the blanks before it that centre it on the 80 columns.
std::string TopFifteen(std::string_view league) {
  return "( " + std::string(league) + ": Top 15 )";
}
// SUNRISE makes 19 characters, so 61 / 2 gives 30 blanks. Names of at most 16 characters keep this
// positive, as the plain bulletin's cast to size_t needs.
int TopFifteenColumn(std::string_view league) {
  return (80 - static_cast<int>(TopFifteen(league).size())) / 2;
}

// Adds no final letter: the argument brings its own, so this also clears the screen (2J) and moves
// right (21C).
std::string Sgr(std::string_view parameters) { return "\x1b[" + std::string(parameters); }

std::string LineAt(const std::vector<league::LeagueLine>& lines, int rank) {
  if (rank < 1 || static_cast<size_t>(rank) > lines.size()) return {};
  return league::LeagueLineText(lines[static_cast<size_t>(rank) - 1]);
}

// Always four characters wide for ranks 1 to 99 (" 9. ", "10. "), which keeps the fields under
// their headings.
std::string RankPrefix(int rank) {
  std::string prefix = rank < 10 ? " " : "";
  prefix += std::to_string(rank);
  prefix += ". ";
  return prefix;
}

}  // namespace

// The heading's words stand over the fields of the lines, which start in column 5: name 5,
// board 27, level 40, gold 51, experience 60, last played 69.
std::string LeagueAnsiBulletinBytes(std::string_view league,
                                    const std::vector<league::LeagueLine>& lines) {
  std::string out;
  out += Sgr("40m") + Sgr("2J") + Sgr("21C") + Sgr("0;1;35m") + std::string(kTitle);
  out += kCrLf;
  out += Sgr(std::to_string(TopFifteenColumn(league)) + "C") + Sgr("37m") + TopFifteen(league);
  out += kCrLf;
  out += kCrLf;
  out += "    " + Sgr("33mName") + Sgr("18CBoard") + Sgr("8CLevel") + Sgr("6CGold") +
         Sgr("5CExp.") + Sgr("5CLast Played");
  out += kCrLf;
  for (int rank = 1; rank <= kBulletinRanks; ++rank) {
    // The first rank's 37m ends the heading's colour; ranks from 10 on set none and inherit it.
    if (rank <= 9) {
      out += ' ';
      out += Sgr("37m");
      out += std::to_string(rank);
      out += ". ";
    } else {
      out += RankPrefix(rank);
    }
    out += LineAt(lines, rank);
    out += kCrLf;
  }
  return out;
}

std::string LeagueAsciiBulletinBytes(std::string_view league,
                                     const std::vector<league::LeagueLine>& lines) {
  std::string out;
  out += std::string(21, ' ') + std::string(kTitle);
  out += kCrLf;
  out += std::string(static_cast<size_t>(TopFifteenColumn(league)), ' ') + TopFifteen(league);
  out += kCrLf;
  out += kCrLf;
  out += "    Name                  Board        Level      Gold     Exp.     Last Played";
  out += kCrLf;
  for (int rank = 1; rank <= kBulletinRanks; ++rank) {
    out += RankPrefix(rank) + LineAt(lines, rank);
    out += kCrLf;
  }
  return out;
}

}  // namespace game
