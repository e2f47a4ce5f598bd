# Shared by tests/e2e/two_windows.sh and bench/transfer_ui.sh: two network namespaces joined by a
# veth pair (a sender at 192.168.77.10, a receiver at 192.168.77.20; nothing leaves them), a
# real desktop program in each under its own Xvfb, driven through its hidden --automation option.
#
# QT_QUICK_BACKEND, when set, reaches both programs (software: Qt Quick's own rasteriser).
# Source it, then: windows_setup PROGRAM [WORK_BASE] (exits 77 when namespaces cannot be made),
# start_both (both programs up, users Sigrid and Bjorn) or start NAME NAMESPACE and
# await_ready NAME; ask NAME COMMAND ARG... (or tell, then answer_of), expect ACTUAL WANTED.
# It sets $work, $ns_send, $ns_recv, $send_ip, $recv_ip and removes everything on exit.

windows_setup() {
    bin=$(realpath "$1")
    [[ -x "$bin" ]] || { echo "no program at $bin" >&2; exit 1; }
    for tool in ip xvfb-run sha256sum; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
    done
    local tag=$$
    ns_send="dravnel-send-$tag"
    ns_recv="dravnel-recv-$tag"
    veth_send="dvs$tag"
    veth_recv="dvr$tag"
    send_ip=192.168.77.10
    recv_ip=192.168.77.20
    work=$(mktemp -d "${2:-/tmp}/dravnel-windows.XXXXXX")
    pids=()
    trap windows_cleanup EXIT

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
    ip -n "$ns_send" link set lo up
    ip -n "$ns_recv" link set lo up
    ip -n "$ns_send" link set "$veth_send" up
    ip -n "$ns_recv" link set "$veth_recv" up
}

windows_cleanup() {
    local status=$?
    # Each program runs in a process group of its own (see start): ending the group ends the
    # program, its Xvfb and the wrappers between them.
    for pid in "${pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    ip netns del "$ns_send" 2>/dev/null || true
    ip netns del "$ns_recv" 2>/dev/null || true
    if ((status != 0 && status != 77)); then
        for log in "$work"/*.log; do
            [[ -f "$log" ]] && { echo "--- $log"; tail -n 40 "$log"; }
        done
    fi
    rm -rf "$work"
    exit "$status"
}

# start NAME NAMESPACE: the program with a fresh home under $work/NAME, in a process group of its
# own; commands go to fd in_NAME, answers come from fd out_NAME.
start() {
    local name=$1 ns=$2 home="$work/$1"
    mkdir -p "$home/Documents" "$home/Downloads" "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
    mkfifo "$work/$name.in" "$work/$name.out"
    setsid ip netns exec "$ns" env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$home/runtime" XDG_DOCUMENTS_DIR="$home/Documents" \
        XDG_DOWNLOAD_DIR="$home/Downloads" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
        ${QT_QUICK_BACKEND:+QT_QUICK_BACKEND="$QT_QUICK_BACKEND"} \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$bin" --automation \
        <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.log" &
    pids+=($!)
    eval "exec {in_$name}>\"$work/$name.in\""
    eval "exec {out_$name}<\"$work/$name.out\""
}

# await_ready NAME: waits for the "ok ready" the program says once its window is up.
await_ready() {
    local out line
    out=$(eval echo "\$out_$1")
    while IFS= read -r -t 120 line <&"$out"; do
        [[ "$line" == "ok ready" ]] && return 0
    done
    echo "$1 did not start" >&2
    exit 1
}

# start_both: the sender and the receiver, each with its window up and its user named.
start_both() {
    start sender "$ns_send"
    start receiver "$ns_recv"
    await_ready sender
    await_ready receiver
    ask sender setup Sigrid >/dev/null
    ask receiver setup Bjorn >/dev/null
}

# tell NAME COMMAND ARG...: sends one command without waiting for its answer.
tell() {
    local name=$1 in
    shift
    in=$(eval echo "\$in_$name")
    local IFS=$'\t'
    echo "$*" >&"$in"
}

# answer_of NAME: prints the next answer of NAME without "ok "; fails on "error ..." or when no
# answer comes. Other lines (messages of the program) are skipped.
answer_of() {
    local name=$1 out line
    out=$(eval echo "\$out_$name")
    while IFS= read -r -t 600 line <&"$out"; do
        case "$line" in
            "ok") echo ""; return 0 ;;
            "ok "*) echo "${line#ok }"; return 0 ;;
            "error"*) echo "$name: $line" >&2; return 1 ;;
        esac
    done
    echo "$name: no answer" >&2
    return 1
}

# ask NAME COMMAND ARG...: sends one command and prints its answer (see answer_of).
ask() {
    tell "$@"
    answer_of "$1"
}

expect() {
    [[ "$1" == "$2" ]] || { echo "expected '$2', got '$1'" >&2; exit 1; }
}
