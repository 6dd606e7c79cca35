#pragma once

#include <exception>

#include "door/failure.h"  // RuntimeFailure, which the kit's Run catches beside RunEnded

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

}  // namespace door
