/*
 * Writes a league packet as lines of text, signs them, and reads such a file back strictly.
 * PacketBody lays out the lines; SignedPacket signs exactly those bytes and appends the signature
 * line. ReadPacket leads one Reader through header, link lines and board sections, and the first
 * fault ends the reading and becomes the reason given. A player line is first tried in a quick
 * pass and, if that declines, read again by a slower one that can name the fault. A packet that
 * reads well is not yet proven genuine: VerifyPacket must follow, with the same bytes.
 */
#include "game/league/packet.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "door/ascii_text.h"
#include "game/league/league_text.h"
#include "game/league/line_tokens.h"
#include "game/text.h"

namespace game::league {
namespace {

constexpr std::string_view kMagic = "VRLEAGUE 1";
// The packet that links up with the sender's other sends (packet_links.h).
constexpr std::string_view kLinkedMagic = "VRLEAGUE 2";

// The order of the words must match ReadStanding and ReadPlainStanding. Encoding the three texts
// keeps the line at six words after "p" even when a name holds blanks or a text is empty.
void AppendStanding(std::string& out, const Standing& player) {
  out += "p ";
  out += std::to_string(player.sequence);
  out += ' ';
  out += std::to_string(player.gold);
  out += ' ';
  out += std::to_string(player.experience);
  out += ' ';
  out += EncodeText(player.level);
  out += ' ';
  out += EncodeText(player.last_played);
  out += ' ';
  out += EncodeText(player.name);
  out += '\n';
}

// Walks the lines of the file, counting them for the reasons it gives.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
  // The next line without its LF; false at the end or when the last line has no LF.
  bool Next(std::string_view* line) {
    if (!Peek(line)) return false;
    Skip(*line);
    return true;
  }
  // The line Next would give, staying before it; Skip(it) then moves past it.
  bool Peek(std::string_view* line) const {
    if (position_ >= bytes_.size()) return false;
    const size_t end = bytes_.find('\n', position_);
    if (end == std::string_view::npos) return false;
    *line = bytes_.substr(position_, end - position_);
    return true;
  }
  // The extra 1 is the LF. `line` must be the one Peek just gave, or the position lands in the
  // middle of a line.
  void Skip(std::string_view line) {
    position_ += line.size() + 1;
    ++number_;
  }
  size_t Position() const { return position_; }
  size_t Left() const { return bytes_.size() - std::min(position_, bytes_.size()); }
  // The number of the line last taken, counted from 1, so a fault found after Next names the right
  // line.
  int Number() const { return number_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
  int number_ = 0;
};

// The reading so far, with its first fault.
struct Reader {
  LineReader lines;
  // Empty as long as nothing is wrong; ReadBody relies on that after ReadLinkExtra, whose result
  // does not tell of a fault.
  std::string error;

  // Returns false so that a caller can report and leave in one statement.
  bool Fail(std::string_view why) {
    error = "line " + std::to_string(lines.Number()) + ": " + std::string(why);
    return false;
  }
  // The next line split into words, its first word `keyword`, `count` words after it.
  bool Expect(std::string_view keyword, size_t count, std::vector<std::string_view>* words) {
    std::string_view line;
    if (!lines.Next(&line)) {
      error = "the packet ends before its \"" + std::string(keyword) + "\" line (truncated?)";
      return false;
    }
    // The split must succeed before words[0] is looked at. The words are views into the packet's
    // bytes and are replaced by the next call that is given the same vector.
    if (!SplitWordsInto(line, *words) || (*words)[0] != keyword || words->size() != count + 1) {
      return Fail("expected \"" + std::string(keyword) + "\" and " + std::to_string(count) +
                  " words");
    }
    return true;
  }
};

// The limit counts decoded bytes, not the length of the word: "Ann%20B" is nine characters in the
// file but six toward `most`.
bool ReadText(Reader& reader, std::string_view word, size_t most, std::string_view what,
              std::string* text) {
  if (!DecodeTextInto(word, *text)) {
    return reader.Fail(std::string(what) + " is not a well-formed text");
  }
  if (text->size() > most) return reader.Fail(std::string(what) + " is too long");
  // Every board packs its texts as text: a control byte was put there by hand.
  if (HoldsControlBytes(*text)) return reader.Fail(std::string(what) + " holds control bytes");
  return true;
}

// `value` is written only on success, so a refused word leaves it alone.
bool ReadCount(Reader& reader, std::string_view word, uint64_t most, std::string_view what,
               uint64_t* value) {
  std::optional<uint64_t> parsed = ParseCount(word, most);
  if (!parsed) return reader.Fail(std::string(what) + " is not a number in range");
  *value = *parsed;
  return true;
}

bool ReadAddress(Reader& reader, std::string_view word, std::string_view what,
                 FtnAddress* address) {
  std::optional<FtnAddress> parsed = ParseFtnAddress(word);
  if (!parsed) return reader.Fail(std::string(what) + " is not an FTN address");
  *address = *parsed;
  return true;
}

// `words` is the caller's, kept from line to line.
bool ReadStanding(Reader& reader, const BoardSection& section,
                  std::vector<std::string_view>& words, Standing* player) {
  if (!reader.Expect("p", 6, &words)) return false;
  uint64_t gold = 0, experience = 0;
  if (!ReadCount(reader, words[1], kMostSequence, "the player's sequence", &player->sequence) ||
      !ReadCount(reader, words[2], kMostPacketPoints, "the gold", &gold) ||
      !ReadCount(reader, words[3], kMostPacketPoints, "the experience", &experience) ||
      !ReadText(reader, words[4], kMostLevelBytes, "the level", &player->level) ||
      !ReadText(reader, words[5], kMostDateBytes, "the date", &player->last_played) ||
      !ReadText(reader, words[6], kMostNameBytes, "the name", &player->name)) {
    return false;
  }
  // The values were held to kMostPacketPoints, so the change to a signed type loses nothing.
  player->gold = static_cast<int64_t>(gold);
  player->experience = static_cast<int64_t>(experience);
  if (player->name.empty() || TrimBlanks(player->name) != player->name) {
    return reader.Fail("a player's name is empty or has blanks at its ends");
  }
  // Base and sequence are both allowed values: in a section with base 10 and sequence 20, a player
  // at 10 or 20 passes, and one at 9 or 21 is refused.
  if (player->sequence > section.sequence || player->sequence < section.base) {
    return reader.Fail("a player's sequence lies outside her board's");
  }
  return true;
}

// A count as ParseCount reads it, for the words of the usual player line.
bool PlainCount(std::string_view word, uint64_t most, uint64_t* value) {
  // The rules must stay those of ParseCount. If this took more, a line would be accepted here that
  // ReadStanding refuses.
  if (word.empty() || word.size() > 19 || (word.size() > 1 && word[0] == '0')) return false;
  uint64_t n = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = n;
  // `value` is set even when the number is over the limit; it may be used only when this returns
  // true.
  return n <= most;
}

// A text word decoded, when it is within `most` bytes and without a control byte ("-", the
// empty text, and an empty word are left to ReadText and the words).
bool PlainText(std::string_view word, size_t most, std::string* text) {
  // What remains decodes to at least one byte, which is why ReadPlainStanding may call front() and
  // back() on the name.
  if (word.empty() || word == "-" || !DecodeTextInto(word, *text) || text->size() > most) {
    return false;
  }
  for (const char c : *text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return false;
  }
  return true;
}

// The usual player line, read in one pass: its words well formed and in range. False, having
// read nothing, for any other line; ReadStanding then reads it again and says what is wrong.
bool ReadPlainStanding(LineReader& lines, const BoardSection& section, Standing* player) {
  // Peek leaves the reader before the line, so on a false return ReadStanding gets the same line
  // again. The player's texts may have been filled in part by then, which does no harm because
  // ReadStanding writes each field anew.
  std::string_view line;
  if (!lines.Peek(&line) || !line.starts_with("p ")) return false;
  std::string_view words[6];
  // Starts after the "p " tested above.
  size_t start = 2;
  for (size_t i = 0; i < 6; ++i) {
    const size_t blank = line.find(' ', start);
    // A blank must follow each of the first five words and none the sixth, so a line with too few
    // or too many words is left to ReadStanding.
    if ((blank == std::string_view::npos) != (i == 5)) return false;
    words[i] = line.substr(start, blank == std::string_view::npos ? line.size() - start
                                                                  : blank - start);
    // After the sixth word `blank` is npos and this wraps to 0, but the loop ends there and
    // `start` is not used again.
    start = blank + 1;
  }
  uint64_t sequence = 0, gold = 0, experience = 0;
  // The cheap number tests come first, and no text is decoded for a line they already rule out.
  if (!PlainCount(words[0], kMostSequence, &sequence) ||
      !PlainCount(words[1], kMostPacketPoints, &gold) ||
      !PlainCount(words[2], kMostPacketPoints, &experience) || sequence > section.sequence ||
      sequence < section.base || !PlainText(words[3], kMostLevelBytes, &player->level) ||
      !PlainText(words[4], kMostDateBytes, &player->last_played) ||
      !PlainText(words[5], kMostNameBytes, &player->name) || player->name.front() == ' ' ||
      player->name.back() == ' ') {
    return false;
  }
  player->sequence = sequence;
  player->gold = static_cast<int64_t>(gold);
  player->experience = static_cast<int64_t>(experience);
  // The line is taken only now that nothing can fail any more.
  lines.Skip(line);
  return true;
}

// The keys of a section's players read so far, as places in its list: a key is the name in
// upper case (the name has no blanks at its ends), hashed and compared without being built.
class SectionKeys {
 public:
  // Room for `expected` keys without growing.
  SectionKeys(const std::vector<Standing>& players, size_t expected) : players_(players) {
    // Place uses size - 1 as a mask, so the size must be a power of two, and doubling keeps the
    // table at most half full. For 100 expected keys, bit_ceil gives 128 and the table 256 slots;
    // the smallest table has 64.
    slots_.assign(std::bit_ceil(std::max<size_t>(32, expected)) * 2, Slot{});
  }
  // False when a player of the same key is there already.
  bool Insert(size_t index) {
    // Growth comes before the table passes half: with 64 slots, the 33rd key makes 66 > 64 and the
    // table doubles to 128. The free slots this leaves are what ends the search in Place.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    // The player must already stand in the list with her name read, because both hash and
    // comparison take the name from there.
    return Place({Hash(players_[index].name), static_cast<uint32_t>(index)}, true);
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t index = kEmpty;
  };
  // Marks a free slot, so no player may have this index.
  static constexpr uint32_t kEmpty = UINT32_MAX;

  // Puts the slot in the table; with `check`, not when a player of the same key is there.
  bool Place(Slot entry, bool check) {
    const size_t mask = slots_.size() - 1;
    // Searches from the slot the hash points to, one step at a time and round the end, until a
    // free slot turns up. A key that was pushed along is still found, since nothing is ever
    // removed from between.
    for (size_t at = entry.hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.index == kEmpty) {
        slot = entry;
        ++count_;
        return true;
      }
      // The hashes are compared first to spare most name comparisons; equal hashes alone prove
      // nothing, so the names decide.
      if (check && slot.hash == entry.hash &&
          door::SameUpper(players_[slot.index].name, players_[entry.index].name)) {
        return false;
      }
    }
  }
  static uint32_t Hash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
      // Letters are raised before hashing so that "Ann" and "ANN" start at the same slot. Were
      // they hashed as written, their duplicate would usually go unnoticed.
      const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      hash = (hash ^ static_cast<uint8_t>(upper)) * 1099511628211ull;
    }
    // Folds the upper half into the lower, since the table uses only the low bits and these should
    // depend on the whole hash.
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }
  // A slot's place depends on the size of the table, so each entry is placed again by its kept
  // hash. They are known to differ, hence no check, and the count starts from 0 because Place
  // counts them once more.
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.index != kEmpty) Place(slot, false);
    }
  }

  // Refers to the section's own list, which must outlive this object. Slots hold indexes rather
  // than pointers, so they stay right if the list moves its storage.
  const std::vector<Standing>& players_;
  std::vector<Slot> slots_;  // a power of two of them, at most half taken
  size_t count_ = 0;
};

// `words` is the already split "board" line with its four values; the player lines are taken from
// the reader here.
bool ReadSection(Reader& reader, std::vector<std::string_view>& words, BoardSection* section) {
  uint64_t count = 0;
  if (!ReadAddress(reader, words[1], "the board", &section->board) ||
      !ReadCount(reader, words[2], kMostSequence, "the board's sequence", &section->sequence) ||
      !ReadCount(reader, words[3], kMostSequence, "the board's base", &section->base) ||
      !ReadCount(reader, words[4], kMostSequence, "the board's count", &count)) {
    return false;
  }
  if (section->base > section->sequence) return reader.Fail("the base lies after the sequence");
  // No more players than the bytes left can hold (a line is at least 14 bytes).
  section->players.reserve(static_cast<size_t>(std::min<uint64_t>(count, reader.lines.Left() / 14)));
  SectionKeys keys(section->players, section->players.capacity());
  std::vector<std::string_view> player_words;
  for (uint64_t i = 0; i < count; ++i) {
    // The entry is added before it is read, and the reference holds until the next emplace_back.
    // If reading fails, the half-filled entry goes with the whole section.
    Standing& player = section->players.emplace_back();
    // ReadStanding runs only when the quick pass declines. That need not mean a fault: a line with
    // "-" for an empty date declines here and then reads well.
    if (!ReadPlainStanding(reader.lines, *section, &player) &&
        !ReadStanding(reader, *section, player_words, &player)) {
      return false;
    }
    if (!keys.Insert(section->players.size() - 1)) {
      return reader.Fail("a player is listed twice for her board");
    }
  }
  return true;
}

// The four lines every VRLEAGUE 2 packet has after "made".
bool ReadLinks(Reader& reader, Packet* packet) {
  PacketLinks& links = packet->links;
  std::vector<std::string_view> words;
  if (!reader.Expect("series", 1, &words) ||
      !ReadCount(reader, words[1], kMostSequence, "the series", &links.series) ||
      !reader.Expect("previous", 1, &words) ||
      !ReadCount(reader, words[1], kMostSequence, "the previous send", &links.previous) ||
      !reader.Expect("heard", 1, &words) ||
      !ReadCount(reader, words[1], kMostSequence, "the send heard", &links.heard) ||
      !reader.Expect("season", 1, &words) ||
      !ReadCount(reader, words[1], kMostSequence, "the season", &links.season)) {
    return false;
  }
  // ReadBody must have read the sequence already, since both range tests below compare with it.
  if (links.series == 0 || links.series > packet->sequence) {
    return reader.Fail("the series does not start at or before the sequence");
  }
  // Zero is allowed as no previous send. With series 5 and sequence 8, previous may be 0 or 5 to
  // 7; 4 and 8 are refused.
  if (links.previous >= packet->sequence || (links.previous != 0 && links.previous < links.series)) {
    return reader.Fail("the previous send lies outside the series");
  }
  return true;
}

// "want full", "full" and "drop" lines, in that order, before the first board. True when the
// line was one of them (the reader's error then says whether it was well formed).
bool ReadLinkExtra(Reader& reader, const std::vector<std::string_view>& words, Packet* packet) {
  PacketLinks& links = packet->links;
  const bool dropping = !links.drops.empty();
  // True once a conflict or drop line was read. The full order is "want full", "full", "conflict",
  // "drop", and each test below refuses a line that comes after its place or, drops aside, comes
  // twice.
  const bool later = links.conflict != 0 || dropping;
  if (words.size() == 2 && words[0] == "want" && words[1] == "full") {
    if (links.want_full || links.full || later) reader.Fail("\"want full\" out of place");
    links.want_full = true;
    return true;
  }
  if (words.size() == 1 && words[0] == "full") {
    if (links.full || later) reader.Fail("\"full\" out of place");
    links.full = true;
    return true;
  }
  if (words.size() == 2 && words[0] == "conflict") {
    if (later) {
      reader.Fail("\"conflict\" out of place");
    } else if (ReadCount(reader, words[1], kMostSequence, "the conflicting send", &links.conflict) &&
               links.conflict == 0) {
      reader.Fail("the conflicting send is 0");
    }
    return true;
  }
  if (words.size() == 3 && words[0] == "drop") {
    LeagueDrop drop;
    if (ReadAddress(reader, words[1], "the dropped board", &drop.board) &&
        ReadCount(reader, words[2], kMostSequence, "the drop's send", &drop.sequence)) {
      // Strictly ascending order also rules out the same board dropped twice, with no search
      // through the list.
      if (dropping && !(links.drops.back().board < drop.board)) {
        reader.Fail("the dropped boards are not in order");
      }
      links.drops.push_back(drop);
    }
    return true;
  }
  // Not a link line: no error is set, and ReadBody goes on to try it as a board.
  return false;
}

bool ReadBody(Reader& reader, Packet* packet) {
  std::string_view line;
  if (!reader.lines.Next(&line) || (line != kMagic && line != kLinkedMagic)) {
    return reader.Fail("not a league packet (no \"VRLEAGUE 1\" or \"VRLEAGUE 2\" first line)");
  }
  const bool linked = line == kLinkedMagic;
  std::vector<std::string_view> words;
  if (!reader.Expect("league", 1, &words)) return false;
  // Copied out of the bytes, so the packet does not depend on them once read.
  packet->league = std::string(words[1]);
  if (!IsLeagueName(packet->league)) return reader.Fail("the league's name is not valid");
  uint64_t made = 0;
  if (!reader.Expect("from", 1, &words) || !ReadAddress(reader, words[1], "from", &packet->from) ||
      !reader.Expect("to", 1, &words) || !ReadAddress(reader, words[1], "to", &packet->to) ||
      !reader.Expect("sequence", 1, &words) ||
      !ReadCount(reader, words[1], kMostSequence, "the sequence", &packet->sequence) ||
      !reader.Expect("made", 1, &words) ||
      !ReadCount(reader, words[1], kMostSequence, "the time made", &made)) {
    return false;
  }
  if (packet->sequence == 0) return reader.Fail("the sequence starts at 1");
  packet->made = static_cast<int64_t>(made);
  if (linked && !ReadLinks(reader, packet)) return false;
  std::vector<FtnAddress> boards;
  for (;;) {
    if (!reader.lines.Next(&line)) {
      reader.error = "the packet ends before its \"end\" line (truncated?)";
      return false;
    }
    // Tested before the split because "end" is the only way to finish well; running out of lines
    // is a fault.
    if (line == "end") return true;
    auto split = SplitWords(line);
    // Link lines are taken only in a VRLEAGUE 2 packet and only before its first board. Elsewhere
    // they fall through to the board test and are refused.
    if (linked && boards.empty() && split && ReadLinkExtra(reader, *split, packet)) {
      // ReadLinkExtra returns true even for a faulty line of its kind, so the error text has to be
      // looked at.
      if (!reader.error.empty()) return false;
      continue;
    }
    if (!split || (*split)[0] != "board" || split->size() != 5) {
      return reader.Fail("expected \"board\" or \"end\"");
    }
    BoardSection section;
    if (!ReadSection(reader, *split, &section)) return false;
    // Checked after the section is read, because its address is known only then; the earlier
    // addresses are compared one by one.
    for (const FtnAddress& seen : boards) {
      if (seen == section.board) return reader.Fail("a board is listed twice");
    }
    boards.push_back(section.board);
    packet->boards.push_back(std::move(section));
  }
}

}  // namespace

// No blank or '%' can pass, which lets PacketBody write the name without EncodeText and ReadBody
// take the word as it is.
bool IsLeagueName(std::string_view name) {
  if (name.empty() || name.size() > 16) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string PlayerKey(std::string_view name) { return UpperCase(TrimBlanks(name)); }

// The order of lines here is the order ReadBody demands. Values are not checked: a sequence of 0,
// a negative time or a number above kMostSequence is written all the same, and ReadPacket then
// refuses the file.
std::string PacketBody(const Packet& packet) {
  std::string out;
  const PacketLinks& links = packet.links;
  // A series of 0 selects the first form, and everything else in `links` is then left out.
  out += links.series == 0 ? kMagic : kLinkedMagic;
  // Each piece up to "made" begins with the LF that ends the line before it.
  out += "\nleague " + packet.league;
  out += "\nfrom " + FormatFtnAddress(packet.from);
  out += "\nto " + FormatFtnAddress(packet.to);
  out += "\nsequence " + std::to_string(packet.sequence);
  out += "\nmade " + std::to_string(packet.made) + "\n";
  if (links.series != 0) {
    out += "series " + std::to_string(links.series) + "\nprevious " +
           std::to_string(links.previous) + "\nheard " + std::to_string(links.heard) +
           "\nseason " + std::to_string(links.season) + "\n";
    if (links.want_full) out += "want full\n";
    if (links.full) out += "full\n";
    if (links.conflict != 0) out += "conflict " + std::to_string(links.conflict) + "\n";
    // The caller must hold the drops in ascending order of address without repeats, as
    // ReadLinkExtra insists on it.
    for (const LeagueDrop& drop : links.drops) {
      out += "drop " + FormatFtnAddress(drop.board) + " " + std::to_string(drop.sequence) + "\n";
    }
  }
  for (const BoardSection& section : packet.boards) {
    out += "board " + FormatFtnAddress(section.board) + " " + std::to_string(section.sequence) +
           " " + std::to_string(section.base) + " " + std::to_string(section.players.size()) + "\n";
    for (const Standing& player : section.players) AppendStanding(out, player);
  }
  out += "end\n";
  return out;
}

std::string SignedPacket(const Packet& packet, const SigningKey& key) {
  std::string out = PacketBody(packet);
  // Signed before the signature line is added, so the signature covers everything through the LF
  // after "end".
  const Signature signature = key.Sign(out);
  out += "signature " + HexText(signature.data(), signature.size()) + "\n";
  return out;
}

PacketReading ReadPacket(std::string_view bytes) {
  PacketReading reading;
  // The size is tested before any line is looked at, which bounds the work and memory a file can
  // cost.
  if (bytes.size() > kMostPacketBytes) {
    reading.error = "the packet is larger than any league packet";
    return reading;
  }
  Reader reader{LineReader(bytes), {}};
  Packet packet;
  if (!ReadBody(reader, &packet)) {
    reading.error = reader.error;
    return reading;
  }
  // Taken exactly here, after "end" and its LF and before the signature line is read. Any later
  // and the signature line would count as signed, and no packet would verify.
  reading.signed_size = reader.lines.Position();
  std::vector<std::string_view> words;
  if (!reader.Expect("signature", 1, &words)) {
    reading.error = reader.error;
    return reading;
  }
  // ParseHex wants two digits for each byte, 128 in all, in either case.
  if (!ParseHex(words[1], reading.signature.data(), reading.signature.size())) {
    reader.Fail("the signature is not 64 bytes of hex");
    reading.error = reader.error;
    return reading;
  }
  // Bytes after the signature would lie outside what it covers, so even an extra blank line is
  // refused.
  if (reader.lines.Position() != bytes.size()) {
    reading.error = "bytes follow the signature";
    return reading;
  }
  // Set last, so a reading that holds a packet has passed every check above. On the earlier
  // returns it stays empty and `error` tells why.
  reading.packet = std::move(packet);
  return reading;
}

bool VerifyPacket(std::string_view bytes, const PacketReading& reading, const PublicKey& key) {
  // Without a packet, the signed size and signature may never have been filled in.
  if (!reading.packet) return false;
  // `bytes` must be the very ones ReadPacket was given, because the reading keeps only the length
  // of the signed part and not the text.
  return VerifySignature(bytes.substr(0, reading.signed_size), reading.signature, key);
}

}  // namespace game::league
