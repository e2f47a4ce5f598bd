#!/usr/bin/env bash
# Very many small files: a folder of 10,000 files of 4 KiB shared by `dravnel-cli send` on one
# loopback address and received by `dravnel-cli receive` (a fresh process and home each run),
# against curl fetching the same 10,000 files from nginx (Debian's, own temporary
# configuration) over one connection in the same run. Prints the median files per second of
# each, their ratio (goal: dravnel >= 0.8 x curl) and the peak resident memory of both ends.
#
# Usage: bench/many_files.sh [RUNS]   (default 3; BENCH_FILES overrides 10000, BENCH_FILE_KB 4;
#        BENCH_CLI=path uses that dravnel-cli instead of a Release build of its own)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
count=${BENCH_FILES:-10000}
kb=${BENCH_FILE_KB:-4}
prefix="127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1))"
sender_ip="$prefix.2"
nginx_ip="$prefix.3"

for tool in curl nginx cmake python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: GNU time (/usr/bin/time) is needed" >&2; exit 1; }

source bench/cli_lib.sh
cli=$(build_cli)

work=$(mktemp -d "${BENCH_DIR:-/tmp}/dravnel-many-files.XXXXXX")
sender_pid=""
nginx_pid=""
cleanup() {
    [ -n "$sender_pid" ] && kill -TERM "$sender_pid" 2>/dev/null && wait "$sender_pid" 2>/dev/null || true
    [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

with_home() {
    local home=$1
    shift
    mkdir -p "$home/Documents" "$home/Downloads"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_DOCUMENTS_DIR="$home/Documents" XDG_DOWNLOAD_DIR="$home/Downloads" exec "$@"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

echo "Making $count files of $kb KiB..."
python3 - "$work/www/many" "$count" "$kb" <<'PY'
import os, sys
folder, count, kb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(folder, exist_ok=True)
for i in range(count):
    sub = os.path.join(folder, f"d{i // 1000:02d}")
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, f"f{i:05d}.bin"), "wb") as f:
        f.write(os.urandom(kb * 1024))
PY
start_nginx "$nginx_ip" "$work/www" "$work" 64
(cd "$work/www" && find many -type f | sort) > "$work/list.txt"
awk -v base="http://$nginx_ip:$nginx_port/" -v out="$work/curl-out/" \
    '{ print "url = \"" base $0 "\""; gsub("/", "_"); print "output = \"" out $0 "\"" }' \
    "$work/list.txt" > "$work/curl.cfg"

port=$(free_port "$sender_ip")
mkfifo "$work/answers"
with_home "$work/sender-home" env DRAVNEL_TEST_ADDRESSES="$sender_ip" DRAVNEL_TEST_PORT="$port" \
    "$cli" send "$work/www/many" < "$work/answers" > "$work/sender.log" 2>&1 &
sender_pid=$!
exec 3> "$work/answers"
for _ in $(seq 600); do
    grep -q "Waiting for receivers" "$work/sender.log" 2>/dev/null && break
    kill -0 "$sender_pid" 2>/dev/null || { cat "$work/sender.log" >&2; exit 1; }
    sleep 0.1
done
for _ in $(seq 100); do
    curl -s -o /dev/null "http://$nginx_ip:$nginx_port/$(head -n 1 "$work/list.txt")" && break
    sleep 0.1
done

approvals=0
approve_next() {
    approvals=$((approvals + 1))
    for _ in $(seq 400); do
        [ "$(grep -c "requesting for files" "$work/sender.log")" -ge "$approvals" ] && break
        sleep 0.05
    done
    echo y >&3
}

# One receive: files per second over its whole run, and its peak memory in KiB.
receive_once() {
    local home="$work/receiver-home" log="$work/receiver.log"
    rm -rf "$home"
    local start end
    start=$(date +%s.%N)
    with_home "$home" env DRAVNEL_TEST_ADDRESSES="$prefix.1" DRAVNEL_TEST_PORT="$port" \
        /usr/bin/time -f '%M' -o "$work/time.txt" \
        "$cli" receive --from "$sender_ip" > "$log" 2>&1 &
    local pid=$!
    approve_next
    wait "$pid" || { tail -n 20 "$log" >&2; exit 1; }
    end=$(date +%s.%N)
    local got
    got=$(find "$home/Downloads/Dravnel" -type f | wc -l)
    [ "$got" = "$count" ] || { echo "bench: $got of $count files received" >&2; exit 1; }
    diff -rq "$home/Downloads/Dravnel/many" "$work/www/many" >/dev/null ||
        { echo "bench: the received files differ" >&2; exit 1; }
    rm -rf "$home"
    python3 -c "print($count / ($end - $start), $(cat "$work/time.txt"))"
}
curl_once() {
    rm -rf "$work/curl-out"
    mkdir -p "$work/curl-out"
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$work/curl-time.txt" curl -s -K "$work/curl.cfg"
    end=$(date +%s.%N)
    local got
    got=$(find "$work/curl-out" -type f | wc -l)
    [ "$got" = "$count" ] || { echo "bench: curl fetched $got of $count files" >&2; exit 1; }
    python3 -c "print($count / ($end - $start), $(cat "$work/curl-time.txt"))"
}

dravnel_rates=() dravnel_peaks=() curl_rates=()
for run in $(seq "$runs"); do
    read -r rate peak < <(receive_once)
    dravnel_rates+=("$rate")
    dravnel_peaks+=("$peak")
    read -r crate cpeak < <(curl_once)
    curl_rates+=("$crate")
    printf '  run %s: dravnel %.0f files/s (receiver peak %s MB), curl %.0f files/s (peak %s MB)\n' \
        "$run" "$rate" "$((peak / 1024))" "$crate" "$((cpeak / 1024))"
done
sender_peak=$(awk '/VmHWM/ {print $2}' "/proc/$sender_pid/status")
kill -TERM "$sender_pid" 2>/dev/null && wait "$sender_pid" 2>/dev/null || true
sender_pid=""

r=$(median "${dravnel_rates[@]}")
c=$(median "${curl_rates[@]}")
p=$(median "${dravnel_peaks[@]}")
echo
echo "$count files of $kb KiB; medians of $runs runs; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'Files per second: dravnel %.0f   curl from nginx (one connection) %.0f   ratio %.2f (goal >= 0.8)\n' \
    "$r" "$c" "$(python3 -c "print($r / $c)")"
printf 'Peak resident memory: receiver %.1f MB, sender %.1f MB\n' \
    "$(python3 -c "print($p / 1024)")" "$(python3 -c "print($sender_peak / 1024)")"
