#!/usr/bin/env bash
# A private Firebird server for tests and benchmarks: its own folder, port,
# lock files and security database, with a SYSDBA password chosen by the
# caller. It never touches the machine's own server or its password file.
#
#   QUILLON_TEST_SYSDBA_PASSWORD=secret fb-private-server.sh start DIR PORT
#   fb-private-server.sh stop DIR
#
# Data files opened through it: "127.0.0.1/PORT:/absolute/path/file.gdb".
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start DIR PORT | stop DIR" >&2; exit 2; }

stop_server() {
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/server.pid"
  fi
}

case "$cmd" in
stop)
  stop_server
  exit 0
  ;;
start)
  port=${3:?port missing}
  password=${QUILLON_TEST_SYSDBA_PASSWORD:?QUILLON_TEST_SYSDBA_PASSWORD not set}
  engine=$(find /usr/lib -name libEngine12.so -path '*firebird*' 2>/dev/null | head -n 1)
  [ -n "$engine" ] || { echo "Firebird engine not found" >&2; exit 1; }
  root=$(dirname "$(dirname "$engine")")
  server=/usr/sbin/firebird
  [ -x "$server" ] || { echo "$server not found (package firebird3.0-server)" >&2; exit 1; }
  isql=$(command -v isql-fb || command -v isql)

  dir=$(cd "$dir" && pwd)
  mkdir -p "$dir/lock" "$dir/tmp"
  for f in firebird.msg intl plugins lib UDF; do
    [ -e "$root/$f" ] && ln -sfn "$root/$f" "$dir/$f"
  done
  cp "$root/plugins.conf" "$dir/plugins.conf" 2>/dev/null || : > "$dir/plugins.conf"
  : > "$dir/databases.conf"
  cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
CONF
  export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
  if [ ! -f "$dir/security3.fdb" ]; then
    # The password travels on isql's standard input, never on a command line.
    printf "create database '%s';\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
      "$dir/security3.fdb" "${password//\'/\'\'}" | "$isql" -q -user SYSDBA > "$dir/setup.log" 2>&1 \
      || { cat "$dir/setup.log" >&2; exit 1; }
  fi
  stop_server
  setsid "$server" > "$dir/server.log" 2>&1 < /dev/null &
  echo $! > "$dir/server.pid"
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      exit 0
    fi
    sleep 0.1
  done
  echo "the private server did not start; its log:" >&2
  cat "$dir/server.log" >&2
  stop_server
  exit 1
  ;;
*)
  echo "usage: $0 start DIR PORT | stop DIR" >&2
  exit 2
  ;;
esac
