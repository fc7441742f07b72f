#!/usr/bin/env bash
# Builds and runs the game. Extra arguments go to the game binary (see README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
tools/setup.sh
tools/build.sh build/normal normal quorvanta
exec build/normal/quorvanta "$@"
