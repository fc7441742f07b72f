#!/usr/bin/env bash
# Builds and runs every test: once as a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Rendering tests run under xvfb-run when no display exists.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
tools/setup.sh
wrap=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  wrap=(xvfb-run -a -s "-screen 0 1920x1920x24")
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
status=0
for variant in normal sanitize; do
  dir="build/$variant"
  tools/build.sh "$dir" "$variant"
  echo "[test] running the $variant tests"
  if ! "${wrap[@]}" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300; then
    status=1
  fi
done
exit $status
