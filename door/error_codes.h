#pragma once

#include <string_view>

namespace door {

// The kit's error codes, as the error log and the error screen give them.
enum ErrorCode : int {
  kErrNextWithoutFor = 1,
  kErrSyntax = 2,
  kErrReturnWithoutGosub = 3,
  kErrOutOfData = 4,
  kErrIllegalFunctionCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscriptOutOfRange = 9,
  kErrDuplicateDefinition = 10,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrOutOfStringSpace = 14,
  kErrDeviceTimeout = 24,
  kErrForWithoutNext = 26,
  kErrWhileWithoutWend = 29,
  kErrWendWithoutWhile = 30,
  kErrFieldOverflow = 50,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,
  kErrFileAlreadyExists = 58,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadRecordNumber = 63,
  kErrBadFileName = 64,
  kErrDeviceUnavailable = 68,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
};

// The text shown for an error code; "Undefined error" for any code not in the table.
std::string_view ErrorText(int code);

// Maps an operating-system error (errno) onto the table.
int ErrorCodeFromErrno(int error_number);

}  // namespace door
