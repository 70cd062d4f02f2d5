#!/usr/bin/env bash
# Runs every test: a second build doing no work, the setup script on a machine of stand-ins,
# host unit tests (CTest), page unit tests (Vitest), end-to-end tests (the real host with Debian's Chromium, and the window on a private
# Xvfb desktop), then the formatters and linters.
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

step "no-op build" scripts/check-noop-build.sh "$build_dir"
step "setup script" node --test tests/scripts/
step "host unit tests" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
step "page unit tests" npx vitest run
# A file whose checks are over ends even if it left something running, rather than stall the run.
# Two files at a time: most of a check is spent waiting on the page, so two keep a two-core
# machine busy without starving either (every port, display and data folder is a file's own).
step "end-to-end tests" node --test --test-concurrency=2 --test-force-exit tests/e2e/
step "page lint" npm run --silent lint
step "host format" bash -c 'git ls-files -z "*.cpp" "*.h" | xargs -0 clang-format --dry-run -Werror'

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all test suites passed"
