#!/usr/bin/env bash
# Builds Qeltrix with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

build=build/test
cmake -S . -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O0" \
  -DQELTRIX_SANITIZE=ON -DQELTRIX_TESTS=ON -DQELTRIX_BENCH=ON >/dev/null
cmake --build "$build"

# Services the tests talk to (a Firebird server on 127.0.0.1) are started by
# the hooks in tests/services.d and stopped again on exit.
services=()
cleanup() {
  for ((i=${#services[@]}-1; i>=0; i--)); do "${services[$i]}" stop || true; done
}
trap cleanup EXIT
if [ -d tests/services.d ]; then
  for service in tests/services.d/*.sh; do
    [ -e "$service" ] || continue
    "$service" start
    services+=("$service")
  done
fi

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
