#pragma once
// Coefficients of the two second-order Butterworth filters of the wave
// filter, kept apart so that they can be checked against a reference design.

// Low-pass: bilinear transform of the analog filter at 2*pi*cutoff without
// prewarping; y(k) = a1 y(k-1) - a2 y(k-2) + b (x(k) + 2x(k-1) + x(k-2)).
// Each coefficient is rounded to float. T in s, cutoff in Hz.
struct LowPassCoefficients {
    float a1, a2, b;
};
LowPassCoefficients lowPassCoefficients(float T, float cutoff);

// High-pass: bilinear transform with the cut-off prewarped through tan;
// y(k) = a1 y(k-1) - a2 y(k-2) + b0 (x(k) - 2x(k-1) + x(k-2)).
struct HighPassCoefficients {
    double b0, a1, a2;
};
HighPassCoefficients highPassCoefficients(float T, int cutoff);
