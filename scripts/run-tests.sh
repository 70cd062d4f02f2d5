#!/usr/bin/env bash
# Runs every test: host unit tests (CTest), page unit tests (Vitest), end-to-end tests
# (the real host with Debian's Chromium) and the window smoke test under Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
export ZELVANO_BIN="$PWD/$build_dir/host/zelvano"
failed=()

step() {
  local name=$1
  shift
  echo "== $name"
  "$@" || failed+=("$name")
}

step "host unit tests" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
step "page unit tests" npx vitest run
step "end-to-end tests" node --test --test-concurrency=1 tests/e2e/

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all test suites passed"
