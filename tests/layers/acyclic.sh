# Sourced by the layer scripts that hold a table of what may include what.
# table_has_no_cycle WHAT NAMES...: with the caller's `allowed NAME` (the names NAME may include),
# fails (returns 1) and says where the table loops, or returns 0 when tsort can order it.
table_has_no_cycle() {
  what=$1
  shift
  edges=$(for name in "$@"; do
            echo "$name $name"
            for below in $(allowed "$name"); do echo "$name $below"; done
          done)
  if ! echo "$edges" | tsort >/dev/null 2>&1; then
    echo "FAIL: the table of $what has a cycle:"
    echo "$edges" | tsort 2>&1 >/dev/null | sed 's/^/  /'
    return 1
  fi
  return 0
}
