#pragma once
// Synthetic piles for measuring the automatic picker: 18 sections of 100
// points of 1024 samples at 0.4 us, 40 kHz wavelets (pile_builder.h),
// onsets from 155 to 660 samples, at a chosen signal-to-noise ratio (first
// half-wave peak over noise RMS).
#include "support/pile_builder.h"

namespace testpile {

// White noise of 8 counts only: the piles of the picker benchmark's table.
PileSpec AccuracyPileSpec(Wavelet wavelet, double snr);

// Waves in the noise of the field: a fifth of the noise power in a
// low-frequency wander, a spike in one wave of ten, and levels rising from
// section to section by a factor of 30, so that the loudest sections clip at
// the 12-bit limits.
PileSpec NoisyPileSpec(Wavelet wavelet, double snr);

}  // namespace testpile
