#!/usr/bin/env bash
# Builds Qeltrix with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

# One format for the whole tree (.clang-format, the packaged clang-format).
unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -o '^[^:]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "Not formatted with .clang-format (run clang-format -i on them):" >&2
  echo "$unformatted" >&2
  exit 1
fi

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

# QELTRIX_FUZZ_RUNS=N: the libFuzzer targets (clang) then each try N inputs,
# starting from their saved corpus. New inputs go to a scratch folder, a
# crash-* file that reproduces a finding to build/fuzz.
if [ -n "${QELTRIX_FUZZ_RUNS:-}" ]; then
  if ! [[ "$QELTRIX_FUZZ_RUNS" =~ ^[0-9]+$ ]]; then
    echo "QELTRIX_FUZZ_RUNS must be a number of runs, not '$QELTRIX_FUZZ_RUNS'" >&2
    exit 2
  fi
  fuzz=build/fuzz
  targets=(fuzz_serial_decoder fuzz_ip_decoder fuzz_cloud_decoder)
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DQELTRIX_SANITIZE=ON -DQELTRIX_FUZZ=ON -DQELTRIX_TESTS=OFF -DQELTRIX_BENCH=OFF >/dev/null
  cmake --build "$fuzz" --target "${targets[@]}"
  scratch=$(mktemp -d)
  for target in "${targets[@]}"; do
    mkdir "$scratch/$target"
    echo "fuzz: $target, $QELTRIX_FUZZ_RUNS runs"
    if ! "$fuzz/bin/$target" -runs="$QELTRIX_FUZZ_RUNS" -artifact_prefix="$fuzz/" \
        "$scratch/$target" "tests/fuzz/corpus/$target" >"$fuzz/$target.log" 2>&1; then
      tail -n 40 "$fuzz/$target.log" >&2
      rm -rf "$scratch"
      exit 1
    fi
  done
  rm -rf "$scratch"
fi
