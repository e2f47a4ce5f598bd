#!/usr/bin/env bash
# Throughput of a download by the web page's visitor and of an upload through the upload page,
# each against nginx in the same run.
#
# Shares a 2 GiB file with `dravnel-cli send` on a loopback address (through the test seam),
# asks for access as the page does (POST /browser/access), approves it at the prompt, and has
# curl download the file with the visitor's cookie; nginx serves the same file on another
# loopback address. Prints the median throughput of each and their ratio (goal: >= 0.9 x nginx),
# and the sender's peak resident memory.
#
# Then the upload half: `dravnel-cli receive --browser --yes` on another loopback port takes a
# 1 GiB file from curl (POST /browser/upload with the visitor's cookie, as the page sends it),
# and nginx takes the same file as a WebDAV PUT (it too writes the body to a temporary file and
# renames it into place). Prints the median of each, their ratio (goal: >= 0.9 x nginx) and the
# receiving CLI's peak resident memory, which must stay flat (the body streams to disk).
#
# Usage: bench/browser.sh [RUNS]      (default 5; BENCH_SIZE_MB overrides the 2048 MB file,
#                                      BENCH_UPLOAD_MB the 1024 MB upload)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
size_mb=${BENCH_SIZE_MB:-2048}
upload_mb=${BENCH_UPLOAD_MB:-1024}
sender_ip=127.0.0.8
nginx_ip=127.0.0.7

for tool in curl nginx cmake python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done

source bench/cli_lib.sh
# BENCH_CLI: an already built dravnel-cli instead of the Release build (bench/cli_lib.sh).
cli=$(build_cli)

work=$(mktemp -d /tmp/dravnel-bench.XXXXXX)
cli_pid=""
upload_pid=""
nginx_pid=""
cleanup() {
    [ -n "$cli_pid" ] && kill -INT "$cli_pid" 2>/dev/null && wait "$cli_pid" 2>/dev/null || true
    [ -n "$upload_pid" ] && kill -INT "$upload_pid" 2>/dev/null && wait "$upload_pid" 2>/dev/null || true
    [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/Documents"
make_big_file "$work/www/big.bin" "$size_mb"
bytes=$(stat -c %s "$work/www/big.bin")
mkdir -p "$work/www/upload"
start_nginx "$nginx_ip" "$work/www" "$work" 1024 \
    "location /upload/ { dav_methods PUT; client_max_body_size 0; client_body_buffer_size 512k; }"

sender_port=$(free_port "$sender_ip")
mkfifo "$work/answers"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
DRAVNEL_TEST_ADDRESSES="$sender_ip" DRAVNEL_TEST_PORT="$sender_port" \
    "$cli" send "$work/www/big.bin" < "$work/answers" > "$work/cli.log" 2>&1 &
cli_pid=$!
exec 3> "$work/answers"
for _ in $(seq 100); do
    grep -q "Waiting for receivers" "$work/cli.log" 2>/dev/null && break
    kill -0 "$cli_pid" 2>/dev/null || { cat "$work/cli.log" >&2; exit 1; }
    sleep 0.1
done
grep -q "Waiting for receivers" "$work/cli.log" || { cat "$work/cli.log" >&2; exit 1; }
for _ in $(seq 100); do
    curl -s -o /dev/null "http://$nginx_ip:$nginx_port/big.bin" --max-filesize 1 -r 0-0 && break
    sleep 0.1
done

# Ask for access as the page does and keep the cookie it hands out.
curl -s -X POST -H "X-Visitor-Name: bench" -c "$work/cookies" \
    "http://$sender_ip:$sender_port/browser/access" > "$work/access.json" &
asked=$!
for _ in $(seq 100); do grep -q "requesting for files" "$work/cli.log" && break; sleep 0.1; done
echo y >&3
wait "$asked"
grep -q '"accepted":true' "$work/access.json" || { echo "bench: access was denied" >&2; exit 1; }

sender_url="http://$sender_ip:$sender_port/browser/download/0"
nginx_url="http://$nginx_ip:$nginx_port/big.bin"

one() {
    local out
    out=$(curl -s -o /dev/null -b "$work/cookies" -w '%{size_download} %{speed_download}' "$1")
    [ "${out% *}" = "$bytes" ] || { echo "bench: short download from $1: $out" >&2; exit 1; }
    echo "${out#* }"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
mbps() { python3 -c "print(f'{$1 / 1048576:8.1f} MiB/s')"; }

echo "Warming the page cache..."
cat "$work/www/big.bin" > /dev/null
page=() nginx=()
for run in $(seq "$runs"); do
    page+=("$(one "$sender_url")")
    nginx+=("$(one "$nginx_url")")
    echo "  run $run: page $(mbps "${page[-1]}"), nginx $(mbps "${nginx[-1]}")"
done
page_median=$(median "${page[@]}")
nginx_median=$(median "${nginx[@]}")
echo "Median download by the page's visitor: $(mbps "$page_median")"
echo "Median download from nginx:            $(mbps "$nginx_median")"
echo "Ratio page / nginx: $(python3 -c "print(f'{$page_median / $nginx_median:.2f}')") (goal >= 0.90)"
echo "Sender peak resident: $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$cli_pid/status") MB"

# --- the upload half ---
make_big_file "$work/up/big.bin" "$upload_mb"
upload_bytes=$(stat -c %s "$work/up/big.bin")
upload_port=$(free_port "$sender_ip")
mkdir -p "$work/in" "$work/uphome/Documents"
HOME="$work/uphome" XDG_CONFIG_HOME="$work/uphome/.config" XDG_DATA_HOME="$work/uphome/.local/share" \
DRAVNEL_TEST_ADDRESSES="$sender_ip" DRAVNEL_TEST_PORT="$upload_port" \
    "$cli" receive --browser --yes --output "$work/in" < /dev/null > "$work/upload.log" 2>&1 &
upload_pid=$!
for _ in $(seq 100); do
    grep -q "^Upload page: " "$work/upload.log" 2>/dev/null && break
    kill -0 "$upload_pid" 2>/dev/null || { cat "$work/upload.log" >&2; exit 1; }
    sleep 0.1
done
grep -q "^Upload page: " "$work/upload.log" || { cat "$work/upload.log" >&2; exit 1; }
upload_base="http://$sender_ip:$upload_port"
curl -s -X POST -H "X-Visitor-Name: bench" -c "$work/upcookies" "$upload_base/browser/access" \
    > "$work/upaccess.json"
grep -q '"accepted":true' "$work/upaccess.json" || { echo "bench: upload access denied" >&2; exit 1; }

# One upload: its speed, after checking all of it arrived; the received copy is removed.
one_up() {
    local out
    out=$(curl -s -o "$work/upanswer" -b "$work/upcookies" -w '%{size_upload} %{speed_upload}' \
        -T "$work/up/big.bin" "$@")
    [ "${out% *}" = "$upload_bytes" ] || { echo "bench: short upload to $*: $out" >&2; exit 1; }
    echo "${out#* }"
}
check_arrived() {
    [ "$(stat -c %s "$1" 2>/dev/null)" = "$upload_bytes" ] || { echo "bench: $1 is not whole" >&2; exit 1; }
    rm -f "$1"
}

echo "Warming the page cache..."
cat "$work/up/big.bin" > /dev/null
up_page=() up_nginx=()
for run in $(seq "$runs"); do
    up_page+=("$(one_up -X POST -H "X-File-Name: big.bin" "$upload_base/browser/upload")")
    check_arrived "$work/in/big.bin"
    up_nginx+=("$(one_up "http://$nginx_ip:$nginx_port/upload/big.bin")")
    check_arrived "$work/www/upload/big.bin"
    echo "  run $run: page $(mbps "${up_page[-1]}"), nginx $(mbps "${up_nginx[-1]}")"
done
up_page_median=$(median "${up_page[@]}")
up_nginx_median=$(median "${up_nginx[@]}")
echo "Median upload through the page:  $(mbps "$up_page_median")"
echo "Median upload to nginx (PUT):    $(mbps "$up_nginx_median")"
echo "Ratio page / nginx: $(python3 -c "print(f'{$up_page_median / $up_nginx_median:.2f}')") (goal >= 0.90)"
echo "Receiver peak resident: $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$upload_pid/status") MB for a $upload_mb MiB file"
