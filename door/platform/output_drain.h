#pragma once

#include <chrono>

namespace door {

// Waits, at most `bound`, until what the door wrote on a descriptor has left its side of the
// line, so that the last words (the farewell) are not lost when the process ends and the BBS
// stops relaying: a terminal's output queue empty; a socket's send queue empty (on a local
// socket that is the BBS having read it; on TCP the caller having it). With `shut_down`, a
// socket is first shut down for writing, so that its reader sees the end after the last
// byte; only for a connection that is the door's own, since the BBS may carry on with a
// socket it handed over. A pseudo-terminal cannot tell whether its other end has read, so
// its reader (the BBS relaying it) is given a short moment within the bound.
//
// Nothing signals an emptied queue, so the wait looks at it in short sleeps; it ends at once
// when the queue is already empty or the line has failed.
void DrainOutput(int descriptor, bool shut_down, std::chrono::milliseconds bound);

// Whether two descriptors are open on one thing: the same socket, pipe or file, or the same
// terminal device (under whatever name it was opened).
bool SameOpenObject(int a, int b);

}  // namespace door
