#!/bin/sh
# The game's folders include each other in one direction only (ARCHITECTURE.md, "Which may
# include which"). Each folder may include the folders listed after it here, and every folder
# the game's own values (game/text.h, game/game_locations.h, game/product.h). The table itself
# is checked to have no cycle.
#
# game/game.h is `Game`, the run, above every folder: game.cc, main.cc and the tests include it,
# and no file in a folder may (the run's steps are parts of their folders, which the run calls).
# The run's parts in game/play are made in one order (ARCHITECTURE.md, "The game's classes"):
# a part's header includes only the headers of the parts before it.
# Usage: game_folders_test.sh <source root>
set -eu
. "$(dirname "$0")/acyclic.sh"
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
play_parts="hint today caller_record crown question_order day_of_play main_menu opening closing"

status=0

# The table has no cycle: tsort lists the folders in an order, or says where it loops.
table_has_no_cycle folders $folders || status=1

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
# The parts of game/play in their order: a header names only the parts made before it, and a
# part's .cc files its own header besides.
part_of() {
  case $(basename "$1") in
    menu.cc) echo main_menu ;;
    question_loop.cc | scoring.cc) echo day_of_play ;;
    *) basename "$1" | sed 's/\.[a-z]*$//' ;;
  esac
}
for file in $(find game/play \( -name '*.h' -o -name '*.cc' \) | sort); do
  part=$(part_of "$file")
  if [ -z "$(echo " $play_parts " | grep " $part ")" ]; then
    echo "FAIL: $file is not in the order of the run's parts"
    status=1
    continue
  fi
  before=$(echo " $play_parts " | sed -n "s| $part .*||p")
  case $file in *.cc) before="$before $part" ;; esac
  for target in $(sed -n 's|^#include "game/play/\([a-z_]*\)\.h".*|\1|p' "$file" | sort -u); do
    if [ -z "$(echo " $before " | grep " $target ")" ]; then
      echo "FAIL: $file includes game/play/$target.h, a part made after it"
      status=1
    fi
  done
done
exit $status
