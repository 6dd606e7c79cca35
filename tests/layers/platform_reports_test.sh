#!/bin/sh
# The platform reports what happened and the kit decides where it failed: nothing under
# door/platform/ names the kit's error locations or throws the kit's run-time failures.
# Usage: platform_reports_test.sh <source root>
set -eu
root=$1
found=$(cd "$root" && grep -rnE 'door/kit_locations\.h|door/run_end\.h|RuntimeFailure|ThrowSystemFailure|location::' door/platform || true)
if [ -n "$found" ]; then
  echo "FAIL: the platform names the kit's locations or failures:"
  echo "$found" | sed 's|^|  |'
  exit 1
fi
