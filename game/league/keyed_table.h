#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/league/compact_text.h"

// A table of values by text key, kept as one sorted array: a board's players as the league
// knows them. It reads like a std::map (entries in key order, find, at, try_emplace), but a
// million players are a million array entries rather than a million tree nodes each allocated
// alone, and a board's whole section is merged in one pass (Entries, then Adopt). A key (a
// player's name in capitals) is held in the entry itself.
namespace game::league {

template <typename Value>
class KeyedTable {
 public:
  using Key = CompactText<32>;
  using Entry = std::pair<Key, Value>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  auto rbegin() const { return entries_.rbegin(); }
  auto rend() const { return entries_.rend(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  iterator find(std::string_view key) {
    const iterator at = LowerBound(key);
    return at != end() && at->first == key ? at : end();
  }
  const_iterator find(std::string_view key) const {
    const const_iterator at = LowerBound(key);
    return at != end() && at->first == key ? at : end();
  }
  size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
  Value& at(std::string_view key) {
    const iterator found = find(key);
    if (found == end()) throw std::out_of_range("no entry for the key");
    return found->second;
  }
  const Value& at(std::string_view key) const {
    const const_iterator found = find(key);
    if (found == end()) throw std::out_of_range("no entry for the key");
    return found->second;
  }

  // The entry for the key, made with a default value when there is none (moving the entries
  // after it: for a few, not for a whole section).
  std::pair<iterator, bool> try_emplace(std::string_view key) {
    const iterator at = LowerBound(key);
    if (at != end() && at->first == key) return {at, false};
    return {entries_.emplace(at, Key(key), Value{}), true};
  }
  Value& operator[](std::string_view key) { return try_emplace(key).first->second; }
  // As try_emplace with a value; at the end at once when the key follows every key held
  // (reading a file written in key order).
  iterator emplace_hint(const_iterator, Key key, Value value) {
    if (entries_.empty() || entries_.back().first < key) {
      entries_.emplace_back(std::move(key), std::move(value));
      return entries_.end() - 1;
    }
    const iterator at = LowerBound(key);
    if (at != end() && at->first == key) return at;
    return entries_.emplace(at, std::move(key), std::move(value));
  }

  // The entries themselves, for a merge that builds the whole table anew; Adopt takes them
  // back, which must be in key order with no key twice.
  std::vector<Entry> TakeEntries() { return std::move(entries_); }
  void Adopt(std::vector<Entry> entries) { entries_ = std::move(entries); }

  template <typename Predicate>
  friend size_t erase_if(KeyedTable& table, Predicate predicate) {
    return std::erase_if(table.entries_, predicate);
  }

 private:
  iterator LowerBound(std::string_view key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& entry, std::string_view k) { return entry.first < k; });
  }
  const_iterator LowerBound(std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& entry, std::string_view k) { return entry.first < k; });
  }

  std::vector<Entry> entries_;  // in key order, no key twice
};

}  // namespace game::league
