#pragma once

#include <pty.h>
#include <unistd.h>

namespace bench {

// A fresh pseudo-terminal: the door on the slave side, the benchmark's caller on the master.
struct Pty {
  int master = -1, slave = -1;
  Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~Pty() {
    close(master);
    close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
};

}  // namespace bench
