#!/usr/bin/env bash
# Records tests/e2e/sessions/window_walk.input: a short session played in a real SDL window (under Xvfb
# when there is no display), driven by X key and mouse events from xdotool, so the recorder sees device
# input and a window's uneven frames. Beside it goes window_walk.expected.json: the window run's report
# without "timing" and its save rows, which the replay test checks against (it cannot open a window).
# Needs: xvfb xauth xdotool (apt-get install -y xvfb xauth xdotool) and a built build/dev/app/school.
# Usage: tools/record_window_session.sh [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
SEED=${1:-11}
REPO=$PWD
SESSIONS=$REPO/tests/e2e/sessions

play() { # runs inside the X server: starts the game, then plays the walk with X events
    local data=$WORK/data
    mkdir -p "$data"
    "$REPO/build/dev/app/school" --data-dir "$data" --seed "$SEED" --seconds 40 \
        --record "$SESSIONS/window_walk.input" --report "$data/report.json" >"$WORK/game.out" 2>&1 &
    local game=$!
    local win
    win=$(xdotool search --sync --onlyvisible --pid "$game" | head -1)
    xdotool windowfocus --sync "$win"
    sleep 2
    # to the tutorial pile, up and right; it is collected while standing on it
    xdotool keydown w keydown d; sleep 0.5; xdotool keyup w keyup d
    sleep 3.5
    # to Classroom 1's site, up and left; stand on it until it is paid
    xdotool keydown a keydown w; sleep 3; xdotool keyup w; sleep 0.8; xdotool keyup a
    sleep 8
    # a drag on the screen (the joystick), then clicks on the Sound and Vibration buttons: both go off
    xdotool mousemove --window "$win" 640 500 mousedown 1; sleep 0.1
    for x in 660 680 700 720; do xdotool mousemove --window "$win" "$x" 500; sleep 0.1; done
    sleep 0.5; xdotool mouseup 1
    sleep 1
    xdotool mousemove --window "$win" 1180 110 click 1; sleep 1.5
    xdotool mousemove --window "$win" 1180 262 click 1
    wait "$game" || { cat "$WORK/game.out"; exit 1; }
}

# The script runs itself again inside the X server to play; WORK comes from the outer run.
if [ -n "${RECORD_WINDOW_SESSION_PLAY:-}" ]; then
    play
    exit 0
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if [ -n "${DISPLAY:-}" ]; then
    RECORD_WINDOW_SESSION_PLAY=1 WORK=$WORK "$0" "$SEED"
else
    RECORD_WINDOW_SESSION_PLAY=1 WORK=$WORK xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$SEED"
fi

python3 - "$WORK/data" "$SESSIONS/window_walk.expected.json" "$SEED" <<'EOF'
import json, sqlite3, sys
data, out, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
report = json.load(open(data + "/report.json"))
report.pop("timing")
db = sqlite3.connect(data + "/save.sqlite3")
save = [{"key": k, "kind": t, "value": v}
        for k, t, v in db.execute("SELECT key, typeof(value), value FROM prefs ORDER BY key")]
with open(out, "w") as f:
    json.dump({"seed": seed, "report": report, "save": save}, f, indent=1, sort_keys=True)
    f.write("\n")
EOF
echo "wrote $SESSIONS/window_walk.input and window_walk.expected.json (seed $SEED)"
