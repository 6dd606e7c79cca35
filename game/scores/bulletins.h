#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The bulletins rank fifteen places; the reigning Queen, when there is one, takes the first.
inline constexpr int kBulletinRanks = 15;

// The Queen's line of the bulletins: a score line with "Queen    " where the level stands.
// Each field is put at its width (left-justified, blank-padded, cut), as a record holds it.
std::string QueenBulletinLine(std::string_view name, std::string_view gold,
                              std::string_view experience, std::string_view last_played);

// The whole contents of HIGH15.ANS and HIGH15.ASC: nineteen lines, each ending in CR LF. The
// Queen's line heads the ranks when given; the ranks after it are the table's first lines,
// and a rank the table has no line for keeps only its prefix.
using ScoreLines = std::vector<std::string>;
std::string AnsiBulletinBytes(const std::optional<std::string>& queen_line,
                              const ScoreLines& table);
std::string AsciiBulletinBytes(const std::optional<std::string>& queen_line,
                               const ScoreLines& table);

}  // namespace game
