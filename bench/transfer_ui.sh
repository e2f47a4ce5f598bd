#!/usr/bin/env bash
# The two desktop programs during a large transfer: do the windows stay responsive, and does the
# receiver's memory stay flat?
#
# A sender and a receiver run in two network namespaces joined by a veth pair (as in
# tests/e2e/two_windows.sh), each window on its own Xvfb. The receiver fetches one 2 GiB file.
# Each window is measured for a second at a time, idle first (the reference, in the same run)
# and then while the file comes in: frames drawn per second, how late a 10 ms timer fires (the
# event loop's lag: median, 99th percentile, worst), and how often the busy transfer fields
# change. The receiver's resident memory is sampled every 0.2 s. Prints the figures, the lag
# ratios against idle and the memory growth.
#
# Usage: bench/transfer_ui.sh [path/to/dravnel]   (BENCH_SIZE_MB overrides 2048; needs root)
# Build the program in Release first for figures worth quoting: scripts/build --release.
set -euo pipefail
cd "$(dirname "$0")/.."

size_mb=${BENCH_SIZE_MB:-2048}
program=${1:-build/src/app/dravnel}
# The files go to memory when it has room for both copies: the figures are then about the
# programs, not the disk.
base=/tmp
if [[ -d /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 {print $4}') > size_mb * 1024 * 2 + 262144)); then
    base=/dev/shm
fi

source tests/e2e/windows_lib.sh
windows_setup "$program" "$base"

start_both
receiver_pid=$(ask receiver pid)

echo "Making a ${size_mb} MiB file in $base..."
mkdir -p "$work/outbox"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom >"$work/outbox/big.bin"

ask sender share-files "$work/outbox/big.bin" >/dev/null
ask sender wait-page sharePage >/dev/null
ask receiver open-receive >/dev/null
ask receiver wait-senders >/dev/null

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$receiver_pid/status" 2>/dev/null || echo 0; }

sleep 1
tell sender measure 1000
tell receiver measure 1000
idle_sender=$(answer_of sender)
idle_receiver=$(answer_of receiver)
rss_before=$(rss_kb)

# Memory with its time, sampled in the background until the transfer ends.
(
    while kill -0 "$receiver_pid" 2>/dev/null; do
        echo "$(date +%s.%N) $(rss_kb)"
        sleep 0.2
    done
) >"$work/rss.txt" &
sampler=$!

ask receiver request-access 0 >/dev/null
ask sender approve >/dev/null
ask receiver wait-page progressPage >/dev/null
started=$(date +%s.%N)

busy_sender=()
busy_receiver=()
finished=0
# Both windows at once, a second at a time, while the file comes in; the window in which it
# ended is dropped.
while ((finished == 0)); do
    tell receiver measure 1000
    tell sender measure 1000
    r=$(answer_of receiver)
    s=$(answer_of sender)
    if [[ -f "$work/receiver/Downloads/Dravnel/big.bin" ]] &&
        (($(stat -c %s "$work/receiver/Downloads/Dravnel/big.bin") >= size_mb * 1024 * 1024)); then
        finished=1
    else
        busy_receiver+=("$r")
        busy_sender+=("$s")
    fi
done
ask receiver wait-finished >/dev/null
ended=$(date +%s.%N)
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true
rss_after=$(rss_kb)
rss_peak=$(awk -v a="$started" -v b="$ended" '$1 >= a && $1 <= b {print $2}' "$work/rss.txt" | sort -n | tail -n 1)
# Resident memory when a quarter, half, ... of the transfer time had passed (MB).
rss_at() {
    awk -v t="$(awk -v a="$started" -v b="$ended" -v q="$1" 'BEGIN {print a + (b - a) * q}')" \
        'BEGIN {best = -1} {d = ($1 > t) ? $1 - t : t - $1; if (best < 0 || d < best) {best = d; v = $2}} END {printf "%d", v / 1024}' \
        "$work/rss.txt"
}

want=$(sha256sum <"$work/outbox/big.bin" | cut -d' ' -f1)
got=$(sha256sum <"$work/receiver/Downloads/Dravnel/big.bin" | cut -d' ' -f1)
[[ "$want" == "$got" ]] || { echo "the received file differs from the sent one" >&2; exit 1; }

worst() { # worst value of field $1 over the given answers: the lowest frame rate, else the highest
    local key=$1
    shift
    for answer in "$@"; do field "$key" "$answer"; done |
        if [[ "$key" == fps ]]; then sort -g | head -n 1; else sort -g | tail -n 1; fi
}
median_of() { # median of field $1 over the given answers
    local key=$1
    shift
    for answer in "$@"; do field "$key" "$answer"; done |
        sort -g | awk '{a[NR]=$1} END {if (NR == 0) print 0; else print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0) ? "%.2f" : "n/a", a / b}'; }

seconds=$(awk -v a="$started" -v b="$ended" 'BEGIN {printf "%.2f", b - a}')
echo
echo "Transfer of ${size_mb} MiB: ${seconds} s ($(awk -v m="$size_mb" -v s="$seconds" 'BEGIN {printf "%.0f", m / s}') MiB/s), ${#busy_receiver[@]} measuring windows of 1 s while it ran"
if ((${#busy_receiver[@]} == 0)); then
    echo "The transfer ended before a whole measuring window: try a larger BENCH_SIZE_MB."
    exit 0
fi
for who in receiver sender; do
    idle_var="idle_$who"
    busy_var="busy_$who[@]"
    idle=${!idle_var}
    busy=("${!busy_var}")
    echo
    echo "$who window          idle      during transfer (median / worst window)"
    printf '  frames per second   %-9s %s / %s\n' "$(field fps "$idle")" \
        "$(median_of fps "${busy[@]}")" "$(worst fps "${busy[@]}")"
    printf '  lag median (ms)     %-9s %s / %s\n' "$(field lag_median_ms "$idle")" \
        "$(median_of lag_median_ms "${busy[@]}")" "$(worst lag_median_ms "${busy[@]}")"
    printf '  lag p99 (ms)        %-9s %s / %s   (ratio to idle %s)\n' "$(field lag_p99_ms "$idle")" \
        "$(median_of lag_p99_ms "${busy[@]}")" "$(worst lag_p99_ms "${busy[@]}")" \
        "$(ratio "$(median_of lag_p99_ms "${busy[@]}")" "$(field lag_p99_ms "$idle")")"
    printf '  lag worst (ms)      %-9s %s / %s\n' "$(field lag_max_ms "$idle")" \
        "$(median_of lag_max_ms "${busy[@]}")" "$(worst lag_max_ms "${busy[@]}")"
    printf '  speed updates /s    %-9s %s / %s\n' "$(field speed_updates_per_s "$idle")" \
        "$(median_of speed_updates_per_s "${busy[@]}")" "$(worst speed_updates_per_s "${busy[@]}")"
    printf '  row updates /s      %-9s %s / %s\n' "$(field row_updates_per_s "$idle")" \
        "$(median_of row_updates_per_s "${busy[@]}")" "$(worst row_updates_per_s "${busy[@]}")"
done
echo
echo "Receiver memory (resident, MB): $((rss_before / 1024)) on the Receive page before; during the transfer $(rss_at 0.02) at its start, $(rss_at 0.25) / $(rss_at 0.5) / $(rss_at 0.75) at a quarter / half / three quarters, $(rss_at 0.98) near its end, $((rss_peak / 1024)) at most; $((rss_after / 1024)) after"
echo "Growth from a quarter of the transfer to its end: $(($(rss_at 0.98) - $(rss_at 0.25))) MB for $((size_mb * 3 / 4)) MiB received"
