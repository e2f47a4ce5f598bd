#!/usr/bin/env bash
# The download page in a real browser: `dravnel-cli send` in one network namespace, headless
# Chromium driven through ChromeDriver (browser_page.py) in another, joined by a veth pair
# (sender 192.168.79.10, browser 192.168.79.20; neither namespace has a route anywhere else).
#   1. Files: the browser opens the address the sender prints, asks for access, the sender
#      approves at its prompt, the page lists the files with their sizes; the first file is
#      downloaded by its own link and then all of them with "Download all", and every
#      download must be byte-identical to its original (names with spaces, quotes, a percent
#      sign and non-ASCII letters come through the RFC 5987 file name).
#   2. Text: the first request is denied and the page says so; the second is approved and the
#      page shows the shared text exactly, as text.
#   3. Upload: `dravnel-cli receive --browser` in the sender's namespace approves the browser at
#      its prompt; the upload page sends three files picked at once (1 GiB, a name that must be
#      cleaned, a small one) and each arrives byte-identical, with no partial file left.
# Exits 77 ("skipped") where namespaces cannot be made.
# Usage: browser_page.sh DRAVNEL_CLI [CASE...]   (files, text, upload; files and text by default)
set -euo pipefail
cli=$1
cases=("${@:2}")
((${#cases[@]})) || cases=(files text)
here=$(cd "$(dirname "$0")" && pwd)
tag=$$
ns_send="dravnel-bs-$tag"
ns_browser="dravnel-bb-$tag"
veth_send="dbs$tag"
veth_browser="dbb$tag"
send_ip=192.168.79.10
browser_ip=192.168.79.20
driver_port=9515
work=$(mktemp -d /tmp/dravnel-browser.XXXXXX)
pids=()
picked=""

cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    ip netns del "$ns_send" 2>/dev/null || true
    ip netns del "$ns_browser" 2>/dev/null || true
    if ((status != 0 && status != 77)); then
        for log in "$work"/*.log; do
            [[ -f "$log" ]] && { echo "--- $log"; tail -n 30 "$log"; }
        done
    fi
    rm -rf "$work"
    [[ -z $picked ]] || rm -rf "$picked"
    exit "$status"
}
trap cleanup EXIT

for tool in chromium chromedriver python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup --test)"; exit 77; }
done
if [[ $(id -u) != 0 ]] || ! ip netns add "$ns_send" 2>/dev/null; then
    echo "skipped: this machine does not let us create network namespaces"
    exit 77
fi
ip netns add "$ns_browser"
ip link add "$veth_send" type veth peer name "$veth_browser"
ip link set "$veth_send" netns "$ns_send"
ip link set "$veth_browser" netns "$ns_browser"
ip -n "$ns_send" addr add "$send_ip/24" dev "$veth_send"
ip -n "$ns_browser" addr add "$browser_ip/24" dev "$veth_browser"
for ns in "$ns_send" "$ns_browser"; do ip -n "$ns" link set lo up; done
ip -n "$ns_send" link set "$veth_send" up
ip -n "$ns_browser" link set "$veth_browser" up

# A clean environment and a home of its own for each side.
in_ns() {
    local ns=$1 home=$2
    shift 2
    mkdir -p "$home/Documents" "$home/Downloads" "$home/.config"
    exec setsid ip netns exec "$ns" env -i PATH="$PATH" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_DOCUMENTS_DIR="$home/Documents" \
        XDG_DOWNLOAD_DIR="$home/Downloads" LANG=C.UTF-8 "$@"
}

in_ns "$ns_browser" "$work/browser" chromedriver --port="$driver_port" >"$work/driver.log" 2>&1 &
pids+=($!)
driver_url="http://127.0.0.1:$driver_port"

# Starts the sender with its prompt on a pipe (file descriptor 3) and sets page_url to the
# address it prints.
sender=""
start_sender() {
    rm -f "$work/answers"
    mkfifo "$work/answers"
    # The sanitizer build's settings (its leak suppressions among them) pass through.
    in_ns "$ns_send" "$work/sender" env DRAVNEL_TEST_ADDRESSES="$send_ip" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$cli" send "$@" \
        <"$work/answers" >"$work/sender.log" 2>&1 &
    sender=$!
    pids+=($sender)
    exec 3>"$work/answers"
    for _ in $(seq 200); do
        grep -q "Waiting for receivers" "$work/sender.log" && break
        kill -0 "$sender" 2>/dev/null || break
        sleep 0.1
    done
    page_url=$(sed -n 's/^Server information: //p' "$work/sender.log")
    [[ -n $page_url ]] || { echo "the sender did not start"; exit 1; }
}
# Ctrl-C ends sharing with status 0; anything else (a sanitizer's report among them) fails.
stop_sender() {
    exec 3>&-
    kill -INT "$sender"
    local status=0
    wait "$sender" || status=$?
    ((status == 0)) || { echo "the sender ended with status $status"; exit 1; }
}

# Answers the sender's Nth request, which must come from the browser, with y or n.
answer_request() {
    local n=$1 answer=$2
    for _ in $(seq 600); do
        [[ $(grep -c "is requesting for" "$work/sender.log") -ge $n ]] && break
        kill -0 "$visitor" 2>/dev/null || break
        sleep 0.1
    done
    [[ $(grep -c "Request from Tester (browser) at $browser_ip" "$work/sender.log") -ge $n ]] ||
        { echo "request $n: the sender was not asked by the browser visitor"; exit 1; }
    echo "$answer" >&3
}

visit() {
    in_ns "$ns_browser" "$work/browser" env PYTHONDONTWRITEBYTECODE=1 \
        python3 "$here/browser_page.py" "$1" "$driver_url" "$page_url" \
        "$work/browser/profile-$1" "${@:2}" >"$work/visitor.log" 2>&1 &
    visitor=$!
    pids+=($visitor)
}

# 1. Files.
files_case() {
    share="$work/share"
    mkdir -p "$share"
    originals=("Bericht für Zoë \"final\" 'v2' 100% (1).txt" "日本語 ファイル.bin" photo.jpg empty.txt)
    sizes=("24 B" "1.0 MB" "4.8 MB" "0 B")
    printf 'a report\nwith two lines\n' >"$share/${originals[0]}"
    head -c 1048576 /dev/urandom >"$share/${originals[1]}"
    head -c 5000000 /dev/urandom >"$share/${originals[2]}"
    : >"$share/${originals[3]}"
    python3 -c 'import json, sys; n = len(sys.argv) // 2; print(json.dumps(list(map(list, zip(sys.argv[1:n + 1], sys.argv[n + 1:])))))' \
        "${originals[@]}" "${sizes[@]}" >"$work/expected.json"
    start_sender "${originals[@]/#/$share/}"
    mkdir -p "$work/single" "$work/all"
    visit files "$work/single" "$work/all" "$work/expected.json"
    answer_request 1 y
    wait "$visitor" || { echo "files: the browser's part failed"; exit 1; }
    cat "$work/visitor.log"

    # Chromium writes a double quote in a name as "_" on disk; every other character must be kept.
    saved_name() { printf '%s' "${1//\"/_}"; }
    cmp "$share/${originals[0]}" "$work/single/$(saved_name "${originals[0]}")" ||
        { echo "files: the first file's own link saved another name or other bytes"; ls -la "$work/single"; exit 1; }
    for name in "${originals[@]}"; do
        cmp "$share/$name" "$work/all/$(saved_name "$name")" ||
            { echo "files: '$name' is missing or differs after Download all"; ls -la "$work/all"; exit 1; }
    done
    [[ $(find "$work/all" -type f ! -name '.*' | wc -l) == "${#originals[@]}" ]] ||
        { echo "files: Download all saved other files"; ls -la "$work/all"; exit 1; }
    # The sender counts what it served to the visitor, without reports from the page.
    for _ in $(seq 100); do
        grep -q "^Tester (browser): All files sent" "$work/sender.log" && break
        sleep 0.1
    done
    grep -q "^Tester (browser): All files sent" "$work/sender.log" ||
        { echo "files: the sender did not count the visitor as done"; exit 1; }
    stop_sender
    echo "files: ok"
}

# 2. Text, first denied then approved.
text_case() {
    text=$'Meeting at 10:30 in room "Ödön" & <b>not bold</b>\n<script>alert(1)</script>\nline three'
    printf '%s' "$text" >"$work/text.txt"
    start_sender --text "$text"
    visit text "$work/text.txt"
    answer_request 1 n
    answer_request 2 y
    wait "$visitor" || { echo "text: the browser's part failed"; exit 1; }
    cat "$work/visitor.log"
    stop_sender
    echo "text: ok"
}

# 3. Upload: `dravnel-cli receive --browser` in the first namespace, the browser sends three
# files at once (one of 1 GiB, one whose name must be cleaned) and each must arrive intact.
upload_case() {
    # The browser's files on tmpfs, so making 1 GiB is quick; the receiver writes to disk.
    picked=$(mktemp -d /dev/shm/dravnel-browser-files.XXXXXX)
    local received="$work/received" name
    mkdir -p "$received"
    local big="big upload.bin" odd='Zoë "plan": a|b?.txt' small=note.txt
    head -c 1073741824 /dev/urandom >"$picked/$big"
    printf 'Ünïcode and forbidden characters\n' >"$picked/$odd"
    printf 'small\n' >"$picked/$small"
    # What the receiver saves them as: the characters Windows forbids become "_".
    declare -A saved=(["$big"]="$big" ["$odd"]='Zoë _plan__ a_b_.txt' ["$small"]="$small")

    rm -f "$work/answers"
    mkfifo "$work/answers"
    # Held open for reading and writing, so the CLI's opening of it does not wait for a writer.
    exec 3<>"$work/answers"
    in_ns "$ns_send" "$work/receiver" env DRAVNEL_TEST_ADDRESSES="$send_ip" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$cli" receive --browser --output "$received" \
        <"$work/answers" >"$work/receiver.log" 2>"$work/receiver-err.log" &
    local receiver=$!
    pids+=($receiver)
    page_url=
    for _ in $(seq 200); do
        page_url=$(sed -n 's/^Upload page: //p' "$work/receiver.log" | head -n 1)
        [[ -n $page_url ]] && break
        kill -0 "$receiver" 2>/dev/null || break
        sleep 0.1
    done
    [[ $page_url == "http://$send_ip:4040/" ]] ||
        { echo "upload: the receiver printed the page '$page_url'"; exit 1; }

    visit upload "$picked/$big" "$picked/$odd" "$picked/$small"
    for _ in $(seq 600); do
        grep -q "wants to send you files" "$work/receiver.log" && break
        kill -0 "$visitor" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "^Request from Tester (browser) at $browser_ip" "$work/receiver.log" &&
        grep -q "^Tester (browser) wants to send you files" "$work/receiver.log" ||
        { echo "upload: the receiver was not asked about the browser visitor"; exit 1; }
    echo y >&3
    wait "$visitor" || { echo "upload: the browser's part failed"; exit 1; }
    cat "$work/visitor.log"

    for name in "$big" "$odd" "$small"; do
        cmp "$picked/$name" "$received/${saved[$name]}" ||
            { echo "upload: '$name' is missing or differs"; ls -la "$received"; exit 1; }
        grep -qF "Received ${saved[$name]} -> $received/${saved[$name]} (" \
            "$work/receiver-err.log" ||
            { echo "upload: the receiver did not report '${saved[$name]}'"; exit 1; }
    done
    [[ -z $(find "$received" -name '*.part') ]] ||
        { echo "upload: a partial file was left"; ls -la "$received"; exit 1; }
    [[ $(find "$received" -mindepth 1 | wc -l) == 3 ]] ||
        { echo "upload: other files were left"; ls -la "$received"; exit 1; }
    grep "^Received " "$work/receiver-err.log"
    ! grep -q "Could not record" "$work/receiver-err.log" ||
        { echo "upload: the history was not written"; exit 1; }

    exec 3>&-
    kill -INT "$receiver"
    local status=0
    wait "$receiver" || status=$?
    ((status == 0)) || { echo "upload: the receiver ended with status $status"; exit 1; }
    rm -rf "$picked"
    picked=
    echo "upload: ok"
}

for case in "${cases[@]}"; do
    "${case}_case"
done
