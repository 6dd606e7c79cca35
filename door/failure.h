#pragma once

// What a door program may raise, and what the kit gives back for it: the failure half of the
// face (door/face.h includes it).
//
// A door's code (the game's, a tool's) raises a RuntimeFailure: an error code from the kit's
// table (door/error_codes.h) and the location number of its own operation that failed. Every
// program keeps its locations in one table of its own: the kit's are 0-199
// (door/kit_locations.h), a door program's 200 and up (the game's in game/game_locations.h).
//
// The kit's Run catches it, as it catches any other exception of the door's (a std::bad_alloc
// is "Out of memory" at location 0, anything else "Illegal function call" at 0), and hands the
// code and location to the failure handler (Face::SetFailureHandler), which ends in ErrorStop:
// the error screen, the line "ERROR # code in Line location" in the door's error log (and the
// detail under it while the door starts), and the exit code the door set (0 unless it set one).
// A tool has no kit's Run: its library or its main catches the failure and says it.
#include <exception>
#include <string>
#include <utility>

#include "door/error_codes.h"

namespace door {

// A run-time failure of the door's, or of the kit's on the door's behalf (a file operation of
// door/shared_files.h). `detail` is for the local screen and the log (a file name, say); it
// never carries a password.
class RuntimeFailure : public std::exception {
 public:
  RuntimeFailure(int code, int location, std::string detail = {})
      : code_(code), location_(location), detail_(std::move(detail)) {}
  int Code() const { return code_; }
  int Location() const { return location_; }
  const std::string& Detail() const { return detail_; }
  const char* what() const noexcept override { return "run-time failure"; }

 private:
  int code_;
  int location_;
  std::string detail_;
};

// The code a door's own failure (Face::FailureStop) is logged with unless it names one.
inline constexpr int kDoorFailureCode = kErrIllegalFunctionCall;

}  // namespace door
