#!/usr/bin/python3
"""Reference values for the spectrum and wave-filter tests.

Independent references (numpy, scipy):
  fft                      stdin: 512 real parts, 512 imaginary parts;
                           out: numpy.fft.fft, 512 real parts then 512 imaginary
  spectrum                 stdin: 512 samples; out: 256 lines of the Hann-
                           windowed power spectrum scaled to a peak of 466,
                           then the peak line
  lowpass-coefficients     stdin: pairs T f; out per pair: a1 a2 b of scipy's
                           bilinear transform (without prewarping) of the
                           analog Butterworth at 2*pi*f
  highpass-coefficients    stdin: pairs T f; out per pair: b0 a1 a2 of
                           scipy.signal.butter(2, 2fT, 'high')
In the convention y(k) = a1 y(k-1) - a2 y(k-2) + ...

Direct recursions of the program's filter equations (a second implementation,
not an outside oracle; single-precision steps reproduced with numpy.float32):
  lowpass T f              stdin: samples; out: filtered samples
  highpass T f             stdin: samples; out: filtered samples
  filterwave dt highOn highCut lowOn lowCut
                           stdin: 12-bit samples; out: filtered samples

Numbers are whitespace separated; output uses repr so that values round-trip.
"""
import math
import sys

import numpy as np

f32 = np.float32


def round_half_away(r):
    if r > 0:
        return math.trunc(r + 0.5)
    if r < 0:
        return math.trunc(r - 0.5)
    return r


def fft(values):
    x = np.array(values[:512]) + 1j * np.array(values[512:1024])
    X = np.fft.fft(x)
    return list(X.real) + list(X.imag)


def spectrum(values):
    i = np.arange(512)
    window = 0.5 * (1 + np.cos(np.pi * (i - 255.5) / 255.5))
    X = np.fft.fft(window * np.array(values[:512]))
    power = np.abs(X[:256]) ** 2
    peak = int(np.argmax(power))
    scale = power[peak] if power[peak] > 0 else 1.0
    return list(power * 466 / scale) + [peak]


def lowpass_coefficients(T, f):
    from scipy import signal  # slow to load: only where needed
    wc = 2 * np.pi * f
    b, a = signal.butter(2, wc, analog=True)
    bz, az = signal.bilinear(b, a, fs=1.0 / T)
    return [-az[1] / az[0], az[2] / az[0], bz[0] / az[0]]


def highpass_coefficients(T, f):
    from scipy import signal
    b, a = signal.butter(2, 2 * f * T, 'high')
    return [b[0] / a[0], -a[1] / a[0], a[2] / a[0]]


def lowpass(x, T, f):
    x = [float(v) for v in x]
    n = len(x)
    if n <= 2 or float(T) == 0.0:
        return x
    e = 1.0 / float(T)
    f = float(f)
    g = 9.869604378534024 * f * f
    h = 4.442882925626334 * e * f
    l = g + e * e + h
    a1 = float(f32((2.0 * e * e - 19.73920875706805 * f * f) / l))
    a2 = float(f32((g + e * e - h) / l))
    b = float(f32(g / l))
    out = list(x)
    y2, y1 = x[0], x[1]
    for k in range(2, n):
        y0 = a1 * y1 - a2 * y2 + b * (x[k] + 2.0 * x[k - 1] + x[k - 2])
        out[k] = float(round_half_away(y0))
        y2, y1 = y1, y0
    return out


def highpass(x, T, f):
    x = [float(v) for v in x]
    n = len(x)
    c = math.tan(3.14159265 * f * float(T))
    l = c * c + 1.41421356 * c + 1.0
    b0 = 1.0 / l
    a1 = (2.0 - 2.0 * c * c) / l
    a2 = (c * c + 1.0 - 1.41421356 * c) / l
    y = [0.0] * n
    y[0] = b0 * x[0]
    if n > 1:
        y[1] = b0 * (x[1] - 2.0 * x[0]) + a1 * x[0]
    for k in range(2, n):
        y[k] = a1 * y[k - 1] - a2 * y[k - 2] + b0 * (x[k] - 2.0 * x[k - 1] + x[k - 2])
    return [float(round_half_away(v)) for v in y]


def slope(values, last):
    n = last + 1
    si = sii = sv = siv = f32(0)
    for i in range(n):
        fi = f32(i)
        si = f32(si + fi)
        sii = f32(sii + fi * fi)
        sv = f32(sv + values[i])
        siv = f32(siv + fi * values[i])
    d = f32(f32(n) * sii - si * si)
    if abs(d) <= f32(1e-6):
        return f32(1e10)
    return f32(f32(f32(n) * siv - sv * si) / d)


def filterwave(samples, dt, high_on, high_cut, low_on, low_cut):
    dt = f32(dt)
    count = len(samples)
    if (high_on != 1 and low_on != 1) or not dt > 0:
        return list(samples)
    q = f32(10) / dt
    L = 32 if q >= 32 else max(8, int(q))
    lead = 4 * L
    x = [f32(s - 2048) for s in samples]
    s = slope(x, min(L, count) - 1)
    if f32(lead) * s < -2047:
        s = f32(-2047) / f32(lead)
    elif f32(lead) * s > 2048:
        s = f32(2048) / f32(lead)
    H = f32(round_half_away(float(x[0])))
    buf = [f32(round_half_away(float(f32(H - s * f32(lead - i))))) for i in range(lead)] + x
    T = f32(dt * f32(1e-6))
    if low_on == 1:
        buf = [f32(v) for v in lowpass(buf, T, low_cut)]
    if high_on == 1:
        buf = [f32(v) for v in highpass(buf, T, int(high_cut))]
    out = []
    for v in buf[lead:]:
        v = min(max(float(v), -2048.0), 2047.0)
        out.append(int(2048.0 + v))
    return out


def main():
    cmd, args = sys.argv[1], [float(a) for a in sys.argv[2:]]
    values = [float(v) for v in sys.stdin.read().split()]
    if cmd == 'fft':
        out = fft(values)
    elif cmd == 'spectrum':
        out = spectrum(values)
    elif cmd == 'lowpass-coefficients':
        out = [c for k in range(0, len(values), 2)
               for c in lowpass_coefficients(values[k], values[k + 1])]
    elif cmd == 'highpass-coefficients':
        out = [c for k in range(0, len(values), 2)
               for c in highpass_coefficients(values[k], values[k + 1])]
    elif cmd == 'lowpass':
        out = lowpass(values, f32(args[0]), f32(args[1]))
    elif cmd == 'highpass':
        out = highpass(values, f32(args[0]), int(args[1]))
    elif cmd == 'filterwave':
        out = filterwave([int(v) for v in values], args[0], int(args[1]), f32(args[2]),
                         int(args[3]), f32(args[4]))
    else:
        sys.exit('unknown command ' + cmd)
    sys.stdout.write('\n'.join(repr(float(v)) for v in out) + '\n')


if __name__ == '__main__':
    main()
