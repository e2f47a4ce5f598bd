#!/usr/bin/env bash
# One file over 4 GiB: a 5 GiB file (sparse on the sender, with random blocks at its start, on
# both sides of the 4 GiB mark and at its end) shared by `dravnel-cli send` on one loopback
# address and received by `dravnel-cli receive --json`, against curl fetching the same file from
# nginx (Debian's, own temporary configuration) into the same folder in the same run. Checks that
# the received file has the right size and content and that its progress reached 100; prints
# the speed of both, their ratio and the peak resident memory of both ends.
#
# Usage: bench/large_file.sh   (BENCH_GIB overrides 5; BENCH_DIR the folder, which needs room
#        for the file once; BENCH_CLI=path uses that dravnel-cli instead of a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."

gib=${BENCH_GIB:-5}
bytes=$((gib * 1024 * 1024 * 1024))
prefix="127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1))"
sender_ip="$prefix.2"
nginx_ip="$prefix.3"

for tool in curl nginx cmake python3 cmp; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: GNU time (/usr/bin/time) is needed" >&2; exit 1; }

source bench/cli_lib.sh
cli=$(build_cli)

work=$(mktemp -d "${BENCH_DIR:-/tmp}/dravnel-large-file.XXXXXX")
free_kib=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
if [ "$free_kib" -lt $((bytes / 1024 + 1024 * 1024)) ]; then
    echo "bench: $work needs $gib GiB and 1 GiB more free" >&2
    rm -rf "$work"
    exit 1
fi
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

echo "Making a sparse $gib GiB file..."
file="$work/www/big.bin"
mkdir -p "$work/www"
truncate -s "$bytes" "$file"
# Random MiB blocks where a size kept in 32 bits would go wrong: the start, the 4 GiB mark
# (one block ending on it, one starting on it) and the end.
mib=$((1024 * 1024))
for at in 0 $((4096 - 1)) 4096 $((bytes / mib - 1)); do
    head -c "$mib" /dev/urandom | dd of="$file" bs="$mib" seek="$at" conv=notrunc status=none
done

start_nginx "$nginx_ip" "$work/www" "$work" 64
port=$(free_port "$sender_ip")
mkfifo "$work/answers"
with_home "$work/sender-home" env DRAVNEL_TEST_ADDRESSES="$sender_ip" DRAVNEL_TEST_PORT="$port" \
    "$cli" send "$file" < "$work/answers" > "$work/sender.log" 2>&1 &
sender_pid=$!
exec 3> "$work/answers"
for _ in $(seq 600); do
    grep -q "Waiting for receivers" "$work/sender.log" 2>/dev/null && break
    kill -0 "$sender_pid" 2>/dev/null || { cat "$work/sender.log" >&2; exit 1; }
    sleep 0.1
done
for _ in $(seq 100); do
    curl -s -o /dev/null -r 0-0 "http://$nginx_ip:$nginx_port/big.bin" && break
    sleep 0.1
done

echo "Receiving it with dravnel-cli..."
home="$work/receiver-home"
start=$(date +%s.%N)
with_home "$home" env DRAVNEL_TEST_ADDRESSES="$prefix.1" DRAVNEL_TEST_PORT="$port" \
    /usr/bin/time -f '%M' -o "$work/time.txt" \
    "$cli" receive --json --from "$sender_ip" > "$work/receiver.json" 2> "$work/receiver.log" &
receiver_pid=$!
for _ in $(seq 400); do
    grep -q "requesting for files" "$work/sender.log" && break
    sleep 0.05
done
echo y >&3
wait "$receiver_pid" || { tail -n 20 "$work/receiver.log" >&2; exit 1; }
end=$(date +%s.%N)
saved="$home/Downloads/Dravnel/big.bin"
size=$(stat -c %s "$saved")
[ "$size" = "$bytes" ] || { echo "bench: received $size bytes of $bytes" >&2; exit 1; }
cmp -s "$saved" "$file" || { echo "bench: the received file differs" >&2; exit 1; }
read -r last_percent progress_lines < <(python3 - "$work/receiver.json" <<'PY'
import json, sys
percents = [line["percent"] for line in map(json.loads, open(sys.argv[1]))
            if line.get("event") == "progress"]
print(percents[-1] if percents else -1, len(percents))
PY
)
[ "$last_percent" = 100 ] || { echo "bench: the progress ended at $last_percent" >&2; exit 1; }
rm -rf "$home"
dravnel_rate=$(python3 -c "print($bytes / 1048576 / ($end - $start))")
receiver_peak=$(cat "$work/time.txt")
sender_peak=$(awk '/VmHWM/ {print $2}' "/proc/$sender_pid/status")

echo "Fetching it with curl from nginx..."
start=$(date +%s.%N)
/usr/bin/time -f '%M' -o "$work/curl-time.txt" \
    curl -s -o "$work/curl.bin" "http://$nginx_ip:$nginx_port/big.bin"
end=$(date +%s.%N)
[ "$(stat -c %s "$work/curl.bin")" = "$bytes" ] || { echo "bench: curl got a short file" >&2; exit 1; }
rm -f "$work/curl.bin"
curl_rate=$(python3 -c "print($bytes / 1048576 / ($end - $start))")

echo
echo "$gib GiB file; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Received intact ($size bytes); progress reached $last_percent% ($progress_lines progress lines)"
printf 'MiB per second: dravnel %.0f   curl from nginx %.0f   ratio %.2f\n' \
    "$dravnel_rate" "$curl_rate" "$(python3 -c "print($dravnel_rate / $curl_rate)")"
printf 'Peak resident memory: receiver %.1f MB, sender %.1f MB, curl %.1f MB\n' \
    "$(python3 -c "print($receiver_peak / 1024)")" "$(python3 -c "print($sender_peak / 1024)")" \
    "$(python3 -c "print($(cat "$work/curl-time.txt") / 1024)")"
