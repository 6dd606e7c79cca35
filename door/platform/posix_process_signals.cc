/*
 * Changes a process-wide signal disposition; an ignored signal stays ignored across exec.
 */
#include "door/platform/posix_process_signals.h"

#include <csignal>

namespace door {

void PosixProcessSignals::IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace door
