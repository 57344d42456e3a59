// The statistics block of the data-table pages.
#include <optional>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/measured_statistics.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "pages/data_table_page.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace pages {

namespace {

QString Text(const char* format, double value) { return toQt(platform::formatC(format, value)); }

// A curve's values over the analysed range (value k belongs to first + k).
std::vector<float> Analysed(const CSamList& section, const std::vector<float>& curve) {
    // An invalid range, or one that runs past the end of the curve, gives an empty vector, so
    // callers have to expect a curve without values. Both ends are included: points 2 to 5 of a
    // ten-value curve give four values, while a curve of only five values gives none, because
    // index 5 is already outside it.
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    if (first < 0 || last < first || last >= static_cast<int>(curve.size())) return {};
    return std::vector<float>(curve.begin() + first, curve.begin() + last + 1);
}

}  // namespace

// Each path returns the same shape for its mode, four columns of five rows or two columns of six,
// and a value the section lacks becomes an empty text instead of a missing row. `index` must be a
// valid position in `sections`; it is used unchecked.
TableStatistics DataTableStatistics(CVeltorDoc& doc, const SectionArray& sections, int index,
                                    bool highway) {
    TableStatistics out;
    const CSamList* section = sections[static_cast<size_t>(index)];
    CAlgorithm* algorithm = doc.m_pAlgorithm.get();
    const int step = ShownBasis(doc).step;
    std::vector<float> speed = Analysed(*section, section->m_pSpeedCurve);
    std::vector<float> amp = Analysed(*section, section->m_pAmpCurve);
    const int rows = highway ? 6 : 5;
    // Later steps dereference the algorithm and need at least one velocity, so the block ends here
    // with blank cells. Time and PSD stay blank too in this case, even if the section has measured
    // them.
    if (!algorithm || speed.empty()) {
        out.columns.assign(highway ? 2 : 4, std::vector<QString>(static_cast<size_t>(rows)));
        return out;
    }
    const int n = static_cast<int>(speed.size());
    // A section the pages do not judge: no velocity or amplitude value, the
    // velocity column says so; the travel times and PSD are measured values,
    // shown where the section has them.
    const bool judged = ShownVerdict(doc, *section).judged();
    // Just the top cell carries the words; the rows below stay blank so that the column keeps its
    // full height.
    std::vector<QString> notJudged(static_cast<size_t>(rows));
    notJudged.front() = toQt(msg::kNotJudgedCell);
    const std::vector<QString> empty(static_cast<size_t>(rows));
    float mean = 0, sd = 0, cv = 0;
    // The amplitude statistics read the kept flags of this velocity run.
    algorithm->CalcSpeedCriticalEx(speed.data(), n, sections.data(), index, mean, sd, cv, step);
    // The maximum comes from the run even for a stored result, since the stored figures taken over
    // below replace only the mean, deviation, Cv and minimum.
    const float vMax = CAlgorithm::MaxSelected(speed.data(), n, section, step);
    float vMin = CAlgorithm::MinSelected(speed.data(), n, section, step);
    // A result shown as stored prints what it stores where it stores it.
    const std::optional<StoredFigures> stored = ShownStoredFigures(doc, *section);
    // This has to follow the run, which writes mean, sd and cv itself and would overwrite the
    // stored values.
    if (stored) {
        mean = stored->speedMean;
        sd = stored->speedDeviation;
        cv = stored->speedCv;
        vMin = stored->speedMinimum;
    }
    // The row order (maximum, minimum, mean, deviation, Cv) is relied on below, where stored
    // values are put in by position. Cv is a ratio and is printed as a percentage: 0.0523 becomes
    // 5.23%.
    const auto stats = [&](std::vector<float>& v) {
        const int count = static_cast<int>(v.size());
        const double c = CAlgorithm::CvSelected(v.data(), count, section, step);
        return std::vector<QString>{
            Text("%.1f", CAlgorithm::MaxSelected(v.data(), count, section, step)),
            Text("%.1f", CAlgorithm::MinSelected(v.data(), count, section, step)),
            Text("%.1f", CAlgorithm::MeanSelected(v.data(), count, section, step)),
            Text("%.1f", CAlgorithm::StdDevSelected(v.data(), count, section, step)),
            Text("%.2f%%", c * 100.0)};
    };
    if (!highway) {
        if (judged) {
            out.columns.push_back({Text("%.3f", vMax), Text("%.3f", vMin), Text("%.3f", mean),
                                   Text("%.3f", sd), Text("%.2f%%", cv * 100.0)});
            std::vector<QString> ampColumn = stats(amp);
            // Rows 1 and 2 are the minimum and the mean. The maximum, deviation and Cv remain
            // those computed from the curve.
            if (stored) {
                ampColumn[1] = Text("%.1f", stored->ampMinimum);
                ampColumn[2] = Text("%.1f", stored->ampMean);
            }
            out.columns.push_back(ampColumn);
        } else {
            out.columns.push_back(notJudged);
            out.columns.push_back(empty);
        }
        // Without statistics the column is five blank cells. A single measured value fills the
        // first three rows and leaves deviation and Cv blank.
        const auto measured = [&](const std::optional<MeasuredStatistics>& s) {
            if (!s) return empty;
            // A single value has no spread.
            const std::optional<MeasuredSpread>& spread = s->spread;
            return std::vector<QString>{Text("%.1f", s->maximum), Text("%.1f", s->minimum),
                                        Text("%.1f", s->mean),
                                        spread ? Text("%.1f", spread->deviation) : QString(),
                                        spread ? Text("%.2f%%", spread->cv * 100.0) : QString()};
        };
        out.columns.push_back(measured(TimeStatistics(*section, step)));
        out.columns.push_back(measured(PsdStatistics(*section, step)));
        return out;
    }
    // The highway block has no time or PSD columns, so a section that is not judged shows nothing
    // but the mark, and no critical values are fetched for it.
    if (!judged) {
        out.columns = {notJudged, empty};
        return out;
    }
    const CriticalValues critical = ShownCriticalValues(doc, sections.data(), index);
    const float vc = critical.speed;
    const float ac = critical.amp;
    // Repeating the run after the critical values were fetched makes the amplitude selections
    // below read the kept flags of this section's velocities. With stored figures it is skipped,
    // because it would replace the stored mean, sd and cv. vMax and vMin keep their values from
    // before.
    if (!stored)
        algorithm->CalcSpeedCriticalEx(speed.data(), n, sections.data(), index, mean, sd, cv, step);
    // Here Cv is printed as a plain ratio, so 0.0523 stays 0.0523 and not 5.23%. The critical
    // value takes the sixth row.
    out.columns.push_back({Text("%.3f", vMax), Text("%.3f", vMin), Text("%.4f", mean),
                           Text("%.4f", sd), Text("%.4f", cv), Text("%.4f", vc)});
    const int count = static_cast<int>(amp.size());
    const float ampMin =
        stored ? stored->ampMinimum : CAlgorithm::MinSelected(amp.data(), count, section, step);
    const float ampMean =
        stored ? stored->ampMean : CAlgorithm::MeanSelected(amp.data(), count, section, step);
    out.columns.push_back(
        {Text("%.2f", CAlgorithm::MaxSelected(amp.data(), count, section, step)),
         Text("%.2f", ampMin), Text("%.3f", ampMean),
         Text("%.3f", CAlgorithm::StdDevSelected(amp.data(), count, section, step)),
         Text("%.3f", CAlgorithm::CvSelected(amp.data(), count, section, step)), Text("%.3f", ac)});
    return out;
}

}  // namespace pages
