#include "game/records/record_file.h"

#include <algorithm>

#include "door/failure.h"
#include "door/file_failure.h"
#include "door/platform/file_system.h"

namespace game {

RecordFile::RecordFile(door::FileSystem& files, const std::filesystem::path& path,
                       int64_t record_size, int location, std::optional<door::LockMode> lock)
    : record_size_(record_size), location_(location), name_(path.string()) {
  // A pipe, a device or a folder in the file's place is an error, never a wait.
  door::OpenOptions options;
  options.access = door::OpenFor::kReadingAndWriting;
  options.create = true;
  door::CheckFile(files.Open(path, options, &file_), location_);
  if (lock) lock_.emplace(*file_, *lock, location_);
}

RecordFile::~RecordFile() = default;

int64_t RecordFile::Length() const {
  int64_t size = 0;
  door::CheckFile(file_->Size(&size), location_);
  return size;
}

int64_t RecordFile::Count() const { return Length() / record_size_; }

void RecordFile::CheckNumber(int64_t n) const {
  if (n < 1 || n > (INT64_MAX / record_size_)) {
    throw door::RuntimeFailure(door::kErrBadRecordNumber, location_, name_);
  }
}

std::string RecordFile::Read(int64_t n) const {
  CheckNumber(n);
  std::string bytes;
  door::CheckFile(file_->ReadAt((n - 1) * record_size_, static_cast<size_t>(record_size_), &bytes),
                  location_);
  if (bytes.size() < static_cast<size_t>(record_size_)) {
    throw door::RuntimeFailure(door::kErrInputPastEnd, location_, name_);
  }
  return bytes;
}

int64_t RecordFile::ScanRecords(const RecordTest& stop_at) const {
  const int64_t count = Count();
  const int64_t per_block = std::max<int64_t>(1, kScanBlockBytes / record_size_);
  std::string block;
  for (int64_t first = 1; first <= count; first += per_block) {
    const int64_t records = std::min(per_block, count - first + 1);
    const size_t want = static_cast<size_t>(records * record_size_);
    door::CheckFile(file_->ReadAt((first - 1) * record_size_, want, &block), location_);
    const size_t got = block.size();
    // The whole records that did come are looked at before a short read is reported, in the
    // order a record-by-record scan would have reached them.
    const int64_t whole = static_cast<int64_t>(got) / record_size_;
    for (int64_t i = 0; i < whole; ++i) {
      const std::string_view record(block.data() + i * record_size_,
                                    static_cast<size_t>(record_size_));
      if (stop_at(record)) return first + i;
    }
    if (got < want) throw door::RuntimeFailure(door::kErrInputPastEnd, location_, name_);
  }
  return 0;
}

std::string RecordFile::ReadAll() const {
  std::string bytes;
  door::CheckFile(file_->ReadAt(0, static_cast<size_t>(Length()), &bytes), location_);
  return bytes;
}

void RecordFile::CutTo(int64_t length) const { door::CheckFile(file_->Truncate(length), location_); }

void RecordFile::Write(int64_t n, const void* bytes) const {
  CheckNumber(n);
  const int64_t old_length = Length();
  const int64_t offset = (n - 1) * record_size_;
  const door::FileStatus written = file_->WriteAt(
      offset, std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(record_size_)));
  if (!written.Failed()) return;
  if (offset + record_size_ > old_length) {
    // The record was to lengthen the file: take back whatever part of it went in.
    file_->Truncate(old_length);  // its own failure is not the one reported
  }
  door::ThrowFileFailure(written, location_);
}

}  // namespace game
