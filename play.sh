#!/usr/bin/env bash
# Builds and runs the game. Extra arguments go to the game binary (see README).
# Starts the maker's server on loopback first when it is not already running; the game still starts,
# on its packaged configuration, if the server cannot be started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
tools/setup.sh
tools/build.sh build/normal normal quorvanta quorvanta-server
if ! server/ensure-running.sh build/normal; then
  echo "[play] the maker's server did not start; the game uses its packaged configuration"
fi
echo "[play] starting the game"
exec build/normal/quorvanta "$@"
