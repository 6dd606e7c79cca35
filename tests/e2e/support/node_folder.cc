/*
 * Builds a temporary folder holding the text and binary files a door program reads, and reads back
 * what the program leaves there. The constructor puts in the question file and SETUP.DAT; a test
 * adds the configuration and drop file before it starts the program. Composed files go out through
 * Put, which replaces a file whole, and the readers go through Get, so each call sees the file as
 * it is now. The functions at the end make record bytes in the layouts that Players and Queens
 * parse.
 */
#include "tests/e2e/support/node_folder.h"

#include <stdlib.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vr::e2e {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a caller who must tell missing from empty
// asks Exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes both LF and CR LF ends: "a\r\nb\r\n" gives "a" and "b", with no empty line after the last
// end.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(bytes);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string DateText(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

}  // namespace

NodeFolder::NodeFolder() {
  std::string pattern = (fs::temp_directory_path() / "vr-e2e-node-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so the pattern must be a writable string
  // and holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  fs::copy_file(VR_BINARY_DIR "/play/VRQUEST1.DAT", path_ / "VRQUEST1.DAT");
  PutSetup();
}

NodeFolder::~NodeFolder() {
  // The error_code overloads report failures here instead of throwing, since an exception must not
  // leave a destructor.
  std::error_code ignored;
  // A test may have made the folder read-only; give it back before removing it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void NodeFolder::Put(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string NodeFolder::Get(std::string_view name) const { return ReadAll(path_ / name); }

bool NodeFolder::Exists(std::string_view name) const { return fs::exists(path_ / name); }

void NodeFolder::PutFixture(std::string_view fixture, std::string_view as) const {
  // Lets the target name contain a subfolder that does not exist yet.
  fs::create_directories((path_ / as).parent_path());
  fs::copy_file(fs::path(VR_SOURCE_DIR) / "tests/fixtures" / fixture, path_ / as,
                fs::copy_options::overwrite_existing);
}

void NodeFolder::PutConfig(std::string_view drop_file, std::string_view bbs) const {
  Put("VR.CFG", std::string(drop_file) + "\r\n" + std::string(bbs) + "\r\nJane\r\nSysop\r\n");
}

void NodeFolder::PutSetup(std::string_view data_path, std::string_view ansi_copy,
                          std::string_view ascii_copy) const {
  Put("SETUP.DAT", std::string(data_path) + "\r\nunused\r\n" + std::string(ansi_copy) + "\r\n" +
                       std::string(ascii_copy) + "\r\nunused\r\n");
}

std::string NodeFolder::DoorSysBytes(const DoorSys& caller) {
  std::vector<std::string> lines =
      SplitLines(ReadAll(fs::path(VR_SOURCE_DIR) / "tests/fixtures/dropfiles/door52.sys"));
  lines[9] = caller.name;
  lines[18] = std::to_string(caller.minutes_left);
  lines[19] = caller.ansi ? "GR" : "NG";
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

void NodeFolder::PutDoorSys(const DoorSys& caller) const { Put("DOOR.SYS", DoorSysBytes(caller)); }

void NodeFolder::PutDoor32OnHandle3() const {
  PutConfig("DOOR32.SYS");
  Put("DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS\r\n1\r\nAda Lovelace\r\nAda\r\n"
                    "100\r\n60\r\n1\r\n1\r\n");
}

std::string NodeFolder::Line(std::string_view name, int number) const {
  const std::vector<std::string> lines = SplitLines(Get(name));
  // The lower bound keeps 0 from reaching lines[-1].
  return number >= 1 && static_cast<size_t>(number) <= lines.size() ? lines[number - 1] : "";
}

std::vector<game::PlayerRecord> NodeFolder::Players() const {
  const std::string bytes = Get("PLAYERS.DAT");
  // The division drops an incomplete record at the end: two and a half records' bytes give 2.
  std::vector<game::PlayerRecord> records(bytes.size() / sizeof(game::PlayerRecord));
  if (records.empty()) return records;
  std::memcpy(records.data(), bytes.data(), records.size() * sizeof(game::PlayerRecord));
  return records;
}

std::vector<game::QueenRecord> NodeFolder::Queens() const {
  const std::string bytes = Get("QUENSLST.DAT");
  std::vector<game::QueenRecord> records;
  // Adding to the offset, rather than subtracting from the unsigned size, keeps a file shorter
  // than one record from wrapping round.
  for (size_t at = 0; at + game::kQueenRecordSize <= bytes.size(); at += game::kQueenRecordSize) {
    records.push_back(game::QueenRecordFromBytes(std::string_view(bytes).substr(at, game::kQueenRecordSize)));
  }
  return records;
}

std::vector<std::string> NodeFolder::ErrorLog() const {
  return Exists("GATWRT.ERR") ? SplitLines(Get("GATWRT.ERR")) : std::vector<std::string>{};
}

std::string PlayerBytes(std::string_view name, std::string_view gold, std::string_view experience,
                        std::string_view level, std::string_view queen_flag,
                        std::string_view last_played) {
  game::PlayerRecord record;
  record.Name.Set(name);
  record.Gold.Set(gold);
  record.Experience.Set(experience);
  record.Level.Set(level);
  record.QueenFlag.Set(queen_flag);
  record.LastPlayed.Set(last_played);
  // Copies the record's memory as it stands, the reverse of the memcpy in Players.
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string QueenBytes(std::string_view name, std::string_view gold, std::string_view experience,
                       std::string_view days, std::string_view crowned_on) {
  game::QueenRecord entry;
  entry.Name.Set(name);
  entry.Gold.Set(gold);
  entry.Experience.Set(experience);
  entry.Days.Set(days);
  entry.CrownedOn.Set(crowned_on);
  return game::QueenRecordBytes(entry);
}

std::string TodayText() { return DateText(std::time(nullptr)); }

// Counts a day as 86400 seconds, so 2 takes 172800 off the clock before the local date is formed.
std::string DaysAgoText(int days) { return DateText(std::time(nullptr) - days * 86400L); }

}  // namespace vr::e2e
