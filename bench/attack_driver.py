#!/usr/bin/env python3
"""Floods and probes for bench/attack.sh (standard library only).

  attack_driver.py attack KIND HOST PORT SECONDS SOURCE...
      Runs one flood against HOST:PORT for SECONDS, its connections spread over the SOURCE
      addresses in turn. A connection the server closes is opened again a second later, as a
      determined attacker would. KIND: slowloris, idle, getcode, pipeline, headers, random.

  attack_driver.py probe HOST PORT SECONDS SOURCE PID
      Asks for "/dravnel-server" from SOURCE every 200 ms for SECONDS, as a receiver would
      (each on a new connection, 2 s to answer), while watching process PID. Prints one line:
      "probes answered p50_ms p99_ms peak_rss_mb peak_fds".
"""

import asyncio
import os
import random
import socket
import sys
import threading
import time

RETRY_S = 1.0

# What each flood holds open, and how it behaves on one connection.
COUNTS = {
    "slowloris": 1100,
    "idle": 2000,
    "getcode": 1010,
    "pipeline": 50,
    "headers": 30,
    "random": 50,
}


def request_head(host, port, target, extra=b""):
    return (b"GET " + target + b" HTTP/1.1\r\nHost: " + host.encode() + b":" +
            str(port).encode() + b"\r\n" + extra)


async def one_connection(kind, host, port, source, deadline):
    while time.monotonic() < deadline:
        writer = None
        try:
            reader, writer = await asyncio.wait_for(
                asyncio.open_connection(host, port, local_addr=(source, 0), limit=64 * 1024),
                timeout=max(0.1, deadline - time.monotonic()))
            await flood(kind, host, port, reader, writer, deadline)
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError):
            pass
        finally:
            if writer is not None:
                writer.transport.abort()
        await asyncio.sleep(min(RETRY_S, max(0.0, deadline - time.monotonic())))


async def until_closed(reader, deadline):
    """Waits for the server to close (or answer); the bytes are dropped."""
    while time.monotonic() < deadline:
        try:
            data = await asyncio.wait_for(reader.read(65536), deadline - time.monotonic())
        except asyncio.TimeoutError:
            return
        if not data:
            return


async def flood(kind, host, port, reader, writer, deadline):
    if kind == "slowloris":
        # A head that never ends: one more header every few seconds.
        writer.write(request_head(host, port, b"/dravnel-server"))
        await writer.drain()
        while time.monotonic() < deadline:
            await asyncio.sleep(random.uniform(2.0, 4.0))
            writer.write(b"X-a: b\r\n")
            await writer.drain()
            if reader.at_eof():
                return
    elif kind == "idle":
        await until_closed(reader, deadline)
    elif kind == "getcode":
        writer.write(request_head(host, port, b"/get-code",
                                  b"receiver-name: mallory\r\nos: linux\r\n"
                                  b"avatar: [1, 2, 3]\r\n\r\n"))
        await writer.drain()
        await until_closed(reader, deadline)
    elif kind == "pipeline":
        # A thousand requests at once, and not one answer read.
        writer.write(request_head(host, port, b"/dravnel-server", b"\r\n") * 1000)
        await writer.drain()
        while time.monotonic() < deadline:
            await asyncio.sleep(0.5)
    elif kind == "headers":
        writer.write(b"GET /dravnel-server HTTP/1.1\r\n")
        line = b"a:\r\n" * 16384
        for _ in range(1000000 // 16384 + 1):
            writer.write(line)
            await writer.drain()
            if time.monotonic() >= deadline:
                return
        writer.write(b"\r\n")
        await writer.drain()
        await until_closed(reader, deadline)
    elif kind == "random":
        while time.monotonic() < deadline:
            writer.write(os.urandom(16384))
            await writer.drain()
            await asyncio.sleep(0.01)
    else:
        raise SystemExit("unknown attack: " + kind)


async def attack(kind, host, port, seconds, sources):
    deadline = time.monotonic() + seconds
    count = COUNTS[kind]
    tasks = []
    for i in range(count):
        tasks.append(asyncio.create_task(
            one_connection(kind, host, port, sources[i % len(sources)], deadline)))
        if i % 100 == 99:
            await asyncio.sleep(0.05)  # do not drown the listen backlog in one go
    await asyncio.gather(*tasks, return_exceptions=True)


def probe_once(host, port, source, results, index):
    start = time.monotonic()
    request = request_head(host, port, b"/dravnel-server", b"Connection: close\r\n\r\n")
    try:
        with socket.create_connection((host, port), timeout=2.0,
                                      source_address=(source, 0)) as conn:
            conn.settimeout(max(0.01, 2.0 - (time.monotonic() - start)))
            conn.sendall(request)
            data = b""
            length = None
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                data += chunk
                head_end = data.find(b"\r\n\r\n")
                if length is None and head_end >= 0:
                    for line in data[:head_end].split(b"\r\n")[1:]:
                        name, _, value = line.partition(b":")
                        if name.strip().lower() == b"content-length":
                            length = head_end + 4 + int(value)
                if length is not None and len(data) >= length:
                    break
                conn.settimeout(max(0.01, 2.0 - (time.monotonic() - start)))
        if length is not None and len(data) >= length and b'{"ip":' in data:
            results[index] = time.monotonic() - start
    except OSError:
        pass


def sample(pid, peaks):
    try:
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        peaks["fds"] = max(peaks["fds"], fds)
    except OSError:
        pass


def peak_rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def percentile(values, share):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(round(share * (len(values) - 1))))]


def probe(host, port, seconds, source, pid):
    count = int(seconds / 0.2)
    results = [None] * count
    peaks = {"fds": 0}
    threads = []
    start = time.monotonic()
    for i in range(count):
        delay = start + i * 0.2 - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        sample(pid, peaks)
        thread = threading.Thread(target=probe_once, args=(host, port, source, results, i))
        thread.start()
        threads.append(thread)
    for thread in threads:
        thread.join()
    sample(pid, peaks)
    answered = [r * 1000 for r in results if r is not None]
    if os.environ.get("ATTACK_TRACE"):
        print(" ".join("-" if r is None else f"{r * 1000:.0f}" for r in results), file=sys.stderr)
    print(f"{count} {len(answered)} {percentile(answered, 0.5):.1f} "
          f"{percentile(answered, 0.99):.1f} {peak_rss_mb(pid):.1f} {peaks['fds']}")


def main(argv):
    if len(argv) >= 7 and argv[1] == "attack":
        asyncio.run(attack(argv[2], argv[3], int(argv[4]), float(argv[5]), argv[6:]))
    elif len(argv) == 7 and argv[1] == "probe":
        probe(argv[2], int(argv[3]), float(argv[4]), argv[5], int(argv[6]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
