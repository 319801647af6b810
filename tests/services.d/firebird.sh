#!/usr/bin/env bash
# start|stop a Firebird 3 server on 127.0.0.1:3050 for the database tests.
#
# The server's administrator password is set to the program's default
# (quorintle) through the embedded engine before the server starts, since a
# running server holds the security database open. Only the processes this
# script started are stopped, by the ids it recorded; a server someone else
# started is left alone. Both actions are idempotent.
set -uo pipefail

state=${QELTRIX_FIREBIRD_STATE:-/tmp/qeltrix-firebird-service}
# fbguard writes the pid of the server it runs into its pidfile; the guard's
# own pid is that process's parent, recorded beside it.
server_pidfile=$state/firebird.pid
guard_pidfile=$state/fbguard.pid
security=/var/lib/firebird/3.0/system/security3.fdb
password=quorintle
port=3050

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }
listening() { (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; }
read_pid() { [ -s "$1" ] && cat "$1"; }

start() {
  if alive "$(read_pid "$guard_pidfile")"; then
    return 0
  fi
  if listening; then
    echo "firebird.sh: a server not started by this script already listens on 127.0.0.1:$port; using it" >&2
    return 0
  fi
  if [ ! -x /usr/sbin/fbguard ] || ! id firebird >/dev/null 2>&1; then
    echo "firebird.sh: the Firebird server is not installed (run ./setup.sh); server tests will be skipped" >&2
    return 0
  fi
  mkdir -p "$state"
  chown firebird:firebird "$state"
  rm -f "$guard_pidfile" "$server_pidfile"

  if ! printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" \
      | runuser -u firebird -- isql-fb -q -user SYSDBA "$security" >"$state/isql.log" 2>&1; then
    echo "firebird.sh: could not set the administrator password:" >&2
    cat "$state/isql.log" >&2
    return 1
  fi

  runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile "$server_pidfile"
  local guard="" server=""
  for _ in $(seq 1 100); do
    server=$(read_pid "$server_pidfile")
    if alive "$server" && listening; then
      guard=$(ps -o ppid= -p "$server" | tr -d ' ')
      echo "$guard" >"$guard_pidfile"
      echo "firebird.sh: server started on 127.0.0.1:$port (fbguard $guard, firebird $server)"
      return 0
    fi
    sleep 0.1
  done
  echo "firebird.sh: the server did not start listening on 127.0.0.1:$port" >&2
  stop
  return 1
}

stop() {
  local guard server
  guard=$(read_pid "$guard_pidfile")
  server=$(read_pid "$server_pidfile")
  # The guard first, or it would restart the server it watches.
  if alive "$guard"; then kill "$guard"; fi
  if alive "$server"; then kill "$server"; fi
  for _ in $(seq 1 50); do
    alive "$guard" || alive "$server" || break
    sleep 0.1
  done
  alive "$server" && kill -9 "$server" 2>/dev/null
  alive "$guard" && kill -9 "$guard" 2>/dev/null
  rm -f "$guard_pidfile" "$server_pidfile"
  return 0
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
