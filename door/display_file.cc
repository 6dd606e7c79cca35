/*
 * Shows a stored file to the caller and stops after each screenful for an answer. Show picks the
 * file by its name and the caller's ANSI setting, has ShownPart cut off what is not to be seen,
 * and sends the rest line by line. AskMore's answer then decides whether the loop goes on, goes on
 * without stops, or returns. The shown part is a view into the bytes read, so those must outlive
 * the loop.
 */
#include "door/display_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "door/caller_screen.h"
#include "door/input_line.h"
#include "door/pipe_codes.h"
#include "door/platform/file_system.h"
#include "door/screen_size.h"

namespace door {
namespace {

// The largest display file shown: a bulletin or a picture, never a whole message base.
constexpr size_t kLargestFile = 4 * 1024 * 1024;
constexpr size_t kSauceSize = 128;
constexpr std::string_view kSauceId = "SAUCE00";
constexpr size_t kCommentLine = 64;
constexpr std::string_view kCommentId = "COMNT";
constexpr char kDosEndOfFile = 26;

bool HasExtension(std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  return path.has_extension();
}

}  // namespace

std::string_view ShownPart(std::string_view file) {
  if (file.size() >= kSauceSize && file.substr(file.size() - kSauceSize, kSauceId.size()) == kSauceId) {
    const size_t sauce = file.size() - kSauceSize;
    // Read as unsigned, because a count above 127 would turn negative where char is signed.
    const auto comments = static_cast<uint8_t>(file[sauce + 104]);
    file = file.substr(0, sauce);
    // For two comment lines the block is 5 + 2 * 64 = 133 bytes: a 1000-byte file loses 128 for
    // the record and 133 for the block, which leaves 739.
    const size_t block = kCommentId.size() + comments * kCommentLine;
    if (comments > 0 && file.size() >= block &&
        file.substr(file.size() - block, kCommentId.size()) == kCommentId) {
      file = file.substr(0, file.size() - block);
    }
  }
  // Without an end-of-file byte, find gives npos, the largest size_t, and min keeps the whole
  // length.
  return file.substr(0, std::min(file.size(), file.find(kDosEndOfFile)));
}

DisplayEnd DisplayFiles::Show(std::string_view name, const DisplayOptions& options) {
  std::vector<std::string> candidates;
  if (HasExtension(name)) {
    candidates.emplace_back(name);
  } else {
    const std::string base(name);
    // Both letter cases are tried, since file names may be case-sensitive. An ANSI caller falls
    // back to the .ASC names added below.
    if (call_.AnsiGraphics) candidates.insert(candidates.end(), {base + ".ANS", base + ".ans"});
    candidates.insert(candidates.end(), {base + ".ASC", base + ".asc"});
  }
  WholeFile whole;
  bool found = false;
  for (const std::string& candidate : candidates) {
    // The first candidate that exists settles the matter: if it cannot be read, the result is
    // kNotFound and the later names are not tried.
    if (!PathExists(platform_.files.KindOf(candidate))) continue;
    whole = platform_.files.ReadWholeFile(candidate, kLargestFile);
    found = !whole.status.Failed();
    break;
  }
  if (!found) return DisplayEnd::kNotFound;

  const std::string_view shown = ShownPart(whole.bytes);
  // A page is the caller's screen less the prompt's row.
  int page = terminal_.size_set ? terminal_.rows : sizing_.CallerSize().rows;
  if (page <= 0) page = 24;
  // A 24-row screen gives 23 lines a page; the lower bound of 1 keeps a one-row screen from giving
  // 0.
  const int lines_per_page = std::max(1, page - 1);
  bool paging = options.paging;
  int lines = 0;
  size_t at = 0;
  while (at < shown.size()) {
    const size_t end = shown.find('\n', at);
    const size_t next = end == std::string_view::npos ? shown.size() : end + 1;
    output_.ShowRaw(shown.substr(at, next - at), at == 0);
    at = next;
    if (end == std::string_view::npos || !paging || at >= shown.size()) continue;
    if (++lines < lines_per_page) continue;
    lines = 0;
    switch (AskMore(options)) {
      case More::kNextPage: break;
      case More::kNoMoreStops: paging = false; break;
      case More::kStop: return DisplayEnd::kStopped;
      case More::kCallEnded: return DisplayEnd::kCallEnded;
    }
  }
  return DisplayEnd::kShown;
}

DisplayFiles::More DisplayFiles::AskMore(const DisplayOptions& options) {
  // The prompt goes where the file left the caller's cursor (the start of a line), and is
  // rubbed out there, so the page's text is never overwritten.
  std::string prompt;
  size_t width = 0;
  for (const StyledRun& run : SplitPipeCodes(options.more_prompt, {})) {
    if (call_.AnsiGraphics && call_.ColourOn) {
      const SgrParts sgr = output_.ColourSequence(run.style.foreground, run.style.background);
      prompt += sgr.prefix + sgr.suffix;
    }
    prompt += run.text;
    // Counts the visible text only, not the colour sequences, because the rubbing out below needs
    // the columns the prompt takes up.
    width += run.text.size();
  }
  if (call_.AnsiGraphics) prompt += "\x1b[0m";
  output_.ShowRaw(prompt);
  More answer = More::kStop;
  for (bool asked = true; asked;) {
    const KeyRead read = input_.ReadKey({});
    // Returns at once and leaves the prompt standing, as there is no caller left to rub it out
    // for.
    if (read.end == KeyEnd::kCallEnded) return More::kCallEnded;
    const Key& key = read.key;
    const uint8_t c = key.character;
    asked = false;
    if (key.name == KeyName::kEnter || c == ' ' || c == 'y' || c == 'Y') {
      answer = More::kNextPage;
    } else if (c == 'c' || c == 'C') {
      answer = More::kNoMoreStops;
    } else if (key.name == KeyName::kEsc || c == 'n' || c == 'N' || c == 'q' || c == 'Q') {
      answer = More::kStop;
    } else {
      asked = true;  // any other key: the prompt waits on
    }
  }
  // An ANSI terminal erases the line itself; for the others a prompt of 10 characters is
  // overwritten with 10 blanks. Both ways end in column 1, where the next page's first line
  // starts.
  output_.ShowRaw(call_.AnsiGraphics ? std::string("\r\x1b[K")
                                     : "\r" + std::string(width, ' ') + "\r");
  return answer;
}

}  // namespace door
