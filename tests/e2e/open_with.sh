#!/usr/bin/env bash
# "Open with" as a file manager does it, on the real programs (offscreen, a home of its own):
#   - `dravnel a b` shares both once the home page is up;
#   - a second `dravnel c` while that window runs hands c over to it and ends at once;
#   - `dravnel-cli` while the window runs says so in plain words and fails.
# The window gets no usable address (DRAVNEL_TEST_ADDRESSES), so nothing listens anywhere: the
# share's file list is what is checked.
# Usage: open_with.sh DRAVNEL DRAVNEL_CLI
set -euo pipefail
bin=$(realpath "$1")
cli=$(realpath "$2")
work=$(mktemp -d /tmp/dravnel-open-with.XXXXXX)
pid=

cleanup() {
    local status=$?
    if [[ -n $pid ]]; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if ((status != 0)) && [[ -f $work/window.log ]]; then
        echo "--- window log"
        tail -n 40 "$work/window.log"
    fi
    cd /
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

home=$work/home
mkdir -p "$home/Documents" "$home/Downloads" "$home/.config" "$home/runtime" "$home/files"
chmod 700 "$home/runtime"
for name in a b c; do
    echo "$name" >"$home/files/$name"
done

in_home=(env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config"
    XDG_RUNTIME_DIR="$home/runtime" XDG_DOCUMENTS_DIR="$home/Documents"
    XDG_DOWNLOAD_DIR="$home/Downloads" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
    DRAVNEL_TEST_ADDRESSES=no-address
    # The sanitizer build's settings (its leak suppressions among them) pass through.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}"
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")

# File names are given relative to the folder the programs start in.
cd "$home/files"
mkfifo "$work/in" "$work/out"
"${in_home[@]}" "$bin" --automation a b <"$work/in" >"$work/out" 2>"$work/window.log" &
pid=$!
exec {to_window}>"$work/in"
exec {from_window}<"$work/out"

# ask COMMAND ARG...: one command to the window, its answer line printed.
ask() {
    local IFS=$'\t' line
    echo "$*" >&"$to_window"
    IFS= read -r -t 120 line <&"$from_window" || { echo "no answer to $1" >&2; exit 1; }
    echo "$line"
}
expect_ok() {
    [[ $1 == ok* ]] || { echo "expected ok, got '$1'" >&2; exit 1; }
}

IFS= read -r -t 120 ready <&"$from_window" || { echo "the window did not start" >&2; exit 1; }
[[ $ready == "ok ready" ]] || { echo "unexpected first line '$ready'" >&2; exit 1; }
expect_ok "$(ask setup Tester)"
expect_ok "$(ask wait-shared a b)"
echo "dravnel a b: shared a and b"

timeout 60 "${in_home[@]}" "$bin" c
expect_ok "$(ask wait-shared c)"
echo "second dravnel c: handed over"

status=0
message=$(timeout 60 "${in_home[@]}" "$cli" scan 2>&1) || status=$?
((status != 0)) || { echo "dravnel-cli ran beside the window" >&2; exit 1; }
grep -q "open in a window" <<<"$message" || { echo "dravnel-cli said: $message" >&2; exit 1; }
echo "dravnel-cli: $message"

expect_ok "$(ask quit)"
wait "$pid"
pid=
