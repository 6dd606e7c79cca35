#!/bin/sh
# The platform reports what happened and the kit decides where it failed: nothing under
# door/platform/ names the kit's error locations or throws the kit's run-time failures.
# And it sits below the kit: of the kit above it, it includes only small value headers and the
# local screen's grid and character set, and the screen (door/screen/) includes nothing of the
# kit outside it (ARCHITECTURE.md, "Which may include which").
# Usage: platform_reports_test.sh <source root>
set -eu
root=$1
found=$(cd "$root" && grep -rnE 'door/kit_locations\.h|door/run_end\.h|RuntimeFailure|ThrowSystemFailure|location::' door/platform || true)
if [ -n "$found" ]; then
  echo "FAIL: the platform names the kit's locations or failures:"
  echo "$found" | sed 's|^|  |'
  exit 1
fi
allowed='door/(error_codes|lock_mode|file_stamp|wall_time|environment)\.h|door/screen/(screen_grid|cp437)\.h'
above=$(cd "$root" && grep -rnE '#include "door/' door/platform | grep -v '"door/platform/' |
        grep -vE "\"($allowed)\"" || true)
if [ -n "$above" ]; then
  echo "FAIL: the platform includes the kit above it:"
  echo "$above" | sed 's|^|  |'
  exit 1
fi
screen=$(cd "$root" && grep -rnE '#include "door/' door/screen | grep -v '"door/screen/' || true)
if [ -n "$screen" ]; then
  echo "FAIL: the screen, which the platform includes, includes the kit above it:"
  echo "$screen" | sed 's|^|  |'
  exit 1
fi
