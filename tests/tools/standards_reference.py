#!/usr/bin/python3
"""Second, independent implementation of the velocity and amplitude critical
values of the ten judgement standards, for cross-checking the program.

    /usr/bin/python3 standards_reference.py < input.json > output.json
    /usr/bin/python3 standards_reference.py --selftest

Input:
  {"standard": 1..10, "step": 0,
   "useSpeedLower": bool, "speedLower": float,
   "useSpeedUpper": bool, "speedUpper": float,
   "sections": [{"index": 0..17, "first": int, "last": int,
                 "hasWave": [bool per point of the section],
                 "velocities": [float per point of the analysed range],
                 "amplitudes": [float per point of the analysed range]}, ...]}
The sections listed are the sections in use (shown); the others are absent.

Output:
  {"sections": [{"index": i, "vc": float, "ac": float}, ...]}
in input order: for each section, vc is the velocity critical value with that
section as the current one, then ac the amplitude critical value, which uses
the kept flags of that velocity evaluation (for the whole-pile standards, the
flags the whole-pile evaluation recorded for that section). -998 means no
data, -999 no convergence.

Precision: values, tables, sums and results are single precision (numpy
float32). An expression is evaluated in double precision from its float
operands and rounded to float when it is stored (mean, deviation, critical
value); sums are accumulated in a float. The result of a whole-pile standard
is the float mean of the sections' values.
"""
import json
import math
import sys

import numpy as np

f32 = np.float32
NO_DATA = f32(-998.0)
NO_CONVERGENCE = f32(-999.0)
INVALID_MARK = -9.99e20  # trailing values below it are ignored

# --- λ tables ---------------------------------------------------------------

TABLE_A = [
    (20, 1.65), (22, 1.69), (24, 1.73), (26, 1.77), (28, 1.80), (30, 1.83), (32, 1.86),
    (34, 1.89), (36, 1.92), (38, 1.94), (40, 1.96), (42, 1.98), (44, 2.00), (46, 2.02),
    (48, 2.04), (50, 2.05), (52, 2.07), (54, 2.09), (56, 2.10), (58, 2.12), (60, 2.13),
    (62, 2.14), (64, 2.15), (66, 2.17), (68, 2.18), (70, 2.19), (72, 2.20), (74, 2.21),
    (76, 2.22), (78, 2.23), (80, 2.24), (82, 2.25), (84, 2.26), (86, 2.27), (88, 2.28),
    (90, 2.29), (92, 2.30), (94, 2.30), (96, 2.31), (98, 2.31), (100, 2.32), (105, 2.35),
    (110, 2.36), (115, 2.38), (120, 2.40), (125, 2.41), (130, 2.43), (140, 2.45),
    (150, 2.48), (160, 2.50),
]

TABLE_B = [
    (10, 1.28), (11, 1.33), (12, 1.38), (13, 1.43), (14, 1.47), (15, 1.50), (16, 1.53),
    (17, 1.56), (18, 1.59), (19, 1.64), (20, 1.64), (22, 1.69), (24, 1.73), (26, 1.77),
    (28, 1.80), (30, 1.83), (32, 1.86), (34, 1.89), (36, 1.91), (38, 1.94), (40, 1.96),
    (42, 1.98), (44, 2.00), (46, 2.02), (48, 2.04), (50, 2.05), (52, 2.07), (54, 2.09),
    (56, 2.10), (58, 2.11), (60, 2.13), (62, 2.14), (64, 2.15), (66, 2.17), (68, 2.18),
    (70, 2.19), (72, 2.20), (74, 2.21), (76, 2.22), (78, 2.23), (80, 2.24), (82, 2.25),
    (84, 2.26), (86, 2.27), (88, 2.28), (90, 2.29), (92, 2.29), (94, 2.30), (96, 2.31),
    (98, 2.32), (100, 2.33), (105, 2.34), (110, 2.36), (115, 2.38), (120, 2.39),
    (125, 2.41), (130, 2.42), (135, 2.43), (140, 2.45), (145, 2.46), (150, 2.47),
    (160, 2.50), (170, 2.52), (180, 2.54), (190, 2.56), (200, 2.58), (220, 2.61),
    (240, 2.64), (260, 2.67), (280, 2.69), (300, 2.72), (320, 2.74), (340, 2.76),
    (360, 2.77), (380, 2.79), (400, 2.81), (420, 2.82), (440, 2.84), (470, 2.86),
    (500, 2.88), (550, 2.91), (600, 2.94), (650, 2.96), (700, 2.98), (750, 3.00),
    (800, 3.02), (850, 3.04), (900, 3.06), (950, 3.08), (1000, 3.09), (1100, 3.12),
    (1200, 3.14), (1300, 3.17), (1400, 3.19), (1500, 3.21), (1600, 3.23), (1700, 3.24),
    (1800, 3.26), (1900, 3.28), (2000, 3.29),
]


class LambdaTable:
    """Tabulated counts with their λ, the value at or below the first
    threshold and the value above the last count."""

    def __init__(self, entries, below, above):
        self.counts = [n for n, _ in entries]
        self.lambdas = [f32(v) for _, v in entries]
        self.threshold = self.counts[0]
        self.below = f32(below)
        self.above = f32(above)

    def lookup(self, n):
        if n > self.counts[-1]:
            return self.above
        if n <= self.threshold:
            return self.below
        for count, lam in zip(self.counts, self.lambdas):
            if count >= n:
                return lam
        raise AssertionError('unreachable')


def table_b_range(low, high):
    return [(n, v) for n, v in TABLE_B if low <= n <= high]


def lambda_table(standard):
    if standard in (1, 6):
        return LambdaTable(TABLE_A, 1.65, 2.50)
    if standard in (4, 9, 10):
        return LambdaTable(table_b_range(20, 280), 1.64, 2.69)
    if standard == 7:
        return LambdaTable(table_b_range(20, 440) + [(460, 2.86), (480, 2.88)], 1.64, 2.88)
    if standard == 8:
        entries = [(n, 3.18 if n == 1300 else v) for n, v in TABLE_B]
        return LambdaTable(entries, 1.28, 3.29)
    if standard == 2:
        return LambdaTable(TABLE_B, 1.28, 3.29)
    return None


PER_SECTION_LAMBDA = (1, 4, 6, 9, 10)
WHOLE_PILE = (2, 7, 8)
MEAN_TWO_SIGMA = (3, 5)

# --- statistics in single precision -------------------------------------------


def float_sum(values):
    acc = f32(0)
    for x in values:
        acc = f32(float(acc) + float(x))
    return acc


def mean_and_deviation(values, divisor):
    """Float mean and sqrt(sum of squared deviations / divisor)."""
    n = len(values)
    mean = f32(float(float_sum(values)) / n)
    acc = f32(0)
    for x in values:
        d = float(x) - float(mean)
        acc = f32(float(acc) + d * d)
    s = f32(math.sqrt(float(acc) / divisor))
    return mean, s


def usable_last(values):
    last = len(values) - 1
    while last >= 0 and float(values[last]) < INVALID_MARK:
        last -= 1
    return last


def crossing(values, last, crit):
    """First k from last down to 1 with values[k] <= crit < values[k-1]."""
    for k in range(last, 0, -1):
        if values[k] <= crit < values[k - 1]:
            return k
    return None

# --- iterations ----------------------------------------------------------------


def one_sided(values, table):
    """One-sided λ iteration on values sorted descending."""
    if len(values) < 1:
        return NO_DATA
    last = usable_last(values)
    if last <= 0:
        return NO_DATA
    while True:
        n = last + 1
        lam = table.lookup(n)
        mean, s = mean_and_deviation(values[:n], n - 1)
        crit = f32(float(mean) - float(lam) * float(s))
        if values[last] >= crit:
            return crit
        k = crossing(values, last, crit)
        if k is None:
            return NO_DATA
        last = k - 1
        if last < 1:
            return NO_CONVERGENCE


def r3(x):
    return math.trunc(float(x) * 1000 + 0.5) / 1000


def mean_two_sigma(values):
    """Mean minus two deviations with the 0.001 tolerance (slot 4)."""
    if len(values) < 1:
        return NO_DATA
    last = usable_last(values)
    if last <= 0:
        return NO_DATA
    while True:
        n = last + 1
        mean, s = mean_and_deviation(values[:n], n - 1)
        vd = f32(r3(mean) - 2 * r3(s))
        if abs(float(values[last]) - float(vd)) <= 0.001 or vd <= values[last]:
            return vd
        k = crossing(values, last, vd)
        if k is None:
            return NO_DATA
        last = k - 1
        if last < 1:
            return NO_CONVERGENCE


def two_sided(values, table, standard):
    """Two-sided λ iteration on values sorted descending.
    Returns (result code, V01, Vc, V02); the code is 1 converged, 0 one value
    left, -998 or -999."""
    v01 = vc = v02 = f32(0)
    if len(values) < 1:
        return NO_DATA, v01, vc, v02
    last = usable_last(values)
    if last <= 0:
        return NO_DATA, v01, vc, v02
    first = 0
    while last >= 1:
        n = last + 1
        lam = table.lookup(n)
        if first == last:
            v = values[last]
            return f32(0), v, v, v
        divisor = last - first
        if standard == 8:
            divisor = max(1, divisor)
        mean, s = mean_and_deviation(values[first:last + 1], divisor)
        v01 = f32(float(mean) - float(lam) * float(s))
        v02 = f32(float(mean) + float(lam) * float(s))
        vc = v01
        if values[last] > v01 and values[first] < v02:
            if standard == 2:
                cv = f32(float(s) / float(mean)) if mean != 0 else f32(0)
                cv = min(max(cv, f32(0.015)), f32(0.045))
                vc = f32(float(mean) * (1 - float(lam) * float(cv)))
            return f32(1), v01, vc, v02
        if values[first] >= v02:
            first += 1
        last -= 1
        if first > last:
            return NO_CONVERGENCE, v01, vc, v02
    return NO_CONVERGENCE, v01, vc, v02

# --- the front end -------------------------------------------------------------


def samlistpro(values, count, section, step):
    """The values that count, in order."""
    if count < 1:
        return []
    first, last = section['first'], section['last']
    waves = section['hasWave']
    points = len(waves)

    def has_wave(i):  # point lookup clamps into the list, as the section does
        if points == 0:
            return False
        return bool(waves[min(max(i, 0), points - 1)])

    r = last - first
    k_max = min(r, count - 1)
    kept = []
    last_sampled = None
    if step <= 0:
        for k in range(0, k_max + 1):
            if has_wave(first + k):
                kept.append(values[k])
    else:
        k = 0
        while k <= k_max:
            if has_wave(first + k):
                kept.append(values[k])
            last_sampled = k
            k += step + 1
    if points > 0 and last == points - 1 and has_wave(last) and kept:
        if step <= 0 or last_sampled == r:
            kept.pop()
    return kept


class Evaluator:
    """One standard object: its speed range and its kept flags."""

    def __init__(self, request):
        self.standard = int(request['standard'])
        if not 1 <= self.standard <= 10:
            self.standard = 3  # an invalid index counts as the default standard
        self.step = int(request.get('step', 0))
        self.use_lower = bool(request.get('useSpeedLower', False))
        self.lower = f32(request.get('speedLower', 0.0))
        self.use_upper = bool(request.get('useSpeedUpper', False))
        self.upper = f32(request.get('speedUpper', 9.999))
        self.sections = request['sections']
        for s in self.sections:
            s['velocities'] = [f32(v) for v in s.get('velocities', [])]
            s['amplitudes'] = [f32(v) for v in s.get('amplitudes', [])]
        self.selected = []  # kept flags of the last velocity evaluation
        self.records = {}  # whole-pile: kept flags per section index

    def in_speed_range(self, x):
        return ((not self.use_upper or x <= self.upper) and
                (not self.use_lower or x >= self.lower))

    def kept_velocities(self, values, count, section):
        """Samlistpro, the speed-range filter with its flags, sorted
        descending; None when the input is empty."""
        if count < 1 or not values:
            return None
        reduced = samlistpro(values, count, section, self.step)
        self.selected = [False] * len(reduced)
        kept = []
        for k in range(min(count, len(reduced))):
            if self.in_speed_range(reduced[k]):
                kept.append(reduced[k])
                self.selected[k] = True
        return sorted(kept, reverse=True)

    def section_speed(self, section):
        values = section['velocities']
        if self.standard in WHOLE_PILE:
            raise AssertionError('whole-pile standards go through whole_pile')
        kept = self.kept_velocities(values, len(values), section)
        if not kept:
            return NO_DATA
        if self.standard in MEAN_TWO_SIGMA:
            return mean_two_sigma(kept)
        return one_sided(kept, lambda_table(self.standard))

    def whole_pile(self):
        table = lambda_table(self.standard)
        results = []
        failed = False
        self.records = {}
        for section in sorted(self.sections, key=lambda s: s['index']):
            last, first = section['last'], section['first']
            count = 0 if last == -1 else last - first + 1
            self.selected = []
            kept = self.kept_velocities(section['velocities'], count, section)
            self.records[section['index']] = list(self.selected)
            if not kept:
                failed = True
                continue
            code, v01, vc, _ = two_sided(kept, table, self.standard)
            if code in (NO_DATA, NO_CONVERGENCE):
                failed = True
                continue
            results.append(v01 if self.standard == 8 else vc)
        if failed or not results:
            return f32(0)
        return f32(float(float_sum(results)) / len(results))

    def selection(self, values, section, flags):
        reduced = samlistpro(values, len(values), section, self.step)
        if not flags:
            return reduced
        n = min(len(values), len(reduced), len(flags))
        return [reduced[j] for j in range(n) if flags[j]]

    def amplitude(self, section, flags):
        values = section['amplitudes']
        if len(values) < 1:
            return NO_DATA
        chosen = self.selection(values, section, flags)
        if self.standard == 4:
            if not chosen:
                return NO_DATA
            return one_sided(sorted(chosen, reverse=True), lambda_table(4))
        if self.standard in MEAN_TWO_SIGMA:
            if len(chosen) < 2:
                return f32(0)
        elif not chosen:
            return NO_DATA
        return f32(float(float_sum(chosen)) / len(chosen) - 6)

    def evaluate(self):
        out = []
        for section in self.sections:
            if self.standard in WHOLE_PILE:
                vc = self.whole_pile()
                flags = self.records.get(section['index'], [])
            else:
                vc = self.section_speed(section)
                flags = self.selected
            ac = self.amplitude(section, flags)
            out.append({'index': section['index'], 'vc': float(vc), 'ac': float(ac)})
        return {'sections': out}

# --- self-test -------------------------------------------------------------------


def section(index, velocities, amplitudes=None, waves=None, first=0, extra_point=True):
    """A section whose analysed range holds the values; with extra_point a
    point after the range keeps the last-point rule out of the way."""
    n = len(velocities)
    has_wave = list(waves) if waves is not None else [True] * n
    if extra_point:
        has_wave = [True] * first + has_wave + [True]
    return {'index': index, 'first': first, 'last': first + n - 1, 'hasWave': has_wave,
            'velocities': list(velocities),
            'amplitudes': list(amplitudes if amplitudes is not None else [100.0] * n)}


def run(standard, sections, **speed):
    request = {'standard': standard, 'step': speed.pop('step', 0), 'sections': sections}
    request.update(speed)
    return Evaluator(request).evaluate()['sections']


def selftest():
    failures = []

    def check(name, got, expected, tol=5e-4):
        if not abs(float(got) - float(expected)) <= tol:
            failures.append('%s: got %r, expected %r' % (name, float(got), expected))

    velocities = [4.5, 4.4, 4.4, 4.3, 2.0]
    check('one-sided index 9 (4.266)', run(9, [section(0, velocities)])[0]['vc'], 4.266)
    check('mean - 2 sd index 3 (1.768)', run(3, [section(0, velocities)])[0]['vc'], 1.768)
    check('mean - 2 sd index 5 (1.768)', run(5, [section(0, velocities)])[0]['vc'], 1.768)
    check('mean - 2 sd of 4.2, 4.0 (3.818)', run(3, [section(0, [4.2, 4.0])])[0]['vc'], 3.818)
    check('five of 4.0005 within tolerance', run(5, [section(0, [4.0005] * 5)])[0]['vc'], 4.001)

    amps = [120, 119, 118, 118, 117, 90]
    check('index 4 amplitudes (116.53)',
          run(4, [section(0, [4.0] * 6, amps)])[0]['ac'], 116.53, 5e-3)
    check('index 1 amplitudes (96 dB)',
          run(1, [section(0, [4.0, 4.1, 4.2], [100, 102, 104])])[0]['ac'], 96.0, 1e-6)
    check('index 3 one amplitude gives 0', run(3, [section(0, [4.0], [100])])[0]['ac'], 0.0, 0)
    check('index 1 no wave: -998 and -998',
          run(1, [section(0, [4.0, 4.1], waves=[False, False])])[0]['ac'], -998, 0)

    # A velocity range that excludes the second of three points drops its
    # amplitude from the mean.
    got = run(1, [section(0, [4.0, 6.0, 4.2], [100, 40, 104])], useSpeedUpper=True,
              speedUpper=5.0)[0]['ac']
    check('speed range drops the amplitude', got, 96.0, 1e-6)
    # The upper bound is inclusive.
    got = run(1, [section(0, [4.0, 5.0, 4.2], [100, 40, 104])], useSpeedUpper=True,
              speedUpper=5.0)[0]['ac']
    check('upper bound inclusive', got, (100 + 40 + 104) / 3 - 6, 1e-4)

    # λ lookups.
    for standard, n, lam in [(6, 21, 1.69), (1, 20, 1.65), (1, 161, 2.50), (9, 280, 2.69),
                             (9, 281, 2.69), (7, 481, 2.88), (7, 470, 2.88), (7, 450, 2.86),
                             (2, 54, 2.09), (2, 19, 1.64), (2, 10, 1.28), (2, 2001, 3.29),
                             (8, 1250, 3.18), (4, 5, 1.64)]:
        check('lambda index %d n %d' % (standard, n), lambda_table(standard).lookup(n), f32(lam), 0)

    # Two-sided, all values equal: odd count gives 0 with the value, even -999.
    table2 = lambda_table(2)
    code, v01, vc, v02 = two_sided([f32(4.0)] * 5, table2, 2)
    check('two-sided equal odd code', code, 0, 0)
    check('two-sided equal odd value', vc, 4.0, 0)
    check('two-sided equal even', two_sided([f32(4.0)] * 4, table2, 2)[0], -999, 0)

    # Index 2 limits Cv to 0.015..0.045 once converged.
    for cv_target in (0.01, 0.03, 0.05):
        values = [f32(4.0 + 4.0 * cv_target * z) for z in (-1.2, -0.6, 0.0, 0.6, 1.2)]
        values = sorted(values, reverse=True)
        code, v01, vc, _ = two_sided(values, table2, 2)
        n = len(values)
        mean, s = mean_and_deviation(values, n - 1)
        lam = table2.lookup(n)
        cv = min(max(float(s) / float(mean), 0.015), 0.045)
        check('Cv %.2f converged' % cv_target, code, 1, 0)
        check('Cv %.2f Vc' % cv_target, vc, float(mean) * (1 - float(lam) * cv), 1e-5)
        if cv_target == 0.01:
            check('Cv 0.01 below V01', float(vc) < float(v01), True, 0)
        if cv_target == 0.05:
            check('Cv 0.05 above V01', float(vc) > float(v01), True, 0)
    # The whole pile: every section gets the mean of the sections' values.
    pile = run(7, [section(0, velocities * 3), section(1, [4.1, 4.0, 4.2] * 5)])
    check('whole pile same value', pile[0]['vc'], pile[1]['vc'], 0)
    # A shown section without any wave makes the whole-pile result 0.
    pile = run(2, [section(0, [4.0, 4.1, 4.2, 4.3]), section(1, [4.0, 4.1], waves=[False] * 2)])
    check('whole pile with an empty section', pile[0]['vc'], 0.0, 0)

    # Samlistpro: step 2 over 10 points keeps 0, 3, 6 (9 is the last point).
    ten = {'first': 0, 'last': 9, 'hasWave': [True] * 10}
    check('step 2 over 10 points', len(samlistpro(list(range(10)), 10, ten, 2)), 3, 0)
    eleven = {'first': 0, 'last': 9, 'hasWave': [True] * 11}
    check('step 2 over 11 points', len(samlistpro(list(range(10)), 10, eleven, 2)), 4, 0)
    gaps = {'first': 0, 'last': 9, 'hasWave': [True, True, False] + [True] * 8}
    if samlistpro(list(range(10)), 10, gaps, 1) != [0, 4, 6, 8]:
        failures.append('step 1 leaves out points without wave')
    whole = {'first': 0, 'last': 9, 'hasWave': [True] * 10}
    check('step 0 reaching the last point', len(samlistpro(list(range(10)), 10, whole, 0)), 9, 0)
    shifted = {'first': 5, 'last': 7, 'hasWave': [True] * 5 + [False, True, True, True]}
    if samlistpro([10, 11, 12], 3, shifted, 0) != [11, 12]:
        failures.append('wave test from the first analysed point')

    for f in failures:
        print('FAIL', f)
    print('%s: %d failure(s)' % ('selftest', len(failures)))
    return 1 if failures else 0


def main():
    if '--selftest' in sys.argv[1:]:
        sys.exit(selftest())
    request = json.load(sys.stdin)
    json.dump(Evaluator(request).evaluate(), sys.stdout)
    sys.stdout.write('\n')


if __name__ == '__main__':
    main()
