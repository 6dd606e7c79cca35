#!/bin/sh
# packaging/build-deps against a fake dpkg-query, apt-get, sudo and id: silent when everything
# is installed; otherwise it names what is missing and installs only that, through sudo when
# not root, or says what to run when there is no sudo.
set -eu
script=$1/packaging/build-deps
fake=$(mktemp -d "${TMPDIR:-/tmp}/vr-deps-XXXXXX")
trap 'rm -rf "$fake"' EXIT
mkdir "$fake/bin"
cat > "$fake/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for package in $FAKE_MISSING; do [ "$package" = "$3" ] && { echo "unknown ok not-installed"; exit 0; }; done
echo "install ok installed"
FAKE
printf '#!/bin/sh\necho "$FAKE_UID"\n' > "$fake/bin/id"
printf '#!/bin/sh\necho "apt-get $*" >> "$FAKE_LOG"\n' > "$fake/bin/apt-get"
printf '#!/bin/sh\necho "sudo" >> "$FAKE_LOG"\nexec "$@"\n' > "$fake/bin/sudo"
chmod +x "$fake/bin/"*
export FAKE_LOG=$fake/log
fail() { echo "FAIL: $*"; cat "$FAKE_LOG" 2>/dev/null; exit 1; }

# Everything there: nothing said, nothing run.
said=$(PATH=$fake/bin:$PATH FAKE_MISSING="" FAKE_UID=1000 sh "$script" test)
[ -z "$said" ] || fail "said: $said"
[ ! -e "$FAKE_LOG" ] || fail "ran apt-get with everything installed"

# Not root: the missing ones only, through sudo, said first.
said=$(PATH=$fake/bin:$PATH FAKE_MISSING="libvterm-dev ninja-build" FAKE_UID=1000 sh "$script" test)
echo "$said" | grep -q "installing the Debian packages the build needs: ninja-build libvterm-dev (through sudo)" || fail "said: $said"
grep -q "^apt-get install -y -q --no-install-recommends ninja-build libvterm-dev$" "$FAKE_LOG" || fail "install line"
[ "$(grep -c '^sudo$' "$FAKE_LOG")" = 2 ] || fail "not through sudo"

# The play command needs no test libraries.
rm -f "$FAKE_LOG"
PATH=$fake/bin:$PATH FAKE_MISSING="libvterm-dev" FAKE_UID=1000 sh "$script" play >/dev/null
[ ! -e "$FAKE_LOG" ] || fail "play installed a test library"

# Root: no sudo.
rm -f "$FAKE_LOG"
PATH=$fake/bin:$PATH FAKE_MISSING="cmake" FAKE_UID=0 sh "$script" play >/dev/null
! grep -q '^sudo$' "$FAKE_LOG" || fail "sudo as root"
grep -q "install .* cmake$" "$FAKE_LOG" || fail "root install"

# Neither root nor sudo: the command to run, and a failure.
rm -f "$FAKE_LOG" "$fake/bin/sudo"
mkdir "$fake/nosudo"
for tool in sh cat grep dpkg-query id apt-get; do
  ln -s "$(PATH=$fake/bin:$PATH command -v $tool)" "$fake/nosudo/$tool"
done
if said=$(PATH=$fake/nosudo FAKE_MISSING="g++" FAKE_UID=1000 sh "$script" play 2>&1); then fail "succeeded without sudo"; fi
echo "$said" | grep -q "as root, run: apt-get install g++" || fail "said: $said"
[ ! -e "$FAKE_LOG" ] || fail "ran apt-get without sudo"
echo "build-deps: all cases pass"
