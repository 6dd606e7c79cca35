/*
 * Two independent switches translate error numbers: one from the kit's codes to their texts, the
 * other from errno to the kit's codes. Chained, ENOENT becomes 53 and then "File not found". Both
 * have a default, so any number gets an answer and neither function reports failure.
 */
#include "door/error_codes.h"

#include <cerrno>

namespace door {

// The views point at string literals, so they stay valid for the whole run. A new code needs its
// own case here, or it shows as the default text.
std::string_view ErrorText(int code) {
  switch (code) {
    case kErrNextWithoutFor: return "NEXT without FOR";
    case kErrSyntax: return "Syntax Error";
    case kErrReturnWithoutGosub: return "RETURN without GOSUB";
    case kErrOutOfData: return "Out of DATA";
    case kErrIllegalFunctionCall: return "Illegal Function Call";
    case kErrOverflow: return "Overflow";
    case kErrOutOfMemory: return "Out of Memory";
    case kErrSubscriptOutOfRange: return "Subscript out of range";
    case kErrDuplicateDefinition: return "Duplicate Definition";
    case kErrDivisionByZero: return "Division by Zero";
    case kErrTypeMismatch: return "Type Mismatch";
    case kErrOutOfStringSpace: return "Out of String Space";
    case kErrDeviceTimeout: return "Device Timeout";
    case kErrForWithoutNext: return "FOR without NEXT";
    case kErrWhileWithoutWend: return "WHILE without WEND";
    case kErrWendWithoutWhile: return "WEND without WHILE";
    case kErrFieldOverflow: return "FIELD overflow";
    case kErrBadFileNumber: return "Bad File Number";
    case kErrFileNotFound: return "File not found";
    case kErrBadFileMode: return "Bad File Mode";
    case kErrFileAlreadyOpen: return "File already OPEN";
    case kErrDeviceIo: return "Device I/O Error";
    case kErrFileAlreadyExists: return "File Already Exists";
    case kErrDiskFull: return "Disk Full";
    case kErrInputPastEnd: return "Input Past End";
    case kErrBadRecordNumber: return "Bad record number";
    case kErrBadFileName: return "Bad file name";
    case kErrDeviceUnavailable: return "Device unavailable";
    case kErrPermissionDenied: return "Permission denied";
    case kErrPathFileAccess: return "Path/File access error";
    case kErrPathNotFound: return "Path not found";
    default: return "Undefined error";
  }
}

int ErrorCodeFromErrno(int error_number) {
  switch (error_number) {
    // A missing directory in the path also raises ENOENT, so it comes out as "File not found";
    // only ENOTDIR gives "Path not found".
    case ENOENT: return kErrFileNotFound;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kErrPermissionDenied;
    case ENOTDIR: return kErrPathNotFound;
    case EIO:
    case EPIPE:
    case ECONNRESET: return kErrDeviceIo;
    case EEXIST: return kErrFileAlreadyExists;
    case EBADF: return kErrBadFileNumber;
    case ENAMETOOLONG:
    case EILSEQ: return kErrBadFileName;
    case EISDIR:
    case ELOOP:
    case EMFILE:
    case ENFILE:
    case ENOTEMPTY: return kErrPathFileAccess;
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case ENOTTY: return kErrDeviceUnavailable;
    // On Linux EWOULDBLOCK has the same number as EAGAIN, so it is covered here, and a case of its
    // own would not compile.
    case EAGAIN:
    case ETIMEDOUT: return kErrDeviceTimeout;
    case ENOMEM: return kErrOutOfMemory;
    case EOVERFLOW: return kErrOverflow;
    case EINVAL:
    case EFAULT: return kErrIllegalFunctionCall;
    // Takes in 0 as well, so call this only after an operation has failed.
    default: return kErrDeviceIo;
  }
}

}  // namespace door
