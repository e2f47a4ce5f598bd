#!/usr/bin/env bash
# Start-up speed of the desktop program: time from launch to its first frame (the splash's first
# frame; the designed splash time comes after it and is not counted), median of several runs, each
# a first run on a fresh temporary home. As a reference in the same go, a bare Qt Quick window
# (qmltestrunner on an empty test) is timed from launch to exit after its first frame, and so is
# the program; their ratio is printed.
# Usage: bench/startup.sh [RUNS] (default 7). DRAVNEL_BIN overrides the program's path.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-7}
bin=${DRAVNEL_BIN:-build/src/app/dravnel}
runner=/usr/lib/qt6/bin/qmltestrunner
[ -x "$bin" ] || { echo "no program at $bin: build it first (scripts/build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/tst_bare.qml" <<'QML'
import QtQuick
import QtTest
TestCase { name: "Bare"; when: windowShown; function test_shown() { verify(true) } }
QML

now_ns() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_program() { # prints "launch-to-first-frame-ms launch-to-exit-ms"
    local home="$work/home-$1"
    mkdir -p "$home/Documents" "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
    local start end out frame
    start=$(now_ns)
    out=$(env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$home/runtime" XDG_DOCUMENTS_DIR="$home/Documents" \
        QT_QPA_PLATFORM=offscreen "$bin" --first-frame 2>/dev/null)
    end=$(now_ns)
    frame=$(awk '/^first-frame-epoch-ms/ { print $2 }' <<<"$out")
    [ -n "$frame" ] || { echo "the program reported no first frame" >&2; exit 1; }
    echo "$(( (frame * 1000000 - start) / 1000000 )) $(( (end - start) / 1000000 ))"
}

run_reference() { # prints launch-to-exit-ms
    local start end
    start=$(now_ns)
    QT_QPA_PLATFORM=offscreen "$runner" -input "$work/tst_bare.qml" >/dev/null 2>&1
    end=$(now_ns)
    echo $(( (end - start) / 1000000 ))
}

run_program warmup >/dev/null
run_reference >/dev/null
: > "$work/frame"; : > "$work/exit"; : > "$work/reference"
for i in $(seq "$runs"); do
    read -r frame total < <(run_program "$i")
    echo "$frame" >> "$work/frame"
    echo "$total" >> "$work/exit"
    run_reference >> "$work/reference"
done

frame=$(median < "$work/frame")
total=$(median < "$work/exit")
reference=$(median < "$work/reference")
echo "runs: $runs (offscreen, fresh home each)"
echo "launch to first frame:            median ${frame} ms   (all: $(tr '\n' ' ' < "$work/frame"))"
echo "launch to exit after first frame: median ${total} ms"
echo "reference, bare Qt Quick window:  median ${reference} ms"
awk -v a="$total" -v b="$reference" 'BEGIN { printf "ratio to reference:               %.2f\n", a / b }'
