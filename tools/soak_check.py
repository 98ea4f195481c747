#!/usr/bin/env python3
"""Checks a long run's data dir after the fact: the report's money adds up and matches the save, the
save file is intact, and (unless --no-memory) resident memory at the end is within a few percent of
the first game hour's. Prints the figures; exits 1 on a fault.

    python3 tools/soak_check.py DATA_DIR [--report FILE] [--no-memory] [--memory-tolerance 0.05]
"""
import argparse
import json
import os
import sqlite3
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data_dir")
    parser.add_argument("--report", help="the run's --report file (default DATA_DIR/report.json)")
    parser.add_argument("--no-memory", action="store_true", help="skip the memory check (sanitizer builds)")
    parser.add_argument("--memory-tolerance", type=float, default=0.05, help="allowed growth after hour 1")
    args = parser.parse_args()
    report_path = args.report or os.path.join(args.data_dir, "report.json")
    with open(report_path, encoding="utf-8") as f:
        report = json.load(f)
    faults = []

    money, timing, students = report["money"], report["timing"], report["students"]
    print(f"game time {report['game_seconds']:.0f} s in {timing['wall_seconds']:.1f} s wall "
          f"({timing['game_seconds_per_wall_second']:.0f} game s per wall s, {report['frames']} frames)")
    print(f"money start {money['start']} + earned {money['earned']} - spent {money['spent']} = end {money['end']}; "
          f"students admitted {students['admitted']}, served {students['served']}; "
          f"rooms opened {len(report['rooms_opened'])}, tutorial steps {len(report['tutorial_steps'])}")
    if money["start"] + money["earned"] - money["spent"] != money["end"]:
        faults.append("money does not add up: start + earned - spent != end")

    db = sqlite3.connect(os.path.join(args.data_dir, "save.sqlite3"))
    integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
    row = db.execute("SELECT value FROM prefs WHERE key = 'moneyCount'").fetchone()
    saved = row[0] if row else money["start"]
    db.close()
    print(f"save integrity_check: {integrity}; saved moneyCount {saved}")
    if integrity != "ok":
        faults.append(f"save file damaged: {integrity}")
    if saved != money["end"]:
        faults.append(f"saved money {saved} differs from the game's {money['end']}")

    hours = timing.get("resident_mib_by_game_hour", [])
    end = timing.get("resident_mib_at_end", 0)
    if hours:
        growth = end / hours[0] - 1 if hours[0] else 0
        print(f"resident memory: hour 1 {hours[0]:.1f} MiB, end {end:.1f} MiB ({growth:+.1%}); by hour "
              + " ".join(f"{h:.1f}" for h in hours))
        if not args.no_memory and growth > args.memory_tolerance:
            faults.append(f"resident memory grew {growth:.1%} after the first hour (allowed {args.memory_tolerance:.0%})")
    elif not args.no_memory:
        print(f"resident memory at end {end:.1f} MiB (run shorter than an hour: nothing to compare)")

    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
