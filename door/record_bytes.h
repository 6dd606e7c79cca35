#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Records kept in files byte for byte: a record type built only of byte arrays has no padding,
// so its size and its fields' offsets are the file's, and reading or writing one is a copy.
namespace door {

// A record from the first sizeof(Record) bytes; shorter bytes leave the rest of the record as
// a value-initialised one has it.
template <typename Record>
Record RecordFromBytes(std::string_view bytes) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  Record record{};
  std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

// Every whole record in the bytes, in order; a partial record at the end is dropped.
template <typename Record>
std::vector<Record> WholeRecordsOf(std::string_view bytes) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  std::vector<Record> records(bytes.size() / sizeof(Record));
  if (!records.empty()) {
    std::memcpy(static_cast<void*>(records.data()), bytes.data(),
                records.size() * sizeof(Record));
  }
  return records;
}

// The record's bytes as they go into the file.
template <typename Record>
std::string BytesOf(const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace door
