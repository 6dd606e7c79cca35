#!/bin/sh
# For a BBS that passes the node number only on the command line: vr-node.sh NODE CONFIG [options]
node="$1"; shift; cd "$(dirname "$0")" && PCBNODE="$node" exec ./virelanthorne "$@"
