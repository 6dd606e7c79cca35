#!/bin/sh
# Every system call of the program lives in the platform (door/platform/), behind an interface
# with a POSIX backend and a fake: nothing else in door/, game/ or tools/ includes the system's
# headers or calls the system, its clock and time zone, its environment, its random bytes or
# the C++ library's file operations. (A tool's main keeps its argv and exit code, and the standard
# streams its report is written on.)
# Usage: system_calls_test.sh <source root>
set -eu
root=$1
headers='#include <(unistd|fcntl|pwd|grp|poll|termios|dirent|signal|csignal|spawn|sys/[a-z_]+)\.?h?>'
calls='(^|[^A-Za-z0-9_:>.])::[a-z_][a-z0-9_]*\(|\benviron\b|\bgetenv\b|\bstd::time\(|\btime\(nullptr\)|\bclock_gettime\b|\blocaltime(_r)?\b|\bmktime\b|\btzset\b|\brandombytes_[a-z]+|\bgetrandom\b|std::random_device|std::chrono::(system_clock|steady_clock|high_resolution_clock)::now|std::this_thread::|\bstd::system\(|\bpopen\b|\bfopen\b|std::[io]?fstream\b'
files='(std::filesystem|fs)::(absolute|canonical|weakly_canonical|current_path|temp_directory_path|read_symlink|exists|is_[a-z_]+|status|symlink_status|file_size|last_write_time|permissions|remove|remove_all|rename|copy|copy_file|create_[a-z_]+|directory_iterator|recursive_directory_iterator|space|resize_file|equivalent)\('
found=$(cd "$root" && grep -rnE "$headers|$calls|$files" door game tools --include='*.cc' --include='*.h' |
        grep -v '^door/platform/' | grep -vE '^[^:]+:[0-9]+: *//' || true)
if [ -n "$found" ]; then
  echo "FAIL: a system call outside door/platform/ (put it behind a platform interface):"
  echo "$found" | sed 's|^|  |'
  exit 1
fi
