#!/usr/bin/env bash
# Set up, build and run every test under Wine with a virtual display.
set -uo pipefail
source "$(dirname "$0")/scripts/setup.sh"
qpe_setup || exit 1
# The fault tests also run on the checked build, which traps undefined behaviour; only their targets are built.
qpe_build_checked system_fault_tests system_mutation_tests system_thread_tests system_lifetime_tests \
    system_thread_lifetime_tests || exit 1

status=0
"$qpe_root/scripts/check-format.sh" || status=1

# One Wine server for the whole run, started under the virtual display and ended afterwards.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    wineserver -p
    # Start the prefix'"'"'s services now, so that they do not hold the pipes of a test open.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # What the tests make in the prefix'"'"'s temporary folder they remove again: anything new there afterwards is a fault.
    temp=$(winepath -u "$(wine cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d "\r")")
    before=$(ls -A "$temp" | sort)
    rc=0
    if [ "$2" != "$1" ]; then
        echo "fault tests of the checked build:"
        ctest --test-dir "$2" --output-on-failure -j "$(nproc)" -L faults || rc=1
        echo "all tests of the default build:"
    fi
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)" || rc=1
    wineserver -k
    left=$(comm -13 <(echo "$before") <(ls -A "$temp" | sort))
    if [ -n "$left" ]; then
        echo "the tests left $(echo "$left" | wc -l) new entries in the temporary folder $temp:"
        echo "$left" | head -n 20
        rc=1
    else
        echo "the tests left nothing new in the temporary folder $temp"
    fi
    exit $rc' _ "$qpe_build" "$qpe_checked_build" || status=1
exit $status
