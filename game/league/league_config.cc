/*
 * Finds, reads and checks the league file, turning its text into a LeagueConfig. ReadLeagueConfig
 * fills in the default paths, then takes one line at a time, splitting it into words and matching
 * the setting's name together with its number of values. The first fault ends the reading with a
 * reason and no config. Settings may come in any order, so checks that need several of them, such
 * as whether this board is the hub, wait until the last line is read.
 */
#include "game/league/league_config.h"

#include <limits>
#include <sstream>
#include <iterator>
#include <set>

#include "door/platform/file_system.h"
#include "game/records/data_files.h"
#include "game/league/league_files.h"
#include "game/league/line_tokens.h"
#include "game/league/packet.h"
#include "game/text.h"

namespace game::league {
namespace {

// The words of a setting's line: runs of blanks or tabs separate them.
std::vector<std::string> WordsOf(std::string_view line) {
  // Nothing quotes a blank, so a value cannot contain one: a path with a space in it counts as two
  // values.
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no promised content, so it is cleared before the next word starts.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// "7d", "12h", "30m": a period of at least a minute and at most a year, in seconds.
std::optional<int64_t> ParsePeriod(const std::string& word) {
  if (word.size() < 2) return std::nullopt;
  const char unit = word.back();
  // An unknown unit, capitals included, gives 0 and is refused below.
  const int64_t seconds = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 0;
  const std::optional<uint64_t> count = ParseCount(std::string_view(word).substr(0, word.size() - 1),
                                                   366 * 86400);
  // The limit on the count alone is not enough: 400d passes it, but 400 * 86400 = 34560000 exceeds
  // the year's 31622400. It does keep the product far from overflowing. 7d gives 604800.
  if (seconds == 0 || !count || *count == 0 || *count * seconds > 366 * 86400) return std::nullopt;
  return static_cast<int64_t>(*count) * seconds;
}

}  // namespace

// The pointer leads into the members vector, so adding a member or destroying the config can leave
// it dangling. Null means the address is not listed.
const LeagueMember* LeagueConfig::FindMember(const FtnAddress& board) const {
  for (const LeagueMember& member : members) {
    if (member.address == board) return &member;
  }
  return nullptr;
}

std::filesystem::path FindLeagueFile(door::FileSystem& files,
                                     const std::filesystem::path& play_folder) {
  // Whatever is there is the league file: one that is not a plain file is refused when read,
  // saying what it is.
  const std::filesystem::path path = FindIgnoringCase(files, play_folder / kLeagueFileName);
  // A link is judged as itself, not by its target, so one leading nowhere still yields a path and
  // fails when read, rather than passing for a play folder without a league.
  return door::PathExists(files.KindOf(path, /*follow_links=*/false)) ? path
                                                                      : std::filesystem::path();
}

std::optional<LeagueConfig> ReadLeagueConfig(door::FileSystem& files,
                                             const std::filesystem::path& path,
                                             std::string* error) {
  std::string bytes;
  if (ReadLeagueFile(files, path, kMostConfigBytes, &bytes, error) != 0) return std::nullopt;
  std::istringstream in(bytes);
  const std::filesystem::path folder = path.parent_path();
  // Relative paths start from the league file's own folder, not the current one, so the result
  // does not depend on where the program was started.
  const auto local = [&](const std::string& name) {
    std::filesystem::path given(name);
    return given.is_absolute() ? given : folder / given;
  };
  LeagueConfig config;
  config.bad_folder = folder / "league-bad";
  config.log_file = folder / "vrleague.log";
  config.packets_folder = folder / "league-out";
  // Holds the names in capitals, both to catch a setting given twice and to find the required ones
  // missing at the end.
  std::set<std::string> given;
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& why) {
    *error = path.filename().string() + " line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in a message matches what an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = WordsOf(line);
    // Only a # that begins the first word makes a comment. In "key league.key # ours" the # and
    // the word after it are extra values, and the line is refused.
    if (words.empty() || words[0][0] == '#') continue;
    const std::string name = UpperCase(words[0]);
    const size_t values = words.size() - 1;
    // MEMBER is exempt because it repeats, once for each board; its duplicates are caught by
    // address instead.
    if (name != "MEMBER" && !given.insert(name).second) return fail(words[0] + " is given twice");
    // Call this only after the number of values is checked, since it indexes words directly.
    const auto address = [&](size_t i) { return ParseFtnAddress(words[i]); };
    if (name == "LEAGUE" && values == 1) {
      if (!IsLeagueName(words[1])) return fail("a league's name is 1-16 letters, digits or -");
      config.league = words[1];
    } else if (name == "ADDRESS" && values == 1) {
      if (!address(1)) return fail("not an FTN address (zone:net/node[.point]): " + words[1]);
      config.address = *address(1);
    } else if (name == "HUB" && (values == 1 || values == 2)) {
      if (!address(1)) return fail("not an FTN address (zone:net/node[.point]): " + words[1]);
      config.hub = *address(1);
      // The key is optional here because ADDRESS may still follow; whether it was needed is
      // decided after the loop.
      if (values == 2) {
        config.hub_key = ParsePublicKey(words[2]);
        if (!config.hub_key) return fail("the hub's public key is not 64 hex digits");
      }
    } else if (name == "MEMBER" && values == 2) {
      std::optional<PublicKey> key = ParsePublicKey(words[2]);
      if (!address(1)) return fail("not an FTN address (zone:net/node[.point]): " + words[1]);
      if (!key) return fail("a member's public key is not 64 hex digits");
      if (config.FindMember(*address(1))) return fail(words[1] + " is listed twice");
      config.members.push_back({*address(1), *key});
    } else if (name == "OUTBOUND" && values == 1) {
      config.outbound = local(words[1]);
    } else if (name == "INBOUND" && values == 1) {
      config.inbound = local(words[1]);
    } else if (name == "KEY" && values == 1) {
      config.key_file = local(words[1]);
    } else if (name == "BAD" && values == 1) {
      config.bad_folder = local(words[1]);
    } else if (name == "PACKETS" && values == 1) {
      config.packets_folder = local(words[1]);
    } else if (name == "LOG" && values == 1) {
      config.log_file = local(words[1]);
    } else if (name == "FULL-EVERY" && values == 1) {
      const std::optional<int64_t> period = ParsePeriod(words[1]);
      if (!period) return fail("full-every is a number of days, hours or minutes: 7d, 12h, 30m");
      config.full_every = *period;
    } else if (name == "MOST-PLAYERS" && values == 1) {
      const std::optional<uint64_t> most = ParseCount(words[1], 10'000'000);
      if (!most || *most == 0) return fail("most-players is a number from 1 to 10000000");
      config.most_players = *most;
    } else if (name == "KEEP-BAD" && values == 1) {
      const std::optional<uint64_t> days = ParseCount(words[1], 36'500);
      if (!days || *days == 0) return fail("keep-bad is a number of days from 1 to 36500");
      config.keep_bad_days = *days;
    } else if (name == "FLAVOUR" && values == 1) {
      const std::string flavour = UpperCase(words[1]);
      if (flavour == "NORMAL")
        config.flavour = 'f';
      else if (flavour == "CRASH")
        config.flavour = 'c';
      else if (flavour == "HOLD")
        config.flavour = 'h';
      else if (flavour == "DIRECT")
        config.flavour = 'd';
      else
        return fail("the flavour is normal, crash, hold or direct");
    } else {
      // A known name with the wrong number of values also ends up here, since each branch tests
      // both. A new setting needs its own branch above.
      return fail("unknown setting or wrong number of values: " + words[0]);
    }
  }
  const auto whole = [&](const std::string& why) {
    *error = path.filename().string() + ": " + why;
    return std::nullopt;
  };
  // The other settings have defaults or, like MEMBER and its keys, depend on the board's role.
  for (const char* required : {"LEAGUE", "ADDRESS", "HUB", "OUTBOUND", "INBOUND", "KEY"}) {
    if (!given.count(required))
      return whole(std::string("the setting ") + required + " is missing");
  }
  // IsHub compares ADDRESS with HUB, so it means something only once both are known to be present.
  // A hub may have no members yet; a member board must have the hub's key and list no members.
  if (config.IsHub()) {
    if (config.FindMember(config.address)) return whole("the hub is not one of its own members");
  } else {
    if (!config.members.empty()) return whole("member lines belong in the hub's league file");
    if (!config.hub_key) return whole("a member's HUB line gives the hub's public key too");
  }
  return config;
}

}  // namespace game::league
