#!/bin/sh
# For a BBS that passes the node number only on the command line: vr-node.sh NODE CONFIG [options]
# runs the door in this folder with PCBNODE set to NODE: the program in the folder when there
# is one, else the installed one, by its full path (a BBS's service may not have its folder
# on the PATH). vrsetup writes this wrapper with the program's full path.
node="$1"; shift; cd "$(dirname "$0")" || exit 1
door=./virelanthorne; [ -x "$door" ] || door=/usr/games/virelanthorne
PCBNODE="$node" exec "$door" "$@"
