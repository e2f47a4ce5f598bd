#!/usr/bin/env bash
# Real dravnel-cli programs in network namespaces this script makes (named with its pid) and
# removes again; nothing leaves them. It shows that a receiver reaches senders beyond one
# 192.168 /24: an office network (10.20.0.0/24), a hotspot's host number 1 by address, a sender
# whose virtual-machine bridge is listed before its real network, and that an empty scan says
# why (a firewall that drops port 4040, a host whose port 4040 is something else, no private
# address at all).
# Usage: reach_networks.sh DRAVNEL_CLI   (exit 77: skipped, no namespaces here)
set -euo pipefail

cli=$(realpath "$1")
[[ -x "$cli" ]] || { echo "no program at $cli" >&2; exit 1; }
command -v ip >/dev/null || { echo "skipped: ip is missing"; exit 77; }

tag=$$
work=$(mktemp -d /tmp/dravnel-reach.XXXXXX)
namespaces=()
pids=()
links=0

cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    for ns in "${namespaces[@]}"; do
        ip netns del "$ns" 2>/dev/null || true
    done
    if ((status != 0 && status != 77)); then
        for log in "$work"/*.log; do
            [[ -f "$log" ]] && { echo "--- $log"; tail -n 30 "$log"; }
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

ns() { echo "dravnel-reach-$1-$tag"; }

add_ns() {
    if [[ $(id -u) != 0 ]] || ! ip netns add "$(ns "$1")" 2>/dev/null; then
        echo "skipped: this machine does not let us create network namespaces"
        exit 77
    fi
    namespaces+=("$(ns "$1")")
    ip -n "$(ns "$1")" link set lo up
}

# join A ADDRESS_A/24 B ADDRESS_B/24: a veth pair between namespaces A and B.
join() {
    links=$((links + 1))
    local a="ra$links-$tag" b="rb$links-$tag"
    ip -n "$(ns "$1")" link add "$a" type veth peer name "$b" netns "$(ns "$3")"
    ip -n "$(ns "$1")" addr add "$2" dev "$a"
    ip -n "$(ns "$3")" addr add "$4" dev "$b"
    ip -n "$(ns "$1")" link set "$a" up
    ip -n "$(ns "$3")" link set "$b" up
}

# run_in NS NAME COMMAND...: runs COMMAND in namespace NS with the fresh home $work/NAME.
run_in() {
    local space=$1 home="$work/$2"
    shift 2
    mkdir -p "$home/Documents" "$home/Downloads" "$home/.config"
    ip netns exec "$(ns "$space")" env -i PATH="$PATH" HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" LANG=C.UTF-8 "$@"
}

# share NS NAME FILE [ARGS...]: `dravnel-cli send` in the background, approving every receiver;
# returns once it waits for receivers.
share() {
    local space=$1 name=$2
    shift 2
    setsid bash -c "$(declare -f ns run_in); tag=$tag work=$work; \
        yes y | run_in $space $name '$cli' send \"\$@\"" _ "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    local pid=$!
    for _ in $(seq 1 300); do
        grep -q "Waiting for receivers" "$work/$name.log" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: the sender $name did not start" >&2
    exit 1
}

stop_shares() {
    for pid in "${pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    pids=()
}

expect_in() {
    local file=$1 wanted=$2 what=$3
    if ! grep -qF -- "$wanted" "$file"; then
        echo "FAIL: $what: no \"$wanted\" in:" >&2
        cat "$file" >&2
        exit 1
    fi
    echo "ok: $what"
}

head -c 300000 /dev/urandom >"$work/payload.bin"
want=$(sha256sum <"$work/payload.bin" | cut -d' ' -f1)

received_matches() {
    local got="$work/$1/Downloads/Dravnel/payload.bin"
    [[ -f "$got" && $(sha256sum <"$got" | cut -d' ' -f1) == "$want" ]] || {
        echo "FAIL: $2: the file did not arrive intact" >&2
        exit 1
    }
    echo "ok: $2"
}

# 1. An office network: 10.20.0.0/24, found by scan, then received.
add_ns office-send
add_ns office-recv
join office-send 10.20.0.5/24 office-recv 10.20.0.9/24
share office-send sender1 "$work/payload.bin"
run_in office-recv r1 "$cli" scan >"$work/scan1.out" 2>"$work/scan1.log"
expect_in "$work/scan1.out" "10.20.0.5" "a sender on 10.20.0.0/24 is found by scan"
run_in office-recv r1 "$cli" receive >"$work/receive1.out" 2>"$work/receive1.log"
received_matches r1 "a receiver on 10.20.0.0/24 receives by scan"

# 2. The same sender behind a firewall that drops port 4040: the scan blames the firewall.
ip netns exec "$(ns office-send)" iptables -A INPUT -p tcp --dport 4040 -j DROP 2>/dev/null && {
    run_in office-recv r2 "$cli" scan >"$work/scan2.out" 2>"$work/scan2.log" || true
    expect_in "$work/scan2.log" "Scanned 10.20.0.0/24" "the diagnostics name the network"
    expect_in "$work/scan2.log" "No host accepted a connection on port 4040: the sender's firewall must allow incoming TCP port 4040." \
        "a dropped port 4040 is blamed on the sender's firewall"
    ip netns exec "$(ns office-send)" iptables -D INPUT -p tcp --dport 4040 -j DROP
} || echo "skipped: iptables is missing; the firewall case was not run"
stop_shares

# 3. Port 4040 answered by something that is no sender.
ip netns exec "$(ns office-send)" setsid python3 -m http.server 4040 --bind 10.20.0.5 \
    >"$work/other.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    run_in office-recv probe curl -s -o /dev/null http://10.20.0.5:4040/ && break
    sleep 0.1
done
run_in office-recv r3 "$cli" scan >"$work/scan3.out" 2>"$work/scan3.log" || true
expect_in "$work/scan3.log" "1 host(s) accepted a connection on port 4040:" "the diagnostics count the host"
expect_in "$work/scan3.log" "10.20.0.5: not a Dravnel sender" "another service on 4040 is named"
stop_shares

# 4. A hotspot: the sender is host number 1, reached by address (a scan never probes host 1).
add_ns hotspot-send
add_ns hotspot-recv
join hotspot-send 192.168.43.1/24 hotspot-recv 192.168.43.20/24
share hotspot-send sender4 "$work/payload.bin"
run_in hotspot-recv r4 "$cli" receive --address 192.168.43.1 >"$work/receive4.out" 2>"$work/receive4.log"
received_matches r4 "a sender at 192.168.43.1 is reached by receive --address"
run_in hotspot-recv r4b "$cli" receive --address http://192.168.43.1:4040/dravnel-server \
    >"$work/receive4b.out" 2>"$work/receive4b.log"
received_matches r4b "the QR code's URL works as an address"
if run_in hotspot-recv r4c "$cli" receive --address 8.8.8.8 >"$work/receive4c.out" 2>"$work/receive4c.log"; then
    echo "FAIL: a public address was accepted" >&2
    exit 1
fi
expect_in "$work/receive4c.log" "not on a local network" "a public address is refused"
stop_shares

# 5. A virtual-machine bridge listed before the real network: the receiver on the real one finds
# the sender there, and its server information names the address it was asked on.
add_ns bridge-send
add_ns bridge-recv
ip -n "$(ns bridge-send)" link add virbr0 type bridge
ip -n "$(ns bridge-send)" addr add 192.168.122.1/24 dev virbr0
ip -n "$(ns bridge-send)" link set virbr0 up
join bridge-send 192.168.66.10/24 bridge-recv 192.168.66.20/24
share bridge-send sender5 "$work/payload.bin"
expect_in "$work/sender5.log" "IP      : 192.168.66.10:4040" "the real network's address is the one shown"
run_in bridge-recv r5 "$cli" scan >"$work/scan5.out" 2>"$work/scan5.log"
expect_in "$work/scan5.out" "192.168.66.10" "the sender is found on the real network"
run_in bridge-recv r5 curl -s http://192.168.66.10:4040/dravnel-server >"$work/info5.out"
expect_in "$work/info5.out" '"ip":"192.168.66.10"' "the server information names the address asked"
stop_shares

# 6. No private address at all: the message names the addresses the computer has.
add_ns public-only
ip -n "$(ns public-only)" link add pub0 type bridge
ip -n "$(ns public-only)" addr add 203.0.113.7/24 dev pub0
ip -n "$(ns public-only)" link set pub0 up
run_in public-only r6 "$cli" scan >"$work/scan6.out" 2>"$work/scan6.log" || true
expect_in "$work/scan6.log" "this computer has only 203.0.113.7" "the computer's addresses are named"

echo "all reach checks passed"
