#!/usr/bin/env bash
# Runs a fuzz target: fuzz_ran_inputs.sh <target> [arguments...]. It fails as
# the target does, and also when the target ends well without having run its
# inputs, as when its initialisation ends the program: libFuzzer ends a run it
# finished with "Done <n> runs".
"$@" 2>&1 | awk '{ print; fflush() } /^Done [1-9][0-9]* runs/ { ran = 1 } END { exit !ran }'
status=("${PIPESTATUS[@]}")
if ((status[0] == 0 && status[1] != 0)); then
  echo "fuzz_ran_inputs.sh: ${1##*/} ended without running its inputs" >&2
  exit 1
fi
exit "${status[0]}"
