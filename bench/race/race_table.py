"""Prints the table of the grabbing race from the benchmarks' JSON output.

    race_table.py WINDOW_JSON DELAYED_JSON [LINK_JSON]

Times are medians of the warm ticks (a connection may already be open) beside the
first, cold tick. Connections and round trips are counted at the delay proxy. The
simulator's own time is the kept-alive client's warm tick with no delay, same protocol.
Across the link, connections are counted by the simulator, over the whole run.
"""

import json
import sys

ROUND_TRIP_MS = 20.0
CLIENTS = {
    "BM_WindowTick": "program, real window",
    "BM_ProgramTick": "program, task workflow",
    "BM_KeepAliveClient": "libcurl, kept alive",
    "BM_NewConnectionClient": "libcurl, new connections",
    "BM_PythonRequestsClient": "python requests.Session",
    "BM_PythonHttpClient": "python http.client grabber",
}


def runs(path, names=("tls", "delay_ms")):
    """(benchmark, value of each argument named, 0 when absent) -> counters or error text"""
    found = {}
    with open(path, encoding="utf-8") as file:
        for bench in json.load(file)["benchmarks"]:
            parts = bench["run_name"].split("/")
            arguments = {}
            for part in parts[1:]:
                key, _, value = part.partition(":")
                if value:
                    arguments[key] = int(value)
            key = (parts[0],) + tuple(arguments.get(name, 0) for name in names)
            found[key] = bench.get("error_message") if bench.get("error_occurred") else bench
    return found


def cell(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def ratio_mark(value, goal):
    if value is None:
        return "-"
    return f"{value:.2f} ({'meets' if value <= goal else 'misses'} {goal})"


def print_window(found):
    print("(a) Tick in the real window on loopback, hall GET arrival to post-back arrival")
    print(f"{'client':28} {'warm ms':>8} {'cold ms':>8}  {'warm / kept alive':22} {'same bytes':10} "
          "warm gaps ms: hall>check check>buyer buyer>post")
    kept = found.get(("BM_KeepAliveClient", 0, 0))
    for name in ("BM_WindowTick", "BM_KeepAliveClient", "BM_NewConnectionClient", "BM_PythonHttpClient"):
        bench = found.get((name, 0, 0))
        if not isinstance(bench, dict):
            print(f"{CLIENTS[name]:28} failed: {bench}")
            continue
        ratio = bench["warm_ms"] / kept["warm_ms"] if isinstance(kept, dict) else None
        goal = ratio_mark(ratio, 1.2) if name == "BM_WindowTick" else cell(ratio)
        same = "-" if "same_bytes" not in bench else ("yes" if bench["same_bytes"] else "no")
        gaps = " ".join(f"{cell(bench.get(f'gap{i}_ms'), 3):>11}" for i in (1, 2, 3))
        print(f"{CLIENTS[name]:28} {cell(bench['warm_ms'], 3):>8} {cell(bench['cold_ms'], 3):>8}  {goal:22} {same:10} "
              f"{gaps}")
    program, python = found.get(("BM_WindowTick", 0, 0)), found.get(("BM_PythonHttpClient", 0, 0))
    if isinstance(program, dict) and isinstance(python, dict):
        print(f"program / python http.client grabber, warm: {program['warm_ms'] / python['warm_ms']:.2f}; "
              f"hall>check: {program['gap1_ms'] / python['gap1_ms']:.2f}")
    print()


def print_delayed(found):
    for tls in (0, 1):
        protocol = "TLS" if tls else "plain"
        sim = found.get(("BM_KeepAliveClient", tls, 0))
        sim_ms = sim["warm_ms"] if isinstance(sim, dict) else None
        ideal = 4 * ROUND_TRIP_MS + sim_ms if sim_ms is not None else None
        print(f"(b) Tick over a {ROUND_TRIP_MS:.0f} ms round trip, {protocol}; client wall time; "
              f"simulator's own time {cell(sim_ms)} ms, so 4 round trips + it = {cell(ideal)} ms")
        print(f"{'client':26} {'warm ms':>8} {'cold ms':>8} {'conns':>11} {'round trips':>12} "
              f"{'no delay':>9}  {'/ kept alive':20} {'/ 4 RT + sim':20} {'/ python':8} bytes")
        print(f"{'':26} {'':>8} {'':>8} {'cold/warm':>11} {'cold/warm':>12} {'warm ms':>9}")
        kept = found.get(("BM_KeepAliveClient", tls, 10))
        python = found.get(("BM_PythonRequestsClient", tls, 10))
        for name in ("BM_ProgramTick", "BM_KeepAliveClient", "BM_NewConnectionClient", "BM_PythonRequestsClient"):
            bench = found.get((name, tls, 10))
            if not isinstance(bench, dict):
                print(f"{CLIENTS[name]:26} failed: {bench}")
                continue
            loopback = found.get((name, tls, 0))
            warm, cold = bench["warm_ms"], bench["cold_ms"]
            trips = f"{bench['cold_rtts']:.0f}/{bench['warm_rtts']:.0f}"
            conns = f"{bench['cold_conns']:.0f}/{bench['warm_conns']:.0f}"
            program = name == "BM_ProgramTick"
            vs_kept = warm / kept["warm_ms"] if isinstance(kept, dict) else None
            vs_ideal = warm / ideal if ideal else None
            vs_python = warm / python["warm_ms"] if isinstance(python, dict) else None
            same = "-" if "same_bytes" not in bench else ("yes" if bench["same_bytes"] else "no")
            print(f"{CLIENTS[name]:26} {warm:8.2f} {cold:8.2f} {conns:>11} {trips:>12} "
                  f"{cell(loopback['warm_ms'] if isinstance(loopback, dict) else None):>9}  "
                  f"{ratio_mark(vs_kept, 1.15) if program else cell(vs_kept):20} "
                  f"{ratio_mark(vs_ideal, 1.15) if program else cell(vs_ideal):20} "
                  f"{(ratio_mark(vs_python, 1.0) if program else cell(vs_python)):8} {same}")
        print()


def print_link(path):
    with open(path, encoding="utf-8") as file:
        context = json.load(file)["context"]
    found = runs(path, ("tick", "compress", "early", "gzip"))
    hall_kb, gzip_kb = int(context["hall_bytes"]) / 1000, int(context["hall_gzip_bytes"]) / 1000
    print(f"(c) Across a link the kernel's TCP crosses: 10 ms each way, 20 Mbit/s, a Reno server, 1 s idle "
          f"before each tick; a hall of 220 tasks, {hall_kb:.1f} KB, {gzip_kb:.1f} KB gzipped; client wall time;")
    print("hall: the hall fetch (the program's refresh button; the others' first request); conns: connections "
          "opened in the tick run")
    # The floor of a hall fetch: one round trip and the page's bytes on the wire.
    hall_floor_ms = ROUND_TRIP_MS + int(context["hall_gzip_bytes"]) * 8 / 20e6 * 1000
    print(f"hall floor (round trip + gzipped page at 20 Mbit/s): {hall_floor_ms:.1f} ms; goals: compressed hall "
          "<= 1.15x the floor, tick <= 1.05x python, early buyer page <= 0.85x python")
    print(f"{'client':40} {'hall ms':>8} {'tick ms':>8} {'cold tick':>9} {'conns':>5}  {'hall / floor':12} "
          f"{'tick / python':14} bytes")
    # client, hall fetch run, tick run (each a key of found)
    rows = [
        ("program, server compression off", ("BM_Program", 0, 0, 0, 0), ("BM_Program", 1, 0, 0, 0)),
        ("program, compressed", ("BM_Program", 0, 1, 0, 0), ("BM_Program", 1, 1, 0, 0)),
        ("program, compression off, early page", None, ("BM_Program", 1, 0, 1, 0)),
        ("program, compressed, early page", None, ("BM_Program", 1, 1, 1, 0)),
        ("libcurl, kept alive, plain", None, ("BM_CurlKeptAlive", 0, 0, 0, 0)),
        ("libcurl, kept alive, gzip", None, ("BM_CurlKeptAlive", 0, 0, 0, 1)),
        ("python requests.Session, gzip", None, ("BM_PythonRequests", 0, 0, 0, 0)),
    ]
    python = found.get(("BM_PythonRequests", 0, 0, 0, 0))
    for client, hall_key, tick_key in rows:
        needed = [found.get(key, "not run") for key in (hall_key, tick_key) if key]
        broken = [run for run in needed if not isinstance(run, dict)]
        if broken:
            print(f"{client:34} failed: {broken[0]}")
            continue
        tick = needed[-1]
        hall_ms = needed[0]["warm_ms"] if hall_key else tick.get("hall_warm_ms")
        ratio = tick["warm_ms"] / python["warm_ms"] if isinstance(python, dict) else None
        same = "-" if "same_bytes" not in tick else ("yes" if tick["same_bytes"] else "no")
        print(f"{client:40} {cell(hall_ms):>8} {tick['warm_ms']:8.2f} {tick['cold_ms']:9.2f} {tick['conns']:5.0f}  "
              f"{cell(hall_ms / hall_floor_ms if hall_ms else None):12} {cell(ratio):14} {same}")
    print()


def main():
    print_window(runs(sys.argv[1]))
    print_delayed(runs(sys.argv[2]))
    if len(sys.argv) > 3:
        print_link(sys.argv[3])


if __name__ == "__main__":
    main()
