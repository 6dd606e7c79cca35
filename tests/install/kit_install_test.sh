#!/bin/sh
# The door kit as a door author gets it: installed into a staging root, its headers stand alone
# (the C++ face without the kit's insides, the C face as C99), a C door builds against them and
# the shared library with a C compiler and runs a call as a BBS runs it, and the C face's
# symbols are the ones door/abi/vdoor.symbols lists (a change there is a change of the ABI).
#   kit_install_test.sh BUILD_DIR SOURCE_DIR C_COMPILER CXX_COMPILER [SANITIZER_FLAGS]
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) cc=$3 cxx=$4 sanitize=${5:-}
stage=$(mktemp -d "${TMPDIR:-/tmp}/vr-kit-XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
libdir=$(cd "$root" && ls -d lib/*/libvirelanthorne-door.so.1 lib/libvirelanthorne-door.so.1 2>/dev/null |
         head -1 | xargs dirname)
[ -n "$libdir" ] || { echo "no libvirelanthorne-door.so.1 installed"; exit 1; }

status=0
for file in "$libdir/libvirelanthorne-door.so.1.0.0" "$libdir/libvirelanthorne-door.a" \
            "$libdir/pkgconfig/virelanthorne-door.pc" \
            "$libdir/cmake/VirelanthorneDoor/VirelanthorneDoorConfig.cmake" \
            "$libdir/cmake/VirelanthorneDoor/VirelanthorneDoorConfigVersion.cmake" \
            "$libdir/cmake/VirelanthorneDoor/VirelanthorneDoorTargets.cmake"; do
  [ -f "$root/$file" ] || { echo "not installed: /usr/$file"; status=1; }
done
[ -L "$root/$libdir/libvirelanthorne-door.so" ] || { echo "no development link"; status=1; }
soname=$(objdump -p "$root/$libdir/libvirelanthorne-door.so.1.0.0" | awk '/SONAME/ {print $2}')
[ "$soname" = libvirelanthorne-door.so.1 ] || { echo "SONAME is $soname"; status=1; }

include=$root/include/virelanthorne
# Each header alone, with nothing but the installed ones: the face needs none of the insides.
for header in "$include"/door/*.h; do
  name=door/$(basename "$header")
  if [ "$name" = door/vdoor.h ]; then
    printf '#include <%s>\n' "$name" |
      "$cc" -std=c99 -pedantic -Wall -Wextra -Werror -fsyntax-only -I"$include" -x c - ||
      { echo "FAIL: $name as C99"; status=1; }
  fi
  printf '#include <%s>\n' "$name" |
    "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$include" -x c++ - ||
    { echo "FAIL: $name alone"; status=1; }
done

# The C face's symbols, exactly.
nm -D --defined-only "$root/$libdir/libvirelanthorne-door.so.1" |
  awk '$2 == "T" && $3 ~ /^vd_/ {sub(/@.*/, "", $3); print $3}' | sort > "$stage/symbols"
if ! diff -u "$source/door/abi/vdoor.symbols" "$stage/symbols"; then
  echo "FAIL: the C face's symbols changed: bump VD_ABI_VERSION and the SONAME when one goes or"
  echo "      changes meaning, then update door/abi/vdoor.symbols"
  status=1
fi
# ... and of the kit's insides, nothing (door/abi/libvirelanthorne-door.map).
inside=$(nm -D --defined-only "$root/$libdir/libvirelanthorne-door.so.1" | c++filt |
         grep -E 'door::(Door|CallEnd|Startup|InputLine|CallerScreen|SysopConsole|ScreenGrid|dropfiles)::|door::(Posix|Fake)' || true)
[ -z "$inside" ] || { echo "FAIL: the library exports the kit's insides:"; echo "$inside"; status=1; }
[ "$status" = 0 ] || exit 1

# A C door, built with the C compiler against the staged kit, runs a DOOR.SYS call on the
# standard streams.
"$cc" -std=c99 -Wall -Wextra -Werror $sanitize -I"$include" "$source/tests/install/abi_door.c" \
  -L"$root/$libdir" -lvirelanthorne-door -o "$stage/abidoor"
run=$stage/node
mkdir "$run"
cp "$source/tests/fixtures/dropfiles/door52.sys" "$run/DOOR.SYS"
printf '%s\r\nSynchronet\r\nJane\r\nSysop\r\nCODE=yes\r\n' "$run/DOOR.SYS" > "$run/abi.cfg"
export LD_LIBRARY_PATH="$root/$libdir"
"$stage/abidoor" --version | grep -qx 'ABI Door 1.0' || { echo "FAIL: --version"; exit 1; }
"$stage/abidoor" --help | grep -q 'ABIDOOR.ERR' || { echo "FAIL: --help"; exit 1; }
# A mistyped option is refused with the usage and exit 2, and no error log is made.
code=0
(cd "$run" && "$stage/abidoor" -V 2> "$stage/refused") || code=$?
[ "$code" = 2 ] || { echo "FAIL: -V exited $code, not 2"; exit 1; }
grep -q 'unknown option -V' "$stage/refused" || { echo "FAIL: -V not named"; exit 1; }
[ ! -e "$run/ABIDOOR.ERR" ] && [ ! -e "$run/-V" ] || { echo "FAIL: -V made a file"; exit 1; }
code=0
(cd "$run" && printf 'hello from C\r' | "$stage/abidoor" abi.cfg /FD > "$stage/sent") || code=$?
[ "$code" = 7 ] || { echo "FAIL: exit code $code, not the door's 7"; cat "$run"/*.ERR 2>/dev/null; exit 1; }
grep -q 'Hello, ' "$stage/sent" || { echo "FAIL: no greeting"; exit 1; }
[ "$(cat "$run/SAID.TXT")" = "hello from C" ] || { echo "FAIL: SAID.TXT"; exit 1; }
[ ! -e "$run/ABIDOOR.ERR" ] || { echo "FAIL: logged"; cat "$run/ABIDOOR.ERR"; exit 1; }
echo "ok"
