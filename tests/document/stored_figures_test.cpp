// A result's stored statistics say its save found none by the standards'
// failure values, and only by those.
#include <gtest/gtest.h>

#include <functional>

#include "document/stored_judgement.h"

// Runs a table of figure sets, each the same judged set with at most one field changed, through
// withoutStatistics() and compares the answer with the row's expected flag.
TEST(StoredFigures, OnlyTheStandardsFailureValuesMeanNoStatistics) {
    const StoredFigures judged{4.2f, 0.1f, 0.024f, 3.9f, 4.0f, 110.0f, 100.0f, 104.0f};
    // Works on a fresh copy each call, so one row's change can't leak into the next.
    const auto with = [&](const std::function<void(StoredFigures&)>& change) {
        StoredFigures figures = judged;
        change(figures);
        return figures;
    };
    struct Case {
        const char* what;
        StoredFigures figures;
        bool withoutStatistics;
    };
    // A plain below-zero test would fail here: -13.7 expects false, while -998 and -999 expect
    // true.
    const Case cases[] = {
        {"judged", judged, false},
        {"a critical value below 0, the standard's own over a wide spread",
         with([](StoredFigures& f) { f.speedCritical = -13.7f; }), false},
        {"no whole-pile critical value", with([](StoredFigures& f) { f.speedCritical = 0.0f; }),
         true},
        {"no mean velocity", with([](StoredFigures& f) { f.speedMean = 0.0f; }), true},
        {"no data", with([](StoredFigures& f) { f.speedDeviation = -998.0f; }), true},
        {"no convergence", with([](StoredFigures& f) { f.ampCritical = -999.0f; }), true},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(c.figures.withoutStatistics(), c.withoutStatistics) << c.what;
}
