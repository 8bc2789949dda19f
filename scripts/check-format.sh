#!/usr/bin/env bash
# Fails when a C++ source or header tracked by git differs from the style in .clang-format, naming each such file.
# Run from anywhere in the work tree; `scripts/check-format.sh --fix` rewrites the files instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format -i --style=file
  exit 0
fi
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 sh -c '
  for file; do clang-format --style=file --dry-run "$file" 2>&1 | grep -q . && echo "$file"; done; true' sh)
if [ -n "$unformatted" ]; then
  echo "not formatted as .clang-format says (scripts/check-format.sh --fix rewrites them):" >&2
  echo "$unformatted" | sort >&2
  exit 1
fi
echo "every C++ file is formatted"
