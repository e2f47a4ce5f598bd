#!/usr/bin/env bash
# `dravnel-cli receive --browser --yes` with curl as the browser, over loopback: access is asked
# for as the upload page does, then three files go up one request each (one of SIZE_MB, 200 by
# default, made sparse with random blocks so a misplaced byte shows). Each must arrive
# byte-identical under its cleaned name, a visitor without the cookie must write nothing, no
# "*.part" may be left, and the CLI's peak memory (VmHWM) must stay far below the large file:
# the body streams to disk. Then, without --yes, the visitor is asked about at the prompt: "n"
# denies, "y" approves. Usage: cli_browser_upload.sh DRAVNEL_CLI [SIZE_MB]
set -euo pipefail
cli=$1
size_mb=${2:-200}
address=127.0.0.$((2 + $$ % 250))
port=$((20000 + $$ % 20000))
work=$(mktemp -d /tmp/dravnel-upload.XXXXXX)
pid=
exec 3>&-

cleanup() {
    exec 3>&- 2>/dev/null || true
    local status=$?
    if [[ -n "$pid" ]]; then
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if ((status != 0)); then
        for log in "$work"/*.log; do
            [[ -f "$log" ]] && { echo "--- $log"; tail -n 30 "$log"; }
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$work/home/Downloads" "$work/home/.config" "$work/in" "$work/out"
file="$work/out/big.bin"
truncate -s "${size_mb}M" "$file"
for offset in 0 $((size_mb / 3)) $((size_mb * 2 / 3)) $((size_mb - 1)); do
    dd if=/dev/urandom of="$file" bs=1M count=1 seek="$offset" conv=notrunc status=none
done
printf 'hello from a browser\n' >"$work/out/note.txt"
head -c 70000 /dev/urandom >"$work/out/photo.jpg"

# Starts the CLI with the given options and input; sets pid and page. The sanitizer build's
# settings (its leak suppressions among them) pass through.
start_cli() {
    local input=$1
    shift
    rm -f "$work/cli.log" "$work/cli-err.log"
    setsid env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DOWNLOAD_DIR="$work/home/Downloads" LANG=C.UTF-8 \
        DRAVNEL_TEST_ADDRESSES="$address" DRAVNEL_TEST_PORT="$port" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        "$cli" receive --browser --output "$work/in" "$@" <"$input" >"$work/cli.log" 2>"$work/cli-err.log" &
    pid=$!
    page=
    for _ in $(seq 1 100); do
        page=$(sed -n 's/^Upload page: //p' "$work/cli.log" 2>/dev/null | head -n 1)
        [[ -n "$page" ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the CLI ended before serving the page"
        sleep 0.1
    done
    [[ "$page" == "http://$address:$port/" ]] || fail "unexpected page address '$page'"
}
start_cli /dev/null --yes

curl -sf "$page" | grep -q '<input id="files" type="file" multiple>' || fail "no upload page"

# A stranger first: refused on the head, nothing written.
status=$(curl -s -o /dev/null -w '%{http_code}' -X POST -T "$work/out/note.txt" \
    -H "X-File-Name: note.txt" "${page}browser/upload" || true)
[[ "$status" == 403 ]] || fail "a visitor without access got $status"
[[ -z "$(ls -A "$work/in")" ]] || fail "a visitor without access wrote: $(ls -A "$work/in")"

curl -sf -D "$work/access.headers" -o "$work/access.json" -X POST \
    -H "X-Visitor-Name: curl%20visitor" "${page}browser/access"
grep -q '"accepted":true' "$work/access.json" || fail "access not granted: $(cat "$work/access.json")"
cookie=$(sed -n 's/^Set-Cookie: \(dravnel_visitor=[0-9a-f]*\);.*/\1/pi' "$work/access.headers" | tr -d '\r')
[[ -n "$cookie" ]] || fail "no visitor cookie"

upload() {
    local path=$1 name=$2
    curl -sf -o "$work/answer.json" -X POST -T "$path" -H "Cookie: $cookie" \
        -H "X-File-Name: $name" -H "Content-Type: application/octet-stream" "${page}browser/upload" ||
        fail "upload of $name failed: $(cat "$work/answer.json" 2>/dev/null)"
    grep -q '"ok":true' "$work/answer.json" || fail "upload of $name: $(cat "$work/answer.json")"
}
upload "$work/out/note.txt" "note.txt"
upload "$work/out/photo.jpg" "..%2F..%2Fphoto.jpg"
upload "$file" "big.bin"

cmp "$work/out/note.txt" "$work/in/note.txt" || fail "note.txt differs"
cmp "$work/out/photo.jpg" "$work/in/photo.jpg" || fail "photo.jpg differs"
cmp "$file" "$work/in/big.bin" || fail "big.bin differs"
[[ -z "$(find "$work" -name '*.part')" ]] || fail "a .part file was left"
[[ "$(ls -A "$work/in" | tr '\n' ' ')" == "big.bin note.txt photo.jpg " ]] ||
    fail "unexpected files: $(ls -A "$work/in")"

hwm_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
file_kb=$((size_mb * 1024))
echo "peak memory of the CLI: $((hwm_kb / 1024)) MiB for a $size_mb MiB upload"
# The sanitizer build keeps freed memory in quarantine (256 MiB) on purpose: no measure there.
if ldd "$cli" | grep -q libasan; then
    echo "memory not checked: the CLI is built with AddressSanitizer"
else
    ((hwm_kb * 4 < file_kb)) || fail "peak memory $hwm_kb kB is not far below the file's $file_kb kB"
fi

grep -q "Received big.bin" "$work/cli-err.log" || fail "no progress line for big.bin"
kill -INT "$pid"
wait "$pid" || fail "the CLI did not end cleanly on Ctrl-C"
pid=
grep -q "Receiving stopped." "$work/cli.log" || fail "no stop message"

# At the prompt: "n" denies, "y" approves.
# Held open for reading and writing, so the CLI's opening of it does not wait for a writer.
mkfifo "$work/answers"
exec 3<>"$work/answers"
start_cli "$work/answers"
asked=0
for answer in n y; do
    asked=$((asked + 1))
    curl -s -o "$work/access.json" -X POST -H "X-Visitor-Name: asker" "${page}browser/access" &
    asking=$!
    for _ in $(seq 1 100); do
        (($(grep -c "asker (browser) wants to send you files" "$work/cli.log") >= asked)) && break
        sleep 0.1
    done
    echo "$answer" >&3
    wait "$asking" || fail "the access request got no answer"
    expected=$([[ $answer == y ]] && echo true || echo false)
    grep -q "\"accepted\":$expected" "$work/access.json" || fail "answer $answer gave $(cat "$work/access.json")"
done
kill -INT "$pid"
wait "$pid" || fail "the CLI did not end cleanly on Ctrl-C"
pid=
echo "e2e_cli_browser_upload: 3 files arrived intact, stranger refused, memory flat, prompt answered"
