#!/usr/bin/env bash
# The long run of the seeded mutations: INPUTS inputs split over PROCESSES programs side by side, each with its own
# range of seeds. FILTER picks the tests (each test's family takes INPUTS): MutationTest.* for the seeded mutations
# of options, record sizes and pictures, EdgeMutationTest.NAME for one family of inputs at the ends of their ranges.
# Usage: tests/system/long-mutation-run.sh [BUILD_DIR] [INPUTS] [PROCESSES] [FILTER]
# The Wine prefix is the one set-up made (WINEPREFIX, else BUILD_DIR's parent build folder's wine/).
set -uo pipefail
build=${1:-build/checked}
inputs=${2:-1000000}
processes=${3:-$(nproc)}
filter=${4:-MutationTest.*}
export WINEPREFIX=${WINEPREFIX:-$(cd "$build/.." && pwd)/wine} WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
logs=$(mktemp -d)
share=$(( (inputs + processes - 1) / processes ))
start=$(date +%s)
for ((p = 0; p < processes; ++p)); do
    QPE_MUTATION_SEED=$(( 1 + p * share )) QPE_MUTATION_INPUTS=$share \
        wine "$build/bin/system_mutation_tests.exe" --gtest_brief=1 --gtest_filter="$filter" >"$logs/$p.log" 2>&1 &
done
failed=0
for ((p = 0; p < processes; ++p)); do
    wait -n || failed=$((failed + 1))
done
for ((p = 0; p < processes; ++p)); do
    grep -q 'PASSED' "$logs/$p.log" || { echo "seeds from $(( 1 + p * share )):"; grep -v PNGConverter "$logs/$p.log" | tail -20; }
done
echo "$filter: $(( share * processes )) inputs in $processes programs, $(( $(date +%s) - start )) s: $failed programs failed"
rm -rf "$logs"
[ "$failed" -eq 0 ]
