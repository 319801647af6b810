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
demo_port=${QELTRIX_DEMO_PORT:-19009}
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
    # Ten characters: all the login window takes.
    password=$(od -An -N5 -tx1 /dev/urandom | tr -d ' \n')
    QELTRIX_HOME="$home" "$build/bin/qelctl" db init --admin-password "$password" >/dev/null
    # A client for the simulated panel below, so that there is something to
    # connect to at once (its panel password is the factory one).
    printf '%s\n402615\n402615\n' "$password" |
      QELTRIX_HOME="$home" "$build/bin/qelctl" clients add --as ADMIN --description "Demonstração" \
        --client "Central de demonstração (simulador)" --model 52 --host 127.0.0.1 --port "$demo_port" \
        --no-auto-download >/dev/null
    echo "run.sh: created the local database $home/QELDADOS.FDB with a demonstration client"
    echo "run.sh: log in as ADMIN with the password $password (change it in the operator register)"
  fi
fi

# The demonstration panel: a simulated QEL Mezvin on 127.0.0.1, unless
# something already answers on its port. It ends with this script.
if ! (exec 3<>"/dev/tcp/127.0.0.1/$demo_port") 2>/dev/null; then
  "$build/bin/qelsim" --model 52 --tcp "$demo_port" < <(tail -f /dev/null) >"$home/qelsim.log" 2>&1 &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do grep -q '^ready' "$home/qelsim.log" 2>/dev/null && break; sleep 0.1; done
  echo "run.sh: simulated panel (QEL Mezvin, password 402615) on 127.0.0.1:$demo_port"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "run.sh: no display here, so the window cannot open; the same work through qelctl:"
  out="$home/demo-configuration.bin"
  QELTRIX_HOME="$home" "$build/bin/qelctl" download --tcp "127.0.0.1:$demo_port" --model 52 --password 402615 \
    --out "$out"
  echo "run.sh: the panel's configuration memory is in $out"
  echo "run.sh: 'qelctl --help' lists the other commands; start ./run.sh where there is a display for the window"
  exit 0
fi

"$build/bin/qeltrix" "$@"
