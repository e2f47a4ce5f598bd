#!/usr/bin/env bash
# The sender under hostile load: floods from one machine on the network against a running
# `dravnel-cli send`, while a normal receiver elsewhere asks for "/dravnel-server" every 200 ms.
#
# Makes two network namespaces joined by a veth pair (nothing leaves them): the sender alone at
# 192.168.79.1, and a client side with 64 attacker addresses and one probe address. For each
# row a fresh sender is started, one flood runs (each bounded in time and count, see
# bench/attack_driver.py), and the row prints the share of probes answered within 2 s, their
# p50/p99 latency, and the sender's peak resident memory and open descriptors.
# Goal: every probe answered, p99 <= 100 ms, peak memory < 100 MB in every row.
#
# Usage: bench/attack.sh [CLI...]   (default: a Release build of this tree; give several to
#        compare, e.g. a build of an older commit first). ATTACK_SECONDS sets the probe time
#        per row (default 12); ATTACK_ROWS picks floods by name (default: all of them);
#        ATTACK_TRACE=1 also prints every probe's latency in ms ("-": unanswered).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${ATTACK_SECONDS:-12}
warmup=3
for tool in ip python3 cmake timeout; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done
if [[ $(id -u) != 0 ]]; then
    echo "bench: making network namespaces needs root" >&2
    exit 1
fi

source bench/cli_lib.sh
clis=("$@")
if ((${#clis[@]} == 0)); then
    echo "Building dravnel-cli (Release)..."
    clis=("$(build_cli)")
fi
for cli in "${clis[@]}"; do
    [[ -x "$cli" ]] || { echo "bench: no program at $cli" >&2; exit 1; }
done

tag=$$
ns_send="dravnel-atk-s-$tag"
ns_client="dravnel-atk-c-$tag"
veth_send="das$tag"
veth_client="dac$tag"
send_ip=192.168.79.1
probe_ip=192.168.79.200
attackers=()
for i in $(seq 10 73); do attackers+=("192.168.79.$i"); done
port=4040
work=$(mktemp -d /tmp/dravnel-attack.XXXXXX)
pids=()

# `timeout` passes TERM on to the program it runs.
cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    sleep 0.5
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    ip netns del "$ns_send" 2>/dev/null || true
    ip netns del "$ns_client" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$ns_send"
ip netns add "$ns_client"
ip link add "$veth_send" type veth peer name "$veth_client"
ip link set "$veth_send" netns "$ns_send"
ip link set "$veth_client" netns "$ns_client"
ip -n "$ns_send" addr add "$send_ip/24" dev "$veth_send"
ip -n "$ns_client" addr add "$probe_ip/24" dev "$veth_client"
for address in "${attackers[@]}"; do
    ip -n "$ns_client" addr add "$address/24" dev "$veth_client"
done
for ns in "$ns_send" "$ns_client"; do
    ip -n "$ns" link set lo up
done
ip -n "$ns_send" link set "$veth_send" up
ip -n "$ns_client" link set "$veth_client" up
# Thousands of sockets on the client side.
ulimit -n "$(ulimit -Hn)"

mkdir -p "$work/share"
head -c 100000 /dev/urandom >"$work/share/photo.jpg"
driver="$PWD/bench/attack_driver.py"

sender_pid=""
# A fresh sender in its namespace; its approval questions are never answered (the input stays
# open and silent), so access requests wait as long as the sender lets them.
start_sender() {
    local cli=$1 home="$work/home-$RANDOM"
    mkdir -p "$home/Documents"
    rm -f "$work/answers"
    mkfifo "$work/answers"
    ip netns exec "$ns_send" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" DRAVNEL_TEST_ADDRESSES="$send_ip" \
        DRAVNEL_TEST_PORT="$port" \
        "$cli" send "$work/share/photo.jpg" <"$work/answers" >"$work/cli.log" 2>&1 &
    sender_pid=$!
    pids+=("$sender_pid")
    exec {answers}>"$work/answers"
    for _ in $(seq 100); do
        grep -q "Waiting for receivers" "$work/cli.log" 2>/dev/null && return 0
        kill -0 "$sender_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "bench: the sender did not start" >&2
    cat "$work/cli.log" >&2
    exit 1
}

stop_sender() {
    kill -INT "$sender_pid" 2>/dev/null || true
    timeout 10 tail --pid="$sender_pid" -f /dev/null 2>/dev/null || kill -KILL "$sender_pid" 2>/dev/null || true
    wait "$sender_pid" 2>/dev/null || true
    exec {answers}>&-
}

# row NAME KIND: one flood (or none) against a fresh sender, printed as a table row.
row() {
    local name=$1 kind=$2 attack_pid="" result crashed=""
    [[ -z ${ATTACK_ROWS:-} || " $ATTACK_ROWS " == *" $kind "* ]] || return 0
    start_sender "$cli"
    if [[ $kind != none ]]; then
        timeout -s KILL $((warmup + seconds + 20)) ip netns exec "$ns_client" \
            python3 "$driver" attack "$kind" "$send_ip" "$port" "$((warmup + seconds + 2))" \
            "${attackers[@]}" >/dev/null 2>"$work/attack.log" &
        attack_pid=$!
        pids+=("$attack_pid")
        sleep "$warmup"
    fi
    result=$(timeout -s KILL $((seconds + 20)) ip netns exec "$ns_client" \
        python3 "$driver" probe "$send_ip" "$port" "$seconds" "$probe_ip" "$sender_pid")
    kill -0 "$sender_pid" 2>/dev/null || crashed=" (the sender died)"
    if [[ -n $attack_pid ]]; then
        kill -TERM "$attack_pid" 2>/dev/null || true
        wait "$attack_pid" 2>/dev/null || true
    fi
    stop_sender
    read -r total answered p50 p99 rss fds <<<"$result"
    printf "%-34s %5s/%-5s %9s %9s %10s %8s%s\n" "$name" "$answered" "$total" "$p50" "$p99" \
        "$rss" "$fds" "$crashed"
}

for cli in "${clis[@]}"; do
    echo
    echo "Sender: $cli"
    echo "Probes every 200 ms for $seconds s from another address; floods from ${#attackers[@]} addresses"
    echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
    printf "%-34s %11s %9s %9s %10s %8s\n" "flood" "answered" "p50 ms" "p99 ms" "peak MB" "peak fds"
    row "none" none
    row "slowloris, 1,100 connections" slowloris
    row "2,000 idle connections" idle
    row "1,010 waiting /get-code" getcode
    row "pipelined, 50 x 1,000 unread" pipeline
    row "1M tiny headers, 30 connections" headers
    row "random bytes, 50 connections" random
done
echo
echo "Goal: every probe answered, p99 <= 100 ms, peak memory < 100 MB in every row."
