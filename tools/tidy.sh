#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the bug-prone and performance checks) over the sources of src/, using the
# compile commands of a configured build folder. Exit status 1 when it finds anything.
# Usage: tools/tidy.sh [BUILD_DIR] [file...]      (BUILD_DIR defaults to build/normal)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dir="${1:-build/normal}"; shift || true
[[ -f "$dir/compile_commands.json" ]] || { echo "[tidy] configure $dir first (tools/build.sh $dir)" >&2; exit 2; }
jobs="${QUORVANTA_JOBS:-$(nproc)}"
files=("$@")
((${#files[@]} > 0)) || files=("$root/src/")
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
run-clang-tidy -j "$jobs" -p "$dir" -quiet "${files[@]}" >"$log" 2>&1 || true
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u || true)"
if [[ -n "$findings" ]]; then
  echo "$findings"
  echo "[tidy] $(wc -l <<<"$findings") finding(s)" >&2
  exit 1
fi
echo "[tidy] clean"
