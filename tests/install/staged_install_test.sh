#!/bin/sh
# An install into a staging root holds the door, the tools, their man pages, the bundled data
# and the examples, and the staged vrsetup and door make a working play folder from there.
#   staged_install_test.sh BUILD_DIR
set -eu
build=$1
stage=$(mktemp -d "${TMPDIR:-/tmp}/vr-stage-XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

missing=0
for file in \
  usr/bin/virelanthorne usr/bin/vrsetup usr/bin/vrquest usr/bin/vrreset usr/bin/vrleague \
  usr/share/man/man6/virelanthorne.6 usr/share/man/man8/vrsetup.8 \
  usr/share/man/man8/vrquest.8 usr/share/man/man8/vrreset.8 usr/share/man/man8/vrleague.8 \
  usr/share/virelanthorne/VRQUEST1.DAT usr/share/virelanthorne/questions.txt \
  usr/share/virelanthorne/SETUP.DAT \
  usr/share/virelanthorne/config/synchronet.cfg usr/share/virelanthorne/config/mystic.cfg \
  usr/share/virelanthorne/config/enigma.cfg usr/share/virelanthorne/config/enigma-menu.hjson \
  usr/share/virelanthorne/config/door32.cfg usr/share/virelanthorne/config/generic.cfg \
  usr/share/virelanthorne/config/wwiv.cfg \
  usr/share/virelanthorne/config/vr-node.sh usr/share/virelanthorne/config/enigma-socket-menu.hjson \
  usr/share/doc/virelanthorne/README.md usr/share/doc/virelanthorne/LICENSE
do
  if [ ! -f "$stage/$file" ]; then echo "not installed: /$file"; missing=1; fi
done
for program in virelanthorne vrsetup vrquest vrreset vrleague; do
  [ -x "$stage/usr/bin/$program" ] || { echo "not executable: /usr/bin/$program"; missing=1; }
done
[ "$missing" = 0 ] || exit 1
cmp "$stage/usr/share/virelanthorne/VRQUEST1.DAT" "$build/play/VRQUEST1.DAT"

# The example wrapper falls back to the installed door by its full path, never the PATH's.
door=$(cd "$stage" && ls usr/games/virelanthorne usr/bin/virelanthorne 2>/dev/null | head -n 1)
grep -qx "door=./virelanthorne; \[ -x \"\$door\" \] || door=/$door" \
  "$stage/usr/share/virelanthorne/config/vr-node.sh" ||
  { echo "config/vr-node.sh does not fall back to /$door"; exit 1; }

# The staged programs find their data beside them, wherever the root is.
VR_INSTALLED_BIN=$stage/usr/bin VR_INSTALLED_DOOR=$stage/usr/bin/virelanthorne \
  "$build/tests/e2e_tests" --gtest_filter='Vrsetup.*' --gtest_brief=1
