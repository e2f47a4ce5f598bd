#!/usr/bin/env bash
# The two desktop programs during a large transfer, against two dravnel-cli in the same run: do
# the windows move the file as fast as the terminal programs, stay responsive while they do, and
# does the receiver's memory stay flat?
#
# A sender and a receiver run in two network namespaces joined by a veth pair (as in
# tests/e2e/two_windows.sh), each window on its own Xvfb with Qt Quick's software renderer (a
# computer without a graphics card). Each run moves the same file twice: first between two
# dravnel-cli in the same namespaces (the reference), then from window to window. While the
# windows transfer, each is measured a second at a time (idle first, in the same run): frames
# drawn per second, how late a 10 ms timer fires (the event loop's lag: median, 99th
# percentile, worst), and how often the transfer's fields change. The receiving window's
# resident memory is sampled every 0.2 s. Prints the medians over the runs and the ratio of the
# windows' throughput to the terminal programs' (goal: >= 0.9).
#
# Usage: bench/transfer_ui.sh [RUNS] [path/to/dravnel]   (default 3 runs; BENCH_SIZE_MB overrides
# the 1024 MiB file; dravnel-cli is taken beside the program's build; needs root)
# Build in Release first for figures worth quoting: scripts/build --release.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
program=${2:-build/src/app/dravnel}
size_mb=${BENCH_SIZE_MB:-1024}
cli=$(realpath "$(dirname "$program")/../cli/dravnel-cli")
[[ -x "$cli" ]] || { echo "no dravnel-cli at $cli" >&2; exit 1; }
# The files go to memory when it has room for three copies: the figures are then about the
# programs, not the disk.
base=/tmp
if [[ -d /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 {print $4}') > size_mb * 1024 * 3 + 262144)); then
    base=/dev/shm
fi

source tests/e2e/windows_lib.sh
export QT_QUICK_BACKEND=software
windows_setup "$program" "$base"

start_both
receiver_pid=$(ask receiver pid)

echo "Making a ${size_mb} MiB file in $base..."
mkdir -p "$work/outbox"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom >"$work/outbox/big.bin"
want=$(sha256sum <"$work/outbox/big.bin" | cut -d' ' -f1)
bytes=$(stat -c %s "$work/outbox/big.bin")

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$receiver_pid/status" 2>/dev/null || echo 0; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {if (NR == 0) print 0; else print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0) ? "%.2f" : "n/a", a / b}'; }
mibps() { awk -v b="$bytes" -v s="$1" 'BEGIN {printf "%.0f", b / 1048576 / s}'; }
same_file() { [[ "$(sha256sum <"$1" | cut -d' ' -f1)" == "$want" ]] || { echo "$1 differs from the sent file" >&2; exit 1; }; }

# In namespace $1 with a home of its own at $2: the rest of the line, exec'd, so that $! of a
# background call is the program itself, leading a process group of its own.
in_home() {
    local ns=$1 home=$2
    shift 2
    mkdir -p "$home/Documents" "$home/Downloads" "$home/.config"
    exec setsid ip netns exec "$ns" env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DOCUMENTS_DIR="$home/Documents" XDG_DOWNLOAD_DIR="$home/Downloads" LANG=C.UTF-8 "$@"
}

# The reference: dravnel-cli sends (approving at once), dravnel-cli receives; sets cli_last to the
# download's own time in seconds, as the receiver reports it.
cli_once() {
    local send_home="$work/cli-send" recv_home="$work/cli-recv" sender seconds
    rm -rf "$send_home" "$recv_home"
    (in_home "$ns_send" "$send_home" "$cli" send --yes "$work/outbox/big.bin") >"$work/cli-send.log" 2>&1 &
    sender=$!
    pids+=("$sender")
    for _ in $(seq 200); do
        grep -q "Waiting for receivers" "$work/cli-send.log" 2>/dev/null && break
        sleep 0.05
    done
    (in_home "$ns_recv" "$recv_home" "$cli" receive --from "$send_ip") >"$work/cli-recv.log" 2>&1 ||
        { cat "$work/cli-recv.log" >&2; exit 1; }
    kill -TERM "$sender" 2>/dev/null || true
    wait "$sender" 2>/dev/null || true
    same_file "$recv_home/Downloads/Dravnel/big.bin"
    rm -rf "$send_home" "$recv_home"
    cli_last=$(sed -n 's/.*MiB in \([0-9.]*\) s.*/\1/p' "$work/cli-recv.log" | tail -n 1)
}

received="$work/receiver/Downloads/Dravnel/big.bin"
busy_sender=()
busy_receiver=()
# Window to window, measuring both windows a second at a time while the file comes in; the
# window in which it ended is dropped. Sets windows_last to the transfer's seconds: from the
# Progress page to the last byte written.
windows_once() {
    rm -f "$received"
    ask sender share-files "$work/outbox/big.bin" >/dev/null
    ask sender wait-page sharePage >/dev/null
    ask receiver open-receive >/dev/null
    ask receiver wait-senders >/dev/null
    ask receiver request-access 0 >/dev/null
    ask sender approve >/dev/null
    ask receiver wait-page progressPage >/dev/null
    local started finished=0 r s
    started=$(date +%s.%N)
    while ((finished == 0)); do
        tell receiver measure 1000
        tell sender measure 1000
        r=$(answer_of receiver)
        s=$(answer_of sender)
        if [[ -f "$received" ]] && (($(stat -c %s "$received") >= bytes)); then
            finished=1
        else
            busy_receiver+=("$r")
            busy_sender+=("$s")
        fi
    done
    ask receiver wait-finished >/dev/null
    # The last byte's time, not the end of the measuring second it fell in: the terminal
    # programs' figure is their own timing of the transfer, to the byte.
    local ended
    ended=$(stat -c %.9Y "$received")
    same_file "$received"
    ask receiver leave >/dev/null
    ask sender leave >/dev/null
    windows_last=$(awk -v a="$started" -v b="$ended" 'BEGIN {printf "%.3f", b - a}')
}

sleep 1
tell sender measure 1000
tell receiver measure 1000
idle_sender=$(answer_of sender)
idle_receiver=$(answer_of receiver)
rss_before=$(rss_kb)

(
    while kill -0 "$receiver_pid" 2>/dev/null; do
        echo "$(date +%s.%N) $(rss_kb)"
        sleep 0.2
    done
) >"$work/rss.txt" &
sampler=$!

echo "Warming the page cache..."
cat "$work/outbox/big.bin" >/dev/null
cli_seconds=()
window_seconds=()
for run in $(seq "$runs"); do
    cli_once
    cli_seconds+=("$cli_last")
    windows_once
    window_seconds+=("$windows_last")
    echo "  run $run: two dravnel-cli $(mibps "${cli_seconds[-1]}") MiB/s, two windows $(mibps "${window_seconds[-1]}") MiB/s"
done
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true
rss_peak=$(awk '{print $2}' "$work/rss.txt" | sort -n | tail -n 1)

cli_median=$(median "${cli_seconds[@]}")
window_median=$(median "${window_seconds[@]}")
echo
echo "Transfer of ${size_mb} MiB, median of $runs runs:"
echo "  two dravnel-cli   $(mibps "$cli_median") MiB/s"
echo "  two windows       $(mibps "$window_median") MiB/s   (ratio to the terminal programs $(ratio "$cli_median" "$window_median"), goal >= 0.9)"

worst() { # worst value of field $1 over the given answers: the lowest frame rate, else the highest
    local key=$1
    shift
    for answer in "$@"; do field "$key" "$answer"; done |
        if [[ "$key" == fps ]]; then sort -g | head -n 1; else sort -g | tail -n 1; fi
}
median_of() { # median of field $1 over the given answers
    local key=$1
    shift
    median $(for answer in "$@"; do field "$key" "$answer"; done)
}
if ((${#busy_receiver[@]} == 0)); then
    echo "The transfers ended before a whole measuring window: try a larger BENCH_SIZE_MB."
    exit 0
fi
echo "${#busy_receiver[@]} measuring windows of 1 s while the windows transferred"
for who in receiver sender; do
    idle_var="idle_$who"
    busy_var="busy_$who[@]"
    idle=${!idle_var}
    busy=("${!busy_var}")
    echo
    echo "$who window          idle      during transfer (median / worst window)"
    printf '  frames per second   %-9s %s / %s   (goal >= 30)\n' "$(field fps "$idle")" \
        "$(median_of fps "${busy[@]}")" "$(worst fps "${busy[@]}")"
    printf '  lag median (ms)     %-9s %s / %s\n' "$(field lag_median_ms "$idle")" \
        "$(median_of lag_median_ms "${busy[@]}")" "$(worst lag_median_ms "${busy[@]}")"
    printf '  lag p99 (ms)        %-9s %s / %s   (goal < 50)\n' "$(field lag_p99_ms "$idle")" \
        "$(median_of lag_p99_ms "${busy[@]}")" "$(worst lag_p99_ms "${busy[@]}")"
    printf '  lag worst (ms)      %-9s %s / %s\n' "$(field lag_max_ms "$idle")" \
        "$(median_of lag_max_ms "${busy[@]}")" "$(worst lag_max_ms "${busy[@]}")"
    printf '  speed updates /s    %-9s %s / %s\n' "$(field speed_updates_per_s "$idle")" \
        "$(median_of speed_updates_per_s "${busy[@]}")" "$(worst speed_updates_per_s "${busy[@]}")"
    printf '  row updates /s      %-9s %s / %s\n' "$(field row_updates_per_s "$idle")" \
        "$(median_of row_updates_per_s "${busy[@]}")" "$(worst row_updates_per_s "${busy[@]}")"
done
echo
echo "Receiving window's memory (resident, MB): $((rss_before / 1024)) on the Receive page before the first run, $((rss_peak / 1024)) at most over $runs transfers, $(($(rss_kb) / 1024)) after"
