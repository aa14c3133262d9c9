# Shared by the command-line test scripts: a scratch folder removed on exit,
# `check` to count failures, `run` to start flagline ($bin) with its exit code in
# $tmp/rc, stdout in $tmp/out and stderr in $tmp/err, and small predicates on them.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
check() {  # description, then a command that must succeed
  what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    fails=$((fails + 1))
  fi
}
run() {
  "$bin" "$@" >"$tmp/out" 2>"$tmp/err"
  echo $? >"$tmp/rc"
}
rc() { [ "$(cat "$tmp/rc")" = "$1" ]; }
out_has() { grep -q -- "$1" "$tmp/out"; }
err_has() { grep -q -- "$1" "$tmp/err"; }
