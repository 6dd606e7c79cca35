#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A text held in a fixed number of bytes, for the league's million stored players: a name,
// level or date fits in them (packets allow 30, 10 and 10 bytes), so a player is one block
// of memory with no allocation of its own. A longer text (a state file edited by hand) is
// kept on the heap as it is, so nothing is ever cut.
namespace game::league {

template <size_t Bytes>
class CompactText {
  static_assert(Bytes >= 16 && Bytes <= 128 && Bytes % 8 == 0,
                "room for the heap's pointer and size and a size byte, in whole words");

 public:
  static constexpr size_t kInline = Bytes - 1;  // the last byte is the size, or kOnHeap

  CompactText() { std::memset(inline_, 0, Bytes); }
  explicit CompactText(std::string_view text) { Set(text); }
  CompactText(const CompactText& other) {
    if (other.OnHeap()) {
      Set(other.View());
    } else {
      std::memcpy(inline_, other.inline_, Bytes);
    }
  }
  // A text in its own bytes is left in the one moved from too: only the heap's is taken.
  CompactText(CompactText&& other) noexcept {
    std::memcpy(inline_, other.inline_, Bytes);
    if (other.OnHeap()) std::memset(other.inline_, 0, Bytes);
  }
  CompactText& operator=(const CompactText& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(inline_, other.inline_, Bytes);
      if (other.OnHeap()) std::memset(other.inline_, 0, Bytes);
    }
    return *this;
  }
  CompactText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ~CompactText() {
    if (OnHeap()) delete[] Heap().data;
  }

  std::string_view View() const {
    if (OnHeap()) return {Heap().data, Heap().size};
    return {inline_, static_cast<unsigned char>(inline_[kInline])};
  }
  operator std::string_view() const { return View(); }  // NOLINT: reads as the text it holds
  std::string Text() const { return std::string(View()); }
  size_t size() const { return View().size(); }
  bool empty() const { return View().empty(); }

  // Two texts in their own bytes compare a word at a time: the bytes past a text are zero,
  // so the words order as the texts do, a text before any longer one it begins.
  friend bool operator==(const CompactText& a, const CompactText& b) {
    if (a.OnHeap() || b.OnHeap()) return a.View() == b.View();
    return std::memcmp(a.inline_, b.inline_, Bytes) == 0;
  }
  friend bool operator==(const CompactText& a, std::string_view b) { return a.View() == b; }
  friend std::strong_ordering operator<=>(const CompactText& a, const CompactText& b) {
    if (a.OnHeap() || b.OnHeap()) return a.View() <=> b.View();
    for (size_t at = 0; at < Bytes; at += 8) {
      uint64_t x = a.Word(at), y = b.Word(at);
      if (at + 8 == Bytes) x >>= 8, y >>= 8;  // the size byte is the word's last
      if (x != y) return x <=> y;
    }
    return a.size() <=> b.size();
  }
  friend std::strong_ordering operator<=>(const CompactText& a, std::string_view b) {
    return a.View() <=> b;
  }

 private:
  static constexpr unsigned char kOnHeap = 0xFF;
  static_assert(kInline < kOnHeap);
  // A text on the heap: its pointer in the first 8 bytes, its size in the next 4, clear of
  // the size byte (a league text is far shorter than 4 GiB: LEAGUE.DAT is at most 512 MiB).
  struct HeapText {
    char* data;
    uint32_t size;
  };
  static_assert(sizeof(char*) + sizeof(uint32_t) <= kInline);

  // The 8 bytes at `at` as one number, the first byte highest.
  uint64_t Word(size_t at) const {
    uint64_t word;
    std::memcpy(&word, inline_ + at, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  }
  bool OnHeap() const { return static_cast<unsigned char>(inline_[kInline]) == kOnHeap; }
  HeapText Heap() const {
    HeapText heap;
    std::memcpy(&heap.data, inline_, sizeof heap.data);
    std::memcpy(&heap.size, inline_ + sizeof heap.data, sizeof heap.size);
    return heap;
  }
  void Set(std::string_view text) {
    if (text.size() <= kInline) {
      if (!text.empty()) std::memmove(inline_, text.data(), text.size());
      std::memset(inline_ + text.size(), 0, kInline - text.size());
      inline_[kInline] = static_cast<char>(text.size());
      return;
    }
    const HeapText heap{new char[text.size()], static_cast<uint32_t>(text.size())};
    std::memcpy(heap.data, text.data(), text.size());
    std::memcpy(inline_, &heap.data, sizeof heap.data);
    std::memcpy(inline_ + sizeof heap.data, &heap.size, sizeof heap.size);
    inline_[kInline] = static_cast<char>(kOnHeap);
  }
  void Assign(std::string_view text) {
    if (OnHeap()) {
      // The text may be this one's own: copy it out before freeing.
      const std::string copy(text);
      Free();
      Set(copy);
      return;
    }
    Set(text);
  }
  void Free() {
    if (OnHeap()) delete[] Heap().data;
    std::memset(inline_, 0, Bytes);
  }

  char inline_[Bytes];
};

}  // namespace game::league
