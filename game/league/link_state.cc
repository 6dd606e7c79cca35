/*
 * Converts the link state to lines of text and back. AppendLinkLines writes one series line, one
 * season line, then a line for each peer and each dropped board; ReadLinkLine takes one such line,
 * already split into words, and adds it to the state the caller keeps from line to line. The two
 * must agree on the order and number of words. Each line is checked whole before anything is
 * stored, so a refused line leaves the state as it was.
 */
#include "game/league/link_state.h"

#include "game/league/line_tokens.h"
#include "game/league/packet.h"

namespace game::league {
namespace {

std::string Word(uint64_t n) { return std::to_string(n); }
// Times must not be negative: -1 would come out as 18446744073709551615, which ReadLinkLine
// refuses.
std::string Time(int64_t t) { return std::to_string(static_cast<uint64_t>(t)); }

// A peer's flags as one word: a (ask), o (owe a full list), r (reply), or "-".
std::string Flags(const PeerLink& peer) {
  std::string flags;
  if (peer.ask) flags += 'a';
  if (peer.owe_full) flags += 'o';
  if (peer.reply) flags += 'r';
  return flags.empty() ? "-" : flags;
}

// Sets flags on a peer whose flags are all clear. Letters must come in the order Flags writes
// them, each at most once: "ar" is read, "ra" and "aa" are refused.
bool ReadFlags(std::string_view word, PeerLink& peer) {
  if (word == "-") return true;
  std::string expected;
  for (char c : word) {
    if (c == 'a' && !peer.ask && !peer.owe_full && !peer.reply) {
      peer.ask = true;
    } else if (c == 'o' && !peer.owe_full && !peer.reply) {
      peer.owe_full = true;
    } else if (c == 'r' && !peer.reply) {
      peer.reply = true;
    } else {
      return false;
    }
  }
  return !word.empty();
}

}  // namespace

void AppendLinkLines(std::string& out, const LinkState& links) {
  out += "series " + Word(links.series) + " " + (links.renew ? Word(links.renew_above) : "-") +
         "\n";
  out += "season " + Word(links.season) + (links.season_reset ? " reset" : " done") + "\n";
  for (const auto& [address, peer] : links.peers) {
    out += "peer " + FormatFtnAddress(address) + " " + Word(peer.series) + " " +
           Time(peer.heard_at) + " " + Word(peer.previous_sent) + " " + Time(peer.asked_at) + " " +
           Time(peer.full_sent_at) + " " + Word(peer.digest) + " " + Word(peer.conflict) + " " +
           Flags(peer) + "\n";
  }
  for (const auto& [address, sequence] : links.dropped) {
    out += "dropped " + FormatFtnAddress(address) + " " + Word(sequence) + "\n";
  }
}

bool ReadLinkLine(const std::vector<std::string_view>& w, LinkState& links) {
  // The size test must stand before any count(i) in a condition, because w[i] is not checked here.
  const auto count = [&](size_t i) { return ParseCount(w[i], kMostSequence); };
  // The caller must pass at least one word, which SplitWords ensures.
  const std::string_view key = w[0];
  if (key == "series" && w.size() == 3 && count(1) && (w[2] == "-" || count(2))) {
    links.series = *count(1);
    links.renew = w[2] != "-";
    links.renew_above = links.renew ? *count(2) : 0;
    return true;
  }
  if (key == "season" && w.size() == 3 && count(1) && *count(1) > 0 &&
      (w[2] == "reset" || w[2] == "done")) {
    links.season = *count(1);
    links.season_reset = w[2] == "reset";
    return true;
  }
  // The digest has 63 bits and can exceed kMostSequence, so it alone gets the wider limit.
  if (key == "peer" && w.size() == 10 && ParseFtnAddress(w[1]) && count(2) && count(3) &&
      count(4) && count(5) && count(6) && ParseCount(w[7], INT64_MAX) && count(8)) {
    PeerLink peer{*count(2),
                  static_cast<int64_t>(*count(3)),
                  *count(4),
                  static_cast<int64_t>(*count(5)),
                  static_cast<int64_t>(*count(6)),
                  *ParseCount(w[7], INT64_MAX),
                  *count(8)};
    if (!ReadFlags(w[9], peer)) return false;
    // An address already present is not overwritten: a second line for the same peer counts as
    // malformed.
    return links.peers.try_emplace(*ParseFtnAddress(w[1]), peer).second;
  }
  if (key == "dropped" && w.size() == 3 && ParseFtnAddress(w[1]) && count(2)) {
    return links.dropped.try_emplace(*ParseFtnAddress(w[1]), *count(2)).second;
  }
  return false;
}

}  // namespace game::league
