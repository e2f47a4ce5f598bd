#!/usr/bin/env bash
# Throughput and memory of the sender's file streaming, against nginx in the same run.
#
# Builds dravnel-cli (Release), makes a 2 GiB file, shares it with `dravnel-cli send` on a
# loopback address (through the test seam), and has curl download it; nginx (Debian's, sendfile
# on, own temporary configuration) serves the same file on another loopback address. Prints the
# median throughput of each over a few runs, their ratio (goal: sender >= 0.95 x nginx), the
# sender's peak resident memory (goal: <= 40 MB), and the same with 8 receivers at once.
#
# It also prints each server's CPU time per GiB (nginx's sendfile work is partly counted to the
# receiving side, so that figure is a rough one).
#
# Usage: bench/sender.sh [RUNS]      (default 5; BENCH_SIZE_MB overrides the 2048 MB file;
#        BENCH_CLI=path uses that dravnel-cli instead of a Release build of its own)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
size_mb=${BENCH_SIZE_MB:-2048}
parallel=8
sender_ip=127.0.0.8
nginx_ip=127.0.0.7

for tool in curl nginx cmake python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done

source bench/cli_lib.sh
cli=$(build_cli)

work=$(mktemp -d /tmp/dravnel-bench.XXXXXX)
cli_pid=""
nginx_pid=""
cleanup() {
    [ -n "$cli_pid" ] && kill -INT "$cli_pid" 2>/dev/null && wait "$cli_pid" 2>/dev/null || true
    [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT


mkdir -p "$work/home/Documents"
make_big_file "$work/www/big.bin" "$size_mb"
bytes=$(stat -c %s "$work/www/big.bin")
start_nginx "$nginx_ip" "$work/www" "$work" 1024

# The sender, answering its approval through a pipe on standard input.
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

# Ask for access once, approve it, and use the code for every download.
curl -s -H "receiver-name: bench" -H "os: linux" -H "avatar: [1, 2, 3]" \
    "http://$sender_ip:$sender_port/get-code" > "$work/code.json" &
asked=$!
for _ in $(seq 100); do grep -q "requesting for files" "$work/cli.log" && break; sleep 0.1; done
echo y >&3
wait "$asked"
code=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["code"])' "$work/code.json")
[ "$code" != "-1" ] || { echo "bench: access was denied" >&2; exit 1; }

sender_url="http://$sender_ip:$sender_port/$code/0"
nginx_url="http://$nginx_ip:$nginx_port/big.bin"

# CPU time (user + system, in clock ticks) a process has used so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
nginx_worker=$(pgrep -P "$nginx_pid" | head -n 1)

# One download: "bytes per second, server CPU seconds per GiB"; fails on a short body.
one() {
    local out before after
    before=$(ticks "$2")
    out=$(curl -s -o /dev/null -w '%{size_download} %{speed_download}' "$1")
    after=$(ticks "$2")
    [ "${out% *}" = "$bytes" ] || { echo "bench: short download from $1: $out" >&2; exit 1; }
    python3 -c "print(${out#* }, ($after - $before) / $hz / ($bytes / 2**30))"
}
# $parallel downloads at once: total bytes over the wall time of the slowest.
many() {
    local start end pids=()
    start=$(date +%s.%N)
    for _ in $(seq "$parallel"); do
        curl -s -o /dev/null "$1" & pids+=($!)
    done
    wait "${pids[@]}"
    end=$(date +%s.%N)
    python3 -c "print($parallel * $bytes / ($end - $start))"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
peak_mb() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$cli_pid/status"; }
mbps() { python3 -c "print(f'{$1 / 1048576:8.1f} MiB/s')"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }

echo "Warming the page cache..."
cat "$work/www/big.bin" > /dev/null
echo "Start: sender resident $(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$cli_pid/status") MB"

sender_single=() nginx_single=() sender_cpu=() nginx_cpu=()
for run in $(seq "$runs"); do
    read -r speed cpu < <(one "$sender_url" "$cli_pid")
    sender_single+=("$speed") sender_cpu+=("$cpu")
    read -r speed cpu < <(one "$nginx_url" "$nginx_worker")
    nginx_single+=("$speed") nginx_cpu+=("$cpu")
    echo "  run $run: sender $(mbps "${sender_single[-1]}") ${sender_cpu[-1]:0:5} CPU s/GiB," \
         "nginx $(mbps "${nginx_single[-1]}") ${nginx_cpu[-1]:0:5} CPU s/GiB"
done
peak_single=$(peak_mb)

sender_many=() nginx_many=()
for run in $(seq "$runs"); do
    sender_many+=("$(many "$sender_url")")
    nginx_many+=("$(many "$nginx_url")")
    echo "  run $run, $parallel at once: sender $(mbps "${sender_many[-1]}"), nginx $(mbps "${nginx_many[-1]}")"
done
peak_many=$(peak_mb)

s1=$(median "${sender_single[@]}"); n1=$(median "${nginx_single[@]}")
sc=$(median "${sender_cpu[@]}"); nc=$(median "${nginx_cpu[@]}")
s8=$(median "${sender_many[@]}"); n8=$(median "${nginx_many[@]}")
echo
echo "File: $bytes bytes; medians of $runs runs; $(nproc) cores"
echo "One receiver:     sender $(mbps "$s1")   nginx $(mbps "$n1")   ratio $(ratio "$s1" "$n1") (goal >= 0.95)"
echo "Server CPU time per GiB, one receiver: sender ${sc:0:5} s   nginx ${nc:0:5} s"
echo "$parallel receivers:      sender $(mbps "$s8")   nginx $(mbps "$n8")   ratio $(ratio "$s8" "$n8") (goal >= 0.95)"
echo "Sender peak resident memory: $peak_single MB after single downloads, $peak_many MB after $parallel at once (goal <= 40 MB)"
