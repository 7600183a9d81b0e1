#!/usr/bin/env bash
# Fails when a C or C++ source of the project is not formatted by .clang-format.
cd "$(dirname "$0")/.." || exit 1
files=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.c' | grep -v '^build/')
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs clang-format --dry-run -Werror 2>/tmp/qpe-format.$$; then
    echo "these files are not formatted (run: clang-format -i FILE):" >&2
    grep -o '^[^:]*:' /tmp/qpe-format.$$ | sort -u >&2
    rm -f /tmp/qpe-format.$$
    exit 1
fi
rm -f /tmp/qpe-format.$$
