#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what the project's .clang-format makes of it.
set -u
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
# One clang-format per batch of files, the batches side by side; a file that differs is reported
# once, by name, and any other failure of clang-format fails the check with its own words.
out=$(for f in $files; do [ -f "$f" ] && echo "$f"; done |
    xargs -r -P "$(nproc)" -n 32 clang-format --style=file --dry-run -Werror 2>&1)
failed=$?
bad=$(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$out" | sort -u)
if [ -n "$bad" ]; then
    echo "Not formatted with the project's .clang-format (run: clang-format -i <file>):"
    echo "$bad"
    exit 1
fi
if [ $failed != 0 ]; then
    echo "$out"
    echo "clang-format failed."
    exit 1
fi
echo "Format: every source follows .clang-format."
