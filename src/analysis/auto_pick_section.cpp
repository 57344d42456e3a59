/*
 * Picks the points of a section in parallel and writes the results into the nodes. AutoPickSection
 * splits the points into contiguous blocks, one of them handled by the calling thread, and
 * PickPoint converts the times of each wave to sample indices.
 */
#include "analysis/auto_pick_section.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "analysis/auto_pick.h"
#include "analysis/pick_common.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace {

void PickPoint(CSamNode& node, float dt, float expectedFreq, int samples, bool waveEnhance) {
    // A point without a wave keeps the picks it had.
    if (!node.HasWave()) return;
    const int n = std::min(samples, node.m_pWave.size());
    int ampTime = 0, arrivalTime = 0, onsetTime = 0;
    AutoPickWave(node.m_pWave.data(), dt, node.m_fDelay, expectedFreq, &ampTime, &arrivalTime,
                 &onsetTime, n);
    const float step = picker::NonZero(dt);
    // Times arrive in whole us, which limits the resolution: at 0.5 us and no delay, sample 85
    // lies at 42.5 us, arrives as 42 and becomes index 84.
    auto toIndex = [&](int time) { return picker::TruncToInt(static_cast<float>(time) / step); };
    node.m_nPeak = toIndex(ampTime);
    node.m_nArrival = toIndex(arrivalTime);
    node.m_nPick2 = toIndex(onsetTime);
    node.m_nReadPeak = node.m_nPeak;
    node.m_nReadArrival = node.m_nArrival;
    node.m_nReadPick2 = node.m_nPick2;
    if (!waveEnhance) {
        node.m_nPick3 = node.m_nArrival;
        node.m_nReadPick3 = node.m_nPick3;
    }
}

}  // namespace

void AutoPickSection(CSamList& section, const PileHeaderRecord& header, unsigned threads) {
    const float dt = section.m_fSampleInterval;
    const float expectedFreq = static_cast<float>(header.m_nExpectedFreq) * 1000.0f;
    const int samples = header.m_nSamples;
    const bool waveEnhance = header.m_bWaveEnhance != 0;
    const int count = section.GetCount();
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(count, 1)));

    // Each worker owns a contiguous block of points; nothing else is shared.
    auto pickRange = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            PickPoint(*section.m_nodes[i], dt, expectedFreq, samples, waveEnhance);
    };
    std::vector<std::thread> workers;
    // Rounded up so that the blocks cover every point: 5 points on 4 threads give blocks of 2, and
    // the fourth would start at 6, hence the break below.
    const int block = (count + static_cast<int>(threads) - 1) / static_cast<int>(threads);
    for (unsigned t = 1; t < threads; ++t) {
        const int from = static_cast<int>(t) * block;
        if (from >= count) break;
        workers.emplace_back(pickRange, from, std::min(count, from + block));
    }
    pickRange(0, std::min(count, block));
    // The workers use this function's locals by reference, so they must finish before it returns.
    for (std::thread& worker : workers) worker.join();
}
