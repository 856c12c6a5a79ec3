#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the format check, and
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

echo "== format check"
git ls-files -- '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror

echo "== folder layers"
python3 tools/check_layers.py

# Names each case a test program could not run here, with why: CTest counts
# such a program as skipped and lists it, but shows none of its output.
say_skipped() {
    local log="$1/Testing/Temporary/LastTest.log"
    if [ -f "$log" ] && grep -q '^skipped: ' "$log"; then
        echo "== cases skipped in $1"
        grep '^skipped: ' "$log" | sort -u
    fi
}

# Runs the tests of a build folder, then names what was skipped there.
run_tests() {
    local status=0
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)" || status=$?
    say_skipped "$1"
    return "$status"
}

echo "== tests"
run_tests build

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DZV_SANITIZE=ON -DZV_GUI=OFF -DZV_BENCH=OFF
cmake --build build-asan -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
