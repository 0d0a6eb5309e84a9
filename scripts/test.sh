#!/usr/bin/env bash
# Installs what is missing, checks the layers in the includes, builds, and
# runs every test label; then a build
# with AddressSanitizer + UndefinedBehaviorSanitizer runs the unit, sim,
# display and end-to-end tests, a ThreadSanitizer build runs the tests labelled tsan, and a
# clang build runs each fuzz target briefly. Each of these builds compiles
# only the targets it runs. A stage that runs no test fails, and so does a
# missing clang. At the end it prints each stage's wall and CPU time,
# and for the test stages the cases that ran, that skipped and that were
# switched off.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export FONTCONFIG_FILE=$root/tests/support/fonts.conf
jobs=$(nproc)
failed=0
timings=()
stage_note=  # what a stage adds to its line of the table

# CPU time (user + system, in clock ticks) of this shell's finished children.
children_cpu() {
  local -a stat
  read -r -a stat < /proc/$$/stat
  cpu_ticks=$((stat[15] + stat[16]))
}

# stage <name> <command...>: runs one timed stage and returns its status.
stage() {
  local name=$1; shift
  local wall0=${EPOCHREALTIME//[.,]/} cpu0 status
  children_cpu; cpu0=$cpu_ticks
  echo "=== $name"
  "$@"; status=$?
  children_cpu
  local wall=$(( (${EPOCHREALTIME//[.,]/} - wall0) / 1000000 ))
  local cpu=$(( (cpu_ticks - cpu0) / $(getconf CLK_TCK) ))
  timings+=("$(printf '%-22s %4d:%02d %6d:%02d%s%s' "$name" $((wall / 60)) $((wall % 60)) \
                $((cpu / 60)) $((cpu % 60)) "$stage_note" "$( ((status)) && echo '  FAILED')")")
  stage_note=
  return $status
}

print_timings() {
  children_cpu
  local wall=$(( (${EPOCHREALTIME//[.,]/} - run_start) / 1000000 ))
  local cpu=$(( (cpu_ticks - run_cpu0) / $(getconf CLK_TCK) ))
  printf '\n%-22s %7s %9s\n' "stage (min:s)" "wall" "CPU"
  printf '%s\n' "${timings[@]}"
  printf '%-22s %4d:%02d %6d:%02d\n' total $((wall / 60)) $((wall % 60)) $((cpu / 60)) $((cpu % 60))
}

# A renamed label or a build that compiled no test program selects no
# entry, which ctest would call a pass.
ctest_in() {  # build-dir, lanes, more ctest arguments
  ctest --test-dir "$root/$1" --output-on-failure --no-tests=error -j"$2" "${@:3}"
}

cases_in() {  # reports folder, result: how many cases the reports give that result
  grep -rho "result=\"$2\"" "$1" 2>/dev/null | wc -l
}

# Every test stage runs with ESCTOOL_NO_SKIPS: setup.sh has installed every
# package and generated the locales, and each window test has an X server of
# its own, so a case that would skip for want of one of them fails instead.
# The stage counts the cases the programs report (each CTest entry leaves its
# GoogleTest report in the build's test-reports folder): a stage in which no
# case ran fails, and a skipped one fails it too, also one that skips some
# other way, and so does a case switched off (a DISABLED_ name, which the
# report calls suppressed). GoogleTest writes the report after the last case,
# so an entry whose program ended before it, even with status 0, leaves none
# and fails the stage; the _unnamed entries only list cases and leave none.
# The window tests (display and e2e) run in parallel lanes. They mostly wait
# on the protocol's pauses and the X server, not on the CPU, so they take
# twice as many lanes as there are cores, in the sanitizer build too.
tests_in() {  # build-dir, lanes, more ctest arguments
  local reports=$root/$1/test-reports status ran skipped off entry
  rm -rf "$reports"
  ESCTOOL_NO_SKIPS=1 ctest_in "$@"
  status=$?
  for entry in $(ctest --test-dir "$root/$1" -N "${@:3}" | sed -n 's/^ *Test *#[0-9]*: //p'); do
    [[ $entry == *_unnamed ]] && continue
    if ! grep -qs 'result="completed"' "$reports/$entry.xml"; then
      echo "test.sh: $entry left no report of a case it ran to the end" >&2
      status=1
    fi
  done
  ran=$(cases_in "$reports" completed)
  skipped=$(cases_in "$reports" skipped)
  off=$(cases_in "$reports" suppressed)
  stage_note="  $ran cases ran, $skipped skipped, $off switched off"
  ((status == 0 && ran > 0 && skipped == 0 && off == 0))
}

stage_or_stop() {  # name, command...: a stage whose failure ends the run
  stage "$@" && return
  print_timings
  exit 1
}

# setup.sh installs clang; without it the fuzz stages cannot run, and the
# run fails rather than leave them out.
fuzz_build() {
  if ! command -v clang++ >/dev/null; then
    echo "test.sh: clang++ not found: the fuzz build needs it" >&2
    return 1
  fi
  "$root/scripts/build.sh" fuzz fuzz_targets
}

build_or_stop() {  # stage name, build.sh arguments...
  local name=$1; shift
  stage_or_stop "$name" "$root/scripts/build.sh" "$@"
}

run_start=${EPOCHREALTIME//[.,]/}
children_cpu; run_cpu0=$cpu_ticks
stage_or_stop setup "$root/scripts/setup.sh"
stage_or_stop "check layers" "$root/scripts/check_layers.sh"

build_or_stop "build release" release
stage "test release" tests_in build "$jobs" -L '^(unit|sim|readers)$' || failed=1
stage "test release windows" tests_in build $((2 * jobs)) -L '^(display|e2e)$' || failed=1

build_or_stop "build tsan" tsan tsan_tests
TSAN_OPTIONS=halt_on_error=1 stage "test tsan" tests_in build-tsan "$jobs" -L '^tsan$' || failed=1

stage_or_stop "build fuzz" fuzz_build
stage "run fuzz" ctest_in build-fuzz "$jobs" -L '^fuzz$' || failed=1

build_or_stop "build asan" asan unit_tests sim_tests display_tests e2e_tests
# The unit tests that draw text meet fontconfig's caches too, so every stage
# takes the suppressions of the desktop libraries' own caches.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp
stage "test asan" tests_in build-asan "$jobs" -L '^(unit|sim)$' || failed=1
# The desktop libraries keep no frame pointers, so the allocations they make
# are traced by the slow unwinder, or the suppressions, which name those
# libraries, would not see their frames. Ten frames reach them in the
# allocations the windows' tests leave, at less than half the time of the
# unwinder's thirty. The web engine stays out, and with it the
# two programs that test the web view: the leak checker crashes scanning its
# modules' thread-local storage.
ESCTOOL_NO_WEB_ENGINE=1 NO_AT_BRIDGE=1 ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0:malloc_context_size=10 \
  stage "test asan windows" tests_in build-asan $((2 * jobs)) -L '^(display|e2e)$' \
  -E '^(gui_web_display_tests|app_program_help_display_tests(_[0-9]+|_unnamed)?)$' || failed=1

print_timings
exit $failed
