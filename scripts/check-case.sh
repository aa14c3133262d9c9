#!/usr/bin/env bash
# Fails when two paths of the tree (files or folders) differ only by letter case,
# which a case-insensitive file system cannot check out. Prints each clash as
# `path and path differ only by case`, exit code 1.
# Usage: check-case.sh [SOURCE_ROOT]   (default: the folder above this script)
# Lists what git tracks when the root is a checkout, otherwise every file below it.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ "$(git rev-parse --show-prefix)" = "" ]; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's#^\./##'
  fi
}

# Every file and every folder above it, once.
paths=$(list_files | awk -F/ '{ p = $1; print p; for (i = 2; i <= NF; i++) { p = p "/" $i; print p } }' | sort -u)
clashes=$(printf '%s\n' "$paths" | awk '
  { key = tolower($0); if (key in seen) { print seen[key] " and " $0 " differ only by case"; bad = 1 } else seen[key] = $0 }
  END { exit bad ? 1 : 0 }') && status=0 || status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$clashes"
  echo "check-case: paths that differ only by letter case" >&2
  exit 1
fi
echo "check-case: $(printf '%s\n' "$paths" | wc -l) paths, no two differ only by case"
