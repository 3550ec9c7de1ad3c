#!/usr/bin/env bash
# Start-up of build/qitongfang beside a bare Qt Widgets window of the same size: time from
# launch to the window mapped, and resident memory one second later (no login window: the
# browser engine lives in qitongfang-login, which the program does not load). The bare
# window runs twice: empty, and with one line of Chinese text (the same fonts to load).
# Median of ROUNDS runs each, in turns, under xvfb-run.
#
#   bench/app/startup.sh [BUILD_DIR] [ROUNDS]      # defaults: build 7
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
rounds=${2:-7}
source scripts/env.sh

if [ -z "${QTF_STARTUP_UNDER_X:-}" ]; then
  cmake --build "$build" --target qitongfang bare_window launch_probe >/dev/null
  QTF_STARTUP_UNDER_X=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$rounds"
fi

settings_dir=$(mktemp -d)
trap 'rm -rf "$settings_dir"' EXIT
qtf_own_user "$settings_dir"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
probe() {  # title command -> "ms kb"
  "$build/launch_probe" "$1" 1000 "${@:2}" | sed -E 's/startup_ms=([0-9]+) rss_kb=([0-9]+)/\1 \2/'
}

: >"$settings_dir/program" && : >"$settings_dir/bare" && : >"$settings_dir/bare_text"
for _ in $(seq "$rounds"); do
  probe "栖桐坊抢单程序" "$build/qitongfang" >>"$settings_dir/program"
  probe "bare window" "$build/bare_window" >>"$settings_dir/bare"
  probe "bare window" "$build/bare_window" --with-text >>"$settings_dir/bare_text"
done

column_median() { cut -d' ' -f"$1" "$settings_dir/$2" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # label field
  local p b t
  p=$(column_median "$2" program) b=$(column_median "$2" bare) t=$(column_median "$2" bare_text)
  printf '%-22s %11s %11s %6s %16s %6s\n' "$1" "$p" "$b" "$(ratio "$p" "$b")" "$t" "$(ratio "$p" "$t")"
}
printf '%-22s %11s %11s %6s %16s %6s\n' "" "qitongfang" "bare" "ratio" "bare with text" "ratio"
row "launch to shown (ms)" 1
row "resident memory (KiB)" 2
