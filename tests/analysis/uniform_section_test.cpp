// A perfectly uniform section, every velocity the same, is sound under every
// standard: its critical value follows from its mean with no spread (the
// whole-pile standards' two-sided limits close on it; JGJ 106-2014 takes its
// smallest Cv), slot 3 reports that mean, and every point grades class I.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/lambda_tables.h"
#include "analysis/standard_classes.h"
#include "model/sam_list.h"
#include "standards_fixture.h"

namespace {

using standards_test::MakeSection;
using standards_test::Pile;

// The critical value a uniform section of `values` velocities `v` gets.
float uniformCritical(int standard, float v, int values) {
    switch (standard) {
        case 2:
            return v * (1.0f -
                        LookupLambda(BuildLambdaTable(LambdaKind::kJgj106_2014), values) * 0.015f);
        case 3:
        case 5:  // the mean rounded to three decimals
            return static_cast<float>(static_cast<int>(v * 1000.0f + 0.5f) / 1000.0);
        default:
            return v;
    }
}

}  // namespace

TEST(UniformSection, EveryStandardJudgesItSound) {
    constexpr float kAmplitude = 100.0f;  // dB
    // 2 and 10 values (the section's last point is never taken); velocities
    // exact to three decimals and not.
    for (const int points : {3, 11}) {
        for (const float v : {4.0f, 4.1667f}) {
            Pile pile;
            pile.Set(0, MakeSection(points, std::vector<float>(static_cast<size_t>(points), v),
                                    std::vector<float>(static_cast<size_t>(points), kAmplitude)));
            const float* speeds = pile[0].m_pSpeedCurve.data();
            const float* amps = pile[0].m_pAmpCurve.data();
            for (int index = 1; index <= 10; ++index) {
                SCOPED_TRACE(testing::Message() << "standard " << index << ", " << points
                                                << " points at " << v << " km/s");
                const auto standard = CreateAlgorithm(index);
                float mean = 0.0f, deviation = 9.0f, cv = 9.0f;
                const float vc = standard->CalcSpeedCriticalEx(speeds, points, pile.pointers.data(),
                                                               0, mean, deviation, cv, 0);
                EXPECT_NEAR(vc, uniformCritical(index, v, points - 1), 2e-6f);
                EXPECT_EQ(standard->CalcSpeedCritical(speeds, points, pile.pointers.data(), 0, 0),
                          vc);
                EXPECT_NEAR(mean, v, 5e-4f);
                EXPECT_NEAR(deviation, 0.0f, 1e-6f);
                const float ac = standard->CalcAmpCritical(amps, points, &pile[0], 0);
                EXPECT_EQ(ClassifyPoint(vc, ac, v, kAmplitude), 1);
            }
        }
    }
}
