#!/bin/sh
# Failure is a contract of the face (door/failure.h, ARCHITECTURE.md "Failure"): the game and
# the tools raise and catch RuntimeFailure and name the error codes through door/failure.h, never
# through the kit's own door/run_end.h (how a run ends inside the kit) or door/error_codes.h.
# Usage: failure_contract_test.sh <source root>
set -eu
root=$1
found=$(cd "$root" && grep -rnE '#include "door/(run_end|error_codes)\.h"' game tools || true)
if [ -n "$found" ]; then
  echo "FAIL: the game or a tool reaches failure past the face (include door/failure.h):"
  echo "$found" | sed 's|^|  |'
  exit 1
fi
# The face's header itself stays of values: no kit insides behind it.
inside=$(cd "$root" && grep -nE '#include "door/' door/failure.h | grep -v '"door/error_codes\.h"' || true)
if [ -n "$inside" ]; then
  echo "FAIL: door/failure.h includes more than the error codes:"
  echo "$inside" | sed 's|^|  |'
  exit 1
fi
