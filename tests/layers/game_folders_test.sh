#!/bin/sh
# The game's folders include each other in one direction only (ARCHITECTURE.md, "Which may
# include which"). Each folder may include the folders listed after it here, and every folder
# the game's own values (game/text.h, game/error_locations.h, game/product.h). The table itself
# is checked to have no cycle.
#
# game/game.h is `Game`, the run, above every folder: game.cc, main.cc and the tests include it,
# and no file in a folder may (the run's steps are parts of their folders, which the run calls).
# Usage: game_folders_test.sh <source root>
set -eu
root=$1
cd "$root"

allowed() {
  case $1 in
    rules)   echo "" ;;
    screens) echo "rules" ;;
    records) echo "rules" ;;
    scores)  echo "rules records screens" ;;
    league)  echo "rules records scores screens" ;;
    play)    echo "rules records scores league screens" ;;
  esac
}
folders="rules screens records scores league play"

status=0

# The table has no cycle: tsort lists the folders in an order, or says where it loops.
edges=$(for folder in $folders; do
          echo "$folder $folder"
          for below in $(allowed "$folder"); do echo "$folder $below"; done
        done)
if ! echo "$edges" | tsort >/dev/null 2>&1; then
  echo "FAIL: the table of folders has a cycle:"
  echo "$edges" | tsort 2>&1 >/dev/null | sed 's/^/  /'
  status=1
fi

for file in $(find game -mindepth 2 \( -name '*.h' -o -name '*.cc' \) | sort); do
  folder=$(echo "$file" | cut -d/ -f2)
  if [ -z "$(echo " $folders " | grep " $folder ")" ]; then
    echo "FAIL: $file is in a folder the table does not name"
    status=1
    continue
  fi
  for target in $(sed -n 's|^#include "game/\([a-z_]*\)/.*|\1|p' "$file" | sort -u); do
    [ "$target" = "$folder" ] && continue
    if [ -z "$(echo " $(allowed "$folder") " | grep " $target ")" ]; then
      echo "FAIL: $file ($folder) includes game/$target/"
      status=1
    fi
  done
  if grep -q '^#include "game/game.h"' "$file"; then
    echo "FAIL: $file includes game/game.h, the run above every folder"
    status=1
  fi
done
exit $status
