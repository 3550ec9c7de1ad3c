"""The hosting tick's four requests from Python's requests.Session, for the race benchmarks.

    requests_tick.py SITE SCRIPT_FILE TICKS [PAUSE_SECONDS]

SCRIPT_FILE holds one request a line: method, target, header lines (hex, CR LF joined)
and body (hex), tab-separated. Every tick, after PAUSE_SECONDS idle (default none), sends
them all on the one session and prints its seconds and those of its first request on a
line of their own.
"""

import socket
import sys
import time

import requests

from race_script import read_script

_system_getaddrinfo = socket.getaddrinfo


def _getaddrinfo(host, *args, **kwargs):
    # curl resolves *.localhost to loopback by itself; the system resolver may not.
    if isinstance(host, str) and host.endswith(".localhost"):
        host = "127.0.0.1"
    return _system_getaddrinfo(host, *args, **kwargs)


socket.getaddrinfo = _getaddrinfo


def main():
    site, script_path, ticks = sys.argv[1], sys.argv[2], int(sys.argv[3])
    pause = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
    script = read_script(script_path)
    session = requests.Session()
    # Only the recorded header lines: none of the session's own defaults.
    session.headers.clear()
    for _ in range(ticks):
        time.sleep(pause)
        start = time.perf_counter()
        first = None
        for method, target, headers, body in script:
            answer = session.request(method, site + target, headers=headers, data=body, timeout=30)
            answer.raise_for_status()
            if first is None:
                first = time.perf_counter() - start
        print(f"{time.perf_counter() - start:.6f} {first:.6f}", flush=True)


if __name__ == "__main__":
    main()
