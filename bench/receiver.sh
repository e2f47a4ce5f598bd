#!/usr/bin/env bash
# Throughput and memory of the receiver, against curl in the same run, and the time of a scan.
#
# 1. Transfer: a 2 GiB file shared by `dravnel-cli send` on one loopback address is received by
#    `dravnel-cli receive` (a fresh process each run, its own home); curl downloads the same file
#    from nginx (Debian's, sendfile on, own temporary configuration) on another loopback address,
#    written to disk as the receiver does. Prints the median throughput of each, their ratio
#    (goal: receiver >= 0.9 x curl) and the receiver's peak resident memory (goal: <= 40 MB).
# 2. Scan: in a network namespace of its own, a /24 network whose other hosts never answer (a tun
#    device nobody reads), one sender; prints the median wall time of `dravnel-cli scan`
#    (goal: <= 2.7 s; the probes give up after 2.5 s), with one candidate network and with two
#    (a second /24, 10.77.0.0/24, on the same silent device: both are scanned at once).
#
# Usage: bench/receiver.sh [RUNS]    (default 3; BENCH_SIZE_MB overrides the 2048 MB file;
#        BENCH_SCAN_ONLY=1 measures only the scan; BENCH_CLI=PATH uses that dravnel-cli)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
size_mb=${BENCH_SIZE_MB:-2048}
prefix="127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1))"
sender_ip="$prefix.2"
nginx_ip="$prefix.3"

for tool in curl nginx cmake python3 unshare ip; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: GNU time (/usr/bin/time) is needed" >&2; exit 1; }

source bench/cli_lib.sh
cli=$(build_cli)

# The files go to memory (/dev/shm) when it has room for three copies: both downloads then
# measure the network path and the program, not the disk and whatever else is writing to it.
# BENCH_DIR overrides the folder.
base=${BENCH_DIR:-/tmp}
if [ -z "${BENCH_DIR:-}" ] && [ -d /dev/shm ] &&
    [ "$(df -Pk /dev/shm | awk 'NR == 2 {print $4}')" -gt $((size_mb * 1024 * 3 + 262144)) ]; then
    base=/dev/shm
fi
work=$(mktemp -d "$base/dravnel-receiver-bench.XXXXXX")
sender_pid=""
nginx_pid=""
cleanup() {
    # SIGTERM: a background job of a script ignores SIGINT.
    [ -n "$sender_pid" ] && kill -TERM "$sender_pid" 2>/dev/null && wait "$sender_pid" 2>/dev/null || true
    [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Runs a command with HOME (and the XDG folders) pointing at $1. Only for background jobs: it
# execs, so that $! is the command's own process.
with_home() {
    local home=$1
    shift
    mkdir -p "$home/Documents" "$home/Downloads"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_DOCUMENTS_DIR="$home/Documents" XDG_DOWNLOAD_DIR="$home/Downloads" exec "$@"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
mibps() { python3 -c "print(f'{$1 / 1048576:8.1f} MiB/s')"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }

if [ -z "${BENCH_SCAN_ONLY:-}" ]; then
make_big_file "$work/www/big.bin" "$size_mb"
bytes=$(stat -c %s "$work/www/big.bin")
start_nginx "$nginx_ip" "$work/www" "$work" 64

# The sender answers each access request with a "y" through a pipe on its standard input.
port=$(free_port "$sender_ip")
mkfifo "$work/answers"
with_home "$work/sender-home" env DRAVNEL_TEST_ADDRESSES="$sender_ip" DRAVNEL_TEST_PORT="$port" \
    "$cli" send "$work/www/big.bin" < "$work/answers" > "$work/sender.log" 2>&1 &
sender_pid=$!
exec 3> "$work/answers"
for _ in $(seq 100); do
    grep -q "Waiting for receivers" "$work/sender.log" 2>/dev/null && break
    kill -0 "$sender_pid" 2>/dev/null || { cat "$work/sender.log" >&2; exit 1; }
    sleep 0.1
done
for _ in $(seq 100); do
    curl -s -o /dev/null -r 0-0 "http://$nginx_ip:$nginx_port/big.bin" && break
    sleep 0.1
done

# Approves every access request the sender shows, for as long as the bench runs.
approvals=0
approve_next() {
    approvals=$((approvals + 1))
    for _ in $(seq 200); do
        [ "$(grep -c "requesting for files" "$work/sender.log")" -ge "$approvals" ] && break
        sleep 0.05
    done
    echo y >&3
}

# One receive: its throughput (bytes over the download's own time) and peak memory in KiB.
receive_once() {
    local home="$work/receiver-home" log="$work/receiver.log"
    rm -rf "$home"
    sync
    with_home "$home" env DRAVNEL_TEST_ADDRESSES="$prefix.1" DRAVNEL_TEST_PORT="$port" \
        /usr/bin/time -f '%M' -o "$work/time.txt" \
        "$cli" receive --from "$sender_ip" > "$log" 2>&1 &
    local pid=$!
    approve_next
    wait "$pid" || { cat "$log" >&2; exit 1; }
    local saved="$home/Downloads/Dravnel/big.bin"
    [ "$(stat -c %s "$saved")" = "$bytes" ] || { echo "bench: short file received" >&2; exit 1; }
    cmp -s "$saved" "$work/www/big.bin" || { echo "bench: the received file differs" >&2; exit 1; }
    local seconds
    seconds=$(sed -n 's/.*MiB in \([0-9.]*\) s.*/\1/p' "$log" | tail -n 1)
    rm -rf "$home"
    python3 -c "print($bytes / $seconds, $(cat "$work/time.txt"))"
}
# One curl download from nginx into a file: bytes per second as curl measured it.
curl_once() {
    local out
    sync
    out=$(curl -s -o "$work/curl.bin" -w '%{size_download} %{speed_download}' \
        "http://$nginx_ip:$nginx_port/big.bin")
    [ "${out% *}" = "$bytes" ] || { echo "bench: short download from nginx: $out" >&2; exit 1; }
    rm -f "$work/curl.bin"
    echo "${out#* }"
}

echo "Warming the page cache..."
cat "$work/www/big.bin" > /dev/null
receiver_rates=() receiver_peaks=() curl_rates=()
for run in $(seq "$runs"); do
    read -r rate peak < <(receive_once)
    receiver_rates+=("$rate")
    receiver_peaks+=("$peak")
    curl_rates+=("$(curl_once)")
    echo "  run $run: receiver $(mibps "$rate") (peak $((peak / 1024)) MB), curl $(mibps "${curl_rates[-1]}")"
done
kill -TERM "$sender_pid" 2>/dev/null && wait "$sender_pid" 2>/dev/null || true
sender_pid=""
fi

# The scan, in a network namespace of its own: 192.168.77.0/24 routed into a tun device that
# nobody reads, so every probe but the sender's runs into its time-out.
echo "Scanning a /24 network with one sender ($runs runs)..."
scan_home="$work/scan-home"
mkdir -p "$scan_home/Documents" "$scan_home/Downloads" "$work/sender2-home/Documents"
cat > "$work/scan.sh" <<SCAN
set -euo pipefail
ip link set lo up
ip tuntap add dev dravnel0 mode tun
ip addr add 192.168.77.1/24 dev dravnel0
ip addr add 192.168.77.50/32 dev dravnel0
ip addr add 10.77.0.1/24 dev dravnel0
ip link set dravnel0 up 2>/dev/null || true
export HOME="$work/sender2-home" XDG_CONFIG_HOME="$work/sender2-home/.config"
export XDG_DOCUMENTS_DIR="$work/sender2-home/Documents" XDG_DOWNLOAD_DIR="$work/sender2-home/Downloads"
DRAVNEL_TEST_ADDRESSES=192.168.77.50 "$cli" send --text "bench" < /dev/null > "$work/sender2.log" 2>&1 &
sender=\$!
for _ in \$(seq 100); do grep -q "Waiting for receivers" "$work/sender2.log" && break; sleep 0.1; done
export HOME="$scan_home" XDG_CONFIG_HOME="$scan_home/.config"
for run in \$(seq $runs); do
    for addresses in 192.168.77.1 192.168.77.1,10.77.0.1; do
        start=\$(date +%s.%N)
        DRAVNEL_TEST_ADDRESSES=\$addresses "$cli" scan > "$work/scan.out" 2>/dev/null
        end=\$(date +%s.%N)
        grep -q "192.168.77.50" "$work/scan.out" || { echo "bench: the scan missed the sender" >&2; exit 1; }
        python3 -c "print(\$end - \$start)"
    done
done
kill -TERM \$sender; wait \$sender || true
SCAN
mapfile -t scan_all < <(unshare -rn bash "$work/scan.sh")
scan_times=() scan_two=()
for run in $(seq "$runs"); do
    scan_times+=("${scan_all[$((2 * run - 2))]}")
    scan_two+=("${scan_all[$((2 * run - 1))]}")
    echo "  run $run: scan of one network $(printf '%.2f' "${scan_times[-1]}") s, of two $(printf '%.2f' "${scan_two[-1]}") s"
done

s=$(median "${scan_times[@]}")
s2=$(median "${scan_two[@]}")
echo
echo "Medians of $runs runs; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -z "${BENCH_SCAN_ONLY:-}" ]; then
r=$(median "${receiver_rates[@]}")
c=$(median "${curl_rates[@]}")
p=$(median "${receiver_peaks[@]}")
echo "File: $bytes bytes in $base"
echo "Receive:  receiver $(mibps "$r")   curl from nginx $(mibps "$c")   ratio $(ratio "$r" "$c") (goal >= 0.9)"
echo "Receiver peak resident memory: $(python3 -c "print(f'{$p / 1024:.1f}')") MB (goal <= 40 MB)"
fi
echo "Scan of one /24 with one sender: $(printf '%.2f' "$s") s (goal <= 2.7 s)"
echo "Scan of two /24 networks with one sender: $(printf '%.2f' "$s2") s (ratio to one: $(ratio "$s2" "$s"))"
