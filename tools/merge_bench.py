#!/usr/bin/env python3
"""Merges several Google Benchmark JSON files into one: merge_bench.py OUT IN..."""
import json
import sys


def main() -> int:
    out, inputs = sys.argv[1], sys.argv[2:]
    merged = None
    for path in inputs:
        with open(path) as f:
            data = json.load(f)
        if merged is None:
            merged = {"context": data.get("context", {}), "benchmarks": []}
        merged["benchmarks"].extend(data.get("benchmarks", []))
    with open(out, "w") as f:
        json.dump(merged or {"benchmarks": []}, f, indent=2)
    print(f"wrote {out} ({len((merged or {}).get('benchmarks', []))} results)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
