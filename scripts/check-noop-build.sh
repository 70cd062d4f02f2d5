#!/usr/bin/env bash
# Building again with nothing changed does no work: no page build, nothing embedded again, no
# relink. A page source saved without a change builds the page, but the page files it writes
# are the same, so the host is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
stamp="$build_dir/page.stamp"

# The page files and the host binary with their modification times.
snapshot() { find dist "$build_dir/host/zelvano" -type f -printf '%p %T@\n' | sort; }
build() { make --no-print-directory build BUILD_DIR="$build_dir" 2>&1; }
fail() {
  echo "$1"
  exit 1
}
no_host_work() {
  grep -q "ninja: no work to do" <<<"$1" || fail "the host build did work: $1"
}

build >/dev/null
files=$(snapshot)
page_built_at=$(find "$stamp" -printf '%T@')

output=$(build)
[ "$(find "$stamp" -printf '%T@')" = "$page_built_at" ] ||
  fail "the page was built again with nothing changed"
[ "$(snapshot)" = "$files" ] || fail "a build with nothing changed rewrote page files or relinked"
no_host_work "$output"

touch ui/main.tsx
output=$(build)
[ "$stamp" -nt ui/main.tsx ] || fail "the page was not built again after a source changed"
[ "$(snapshot)" = "$files" ] || fail "a page build with the same output rewrote page files"
no_host_work "$output"
echo "a second build did no work; a page build with the same output left the host alone"
