#!/usr/bin/env bash
# Times our capture and PNG encoding of a 1920 x 1080 screen showing a
# desktop picture against `import -window root` on the same Xvfb screen, in
# one run. Usage: bench/system/run_bench_capture.sh path/to/bench_capture [runs of import]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(realpath "${1:?path to bench_capture}")
runs=${2:-10}
picture=${ORVANTA_BENCH_DESKTOP:-$(dirname "$bench")/desktop.png}
[ -f "$picture" ] || "$here/make_desktop.sh" "$picture"
export ORVANTA_BENCH_DESKTOP=$picture
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c '
  set -euo pipefail
  "$1" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  out=$(mktemp --suffix=.png)
  start=$(date +%s.%N)
  for _ in $(seq "$2"); do import -window root "$out"; done
  end=$(date +%s.%N)
  echo "import -window root: $(awk -v s="$start" -v e="$end" -v n="$2" '"'"'BEGIN { printf "%.1f", (e - s) * 1000 / n }'"'"') ms a run over $2 runs ($(stat -c %s "$out") bytes)"
  rm -f "$out"
' bash "$bench" "$runs"
