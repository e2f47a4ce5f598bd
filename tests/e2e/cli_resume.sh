#!/usr/bin/env bash
# Resume of a large file between two dravnel-cli processes in two network namespaces joined by
# a veth pair (sender 192.168.78.10, receiver 192.168.78.20; nothing leaves them), with the link
# slowed so that the file takes a while:
#   1. the link is taken down for 10 s in the middle of the file and brought back;
#   2. the receiver is killed (SIGKILL) in the middle of the file and started again.
# Each time the file must arrive byte-identical, the sender must have sent less than 1.5 times
# the file for it, and no "*.part" may be left. Exits 77 ("skipped") where namespaces cannot be
# made. Usage: cli_resume.sh DRAVNEL_CLI [SIZE_MB]
set -euo pipefail
cli=$1
size_mb=${2:-1024}
tag=$$
ns_send="dravnel-rs-$tag"
ns_recv="dravnel-rr-$tag"
veth_send="drs$tag"
veth_recv="drr$tag"
send_ip=192.168.78.10
recv_ip=192.168.78.20
port=4040
work=$(mktemp -d /tmp/dravnel-resume.XXXXXX)
pids=()

cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    ip netns del "$ns_send" 2>/dev/null || true
    ip netns del "$ns_recv" 2>/dev/null || true
    if ((status != 0 && status != 77)); then
        for log in "$work"/*.log; do
            [[ -f "$log" ]] && { echo "--- $log"; tail -n 30 "$log"; }
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

if [[ $(id -u) != 0 ]] || ! ip netns add "$ns_send" 2>/dev/null; then
    echo "skipped: this machine does not let us create network namespaces"
    exit 77
fi
ip netns add "$ns_recv"
ip link add "$veth_send" type veth peer name "$veth_recv"
ip link set "$veth_send" netns "$ns_send"
ip link set "$veth_recv" netns "$ns_recv"
ip -n "$ns_send" addr add "$send_ip/24" dev "$veth_send"
ip -n "$ns_recv" addr add "$recv_ip/24" dev "$veth_recv"
for ns in "$ns_send" "$ns_recv"; do ip -n "$ns" link set lo up; done
ip -n "$ns_send" link set "$veth_send" up
ip -n "$ns_recv" link set "$veth_recv" up
# About 25 s for 1 GiB: room to cut in the middle.
ip netns exec "$ns_send" tc qdisc add dev "$veth_send" root tbf rate 350mbit burst 256kb latency 50ms

# A sparse file with random blocks through it, so a misplaced byte shows.
mkdir -p "$work/share"
file="$work/share/big.bin"
truncate -s "${size_mb}M" "$file"
for offset in 0 $((size_mb / 4)) $((size_mb / 2)) $((size_mb * 3 / 4)) $((size_mb - 1)); do
    dd if=/dev/urandom of="$file" bs=1M count=1 seek="$offset" conv=notrunc status=none
done
bytes=$(stat -c %s "$file")

in_ns() {
    local ns=$1 home=$2
    shift 2
    mkdir -p "$home/Documents" "$home/Downloads" "$home/.config"
    exec setsid ip netns exec "$ns" env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DOCUMENTS_DIR="$home/Documents" XDG_DOWNLOAD_DIR="$home/Downloads" LANG=C.UTF-8 \
        DRAVNEL_TEST_PORT="$port" DRAVNEL_TEST_RETRY_WAITS="1000,2000,4000,8000,16000" "$@"
}

mkfifo "$work/answers"
in_ns "$ns_send" "$work/sender" env DRAVNEL_TEST_ADDRESSES="$send_ip" "$cli" send "$file" \
    <"$work/answers" >"$work/sender.log" 2>&1 &
pids+=($!)
exec 3>"$work/answers"
for _ in $(seq 200); do
    grep -q "Waiting for receivers" "$work/sender.log" && break
    sleep 0.1
done
grep -q "Waiting for receivers" "$work/sender.log" || { echo "the sender did not start"; exit 1; }

sent_bytes() { ip netns exec "$ns_send" cat "/sys/class/net/$veth_send/statistics/tx_bytes"; }
approvals=0
approve() {
    approvals=$((approvals + 1))
    for _ in $(seq 300); do
        [[ $(grep -c "requesting for files" "$work/sender.log") -ge $approvals ]] && break
        sleep 0.1
    done
    echo y >&3
}
receive() {
    in_ns "$ns_recv" "$work/receiver" env DRAVNEL_TEST_ADDRESSES="$recv_ip" "$cli" receive \
        --from "$send_ip" >>"$work/receiver.log" 2>&1 &
    receiver=$!
    pids+=($receiver)
    approve
}
saved="$work/receiver/Downloads/Dravnel/big.bin"
wait_for_part() {
    for _ in $(seq 600); do
        [[ -f "$saved.part" && $(stat -c %s "$saved.part") -ge $1 ]] && return 0
        sleep 0.1
    done
    echo "the download did not reach $1 bytes"
    exit 1
}
check() {
    local what=$1 before=$2
    cmp -s "$saved" "$file" || { echo "$what: the received file differs"; exit 1; }
    local sent=$(($(sent_bytes) - before))
    python3 -c "import sys; sys.exit(0 if $sent < 1.5 * $bytes else 1)" ||
        { echo "$what: the sender sent $sent bytes for a file of $bytes"; exit 1; }
    if find "$work/receiver/Downloads" -name '*.part' | grep -q .; then
        echo "$what: a .part file was left"
        exit 1
    fi
    echo "$what: ok, the sender sent $(python3 -c "print(f'{$sent / $bytes:.2f}')") x the file"
}

# 1. The link goes down for 10 s mid-file.
before=$(sent_bytes)
receive
wait_for_part $((bytes / 3))
ip -n "$ns_recv" link set "$veth_recv" down
sleep 10
ip -n "$ns_recv" link set "$veth_recv" up
wait "$receiver" || { echo "link down: the receiver failed"; exit 1; }
check "link down for 10 s" "$before"

# 2. The receiver is killed mid-file and started again.
rm -rf "$work/receiver/Downloads/Dravnel"
before=$(sent_bytes)
receive
wait_for_part $((bytes / 2))
kill -KILL -- "-$receiver"
wait "$receiver" 2>/dev/null || true
[[ -f "$saved.part" ]] || { echo "killed: no .part was left to continue"; exit 1; }
receive
wait "$receiver" || { echo "killed: the restarted receiver failed"; exit 1; }
[[ $(find "$work/receiver/Downloads/Dravnel" -type f | wc -l) == 1 ]] ||
    { echo "killed: the restart saved under another name"; ls -la "$work/receiver/Downloads/Dravnel"; exit 1; }
check "receiver killed and started again" "$before"
