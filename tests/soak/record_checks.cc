/*
 * Checks the raw bytes of the players file and the queens list against each other and against what
 * the callers' screens showed, and returns each disagreement as a line of text. The bytes are
 * first cut into fixed-size records whose fields are checked one by one. The parsed records then
 * go through the checks that need them all: duplicate names, one Queen for one open reign, and
 * gold against expectation. Names are joined across the three sources by NameKey, so the keys of
 * the expected players must be in that form too. Checking goes on after a fault, and an empty
 * result means that nothing disagreed.
 */
#include "tests/soak/record_checks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>

#include "game/records/player_record.h"
#include "game/records/queen_record.h"
#include "game/rules/rules.h"
#include "game/text.h"

namespace vr::soak {

namespace {

const std::vector<std::string_view> kLevels = {"Peasant", "Squire",    "Warrior", "Swordswomen",
                                               "Monarch", "Sovereign", "Princess"};

// A level as its 10-character field holds it ("Swordswomen" loses its last letter).
bool IsLevel(std::string_view field, std::string_view level) {
  return game::TrimBlanks(field) == level.substr(0, decltype(game::PlayerRecord::Level)::kWidth);
}

// A number field as the game writes it: decimal digits from its first byte, then blanks.
std::optional<int64_t> NumberField(std::string_view field) {
  // A field filled to its last byte has no blank; find then gives npos and substr takes the whole
  // field. A field that begins with a blank gives no digits and is refused.
  const std::string_view digits = field.substr(0, field.find(' '));
  if (digits.empty() || digits.size() > 7) return std::nullopt;
  // Nothing but blanks may follow the number: "12 3" stops at "12", then the 3 is found and the
  // field is refused.
  if (field.find_first_not_of(' ', digits.size()) != std::string_view::npos) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Checks the shape alone, two digits, two digits and four digits with dashes between; the calendar
// is not consulted. The size is tested first because the fixed positions below rely on it.
bool DateField(std::string_view field) {
  if (field.size() != 10 || field[2] != '-' || field[5] != '-') return false;
  for (size_t at : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!std::isdigit(static_cast<unsigned char>(field[at]))) return false;
  }
  return true;
}

bool NameField(std::string_view field) {
  if (game::TrimBlanks(field).empty()) return false;
  // The cast lets bytes from 128 up pass; where char is signed they would be negative and fail the
  // test against 32.
  return std::all_of(field.begin(), field.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 32 && c != 127; });
}

std::string Shown(std::string_view text) {
  return "\"" + std::string(game::TrimBlanks(text)) + "\"";
}

// A record with its place in the file, counted from 1. Gold and experience stay empty when their
// fields are not numbers, so they must be tested before they are dereferenced.
struct Player {
  game::PlayerRecord record;
  int number = 0;
  std::optional<int64_t> gold, experience;
};

// The gold a record holds against what the player's screens showed.
bool MatchesExpected(const Player& player, const Expected& expected, bool reigning,
                     bool was_crowned) {
  // The caller must have made sure that gold and experience hold values. Any one of the expected
  // figures is enough. With 1000 shown, a reigning Queen may hold 1150, as the 150 more is three
  // shares of 50; 1130 or 950 would not match.
  for (const int64_t shown : expected.gold) {
    if (*player.gold == shown) return true;
    // The shares other callers' failed questions paid her since.
    if (reigning && *player.gold > shown && (*player.gold - shown) % 50 == 0) return true;
  }
  // Dethroned after her screen last showed her gold.
  return was_crowned && !reigning && *player.experience == 0 &&
         IsLevel(player.record.Level.View(), game::DemotionLevel(*player.gold));
}

std::string GoldText(const std::vector<int64_t>& gold) {
  std::string text;
  for (const int64_t shown : gold) text += (text.empty() ? "" : " or ") + std::to_string(shown);
  return text;
}

}  // namespace

std::string NameKey(std::string_view name) { return game::UpperCase(game::TrimBlanks(name)); }

std::vector<std::string> CheckRecords(std::string_view players_bytes, std::string_view queens_bytes,
                                      const ExpectedPlayers& expected) {
  std::vector<std::string> faults;
  // A torn tail is reported but does not stop the check: the loops below read the whole records
  // before it and leave the tail alone.
  if (players_bytes.size() % game::kPlayerRecordSize != 0) {
    faults.push_back("PLAYERS.DAT is " + std::to_string(players_bytes.size()) +
                     " bytes: a torn record at its end");
  }
  if (queens_bytes.size() % game::kQueenRecordSize != 0) {
    faults.push_back("QUENSLST.DAT is " + std::to_string(queens_bytes.size()) +
                     " bytes: a torn entry at its end");
  }

  std::vector<Player> players;
  for (size_t at = 0; at + game::kPlayerRecordSize <= players_bytes.size();
       at += game::kPlayerRecordSize) {
    Player player;
    // The struct is filled straight from the file's bytes, so its layout has to be that of the
    // record on file.
    std::memcpy(&player.record, players_bytes.data() + at, sizeof player.record);
    player.number = static_cast<int>(at / game::kPlayerRecordSize) + 1;
    const game::PlayerRecord& record = player.record;
    const std::string where =
        "player record " + std::to_string(player.number) + " (" + Shown(record.Name.View()) + ")";
    player.gold = NumberField(record.Gold.View());
    player.experience = NumberField(record.Experience.View());
    if (!NameField(record.Name.View())) faults.push_back(where + ": its name is no name");
    if (!player.gold || !player.experience) {
      faults.push_back(where + ": gold " + Shown(record.Gold.View()) + ", experience " +
                       Shown(record.Experience.View()) + " are not numbers");
    }
    if (std::none_of(kLevels.begin(), kLevels.end(),
                     [&](std::string_view level) { return IsLevel(record.Level.View(), level); })) {
      faults.push_back(where + ": level " + Shown(record.Level.View()));
    }
    if (record.QueenFlag.View() != "Y" && record.QueenFlag.View() != "N") {
      faults.push_back(where + ": Queen flag " + Shown(record.QueenFlag.View()));
    }
    if (!DateField(record.LastPlayed.View())) {
      faults.push_back(where + ": date " + Shown(record.LastPlayed.View()));
    }
    // Kept even when its fields are at fault, so that the checks across records still count it.
    players.push_back(player);
  }

  std::vector<game::QueenRecord> queens;
  for (size_t at = 0; at + game::kQueenRecordSize <= queens_bytes.size();
       at += game::kQueenRecordSize) {
    const game::QueenRecord entry =
        game::QueenRecordFromBytes(queens_bytes.substr(at, game::kQueenRecordSize));
    const std::string where = "queens-list entry " + std::to_string(queens.size() + 1) + " (" +
                              Shown(entry.Name.View()) + ")";
    if (!NameField(entry.Name.View())) faults.push_back(where + ": its name is no name");
    if (!NumberField(entry.Gold.View()) || !NumberField(entry.Experience.View())) {
      faults.push_back(where + ": gold " + Shown(entry.Gold.View()) + ", experience " +
                       Shown(entry.Experience.View()) + " are not numbers");
    }
    const std::optional<int64_t> days = NumberField(entry.Days.View());
    // A reign still open is excused from the day count; a closed one needs a number of at least 1.
    if (!game::IsReigning(entry) && (!days || *days < 1)) {
      faults.push_back(where + ": days " + Shown(entry.Days.View()));
    }
    if (!DateField(entry.CrownedOn.View())) {
      faults.push_back(where + ": crowned on " + Shown(entry.CrownedOn.View()));
    }
    queens.push_back(entry);
  }

  std::map<std::string, int> first_record;
  for (const Player& player : players) {
    const std::string key = NameKey(player.record.Name.View());
    // emplace keeps the first number for a name, so later duplicates are all reported against it:
    // records 2, 5 and 9 give "2 and 5" and "2 and 9".
    const auto [found, added] = first_record.emplace(key, player.number);
    if (!added) {
      faults.push_back("player records " + std::to_string(found->second) + " and " +
                       std::to_string(player.number) + " are both " + Shown(key));
    }
  }

  // These pointers, and those to the open reigns, point into the vectors above, which must not
  // grow from here on.
  std::vector<const Player*> flagged;
  for (const Player& player : players) {
    if (player.record.QueenFlag.View() == "Y") flagged.push_back(&player);
  }
  std::vector<const game::QueenRecord*> open;
  std::set<std::string> crowned;
  for (const game::QueenRecord& entry : queens) {
    // Past Queens are gathered as well as the reigning one, since MatchesExpected needs to know
    // who may have been dethroned.
    crowned.insert(NameKey(entry.Name.View()));
    if (game::IsReigning(entry)) open.push_back(&entry);
  }
  if (flagged.size() > 1 || open.size() > 1 || flagged.size() != open.size() ||
      (flagged.empty() && !queens.empty())) {
    std::string who;
    for (const Player* player : flagged) who += " " + Shown(player->record.Name.View());
    std::string reigns;
    for (const auto* entry : open) reigns += " " + Shown(entry->Name.View());
    faults.push_back(std::to_string(flagged.size()) + " Queens in the players file (" + who +
                     " ) and " + std::to_string(open.size()) + " open reigns in the queens list (" +
                     reigns + " )");
  } else if (flagged.size() == 1) {
    // One flagged player here means exactly one open reign, as unequal counts were caught above,
    // so both front() calls have an element.
    const Player& queen = *flagged.front();
    const game::QueenRecord& reign = *open.front();
    if (NameKey(queen.record.Name.View()) != NameKey(reign.Name.View())) {
      faults.push_back("the Queen " + Shown(queen.record.Name.View()) +
                       " is not the one whose reign is open, " + Shown(reign.Name.View()));
    } else if (queen.gold != NumberField(reign.Gold.View()) ||
               queen.experience != NumberField(reign.Experience.View())) {
      faults.push_back("the Queen " + Shown(queen.record.Name.View()) + " has " +
                       Shown(queen.record.Gold.View()) + "/" +
                       Shown(queen.record.Experience.View()) + " and her reign " +
                       Shown(reign.Gold.View()) + "/" + Shown(reign.Experience.View()));
    }
  }

  // Gold and experience, record by record; players without a record hold nothing.
  std::set<std::string> seen;
  for (const Player& player : players) {
    const std::string key = NameKey(player.record.Name.View());
    // The name is marked as seen before the numbers are tested; otherwise a player with unreadable
    // gold would also be reported below as having no record. Of duplicate records only the first
    // is compared.
    if (!seen.insert(key).second || !player.gold || !player.experience) continue;
    const auto found = expected.find(key);
    if (found == expected.end()) {
      faults.push_back("player record " + std::to_string(player.number) + " is " + Shown(key) +
                       ", whom no caller played");
      continue;
    }
    if (!MatchesExpected(player, found->second, player.record.QueenFlag.View() == "Y",
                         crowned.contains(key))) {
      faults.push_back(Shown(key) + " has gold " + std::to_string(*player.gold) +
                       "; her screen showed " + GoldText(found->second.gold));
    }
  }
  for (const auto& [key, wanted] : expected) {
    if (seen.contains(key)) continue;
    // A missing record is accepted if 0 is among the expected figures: 0 or 1000 passes, 1000
    // alone is a fault.
    if (std::find(wanted.gold.begin(), wanted.gold.end(), 0) == wanted.gold.end()) {
      faults.push_back(Shown(key) + " has no record; her screen showed " + GoldText(wanted.gold));
    }
  }
  return faults;
}

}  // namespace vr::soak
