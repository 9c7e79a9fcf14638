#!/bin/sh
# Fails (and names the files) when a C++ file of the tree differs from what .clang-format makes of
# it. `tools/check-format.sh --fix` rewrites them instead.
set -e
cd "$(dirname "$0")/.."
files=$(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
        'tools/*.cpp' 'tools/*.h' 2>/dev/null) || files=$(find src tests bench tools -name '*.cpp' -o -name '*.h')
if [ "$1" = "--fix" ]; then
    echo "$files" | xargs clang-format -i
    exit 0
fi
report=$(echo "$files" | xargs clang-format --dry-run 2>&1 | grep ': warning:' | cut -d: -f1 | sort -u)
if [ -n "$report" ]; then
    echo "Not formatted (run tools/check-format.sh --fix):"
    echo "$report" | sed 's/^/  /'
    exit 1
fi
