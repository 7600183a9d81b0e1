#!/usr/bin/env bash
# Fails when a C or C++ source of the project is not formatted by .clang-format.
cd "$(dirname "$0")/.." || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.c' | grep -v '^build/')
else
    files=$(find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print)
fi
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs clang-format --dry-run -Werror 2>/tmp/qpe-format.$$; then
    echo "these files are not formatted (run: clang-format -i FILE):" >&2
    grep -o '^[^:]*:' /tmp/qpe-format.$$ | sort -u >&2
    rm -f /tmp/qpe-format.$$
    exit 1
fi
rm -f /tmp/qpe-format.$$
