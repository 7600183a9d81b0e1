#!/usr/bin/env bash
# Set up and build as run.sh does, then run the benchmark: every figure beside its floor (see bench/README.md).
# Arguments go to the benchmark: --quick for a short run, --format exact|editable for one format.
set -uo pipefail
source "$(dirname "$0")/setup.sh"
qpe_setup || exit 1
wine "$qpe_build/bin/rtfbench.exe" "$@"
status=$?
wineserver -k 2>/dev/null
exit $status
