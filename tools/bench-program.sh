#!/usr/bin/env bash
# The real program's figures for tools/bench.sh: its idle CPU over IDLE_SECONDS (60), left alone on
# the offscreen platform with no instrument and connected to the simulator under a display (both
# at once, each read from /proc around the stretch), and the CPU of the settings download that the
# program measures around its own Controller download under a display, over both links.
# Argument: the build folder holding bin/tracemonde and bin/tracemonde-sim. Runs under a display
# (tools/bench.sh starts it with xvfb-run).
set -uo pipefail
bin=$1/bin
idle=${IDLE_SECONDS:-60}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config TRACEMONDE_VISA_CONF=$work/visa.conf
mkdir -p "$XDG_CONFIG_HOME"

# CPU time of a process in microseconds: the run time of its threads (ns), else utime + stime.
cpu_us() {
  local sum=0 ns
  for f in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$f" 2>/dev/null || return 1
    sum=$((sum + ns))
  done
  echo $((sum / 1000))
}

# Waits up to 60 s for a line starting with $2 in file $1.
wait_line() {
  for _ in $(seq 600); do
    grep -q "^$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Starts the simulator ($1: extra option); sets sim_link to what the program's link is.
start_sim() {
  local out=$work/sim$$.$RANDOM
  "$bin/tracemonde-sim" --config "$TRACEMONDE_VISA_CONF" $1 >"$out" 2>&1 &
  sim_pid=$!
  pids+=($sim_pid)
  wait_line "$out" "Stop with" || return 1
  local pty port
  pty=$(sed -n 's/^Simulated QM7200D on \([^ ]*\) .*/\1/p' "$out")
  if [ "$1" = --serial ]; then
    port=$(sed -n 's/.*port \([0-9]*\) (any baud rate).*/\1/p' "$out")
    [ -n "$port" ] || return 1
    sim_link=serial:$port:115200
  else
    sim_link=visa:ASRL$pty::INSTR
  fi
}

# Starts the program ($1: platform, $2: TRACEMONDE_BENCH, $3: link) with its output in $4, and sets
# prog to its process id.
start_program() {
  QT_QPA_PLATFORM=$1 TRACEMONDE_BENCH=$2 TRACEMONDE_BENCH_LINK=$3 "$bin/tracemonde" >"$4" 2>&1 &
  prog=$!
  pids+=($prog)
}

result_idle() {
  local name=$1 us=$2
  awk -v n="$name" -v us="$us" -v s="$idle" 'BEGIN {
    pct = us / (s * 1e6) * 100
    printf "RESULT %s: %.3f %% of a core; reference 0.1 %% of a core (the limit); ratio %.3g; goal < 1; %s\n",
      n, pct, pct / 0.1, pct < 0.1 ? "met" : sprintf("missed by %.0f%%", (pct / 0.1 - 1) * 100) }'
}

on_display() {
  # Idle: offscreen with no instrument, and connected under this display, measured side by side.
  start_program offscreen ready "" "$work/alone.out"
  local alone=$prog
  start_sim "" || { echo "RESULT the real program: failed (the simulator did not start)"; return 1; }
  start_program xcb connect "$sim_link" "$work/connected.out"
  local connected=$prog
  wait_line "$work/alone.out" "BENCH ready" && wait_line "$work/connected.out" "BENCH ready" ||
    { echo "RESULT idle: failed"; cat "$work/alone.out" "$work/connected.out"; return 1; }
  sleep 5
  local a0 c0 a1 c1
  a0=$(cpu_us $alone) c0=$(cpu_us $connected)
  sleep "$idle"
  a1=$(cpu_us $alone) c1=$(cpu_us $connected)
  result_idle "the program left alone, offscreen, no instrument (CPU over ${idle} s)" $((a1 - a0))
  result_idle "the program left alone, on X (xcb), connected to the simulator (CPU over ${idle} s)" $((c1 - c0))
  kill $alone $connected $sim_pid
  wait $alone $connected $sim_pid 2>/dev/null
  # The settings download from the Controller of the program on X, over both links.
  for link in visa serial; do
    start_sim "$([ $link = serial ] && echo --serial)" ||
      { echo "RESULT settings download, $link: failed (the simulator did not start)"; continue; }
    start_program xcb download:${DOWNLOADS:-3} "$sim_link" "$work/download.out"
    wait $prog
    local runs
    runs=$(sed -n 's/^BENCH download //p' "$work/download.out" | sort -g | tr '\n' ' ')
    [ -n "$runs" ] || { echo "RESULT settings download, $link: failed"; cat "$work/download.out"; continue; }
    echo "$runs" | awk -v l="$link" '{
      n = split($0, v, " "); m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "RESULT transfer settings download, %s, own CPU per job in the real program on X (xcb, main window, real pauses; median of %d): %.4g ms; reference 80 ms (the limit); ratio %.3g; goal < 1; %s\n",
        l == "visa" ? "VISA" : "serial", n, m, m / 80, m < 80 ? "met" : sprintf("missed by %.0f%%", (m / 80 - 1) * 100)
      printf "NOTE settings download, %s: every job %s ms\n", l == "visa" ? "VISA" : "serial", $0 }'
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
  done
}

echo "-- the real program"
on_display
