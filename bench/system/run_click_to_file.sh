#!/usr/bin/env bash
# From a click on the camera button to the complete PNG, beside
# `import -window root`, on a 1920 x 1080 screen showing a desktop picture,
# with openbox and a compositor as on a real desktop (the overlay is then
# drawn over the picture, as a person sees it).
# Usage: bench/system/run_click_to_file.sh path/to/orvanta path/to/click_to_file [clicks] [imports]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:?path to orvanta}")
driver=$(realpath "${2:?path to click_to_file}")
clicks=${3:-10}
imports=${4:-10}
picture=${ORVANTA_BENCH_DESKTOP:-$(dirname "$driver")/desktop.png}
[ -f "$picture" ] || "$here/make_desktop.sh" "$picture"

exec xvfb-run -a -s "-screen 0 1920x1080x24 +extension RANDR -noreset" dbus-run-session -- bash -c '
  set -euo pipefail
  program=$1 driver=$2 picture=$3 clicks=$4 imports=$5
  home=$(mktemp -d)
  pids=()
  cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$home"
  }
  trap cleanup EXIT
  "$driver" paint-root "$picture"
  openbox >/dev/null 2>&1 & pids+=($!)
  xcompmgr >/dev/null 2>&1 & pids+=($!)
  mkdir -p "$home/.config" "$home/Pictures/Screenshots" "$home/tmp"
  echo "XDG_PICTURES_DIR=\"\$HOME/Pictures\"" >"$home/.config/user-dirs.dirs"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache TMPDIR=$home/tmp \
    ORVANTA_API_BASE_URL=http://127.0.0.1:9 LANG=C.UTF-8 NO_AT_BRIDGE=1 GTK_A11Y=none \
    setsid "$program" >"$home/out.log" 2>&1 & pids+=($!)
  for _ in $(seq 300); do
    grep -q "Main page settings" "$home/out.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "Main page settings" "$home/out.log" || { echo "the overlay did not start"; tail -20 "$home/out.log"; exit 1; }
  sleep 2
  "$driver" measure "$home/Pictures/Screenshots" "$clicks" "$imports"
  grep -F "[Orvanta] take_screenshot" "$home/out.log" || true
' bash "$program" "$driver" "$picture" "$clicks" "$imports"
