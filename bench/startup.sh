#!/usr/bin/env bash
# Start-up to the window shown, and resident memory once shown, of Kelsun (on its built-in
# simulated device) beside CuteCom, another Qt serial terminal, in the same run under Xvfb.
#
#   bench/startup.sh [runs, default 5]      (after: cmake --preset release && cmake --build --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
kelsun=build/release/src/app/kelsun
[ -x "$kelsun" ] || { echo "build the release preset first" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
export XDG_RUNTIME_DIR=$(mktemp -d)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# One run: milliseconds until a visible window with the title shows, then its resident KiB.
measure() {
    local title=$1; shift
    local start end pid rss
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --name "$title" >/dev/null
    end=$(date +%s%N)
    sleep 1 # let the first paint settle before reading memory
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$(( (end - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

report() {
    local name=$1 title=$2; shift 2
    local results=()
    for _ in $(seq "$runs"); do results+=("$(measure "$title" "$@")"); done
    local ms kib
    ms=$(printf '%s\n' "${results[@]}" | awk '{print $1}' | median)
    kib=$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)
    printf '%-8s start-up to window %5d ms   resident %6.1f MiB   (median of %d)\n' \
        "$name" "$ms" "$(echo "$kib / 1024" | bc -l)" "$runs"
}

report kelsun "Tarvik" "$kelsun" --demo
report cutecom "CuteCom" cutecom
