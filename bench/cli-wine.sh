#!/usr/bin/env bash
# `kelsun-cli read` of a KT320 at 115200 baud as a whole command (start, port open,
# identification, read all, file saved) on Linux and, in the same run, kelsun-cli.exe under
# Wine through a COM port mapped to the same kind of simulator (5 ms device latency each).
# Median of the runs; also Wine's start alone (kelsun-cli.exe --help), to tell it from the read.
#
#   bench/cli-wine.sh [runs, default 7]
#   (after: cmake --build build/dev --target kelsun-devsim kelsun-cli, and
#    cmake --build build/windows-cross --target kelsun-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
devsim=build/dev/src/sim/kelsun-devsim
native=build/dev/src/cli/kelsun-cli
windows=$PWD/build/windows-cross/src/cli/kelsun-cli.exe
for program in "$devsim" "$native" "$windows"; do
  [ -x "$program" ] || { echo "cli-wine: build $program first" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# A simulator reached through the link $1; returns once the link is there.
serve() {
  exec {out}< <(exec "$devsim" --model kt320 --latency-ms 5 --link "$1" 2>/dev/null)
  pids+=($!)
  read -r -t 10 -u "$out" _ || { echo "cli-wine: the simulator did not start" >&2; exit 1; }
}

prefix=$(cmake/wine-run --prefix "$windows")
serve "$work/tty"
serve "$prefix/dosdevices/com44"

# Milliseconds of one run of the command.
milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "cli-wine: failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cd "$work"
linux=$(for _ in $(seq "$runs"); do
  milliseconds "$OLDPWD/$native" read --port "$work/tty" --baud 115200 -o linux.ini; done | median)
wine=$(for _ in $(seq "$runs"); do
  KELSUN_WINEPREFIX=$prefix milliseconds "$OLDPWD/cmake/wine-run" "$windows" read --port COM44 \
    --baud 115200 -o wine.ini; done | median)
start=$(for _ in $(seq "$runs"); do
  KELSUN_WINEPREFIX=$prefix milliseconds "$OLDPWD/cmake/wine-run" "$windows" --help; done | median)
cmp -s <(grep -v '^Saved_At=' linux.ini) <(grep -v '^Saved_At=' wine.ini) ||
  echo "cli-wine: note: the two files differ beyond the time they were saved" >&2

awk -v l="$linux" -v w="$wine" -v s="$start" -v n="$runs" 'BEGIN {
  printf "kelsun-cli read, KT320, 115200 baud, median of %d\n", n
  printf "  Linux          %5d ms\n", l
  printf "  Wine           %5d ms  = %.2f x Linux\n", w, w / l
  printf "  Wine start     %5d ms  (kelsun-cli.exe --help)\n", s
  printf "  Wine less start %4d ms  = %.2f x Linux\n", w - s, (w - s) / l
}'
