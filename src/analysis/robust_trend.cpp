#include "analysis/robust_trend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/index.h"

namespace {

// Determinants at or below this leave a line undefined.
constexpr double kDegenerate = 1e-19;
// Longest run of trend values a gap's side line is fitted to.
constexpr int kMaxSideRun = 10;

struct Sums {
    double q = 0, si = 0, sii = 0, sv = 0, siv = 0;
    void add(double i, double v, double sign) {
        q += sign;
        si += sign * i;
        sii += sign * i * i;
        sv += sign * v;
        siv += sign * i * v;
    }
    // A line needs at least three values and a non-degenerate spread.
    TrendLine line(double minimumCount) const {
        const double det = q * sii - si * si;
        if (q <= minimumCount || std::fabs(det) <= kDegenerate) return {};
        const double slope = (q * siv - si * sv) / det;
        return {slope, (sv - slope * si) / q};
    }
};

bool isGood(const std::vector<TrendLine>& lines, const std::vector<int>& flags, int i) {
    return lines[at(i)].defined() && flags[at(i)] != kTrendRejected;
}

// The side line of a gap from `count` good trend values starting at `first`:
// their value or mean for one or two, a least-squares line for more.
TrendLine sideLine(const std::vector<double>& trend, int first, int count) {
    if (count <= 1) return {0.0, trend[at(first)]};
    if (count == 2) return {0.0, (trend[at(first)] + trend[at(first + 1)]) / 2.0};
    TrendLine line;
    FitLineLeastSquares(trend, first, first + count - 1, line);
    return line;
}

}  // namespace

double FitLineLeastSquares(const std::vector<double>& values, int from, int to, TrendLine& line) {
    Sums sums;
    for (int i = from; i <= to; ++i) sums.add(i, values[at(i)], 1.0);
    line = sums.line(0.0);
    if (sums.q <= 0) return 0.0;
    double squares = 0.0;
    for (int i = from; i <= to; ++i) {
        const double r = values[at(i)] - line.at(i);
        squares += r * r;
    }
    return std::sqrt(squares / sums.q);
}

std::vector<TrendLine> ComputeWindowRegressions(const std::vector<double>& w,
                                                const std::vector<int>& flags, int last,
                                                int windowLength) {
    std::vector<TrendLine> lines(at(last + 1));
    const int h = windowLength / 2;
    if (last <= 2 * h) {
        TrendLine all;
        FitLineLeastSquares(w, 0, last, all);
        std::fill(lines.begin(), lines.end(), all);
        return lines;
    }
    // Running sums over the window [j - h, j + h] cut to [0, last]: each step
    // takes in the value entering on the right and drops the one leaving on
    // the left, so a position costs constant time.
    Sums sums;
    auto update = [&](int i, double sign) {
        if (i >= 0 && i <= last && flags[at(i)] != kTrendRejected) sums.add(i, w[at(i)], sign);
    };
    for (int i = 0; i <= std::min(h, last); ++i) update(i, 1.0);
    for (int j = 0; j <= last; ++j) {
        if (j > 0) {
            update(j + h, 1.0);
            update(j - h - 1, -1.0);
        }
        lines[at(j)] = sums.line(2.0);
    }
    return lines;
}

void BridgeTrendGap(std::vector<double>& trend, int t, const TrendLine& left, int n,
                    const TrendLine& right) {
    const int gap = n - t;
    if (gap < 2) return;
    if (gap <= 3) {
        for (int i = t + 1; i < n; ++i) trend[at(i)] = (left.at(i) + right.at(i)) / 2.0;
        return;
    }
    // Each side line is bent quadratically towards the other side's end, so
    // the fill leaves left(t) and arrives at right(n).
    const double m = right.at(n) - left.at(n);
    const double p = left.at(t) - right.at(t);
    for (int i = t + 1; i < n; ++i) {
        const double alpha = static_cast<double>(i - t) / gap;
        const double beta = static_cast<double>(n - i) / gap;
        trend[at(i)] = ((left.at(i) + alpha * alpha * m) + (right.at(i) + beta * beta * p)) / 2.0;
    }
}

std::vector<double> FitSlidingLines(const std::vector<double>& w, std::vector<int>& flags,
                                    int window, double factor) {
    const int d = static_cast<int>(w.size());
    const int h = window / 2;
    const std::vector<TrendLine> lines = ComputeWindowRegressions(w, flags, d - 1, 2 * h + 1);
    std::vector<double> trend(at(d));
    for (int j = 0; j < d; ++j) trend[at(j)] = lines[at(j)].at(j);

    // Residual level of the kept positions that have a line.
    int q = 0;
    double squares = 0.0;
    for (int j = 0; j < d; ++j) {
        if (!isGood(lines, flags, j)) continue;
        ++q;
        squares += (trend[at(j)] - w[at(j)]) * (trend[at(j)] - w[at(j)]);
    }
    const double threshold = q > 1 ? factor * std::sqrt(squares / q) : squares;

    // Bridge every run of positions without a usable line. The last position
    // never opens a gap of its own.
    const int sideRun = std::max(1, std::min(h, kMaxSideRun));
    for (int l = 0; l <= d - 2; ++l) {
        if (isGood(lines, flags, l)) continue;
        int k = l + 1;
        while (k < d && !isGood(lines, flags, k)) ++k;
        const bool rightFound = k < d;
        if (!rightFound) k = d - 1;

        TrendLine left;
        const int t = l - 1;
        if (l > 0) {
            int m = 0;
            while (m < sideRun && t - m >= 0 && isGood(lines, flags, t - m)) ++m;
            left = sideLine(trend, t - std::max(m, 1) + 1, std::max(m, 1));
        }
        TrendLine right;
        if (rightFound) {
            int m = 0;
            while (m < sideRun && k + m <= d - 1 && isGood(lines, flags, k + m)) ++m;
            right = sideLine(trend, k, m);
        }

        if (!rightFound) {
            for (int i = l; i <= k; ++i) trend[at(i)] = left.at(i);
        } else if (l == 0) {
            for (int i = 0; i < k; ++i) trend[at(i)] = right.at(i);
        } else {
            BridgeTrendGap(trend, t, left, k, right);
        }
        l = k;  // the loop's step starts the next search at k + 1
    }

    for (int i = 0; i < d; ++i)
        if (std::fabs(trend[at(i)] - w[at(i)]) > threshold) flags[at(i)] = kTrendRejected;
    return trend;
}

RobustTrend FitTrendRobust(const std::vector<double>& w, int window, double factor, double upper,
                           double lower) {
    const int d = static_cast<int>(w.size());
    RobustTrend fit;
    fit.flags.assign(at(d), kTrendKept);
    auto rejectedCount = [&] {
        return static_cast<int>(std::count(fit.flags.begin(), fit.flags.end(), kTrendRejected));
    };
    for (int i = 0; i < d; ++i)
        if (w[at(i)] > upper || w[at(i)] < lower) fit.flags[at(i)] = kTrendRejected;
    int rejected = rejectedCount();

    // Rejections are never undone, so the count settles.
    for (;;) {
        fit.trend = FitSlidingLines(w, fit.flags, window, factor);
        auto& f = fit.flags;
        for (int i = 0; i < d; ++i) {
            if (f[at(i)] == kTrendRejected) continue;
            const bool leftOut = i == 0 || f[at(i - 1)] == kTrendRejected;
            const bool rightOut = i == d - 1 || f[at(i + 1)] == kTrendRejected;
            if (d > 1 && leftOut && rightOut) f[at(i)] = kTrendRejected;
        }
        const int now = rejectedCount();
        if (now == rejected) break;
        rejected = now;
    }

    double sum = 0.0;
    for (double value : fit.trend) sum += value;
    fit.mean = d > 0 ? sum / d : 0.0;
    return fit;
}
