/*
 * Reads and writes fixed-length records by number through one descriptor, which the constructor
 * opens and, if asked, locks. Record n starts at byte (n - 1) x record size, and all transfers
 * name their offset, so no shared file position matters. System errors and short reads are thrown
 * with the location and file name given at construction.
 */
#include "game/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "door/descriptor_io.h"
#include "door/error_codes.h"
#include "door/run_end.h"

namespace game {

RecordFile::RecordFile(const std::filesystem::path& path, int64_t record_size, int location,
                       std::optional<door::LockMode> lock)
    : record_size_(record_size), location_(location), name_(path.string()) {
  // The file is opened for writing even by readers, since a missing one is created here.
  descriptor_ = door::UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (descriptor_.Get() < 0) door::ThrowSystemFailure(errno, location_, name_);
  if (lock) lock_.emplace(descriptor_.Get(), *lock, location_);
}

int64_t RecordFile::Length() const {
  struct stat info {};
  if (::fstat(descriptor_.Get(), &info) != 0) door::ThrowSystemFailure(errno, location_, name_);
  return static_cast<int64_t>(info.st_size);
}

int64_t RecordFile::Count() const { return Length() / record_size_; }

void RecordFile::CheckNumber(int64_t n) const {
  // Dividing the limit avoids the overflow that multiplying n by the record size could cause, and
  // keeps later offsets within 64 bits.
  if (n < 1 || n > (INT64_MAX / record_size_)) {
    throw door::RuntimeFailure(door::kErrBadRecordNumber, location_, name_);
  }
}

std::string RecordFile::Read(int64_t n) const {
  CheckNumber(n);
  std::string bytes(static_cast<size_t>(record_size_), '\0');
  size_t got = 0;
  const int error = door::ReadFullyAt(descriptor_.Get(), bytes.data(), bytes.size(),
                                      static_cast<off_t>((n - 1) * record_size_), &got);
  if (error != 0) door::ThrowSystemFailure(error, location_, name_);
  // A record that lies past the end or is only partly there is an error, never a padded result.
  if (got < bytes.size()) throw door::RuntimeFailure(door::kErrInputPastEnd, location_, name_);
  return bytes;
}

int64_t RecordFile::ScanRecords(const RecordTest& stop_at) const {
  const int64_t count = Count();
  // At least one record per block, so that a record larger than the block size still moves the
  // loop forward.
  const int64_t per_block = std::max<int64_t>(1, kScanBlockBytes / record_size_);
  std::string block(static_cast<size_t>(std::min(count, per_block) * record_size_), '\0');
  for (int64_t first = 1; first <= count; first += per_block) {
    // The last block may be smaller: 250 records in blocks of 100 are read as 100, 100 and 50.
    const int64_t records = std::min(per_block, count - first + 1);
    const size_t want = static_cast<size_t>(records * record_size_);
    size_t got = 0;
    const int error = door::ReadFullyAt(descriptor_.Get(), block.data(), want,
                                        static_cast<off_t>((first - 1) * record_size_), &got);
    if (error != 0) door::ThrowSystemFailure(error, location_, name_);
    // The whole records that did come are looked at before a short read is reported, in the
    // order a record-by-record scan would have reached them.
    const int64_t whole = static_cast<int64_t>(got) / record_size_;
    for (int64_t i = 0; i < whole; ++i) {
      const std::string_view record(block.data() + i * record_size_,
                                    static_cast<size_t>(record_size_));
      // The view points into the block, which the next read overwrites, so the test must copy
      // whatever it wants to keep.
      if (stop_at(record)) return first + i;
    }
    if (got < want) throw door::RuntimeFailure(door::kErrInputPastEnd, location_, name_);
  }
  return 0;
}

std::string RecordFile::ReadAll() const {
  std::string bytes(static_cast<size_t>(Length()), '\0');
  size_t got = 0;
  const int error = door::ReadFullyAt(descriptor_.Get(), bytes.data(), bytes.size(), 0, &got);
  if (error != 0) door::ThrowSystemFailure(error, location_, name_);
  // The file may have shrunk since its length was taken; this drops the zero bytes that were never
  // filled.
  bytes.resize(got);
  return bytes;
}

void RecordFile::CutTo(int64_t length) const {
  int result;
  do {
    result = ::ftruncate(descriptor_.Get(), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) door::ThrowSystemFailure(errno, location_, name_);
}

void RecordFile::Write(int64_t n, const void* bytes) const {
  CheckNumber(n);
  // Taken before the write, because afterwards the file may already have grown.
  const int64_t old_length = Length();
  const off_t offset = static_cast<off_t>((n - 1) * record_size_);
  ssize_t put;
  do {
    put = ::pwrite(descriptor_.Get(), bytes, static_cast<size_t>(record_size_), offset);
  } while (put < 0 && errno == EINTR);
  if (put == record_size_) return;
  // A short write sets no errno, so it is reported as a full disk. The code is saved here because
  // ftruncate below may change errno.
  const int error = put < 0 ? errno : ENOSPC;
  // With 65-byte records and an old length of 130, a failed record 3 ends at 195 and is cut back
  // to 130. Record 2 ends at 130, so the file is not cut.
  if (offset + record_size_ > old_length) {
    // The record was to lengthen the file: take back whatever part of it went in.
    if (::ftruncate(descriptor_.Get(), static_cast<off_t>(old_length)) != 0) { /* reported below */ }
  }
  door::ThrowSystemFailure(error, location_, name_);
}

}  // namespace game
