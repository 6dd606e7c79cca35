#!/bin/sh
# The examples as an outside project builds them, from the kit installed into a staging root:
# with CMake's find_package and with pkg-config (in CMake and on a plain command line); then
# run as a BBS runs them (e2e_tests' Examples). The kit's tree also builds as a subproject.
#   examples_test.sh BUILD_DIR SOURCE_DIR C_COMPILER CXX_COMPILER [SANITIZER_FLAGS]
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) cc=$3 cxx=$4 sanitize=${5:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/vr-examples-XXXXXX")
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
root=$work/stage/usr
pcdir=$(dirname "$(find "$root" -name virelanthorne-door.pc | head -1)")
libdir=$(dirname "$pcdir")
export PKG_CONFIG_LIBDIR=$pcdir

cmake -S "$source/examples" -B "$work/examples" -G Ninja -DCMAKE_PREFIX_PATH="$root" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$sanitize" \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build "$work/examples" -j 4 >/dev/null
# pkg-config on a plain command line, as a Makefile has it.
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Werror $sanitize $(pkg-config --cflags virelanthorne-door) \
  "$source/examples/wall/wall.c" $(pkg-config --libs virelanthorne-door) -o "$work/wall-c-cli"
cp "$work/wall-c-cli" "$work/examples/wall-c-pkgconfig"

preload=""
if [ -n "$sanitize" ]; then
  preload=$("$cc" -print-file-name=libasan.so):$("$cc" -print-file-name=libubsan.so)
fi
VR_EXAMPLES_DIR=$work/examples VR_KIT_LIBRARY_DIR=$libdir VR_EXAMPLES_SOURCE=$source/examples \
  VR_EXAMPLES_PRELOAD=$preload "$build/tests/e2e_tests" --gtest_filter='Examples.*' --gtest_brief=1

cmake -S "$source/tests/install/subproject" -B "$work/subproject" -G Ninja \
  -DVR_SOURCE_DIR="$source" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/subproject" -j 4 >/dev/null
"$work/subproject/wall" --version | grep -qx 'The Wall 1.0'
LD_LIBRARY_PATH=$work/subproject/_deps/virelanthorne-build "$work/subproject/wall-c" --version |
  grep -qx 'The Wall 1.0'
echo ok
