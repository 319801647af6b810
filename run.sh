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

# First start: a local database in the program directory, so that a new user
# can log in at once. A desk that names a database server ([BD] Local=0) is
# left alone.
home=${QELTRIX_HOME:-$build/bin}
ini="$home/Qeltrix.INI"
if [ ! -e "$home/QELDADOS.FDB" ]; then
  local_setting=$(awk -F= 'tolower($0) ~ /^\[bd\]/ {s=1; next} /^\[/ {s=0}
                          s && tolower($1) ~ /^[ \t]*local[ \t]*$/ {gsub(/[ \t\r]/, "", $2); print $2; exit}' \
                  "$ini" 2>/dev/null || true)
  if [ -z "$local_setting" ]; then
    # The settings file uses CR LF line ends.
    if grep -qi '^\[BD\]' "$ini" 2>/dev/null; then
      awk 'BEGIN {done=0} {print} !done && tolower($0) ~ /^\[bd\]/ {printf "Local=1\r\n"; done=1}' "$ini" >"$ini.new" \
        && mv "$ini.new" "$ini"
    else
      if [ -s "$ini" ] && [ -n "$(tail -c 1 "$ini")" ]; then printf '\r\n' >>"$ini"; fi
      printf '[BD]\r\nLocal=1\r\n' >>"$ini"
    fi
    local_setting=1
  fi
  if [ "$local_setting" != 0 ]; then
    password=$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')
    QELTRIX_HOME="$home" "$build/bin/qelctl" db init --admin-password "$password" >/dev/null
    echo "run.sh: created the local database $home/QELDADOS.FDB"
    echo "run.sh: log in as ADMIN with the password $password (change it in the operator register)"
  fi
fi

exec "$build/bin/qeltrix" "$@"
