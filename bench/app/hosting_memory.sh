#!/usr/bin/env bash
# Memory of the main process while hosting after a login, beside a bare Qt Widgets window
# of the same size: the program against the simulator (whose login page logs the worker
# in), logged in through the real login window, then hosting every second on a filter that
# no task passes. Prints the resident memory 1 s after hosting starts and then every
# minute, the bare window's, and whether a login window process is left.
#
#   bench/app/hosting_memory.sh [BUILD_DIR] [MINUTES]      # defaults: build 10
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
minutes=${2:-10}
source scripts/env.sh

if [ -z "${QTF_HOSTING_UNDER_X:-}" ]; then
  cmake --build "$build" --target qitongfang qitongfang-login sitesim bare_window >/dev/null
  QTF_HOSTING_UNDER_X=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$minutes"
fi

work=$(mktemp -d)
qtf_own_user "$work"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

port=18381
"$build/sitesim" --port "$port" --scenario demo --login-user worker01 >/dev/null &
pids+=($!)
export QITONGFANG_SITE=http://www.localhost:$port

rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
window_of() {  # title -> window id, waiting up to 30 s
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 && return 0
    sleep 0.1
  done
  echo "hosting_memory: no window '$1'" >&2
  return 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
type_into() { click "$1" "$2" "$3"; xdotool key --clearmodifiers ctrl+a BackSpace type "$4"; }

"$build/qitongfang" &
program=$!
pids+=($program)
main=$(window_of '^栖桐坊抢单程序$')
click "$main" 97 32                      # 点击登陆栖桐坊
login=$(window_of '^栖桐坊登陆窗口$')
sleep 3                                  # the login page logs the worker in and shows the member page
click "$login" 643 559                   # 登陆成功点我
message=$(window_of '^信息：$')
xdotool windowfocus --sync "$message" key Return
login_children() { pgrep -c -P "$program" -f qitongfang-login || true; }
while [ "$(login_children)" -gt 0 ]; do sleep 0.2; done

# A price range no task of the demo hall falls in: hosting ticks every second and takes nothing.
type_into "$main" 108 104 0              # 编辑框2
type_into "$main" 177 104 1              # 编辑框3
type_into "$main" 305 105 0              # 编辑框4
type_into "$main" 471 106 1              # 编辑框6
click "$main" 656 104                    # 开始托管
sleep 1
echo "minute  rss_kb"
echo "0       $(rss_kb "$program")"
for minute in $(seq "$minutes"); do
  sleep 60
  echo "$minute       $(rss_kb "$program")"
done
left=$(login_children)

"$build/bare_window" &
bare=$!
pids+=($bare)
window_of '^bare window$' >/dev/null
sleep 1
bare_kb=$(rss_kb "$bare")
program_kb=$(rss_kb "$program")
echo "bare window rss_kb $bare_kb; program/bare $(awk -v a="$program_kb" -v b="$bare_kb" 'BEGIN { printf "%.2f", a / b }')"
echo "login window processes left: $left"
