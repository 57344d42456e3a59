#pragma once
// A robust, locally linear trend of a sequence (a section's velocities over
// its analysed range): a least-squares line in a window sliding along the
// sequence, refitted while values far from it are rejected, with the gaps
// that rejections leave bridged from the lines on both sides. The index is
// the abscissa throughout.
#include <vector>

// Flags of the trend fit.
inline constexpr int kTrendKept = 1;
inline constexpr int kTrendRejected = -1;

// y = slope * i + intercept. A line with both 0 counts as undefined.
struct TrendLine {
    double slope = 0.0;
    double intercept = 0.0;
    double at(double i) const { return slope * i + intercept; }
    bool defined() const { return slope != 0.0 || intercept != 0.0; }
};

struct RobustTrend {
    std::vector<int> flags;     // kTrendKept or kTrendRejected per position
    std::vector<double> trend;  // trend value per position
    double mean = 0.0;          // mean of the trend
};

// Least-squares line through (i, values[i]) for i = from..to; both
// coefficients 0 when the points do not determine a line. Returns the RMS of
// the residuals.
double FitLineLeastSquares(const std::vector<double>& values, int from, int to, TrendLine& line);

// The windowed regression of every position 0..last: the kept values (flag
// not rejected) within windowLength / 2 positions on each side, the window
// cut at both ends. A position with fewer than three kept values (or
// degenerate ones) gets an undefined line. When the sequence is no longer
// than the window, one line through all values (flags not consulted)
// serves every position.
std::vector<TrendLine> ComputeWindowRegressions(const std::vector<double>& w,
                                                const std::vector<int>& flags, int last,
                                                int windowLength);

// Fills trend[t+1 .. n-1] between the left line (ending at t) and the right
// line (starting at n), blending from left(t) to right(n).
void BridgeTrendGap(std::vector<double>& trend, int t, const TrendLine& left, int n,
                    const TrendLine& right);

// One pass: the sliding-line trend with gaps bridged, then every position
// further from the trend than factor times the residual RMS is rejected.
std::vector<double> FitSlidingLines(const std::vector<double>& w, std::vector<int>& flags,
                                    int window, double factor);

// Rejects values outside [lower, upper], then repeats FitSlidingLines (and
// rejects kept values left standing alone) until no further value is
// rejected.
RobustTrend FitTrendRobust(const std::vector<double>& w, int window, double factor, double upper,
                           double lower);
