#!/usr/bin/env bash
# Builds Qeltrix (if needed) and starts the desktop program. Arguments are
# passed to it.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELTRIX_TESTS=OFF -DQELTRIX_BENCH=OFF >/dev/null
cmake --build "$build"

exec "$build/bin/qeltrix" "$@"
