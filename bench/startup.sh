#!/usr/bin/env bash
# Start-up time of the program: from starting the process to the end of its start-up (the main
# window's startUpFinished), offscreen, the median of RUNS runs after one warm-up run.
#
#   bench/startup.sh PROGRAM-FOLDER [RUNS] [EXECUTABLE...]
#
# PROGRAM-FOLDER is the runnable folder the build makes (build/Lumora4); EXECUTABLE defaults to the
# lumora in it. Give two builds' executables to compare them on the same files: their runs take
# turns, so a busy machine slows both alike, and the difference of the medians is printed.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 PROGRAM-FOLDER [RUNS] [EXECUTABLE]" >&2
  exit 2
fi
FOLDER=$(realpath "$1")
RUNS="${2:-10}"
shift $(($# < 2 ? $# : 2))
EXES=()
for e in "${@:-$FOLDER/lumora}"; do EXES+=("$(realpath "$e")"); done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-startup-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/program" "$WORK/runtime" "$WORK/home"
chmod 700 "$WORK/runtime"
# The program's own files, without the executables, so every build reads the same ones.
cp -r "$FOLDER"/. "$WORK/program/"
rm -f "$WORK/program/lumora" "$WORK/program/lumora-img"

python3 - "$RUNS" "$WORK" "${EXES[@]}" <<'PY'
import os, resource, statistics, subprocess, sys, time
runs, work, exes = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LUMORA_STARTUP_STAMP="1",
           LUMORA_PROGRAM_FOLDER=work + "/program", XDG_RUNTIME_DIR=work + "/runtime",
           HOME=work + "/home", XDG_CONFIG_HOME=work + "/home/.config",
           XDG_CACHE_HOME=work + "/home/.cache", XDG_DATA_HOME=work + "/home/.local/share")
times = {exe: [] for exe in exes}
cpu = {exe: [] for exe in exes}
def used():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime
for run in range(runs + 1):
    for exe in exes:
        before = used()
        start = time.time_ns() // 1000
        done = subprocess.run([exe], env=env, capture_output=True, text=True, timeout=120)
        stamps = done.stdout.split()
        if not stamps:
            sys.exit(f"{exe} printed no start-up time:\n" + done.stderr[-2000:])
        if run:  # the first run fills the caches
            times[exe].append((int(stamps[-1]) - start) / 1000.0)
            cpu[exe].append((used() - before) * 1000.0)  # the whole run, closing included
medians = []
for exe in exes:
    t = times[exe]
    medians.append((statistics.median(t), statistics.median(cpu[exe])))
    print(f"{exe}: median {medians[-1][0]:.1f} ms over {runs} runs (min {min(t):.1f}, max {max(t):.1f}); "
          f"processor time of a run {medians[-1][1]:.1f} ms")
if len(exes) == 2:
    print(f"second minus first: {medians[1][0] - medians[0][0]:+.1f} ms start-up, "
          f"{medians[1][1] - medians[0][1]:+.1f} ms processor time")
PY
