/*
 * Predicts from the rows' depths how a section will open again, and returns a refusal text where
 * that would lose points or change its kind. ReadFan classifies the rows by repeated depths; the
 * refusals compare its answer with the section's own mode, or use it to choose which transducer's
 * depths might merge.
 */
#include "files/written_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/algorithm.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"

FanReading ReadFan(std::span<const RowDepths> rows) {
    const auto count = static_cast<long long>(rows.size());
    long long sameSource = 0, sameReceiver = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].sourDepth == rows[i - 1].sourDepth) ++sameSource;
        if (rows[i].destDepth == rows[i - 1].destDepth) ++sameReceiver;
    }
    // Five rows need three repeats in their four steps, since 5 / 2 is 2; two rows have a single
    // step and never read as a fan.
    const bool transmitterHeld = sameSource > count / 2;
    return {transmitterHeld || sameReceiver > count / 2, transmitterHeld};
}

std::optional<std::string> StraightReadAsFanRefusal(const std::string& path,
                                                    const CSamList& section,
                                                    std::span<const RowDepths> rows) {
    if (section.m_nMeasureMode == -2) return std::nullopt;
    const FanReading read = ReadFan(rows);
    if (!read.fan) return std::nullopt;
    return FormatMessage(msg::kStraightReadAsFan,
                         {path, TubePairName(section),
                          read.transmitterHeld ? msg::kStuckTransmitter : msg::kStuckReceiver});
}

std::optional<std::string> RowsReadBackRefusal(const std::string& path, const CSamList& section,
                                               std::span<const RowDepths> rows) {
    // Opened, a point's depth is its moving transducer's.
    const FanReading read = ReadFan(rows);
    std::vector<float> depths;
    depths.reserve(rows.size());
    for (const RowDepths& row : rows) {
        const float depth = read.transmitterHeld ? row.destDepth : row.sourDepth;
        // A NaN would break the ordering std::sort relies on, so only finite depths are compared.
        if (std::isfinite(depth)) depths.push_back(depth);
    }
    std::sort(depths.begin(), depths.end());
    // After sorting, the closest depths are neighbours, so rows far apart in the file are caught
    // too.
    const auto merged = std::adjacent_find(depths.begin(), depths.end(), [](float a, float b) {
        return CAlgorithm::MergedAsOneDepth(a, b);
    });
    if (merged == depths.end()) return std::nullopt;
    std::string text =
        FormatMessage(msg::kRowsMergeOnReading, {path, TubePairName(section), double{*merged}});
    // A fan not read as one was compared by its transmitter depths, so the text adds that cause.
    if (section.m_nMeasureMode == -2 && !read.fan) text += msg::kRowsFanNotRead;
    return text;
}

std::optional<std::string> FanNotReadBackRefusal(const std::string& path, const CSamList& section,
                                                 std::span<const RowDepths> rows) {
    if (section.m_nMeasureMode != -2 || rows.empty() || ReadFan(rows).fan) return std::nullopt;
    return FormatMessage(msg::kFanNotReadBack, {path, TubePairName(section)}) +
           std::string(msg::kRowsFanNotRead);
}
