#!/usr/bin/env bash
# Start-up to the window mapped, and resident memory once shown, of Kelsun (on its built-in
# simulated device) beside CuteCom, another Qt serial terminal, in the same run under Xvfb.
#
#   bench/startup.sh [runs, default 5]      (after: cmake --preset release && cmake --build --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
kelsun=${KELSUN:-build/release/src/app/kelsun} # KELSUN=build/dev/src/app/kelsun for another build
[ -x "$kelsun" ] || { echo "build the release preset first" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
export XDG_RUNTIME_DIR=$(mktemp -d)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# One run: milliseconds from the start of the program until X maps its window (MapNotify on the
# root window: with no window manager a top-level window is a child of the root), then its
# resident KiB. The map is stamped by a reader of xev's events as it comes, so the figure is the
# program's and not that of a tool polling for the window.
measure() {
    local title=$1; shift
    local events stamp start mapped pid rss xev reader
    events=$(mktemp -u)
    stamp=$(mktemp)
    mkfifo "$events"
    stdbuf -oL xev -root -event substructure >"$events" &
    xev=$!
    while read -r line; do
        case $line in MapNotify*) date +%s%N >"$stamp"; break ;; esac
    done <"$events" &
    reader=$!
    sleep 0.5 # xev has selected the root's events before the program starts
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    pid=$!
    wait "$reader"
    mapped=$(cat "$stamp")
    # The window mapped is the program's own.
    xdotool search --sync --onlyvisible --name "$title" >/dev/null
    sleep 1 # let the first paint settle before reading memory
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid" "$xev" 2>/dev/null || true
    wait "$pid" "$xev" 2>/dev/null || true
    rm -f "$events" "$stamp"
    echo "$(( (mapped - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

report() {
    local name=$1 title=$2; shift 2
    local results=()
    for _ in $(seq "$runs"); do results+=("$(measure "$title" "$@")"); done
    local ms kib
    ms=$(printf '%s\n' "${results[@]}" | awk '{print $1}' | median)
    kib=$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)
    printf '%-8s start-up to window mapped %5d ms   resident %6.1f MiB   (median of %d)\n' \
        "$name" "$ms" "$(echo "$kib / 1024" | bc -l)" "$runs"
}

report kelsun "Tarvik" "$kelsun" --demo
report cutecom "CuteCom" cutecom
