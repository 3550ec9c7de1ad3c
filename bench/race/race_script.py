"""The program's recorded tick as the Python clients of the race read it.

A script file holds one request a line: method, target, header lines (hex, CR LF joined)
and body (hex), tab-separated (python_client.cpp writes it).
"""


def read_script(path, keep_all_headers=False):
    """keep_all_headers: Host and Content-Length too, for a client that sends them as they are."""
    requests_of_tick = []
    with open(path, encoding="ascii") as file:
        for line in file:
            method, target, header_hex, body_hex = line.rstrip("\n").split("\t")
            headers = {}
            for header in bytes.fromhex(header_hex).decode("latin-1").split("\r\n"):
                name, _, value = header.partition(": ")
                if name and (keep_all_headers or name.lower() not in ("host", "content-length")):
                    headers[name] = value
            requests_of_tick.append((method, target, headers, bytes.fromhex(body_hex) or None))
    return requests_of_tick
