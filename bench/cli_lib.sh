# Shared by bench/sender.sh and bench/receiver.sh: a Release build of dravnel-cli (with the test
# seams, which put the sender on a loopback address), a large file
# and an nginx serving it (Debian's, sendfile on, a temporary configuration of its own) as the
# reference to compare against.
#
# Source it, then: cli=$(build_cli); free_port IP; make_big_file FILE MB;
# start_nginx IP FOLDER WORKDIR CONNECTIONS [SERVER_LINES] (sets nginx_port and nginx_pid;
# SERVER_LINES go into its server block, e.g. a location that takes uploads).

# BENCH_CLI names an already built dravnel-cli to use instead (another commit's, for a figure
# taken against it in the same go).
build_cli() {
    if [[ -n "${BENCH_CLI:-}" ]]; then
        realpath "$BENCH_CLI"
        return
    fi
    local build=build-bench
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DDRAVNEL_BUILD_APP=OFF -DDRAVNEL_BUILD_TESTS=OFF -DDRAVNEL_DEV_TOOLS=ON >/dev/null
    cmake --build "$build" --target dravnel-cli >/dev/null
    echo "$PWD/$build/src/cli/dravnel-cli"
}

free_port() {
    python3 -c 'import socket,sys; s=socket.socket(); s.bind((sys.argv[1], 0)); print(s.getsockname()[1])' "$1"
}

make_big_file() {
    echo "Making a $2 MiB file..."
    mkdir -p "$(dirname "$1")"
    head -c "$(($2 * 1024 * 1024))" /dev/urandom >"$1"
}

# Everything nginx writes stays under WORKDIR/nginx. Run as root, it would hand its worker to
# "nobody", which cannot read our temporary folders: the worker then stays root.
start_nginx() {
    local ip=$1 root=$2 work=$3 connections=$4 server_lines=${5:-} user_line=""
    nginx_port=$(free_port "$ip")
    mkdir -p "$work/nginx/logs" "$work/nginx/tmp"
    [ "$(id -u)" -eq 0 ] && user_line="user root;"
    cat >"$work/nginx/nginx.conf" <<CONF
$user_line
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections $connections; }
http {
    access_log off;
    keepalive_requests 1000000;
    sendfile on;
    tcp_nopush on;
    client_body_temp_path $work/nginx/tmp/body;
    proxy_temp_path $work/nginx/tmp/proxy;
    fastcgi_temp_path $work/nginx/tmp/fastcgi;
    uwsgi_temp_path $work/nginx/tmp/uwsgi;
    scgi_temp_path $work/nginx/tmp/scgi;
    types { application/octet-stream bin; }
    server {
        listen $ip:$nginx_port;
        root $root;
        $server_lines
    }
}
CONF
    nginx -p "$work/nginx" -e "$work/nginx/logs/error.log" -c "$work/nginx/nginx.conf" &
    nginx_pid=$!
}
