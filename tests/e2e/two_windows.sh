#!/usr/bin/env bash
# End-to-end check of two real desktop programs: a sender and a receiver, each in a network
# namespace of its own with a 192.168 address, joined by a veth pair that this script creates and
# removes (nothing leaves the two namespaces), each window on its own Xvfb display. The sender
# shares two files, the receiver finds it, asks, is approved and receives them; the files must
# arrive intact. Then the same with a text. A picture of the Share page must show a QR code that
# decodes to the sender's "/dravnel-server" address.
#
# The programs are driven through their hidden --automation option (commands on standard input).
# Usage: tests/e2e/two_windows.sh [path/to/dravnel]. Needs root (network namespaces), xvfb-run
# and zbarimg (Debian: xvfb, zbar-tools). Exits 77 ("skipped") when namespaces cannot be made.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/windows_lib.sh"
command -v zbarimg >/dev/null || { echo "skipped: zbarimg is missing"; exit 77; }
windows_setup "${1:-build/src/app/dravnel}"

start_both

# Two files, one with a blank in its name.
mkdir -p "$work/outbox"
head -c 3145728 /dev/urandom >"$work/outbox/survey data.bin"
head -c 1048583 /dev/urandom >"$work/outbox/photo.jpg"
url=$(ask sender share-files "$work/outbox/survey data.bin" "$work/outbox/photo.jpg")
expect "$url" "http://$send_ip:4040/dravnel-server"
ask sender wait-page sharePage >/dev/null
ask sender settle >/dev/null
ask sender grab "$work/share.png" >/dev/null
decoded=$(zbarimg --raw -q "$work/share.png" 2>/dev/null | head -n 1)
expect "$decoded" "$url"
echo "QR code of the Share page: $decoded"

ask receiver open-receive >/dev/null
found=$(ask receiver wait-senders)
expect "$found" 1
ask receiver request-access 0 >/dev/null
ask sender approve >/dev/null
ask receiver wait-page progressPage >/dev/null
saved=$(ask receiver wait-finished)
IFS=$'\t' read -r -a paths <<<"$saved"
expect "${#paths[@]}" 2
sources=("$work/outbox/survey data.bin" "$work/outbox/photo.jpg")
for i in 0 1; do
    want=$(sha256sum <"${sources[$i]}" | cut -d' ' -f1)
    got=$(sha256sum <"${paths[$i]}" | cut -d' ' -f1)
    expect "$got" "$want"
    [[ "${paths[$i]}" == "$work/receiver/Downloads/Dravnel/"* ]] || { echo "saved outside the save folder: ${paths[$i]}" >&2; exit 1; }
    echo "received intact: ${paths[$i]}"
done
ask sender wait-receivers-done 1 >/dev/null
echo "the sender saw the transfer complete"

ask sender leave >/dev/null
ask receiver leave >/dev/null

text="Meeting moved to Thursday, 10:30 — room 4B"
url=$(ask sender share-text "$text")
expect "$url" "http://$send_ip:4040/dravnel-server"
ask receiver open-receive >/dev/null
found=$(ask receiver wait-senders)
expect "$found" 1
ask receiver request-access 0 >/dev/null
ask sender approve >/dev/null
got=$(ask receiver wait-text)
expect "$got" "$text"
echo "received the text"

ask sender quit >/dev/null || true
ask receiver quit >/dev/null || true
echo "two windows: passed"
