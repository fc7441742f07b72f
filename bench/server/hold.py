#!/usr/bin/env python3
"""Holds N keep-alive connections to a server (each has had one /health answered and stays open, idle),
then times a new client's GET /health on a fresh connection several times while they are held.
Prints: held=<still open> p50_ms=<..> max_ms=<..>"""
import resource
import socket
import sys
import time

host, port, count, probes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

REQUEST = f"GET /health HTTP/1.1\r\nHost: {host}\r\n\r\n".encode()


def read_answer(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            return False
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        chunk = sock.recv(4096)
        if not chunk:
            return False
        body += chunk
    return head.startswith(b"HTTP/1.1 200")


held = []
for _ in range(count):
    s = socket.create_connection((host, port))
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.sendall(REQUEST)
    held.append(s)
ok = sum(1 for s in held if read_answer(s))

times = []
for _ in range(probes):
    start = time.perf_counter()
    s = socket.create_connection((host, port))
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    good = read_answer(s)
    times.append((time.perf_counter() - start) * 1000.0 if good else float("inf"))
    s.close()

# Still open: a held connection answers a second request.
still = 0
for s in held:
    try:
        s.sendall(REQUEST)
        still += 1 if read_answer(s) else 0
    except OSError:
        pass
    s.close()
times.sort()
print(f"answered={ok} held={still} p50_ms={times[len(times) // 2]:.2f} max_ms={times[-1]:.2f}")
