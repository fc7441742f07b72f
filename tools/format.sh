#!/usr/bin/env bash
# Checks (--check, the default) or applies (--fix) the project's clang-format style (.clang-format) on the
# C++ sources of src/, tests/, bench/ and server/, or on the files given after the mode.
# Usage: tools/format.sh [--check|--fix] [file...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mode="--check"
if (($# > 0)) && [[ "$1" == --check || "$1" == --fix ]]; then
  mode="$1"; shift
fi
formatter="${CLANG_FORMAT:-clang-format}"
command -v "$formatter" >/dev/null || { echo "[format] $formatter not found (tools/setup.sh installs it)" >&2; exit 2; }
files=()
if (($# > 0)); then
  files=("$@")
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    git ls-files -z --cached --others --exclude-standard -- \
      'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'server/*.h' 'server/*.cpp')
fi
if [[ "$mode" == --fix ]]; then
  "$formatter" -i --style=file "${files[@]}"
  echo "[format] formatted ${#files[@]} files"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  if ! "$formatter" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then differ+=("$f"); fi
done
if ((${#differ[@]} > 0)); then
  printf '%s\n' "${differ[@]}"
  echo "[format] ${#differ[@]} of ${#files[@]} files differ from the style; tools/format.sh --fix formats them" >&2
  exit 1
fi
echo "[format] ${#files[@]} files follow the style"
