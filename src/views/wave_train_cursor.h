#pragma once
// The record of cursor data that the wave-train view hands to the main
// window after every scroll, redraw, mouse move and change of the current
// point; the window passes it on to the rulers and the curve view.
#include <cstdint>

// A point without wave shows this sample value (mV) in the readouts.
inline constexpr float kNoWaveValue = 0.025f;

struct CursorInfo {
    enum Kind : std::int32_t {
        kVerticalScroll = 1,  // also a redraw
        kHorizontalScroll = 2,
        kReadouts = 5,        // mouse move
        kCurrentPoint = 6,
    };
    std::int32_t kind = 0;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    std::int32_t pointIndex = -1;  // the current point's list index for kind 6
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::int32_t pictureWidth = 0;   // the whole wave-train picture
    std::int32_t pictureHeight = 0;
    float gain = 0;        // "Amp"
    float delay = 0;       // zero-time delay of the current point, us ("Delay")
    float velocity = 0;    // km/s ("Vp")
    float amplitudeDb = 0; // ("dB")
    float depth = 0;       // m ("H")
    float time = 0;        // us ("T")
    float sampleValue = 0; // mV ("A"); 0.025 marks a point without wave
    float spare[3] = {0, 0, 0};
    // The readouts from "Amp" on are those of a trace under the mouse; until
    // the mouse stands over one they are values of no point and show empty.
    bool overTrace = false;
};
