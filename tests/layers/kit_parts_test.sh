#!/bin/sh
# The kit's parts call each other in one direction only (ARCHITECTURE.md, "The kit's parts").
# A part's files may include the headers of the parts listed after it here, and no other
# part's; what a part tells a part above it goes up through the events it is made with. The
# table itself is checked to have no cycle, and every kit file that includes a part's header
# is a part's own, or one of the files above every part (listed below).
# Usage: kit_parts_test.sh <source root>
set -eu
. "$(dirname "$0")/acyclic.sh"
root=$1
cd "$root"

# Each part: its header (door/PART.h), and the files that hold it.
files_of() {
  case $1 in
    caller_screen)  echo "caller_screen.h caller_screen.cc caller_screen_sized.cc screen_save.cc pipe_codes.cc" ;;
    call_time)      echo "call_time.h call_time.cc" ;;
    startup_notice) echo "startup_notice.h startup_notice.cc" ;;
    call_end)       echo "call_end.h call_end.cc run.cc" ;;
    input_line)     echo "input_line.h input_line.cc input_checks.cc key_input.cc prompts.cc" ;;
    sysop_console)  echo "sysop_console.h sysop_console.cc chat.cc shell.cc status_line.cc sysop_keys.cc" ;;
    startup)        echo "startup.h startup.cc" ;;
    screen_size)    echo "screen_size.h screen_size.cc" ;;
    display_file)   echo "display_file.h display_file.cc" ;;
    door)           echo "door.h door.cc sysop_page.cc window.cc" ;;
  esac
}
allowed() {
  case $1 in
    caller_screen)  echo "" ;;
    call_time)      echo "" ;;
    startup_notice) echo "" ;;
    call_end)       echo "caller_screen call_time startup_notice" ;;
    input_line)     echo "caller_screen call_time call_end" ;;
    sysop_console)  echo "caller_screen call_time call_end input_line" ;;
    startup)        echo "caller_screen call_time startup_notice call_end input_line sysop_console" ;;
    screen_size)    echo "caller_screen call_end input_line" ;;
    display_file)   echo "caller_screen input_line screen_size" ;;
    door)           echo "caller_screen call_time startup_notice call_end input_line sysop_console startup screen_size display_file" ;;
  esac
}
parts="caller_screen call_time startup_notice call_end input_line sysop_console startup screen_size display_file door"
# Above every part: the kit made over the real system for an outside door.
above_parts="door/kit.cc"

status=0

# The table has no cycle: tsort lists the parts in an order, or says where it loops.
table_has_no_cycle parts $parts || status=1

part_of() {
  for part in $parts; do
    for name in $(files_of "$part"); do
      if [ "door/$name" = "$1" ]; then echo "$part"; return; fi
    done
  done
}

part_headers=$(for part in $parts; do printf '%s\n' "$part"; done)
for part in $parts; do
  for name in $(files_of "$part"); do
    if [ ! -f "door/$name" ]; then
      echo "FAIL: door/$name, a file of $part, is not there"
      status=1
    fi
  done
done

for file in $(find door -maxdepth 1 \( -name '*.h' -o -name '*.cc' \) | sort); do
  owner=$(part_of "$file")
  for target in $(sed -n 's|^#include "door/\([a-z_0-9]*\)\.h".*|\1|p' "$file" | sort -u); do
    echo "$part_headers" | grep -qx "$target" || continue
    [ "$target" = "$owner" ] && continue
    if [ -z "$owner" ]; then
      if [ -z "$(echo " $above_parts " | grep " $file ")" ]; then
        echo "FAIL: $file is no part's, and includes door/$target.h"
        status=1
      fi
    elif [ -z "$(echo " $(allowed "$owner") " | grep " $target ")" ]; then
      echo "FAIL: $file ($owner) includes door/$target.h, a part above it or beside it"
      status=1
    fi
  done
done

# A reference needs no include: a part's files name no class of a part it may not include.
class_of() {
  case $1 in
    caller_screen) echo CallerScreen ;; call_time) echo CallTime ;;
    startup_notice) echo StartupNotice ;; call_end) echo CallEnd ;;
    input_line) echo InputLine ;; sysop_console) echo SysopConsole ;;
    startup) echo Startup ;; screen_size) echo ScreenSizing ;;
    display_file) echo DisplayFiles ;; door) echo Door ;;
  esac
}
for part in $parts; do
  for other in $parts; do
    [ "$other" = "$part" ] && continue
    echo " $(allowed "$part") " | grep -q " $other " && continue
    name=$(class_of "$other")
    for file in $(files_of "$part"); do
      if grep -Eq "(^class $name;|\b$name&)" "door/$file"; then
        echo "FAIL: door/$file ($part) names $name, a part above it or beside it"
        status=1
      fi
    done
  done
done
exit $status
