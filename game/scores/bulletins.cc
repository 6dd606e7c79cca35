#include "game/scores/bulletins.h"

#include <string>

#include "game/records/fixed_field.h"

namespace game {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kTitle = "V i r e l a n t h o r n e   H i g h   S c o r e s";
constexpr std::string_view kTopFifteen = "( Top 15 )";

// " 1. " .. " 9. ", "10. " .. "15. ": four columns whatever the rank.
std::string RankPrefix(int rank) {
  std::string number = std::to_string(rank);
  return (rank < 10 ? " " : "") + number + ". ";
}

// The line a rank shows after its prefix, or nothing when the ranking has no player for it.
std::string_view ScoreLineAt(const ScoreLines& table, int position) {
  if (position < 1 || static_cast<size_t>(position) > table.size()) return {};
  return table[static_cast<size_t>(position) - 1];
}

std::string Sgr(std::string_view parameters) {
  return std::string(kEsc) + "[" + std::string(parameters);
}

}  // namespace

std::string QueenBulletinLine(std::string_view name, std::string_view gold,
                              std::string_view experience, std::string_view last_played) {
  return FixedText<30>(name).Text() + "  " + "Queen    " + "   " + FixedText<7>(gold).Text() +
         "   " + FixedText<7>(experience).Text() + "   " + FixedText<10>(last_played).Text();
}

std::string AnsiBulletinBytes(const std::optional<std::string>& queen_line,
                              const ScoreLines& table) {
  std::string out;
  out += Sgr("40m") + Sgr("2J") + Sgr("17C") + Sgr("0;1;35m") + std::string(kTitle);
  out += kCrLf;
  out += Sgr("35C") + Sgr("37m") + std::string(kTopFifteen);
  out += kCrLf;
  out += kCrLf;
  out += "    " + Sgr("33mName") + Sgr("28CLevel") + Sgr("7CGold") + Sgr("6CExp.") +
         Sgr("6CLast Played");
  out += kCrLf;
  // With a Queen the ranking moves down one place: rank r shows score line r - 1.
  const int shift = queen_line ? 1 : 0;
  for (int rank = 1; rank <= kBulletinRanks; ++rank) {
    // The ranks that carry a colour: the Queen's in light red; in white the first player
    // after her, or ranks 1-9 when nobody reigns. The colour stays in force for the lines below.
    const bool coloured = queen_line ? rank == 2 : rank <= 9;
    if (queen_line && rank == 1) {
      out += " " + Sgr("31m") + "1. " + *queen_line;
    } else if (coloured) {
      out += " " + Sgr("37m") + std::to_string(rank) + ". ";
      out += ScoreLineAt(table, rank - shift);
    } else {
      out += RankPrefix(rank);
      out += ScoreLineAt(table, rank - shift);
    }
    out += kCrLf;
  }
  return out;
}

std::string AsciiBulletinBytes(const std::optional<std::string>& queen_line,
                               const ScoreLines& table) {
  std::string out;
  out += std::string(17, ' ') + std::string(kTitle);
  out += kCrLf;
  out += std::string(35, ' ') + std::string(kTopFifteen);
  out += kCrLf;
  out += kCrLf;
  out += "    Name                            Level       Gold      Exp.      Last Played";
  out += kCrLf;
  const int shift = queen_line ? 1 : 0;
  for (int rank = 1; rank <= kBulletinRanks; ++rank) {
    out += RankPrefix(rank);
    if (queen_line && rank == 1) {
      out += *queen_line;
    } else {
      out += ScoreLineAt(table, rank - shift);
    }
    out += kCrLf;
  }
  return out;
}

}  // namespace game
