"""A minimal grabber in Python's http.client, for the race on loopback.

    http_client_tick.py SITE SCRIPT_FILE TICKS

SCRIPT_FILE is the program's tick as requests_tick.py reads it (hall, check, buyer page,
post-back). Every tick sends those bytes on one kept connection and does what a minimal
grabber must on the way: gunzips each answer, finds the task to check in the hall (the
first whose price and reward pass the race's filter), and the form's view state in the
buyer page. Prints the tick's seconds and those of its first request, a line each.
"""

import http.client
import re
import sys
import time
import urllib.parse
import zlib

from race_script import read_script

LOW, HIGH, MINIMUM = 10.0, 20.0, 3.0
TASK = re.compile(rb'c_f6 f16">([^<]*)</b>[^<]*<b class="c_f0 f16">([^<]*)</b>.*?RobTask\((\d*)\)', re.S)
VIEW_STATE = re.compile(rb'__VIEWSTATE" value="([^"]*)"')


def read_answer(connection):
    answer = connection.getresponse()
    body = answer.read()
    if answer.status != 200:
        raise RuntimeError(f"HTTP {answer.status}")
    if answer.getheader("Content-Encoding", "") == "gzip":
        body = zlib.decompress(body, 16 + zlib.MAX_WBITS)
    return body


def first_task(hall):
    for price, reward, task_id in TASK.findall(hall):
        if LOW < float(price) < HIGH and float(reward) > MINIMUM:
            return task_id
    return None


def main():
    site, script_path, ticks = sys.argv[1], sys.argv[2], int(sys.argv[3])
    address = urllib.parse.urlsplit(site)
    connection = http.client.HTTPConnection("127.0.0.1", address.port or 80)
    script = read_script(script_path, keep_all_headers=True)
    for _ in range(ticks):
        start = time.perf_counter()
        first = None
        for number, (method, target, headers, body) in enumerate(script):
            connection.putrequest(method, target, skip_host=True, skip_accept_encoding=True)
            for name, value in headers.items():
                connection.putheader(name, value)
            connection.endheaders(body)
            page = read_answer(connection)
            if number == 0:
                first = time.perf_counter() - start
                if first_task(page) is None:
                    raise RuntimeError("no task in the hall passes the filter")
            elif number == 2 and VIEW_STATE.search(page) is None:
                raise RuntimeError("the buyer page holds no form")
        print(f"{time.perf_counter() - start:.6f} {first:.6f}", flush=True)


if __name__ == "__main__":
    main()
