#pragma once

#include <exception>
#include <string>

namespace door {

// Thrown by the operations that do not return (Exit, CarrierLost, ErrorStop) once their
// work is done; it unwinds to Door::Run, which restores the terminal and the line and returns
// the exit code to main.
class RunEnded : public std::exception {
 public:
  explicit RunEnded(int exit_code) : exit_code_(exit_code) {}
  int ExitCode() const { return exit_code_; }
  const char* what() const noexcept override { return "the run has ended"; }

 private:
  int exit_code_;
};

// A run-time failure: an error code from the kit's table and the location number of the
// operation that failed. It unwinds to the installed failure handler, which ends in ErrorStop.
// `detail` is for the local screen only (a file name, say); it never carries a password.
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

}  // namespace door
