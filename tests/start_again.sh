#!/bin/sh
# Runs a test program under Wine: "$@" is the emulator's command, then the
# program and its arguments. Now and then, under load, Wine fails to start
# a program at all: it ends at once, having written nothing. A test program
# always writes before it can fail ("Running main() ..."), so a run that
# failed and wrote nothing, and only such a run, is started again, twice at
# most. What the run wrote goes on as it was, each stream to its own.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
    "$@" > "$out" 2> "$err"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
        break
    fi
    echo "start_again.sh: the emulator started nothing (status $status, attempt $attempt)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
