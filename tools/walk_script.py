#!/usr/bin/env python3
"""An --input script that walks the player about for a long run: random holds of the movement keys,
one after another, from a seed (the same seed gives the same walk).

    python3 tools/walk_script.py --seconds 28800 [--seed 1] > walk.input
"""
import argparse
import random

KEYS = ["W", "A", "S", "D"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, required=True, help="game seconds to cover")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--start", type=float, default=1.5, help="first hold, after the splash [s]")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    print(f"# a random walk over {args.seconds:g} game seconds, seed {args.seed} (tools/walk_script.py)")
    t = args.start
    while t < args.seconds:
        length = rng.uniform(0.3, 2.5)
        keys = rng.sample(KEYS, rng.choice([1, 1, 2]))
        if set(keys) in ({"W", "S"}, {"A", "D"}):
            keys = keys[:1]
        for key in keys:
            print(f"hold {key} {t:.3f}-{t + length:.3f}")
        t += length + rng.choice([0, 0, 0.2, 1.0, 3.0])  # now and then it stands still a while


if __name__ == "__main__":
    main()
