#!/usr/bin/env bash
# What an open window costs while nobody uses it: the program's CPU (share of one core) over
# 10 s and its resident memory, on the first introduction page, the home page and the Share page,
# drawn in software (as on a computer without a graphics card).
#
# For each page: while its animations loop (just after a pointer move), once 60 s have passed
# without input, after a pointer move again (they must start again), with the window unmapped
# (as a window manager does to a minimised window), and fully covered by another window.
# Each run starts the program afresh on its own Xvfb, in a network namespace of its own (a veth
# pair inside it gives the Share page an address; nothing leaves it). Prints the median of the runs
# and the limits.
#
# Usage: bench/idle_window.sh [path/to/dravnel]   (needs root, Xvfb, xdotool, xmessage)
#   BENCH_RUNS   runs to take the median of (3)
#   BENCH_IDLE   seconds without input before the idle figure (65; under 60 measures nothing
#                idle, which only makes sense for a program that never rests)
#   BENCH_BACKEND  software: Qt Quick's software renderer (the default); opengl: Qt's OpenGL
#                renderer forced, drawn by Mesa on the processor (llvmpipe), which redraws the
#                whole window for every frame; auto: the program's own choice (on llvmpipe it
#                takes the software renderer)
# Build the program in Release first for figures worth quoting: scripts/build --release.
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/src/app/dravnel}")
runs=${BENCH_RUNS:-3}
idle_wait=${BENCH_IDLE:-65}
backend=${BENCH_BACKEND:-software}
case "$backend" in
    software) renderer=(QT_QUICK_BACKEND=software) ;;
    opengl) renderer=(LIBGL_ALWAYS_SOFTWARE=1 QSG_RHI_BACKEND=opengl) ;;
    auto) renderer=(LIBGL_ALWAYS_SOFTWARE=1) ;;
    *) echo "BENCH_BACKEND is software, opengl or auto" >&2; exit 2 ;;
esac
window_s=10

for tool in Xvfb xdotool xmessage ip; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup --test)" >&2; exit 1; }
done
[[ $(id -u) == 0 ]] || { echo "needs root (a network namespace)" >&2; exit 1; }

work=$(mktemp -d /tmp/dravnel-idle.XXXXXX)
ns="dravnel-idle-$$"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    ip netns del "$ns" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$ns"
ip -n "$ns" link set lo up
ip -n "$ns" link add idle0 type veth peer name idle1
ip -n "$ns" addr add 192.168.77.10/24 dev idle0
ip -n "$ns" link set idle0 up
ip -n "$ns" link set idle1 up

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
# cpu_percent PID: the share of one core PID used over the next $window_s seconds.
cpu_percent() {
    local before after
    before=$(cpu_ticks "$1")
    sleep "$window_s"
    after=$(cpu_ticks "$1")
    awk -v d="$((after - before))" -v t="$ticks" -v s="$window_s" 'BEGIN {printf "%.1f", 100 * d / t / s}'
}

# One program on display :$display with a fresh home; commands through a fifo, answers back.
start_program() {
    local home="$work/home"
    rm -rf "$home" "$work/in" "$work/out"
    mkdir -p "$home/Documents" "$home/Downloads" "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
    mkfifo "$work/in" "$work/out"
    ip netns exec "$ns" env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$home/runtime" XDG_DOCUMENTS_DIR="$home/Documents" \
        XDG_DOWNLOAD_DIR="$home/Downloads" LANG=C.UTF-8 DISPLAY=":$display" \
        QT_QPA_PLATFORM=xcb "${renderer[@]}" \
        "$program" --automation <"$work/in" >"$work/out" 2>"$work/program.log" &
    program_pid=$!
    pids+=("$program_pid")
    exec {to_program}>"$work/in"
    exec {from_program}<"$work/out"
    await "ok ready"
}
stop_program() {
    echo quit >&"$to_program" || true
    wait "$program_pid" 2>/dev/null || true
    exec {to_program}>&- {from_program}<&-
}
await() {
    local line
    while IFS= read -r -t 120 line <&"$from_program"; do
        [[ "$line" == "$1"* ]] && return 0
        [[ "$line" == error* ]] && { echo "program: $line" >&2; exit 1; }
    done
    echo "program: no '$1'" >&2
    tail -n 30 "$work/program.log" >&2
    exit 1
}
ask() {
    local IFS=$'\t'
    echo "$*" >&"$to_program"
    await "ok"
}

window_id() { DISPLAY=":$display" xdotool search --all --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1; }
# A pointer move over the window: input from the system, as a person's. Each goes somewhere new
# (Qt drops a move that ends where the pointer already was).
nudges=0
nudge() {
    nudges=$((nudges + 1))
    DISPLAY=":$display" xdotool mousemove --window "$(window_id)" $((100 + nudges * 37 % 400)) 200
}

# measure_page PAGE: prints "animating idle again hidden covered rss" for the page shown now.
measure_page() {
    local animating idle again hidden covered rss win
    nudge
    sleep 3 # its frames are drawn once, at first
    animating=$(cpu_percent "$program_pid")
    rss=$(rss_mb "$program_pid")
    sleep "$idle_wait"
    idle=$(cpu_percent "$program_pid")
    nudge
    sleep 1
    again=$(cpu_percent "$program_pid")
    win=$(window_id)
    DISPLAY=":$display" xdotool windowunmap --sync "$win"
    sleep 1
    hidden=$(cpu_percent "$program_pid")
    DISPLAY=":$display" xdotool windowmap --sync "$win"
    nudge
    # Without a window manager a new window opens where it is told: over the whole screen.
    DISPLAY=":$display" xmessage -geometry 1280x1024+0+0 -center "covering" &
    local cover=$!
    pids+=("$cover")
    sleep 2
    covered=$(cpu_percent "$program_pid")
    kill "$cover" 2>/dev/null || true
    wait "$cover" 2>/dev/null || true
    echo "$animating $idle $again $hidden $covered $rss"
}

display=$((100 + $$ % 400))
while [[ -e "/tmp/.X$display-lock" ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X$display" ]] && break; sleep 0.1; done

pages=(intro home share)
for ((run = 1; run <= runs; run++)); do
    echo "run $run of $runs..." >&2
    start_program
    ask wait-page introPage >/dev/null
    ask settle >/dev/null
    echo "intro $(measure_page)" >>"$work/results"
    ask setup Bench >/dev/null
    ask wait-page homeCards >/dev/null
    ask settle >/dev/null
    echo "home $(measure_page)" >>"$work/results"
    ask share-text "Hello from the bench" >/dev/null
    ask wait-page sharePage >/dev/null
    ask settle >/dev/null
    echo "share $(measure_page)" >>"$work/results"
    stop_program
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_of() { awk -v p="$1" -v c="$2" '$1 == p {print $c}' "$work/results" | median; }

echo
echo "Idle window, ${renderer[*]}, Xvfb 1280x1024: median of $runs runs"
echo "(CPU: % of one core over ${window_s} s; idle: after ${idle_wait} s without input)"
printf '%-28s %10s %10s %10s %10s %10s %8s\n' page animating idle again hidden covered "RSS MB"
labels=("first introduction page" "home page" "Share page")
for i in "${!pages[@]}"; do
    p=${pages[$i]}
    printf '%-28s %10s %10s %10s %10s %10s %8s\n' "${labels[$i]}" \
        "$(column_of "$p" 2)" "$(column_of "$p" 3)" "$(column_of "$p" 4)" \
        "$(column_of "$p" 5)" "$(column_of "$p" 6)" "$(column_of "$p" 7)"
done
printf '%-28s %10s %10s %10s %10s %10s %8s\n' limit "<= 20" "< 2" "<= 20" "< 1" "< 1" "<= 120"
