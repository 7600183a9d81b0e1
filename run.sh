#!/usr/bin/env bash
# Set up and build; without arguments export the sample reports in both formats into out/,
# otherwise run the host with the given arguments.
set -uo pipefail
source "$(dirname "$0")/scripts/setup.sh"
qpe_setup || exit 1
host=$qpe_build/bin/rtfhost.exe
if [ $# -gt 0 ]; then
    exec wine "$host" "$@"
fi
mkdir -p "$qpe_root/out"
status=0
for sample in "$qpe_root"/samples/*/; do
    name=$(basename "$sample")
    for format in exact editable; do
        out=$qpe_root/out/$name-$format.rtf
        if wine "$host" --format "$format" -o "$(winepath -w "$out")" "$(winepath -w "$sample")"; then
            echo "wrote $out"
        else
            status=1
        fi
    done
done
wineserver -k 2>/dev/null
echo "the exported samples are in $qpe_root/out/"
exit $status
