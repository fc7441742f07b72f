#!/bin/sh
# Plays the game as a new player would, from the start scene in a fresh data folder: the first ride
# (first-ride.jsonl), then a restart of the game on the same folder (after-restart.jsonl).
# Usage: run.sh path/to/quorvanta
set -eu
game=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --offline --seed 3 --data-dir "$data" --script "$here/first-ride.jsonl"
"$game" --headless --offline --seed 3 --data-dir "$data" --script "$here/after-restart.jsonl"
