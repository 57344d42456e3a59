#!/usr/bin/python3
"""Golden check of the standards' lambda tables against the normal quantile.

Each tabulated lambda for n values is, by construction of the published
tables, close to the standard-normal quantile at 1 - 1/n. A mistyped entry
shows up as a larger deviation.

Usage: lambda_check.py TABLE_DUMP
TABLE_DUMP holds one entry per line: "<table name> <n> <lambda>".
Every entry must lie within 0.015 of scipy.special.ndtri(1 - 1/n); n = 19
is excepted (table B prints 1.64 there, the quantile is 1.62). Prints each
failing entry and exits 1 when there is one, 2 when the dump is unusable.
"""
import sys

import numpy as np
from scipy.special import ndtri

TOLERANCE = 0.015
EXCEPTED_COUNTS = {19}


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    rows = []
    with open(sys.argv[1], encoding="ascii") as dump:
        for line in dump:
            if line.strip():
                name, n, lam = line.split()
                rows.append((name, int(n), float(lam)))
    if not rows:
        print("empty table dump", file=sys.stderr)
        return 2
    counts = np.array([n for _, n, _ in rows], dtype=float)
    lambdas = np.array([lam for _, _, lam in rows])
    quantiles = ndtri(1.0 - 1.0 / counts)
    failures = 0
    for (name, n, lam), q in zip(rows, quantiles):
        if n in EXCEPTED_COUNTS:
            continue
        if abs(lam - q) > TOLERANCE:
            print(f"{name} n={n}: lambda {lam:.4f}, quantile {q:.4f}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
