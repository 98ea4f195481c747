#!/bin/bash
# Plays whole bot runs with two builds of the game and says whether they behaved the same: the report
# (without its wall-clock "timing"), the end dump of every object, the log, the analytics and the save.
# For speed work that must not change what the game does.
#   tools/compare_runs.sh OLD_SCHOOL NEW_SCHOOL [SEED...]     (seeds default to 1 2)
# Prints each run's game seconds per wall second and IDENTICAL, or what differs (runs kept for a look).
set -u
[ $# -ge 2 ] || { echo "usage: $0 OLD_SCHOOL NEW_SCHOOL [SEED...]" >&2; exit 2; }
old=$(readlink -f "$1") new=$(readlink -f "$2")
shift 2
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2)
tmp=$(mktemp -d)
same=1
play() { # binary seed dir
    "$1" --headless --autoplay --seed "$2" --data-dir "$3" --report "$3/report.json" --dump "$3/dump.json" \
        >"$3.out" 2>&1
}
for s in "${seeds[@]}"; do
    play "$old" "$s" "$tmp/old$s" && play "$new" "$s" "$tmp/new$s" || { echo "seed $s: a run failed"; same=0; continue; }
    python3 - "$tmp/old$s/report.json" "$tmp/new$s/report.json" "$s" <<'PY' || same=0
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:3])
ta, tb = a.pop("timing"), b.pop("timing")
for r in (a, b):
    r.pop("real_seconds", None)
print("seed %s: %.0f -> %.0f game s per wall s" % (sys.argv[3], ta["game_seconds_per_wall_second"],
                                                 tb["game_seconds_per_wall_second"]))
if a != b:
    print("seed %s: the reports differ in %s" % (sys.argv[3], [k for k in a if a.get(k) != b.get(k)]))
    sys.exit(1)
PY
    for f in dump.json game.log analytics.jsonl; do
        cmp -s "$tmp/old$s/$f" "$tmp/new$s/$f" || { echo "seed $s: $f differs"; same=0; }
    done
    cmp -s <(sqlite3 "$tmp/old$s/save.sqlite3" .dump) <(sqlite3 "$tmp/new$s/save.sqlite3" .dump) ||
        { echo "seed $s: the saves differ"; same=0; }
done
if [ $same = 1 ]; then
    echo IDENTICAL
    rm -rf "$tmp"
else
    echo "DIFFERENT (runs in $tmp)"
    exit 1
fi
