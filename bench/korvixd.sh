#!/usr/bin/env bash
# Load figures of korvixd on loopback, all in one run:
#   - signed storage reads and signed bulk updates of 8 documents at 100 and 1,000 connections,
#     beside nginx serving a static file of the same size (when nginx is installed);
#   - durable bulk updates per second on SQLite, beside SQLite's own synchronous=FULL single-row
#     transactions per second on the same disk;
#   - the same bulk updates on PostgreSQL through 8 korvixd processes over one database.
# Every server it starts (korvixd, nginx, a private PostgreSQL cluster) is on a free loopback
# port and is stopped at the end.
#   bench/korvixd.sh [SECONDS]        (default 10 per figure; KORVIXD_BUILD=dir reuses a build)
source "$(dirname "$0")/../scripts/common.sh"
seconds="${1:-10}"
if [ -n "${KORVIXD_BUILD:-}" ]; then
  dir="$KORVIXD_BUILD"
else
  NOMLET_WITH_BENCH=1 nomlet_install
  dir="$NOMLET_ROOT/build-bench"
  nomlet_build "$dir" Release -DNOMLET_BUILD_TESTS=OFF -DNOMLET_BUILD_BENCH=ON
fi
korvixd="$dir/src/korvixd"
load="$dir/bench/korvix-load"
# The SQLite baseline runs in the same folder as korvixd's database: the same disk, the same fsync.
work="$(mktemp -d /tmp/korvixd-bench-XXXXXX)"
chmod 755 "$work"
pids=()
pg_ctl=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$pg_ctl" ]; then $pg_ctl -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; echo "no server on $1" >&2; return 1; }

app=NOMLETBENCHAPP01 key=0123456789abcdef secret=00112233445566778899aabbccddeeff
printf '[{"appId":"%s","keyId":"%s","keySecret":"%s"}]\n' "$app" "$key" "$secret" > "$work/keys.json"
chmod 600 "$work/keys.json"
settings() { # port data-dir [store json]
  printf '{"log":{"enabled":false},"server":{"host":"127.0.0.1","port":%s,"dataDir":"%s","keysFile":"%s","threads":1100,
  "rate":{"account":{"perSecond":1000000,"burst":1000000},"address":{"perSecond":1000000,"burst":1000000}}%s}}\n' \
    "$1" "$2" "$work/keys.json" "${3:-}"
}
run_load() { "$load" --app-id "$app" --key-id "$key" --key-secret "$secret" --seconds "$seconds" "$@" || true; }

echo "== korvixd on SQLite"
port=$(free_port)
mkdir -p "$work/sqlite"
settings "$port" "$work/sqlite" > "$work/sqlite.json"
"$korvixd" --settings "$work/sqlite.json" & pids+=($!)
wait_port "$port"
for connections in 100 1000; do
  run_load --ports "$port" --connections "$connections" --mode read
  run_load --ports "$port" --connections "$connections" --mode bulk
done
run_load --sqlite-baseline "$work/sqlite/baseline.db"

echo "== nginx, a static file of the size of a storage read answer"
if command -v nginx >/dev/null 2>&1; then
  nport=$(free_port)
  mkdir -p "$work/nginx/www"
  head -c 600 /dev/zero | tr '\0' 'x' > "$work/nginx/www/read.json"
  cat > "$work/nginx/nginx.conf" <<EOF
worker_processes auto; daemon off; pid $work/nginx/nginx.pid; error_log $work/nginx/error.log;
events { worker_connections 4096; }
http { access_log off; keepalive_requests 1000000; keepalive_timeout 75;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$nport; root $work/nginx/www; } }
EOF
  nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" & pids+=($!)
  wait_port "$nport"
  for connections in 100 1000; do run_load --ports "$nport" --connections "$connections" --mode static --path /read.json; done
else
  echo "nginx is not installed: no static comparison in this run"
fi

echo "== 8 korvixd processes over one PostgreSQL database"
bin=/usr/lib/postgresql/15/bin
if [ -x "$bin/initdb" ]; then
  as=""
  if [ "$(id -u)" = 0 ]; then as="runuser -u nobody --"; fi
  mkdir -p "$work/pg" && { [ -z "$as" ] || chown nobody "$work/pg"; }
  $as "$bin/initdb" -D "$work/pg" -A trust -U korvix -E UTF8 --locale=C >/dev/null
  pgport=$(free_port)
  pg_ctl="$as $bin/pg_ctl -D $work/pg"
  $pg_ctl -w -l "$work/pg/log" -o "-p $pgport -k $work/pg -c listen_addresses=127.0.0.1 -c max_connections=400" start >/dev/null
  ports=()
  for i in $(seq 8); do
    p=$(free_port)
    settings "$p" "$work/pg-$i" ",\"replayGuard\":\"store\",\"store\":{\"kind\":\"postgres\",\"readers\":4,\"committers\":4},\"postgres\":{\"connectionSecret\":\"host=127.0.0.1 port=$pgport user=korvix dbname=postgres\"}" > "$work/pg-$i.json"
    "$korvixd" --settings "$work/pg-$i.json" & pids+=($!)
    ports+=("$p")
    wait_port "$p"
  done
  run_load --ports "${ports[@]}" --connections 1000 --mode bulk
  run_load --ports "${ports[@]}" --connections 100 --mode bulk
else
  echo "no PostgreSQL server programs in $bin: skipped"
fi
