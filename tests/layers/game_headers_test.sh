#!/bin/sh
# The game reaches the caller only through the kit's face: no header of game/ may bring in,
# directly or through another header, the platform (door/platform/), the screen's parser
# (door/screen/ansi_parser.h) or the drop-file readers (door/dropfiles/).
# Usage: game_headers_test.sh <source root> <C++ compiler>
set -eu
root=$1
compiler=$2
status=0
for header in $(cd "$root" && find game -name '*.h' | sort); do
  reached=$("$compiler" -std=c++20 -I"$root" -MM -x c++ "$root/$header" | tr ' \\' '\n\n' |
            grep -E 'door/platform/|door/screen/ansi_parser\.h|door/dropfiles/' || true)
  if [ -n "$reached" ]; then
    echo "FAIL: $header reaches kit internals:"
    echo "$reached" | sed "s|^$root/||; s|^|  |"
    status=1
  fi
done
exit $status
