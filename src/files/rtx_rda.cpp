// Reading the RTX/RDA pair (layout: files/rtx_rda.h) into sections 0 and 1:
// slot 0 between the transmitter tube and receiver tube 1, slot 1 between
// the transmitter tube and receiver tube 2.
#include "files/rtx_rda.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace {

// Both reads of the sample count, for the header and for each section, go through here, so 5121
// becomes 512 in either place. Every other number passes unchanged, zero and negatives included.
int samplesPerWave(int value) { return value == rtx::kOddSamplesPerWave ? 512 : value; }

// The cell of `column` in `row`, when it holds something.
std::optional<float> cellFloat(const CCrsHlFile& file, const rtx::Column& column, int row,
                               int width = 0) {
    // NaN goes in as a marker: if it is still there after the read, the cell gave nothing. A cell
    // holding 0 therefore still counts as a value.
    float value = std::numeric_limits<float>::quiet_NaN();
    file.ReadColumnFloat(rtx::kRowLength, row, width > 0 ? width : column.width, column.name, value);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

// An empty cell leaves `target` as it was, so the caller's starting value is the default.
void readCell(const CCrsHlFile& file, const rtx::Column& column, int row, float& target) {
    if (const auto value = cellFloat(file, column, row)) target = *value;
}

// Takes row 0 only and divides by 1000, so a filter cell of 500 Hz is stored as 0.5.
void readCellKilo(const CCrsHlFile& file, const rtx::Column& column, float& target) {
    if (const auto value = cellFloat(file, column, 0)) target = *value / 1000.0f;
}

// The signs of a cut pair the files themselves hold: fewer rows than the
// head's count (the RTX cut at a row's end or inside one), and waves the
// rows place past the RDA's end (completed with the zero line).
void warnOfCut(const CCrsHlFile& file, int rowsRead, long long wavesCompleted) {
    int listed = 0;
    // A head without a ray count, or with one no larger than the rows read, gives no warning. A
    // count of 120 with 100 rows read does.
    if (file.FindKeyInt(rtx::kHeadLines[rtx::kRayCount], listed) && listed > rowsRead)
        file.m_warnings.add(ReadWarningKind::PartRead,
                            FormatMessage(msg::kRtxRowsMissing, {listed, rowsRead}));
    if (wavesCompleted > 0)
        file.m_warnings.add(ReadWarningKind::PartRead, std::string(msg::kPointsCountBefore) +
                                                           std::to_string(wavesCompleted) +
                                                           std::string(msg::kPointsWaveCompleted));
}

// One receiver's values of a ray row.
struct Receiver {
    float depth = 0, gain = 0, arrival = 0, peak = 0, amplitude = 0;
};

}  // namespace

// The order matters: the header's sample count is first copied to both sections as their fallback,
// then the section parameters are read, and the waves come last because each point takes its
// section's spacing and delay.
void CCrsHlFile::ReadRtxFile(PileHeaderRecord& header, SectionPointers sections) {
    OpenForRead();
    ReadRtxHeader(header);
    for (int slot : {0, 1}) sections[static_cast<size_t>(slot)]->m_nSamples = header.m_nSamples;
    ReadRtxTestPara(sections);
    ReadRdaData(header.m_nSamples, sections);
}

void CCrsHlFile::ReadRtxHeader(PileHeaderRecord& header) {
    using namespace rtx;
    FindKeyString(kHeadLines[kSite], header.m_strSite);
    FindKeyString(kHeadLines[kLineNo], header.m_strPileNo);
    FindKeyString(kHeadLines[kDate], header.m_strDate);
    FindKeyString(kHeadLines[kUnit], header.m_strUnit);
    FindKeyString(kHeadLines[kPerson], header.m_strPerson);
    FindKeyString(kHeadLines[kTestPara], header.m_strInstrument);
    // The bottom depth of the transmitter tube, tube 0, also serves as the pile length. Without
    // that key both fields keep their earlier values.
    if (FindKeyFloat(kHeadLines[kSourceBottom], header.m_fPileLength))
        header.m_fTubeDepth[0] = header.m_fPileLength;
    header.m_nTubeCount = 3;
    FindKeyFloat(kHeadLines[kDest1Bottom], header.m_fTubeDepth[1]);
    FindKeyFloat(kHeadLines[kDest2Bottom], header.m_fTubeDepth[2]);
    // The step may be written with a sign; only its size is kept as the point spacing.
    if (FindKeyFloat(kHeadLines[kSourceStep], header.m_fPointSpacing))
        header.m_fPointSpacing = std::fabs(header.m_fPointSpacing);
    // Only the first three characters of the cell count here, while the sections read the same
    // column at its full width.
    if (const auto dt = cellFloat(*this, kSampleInterval, 0, kHeaderIntervalWidth))
        header.m_fSampleInterval = *dt;
    // Starting from the present count keeps it when the cell cannot be read.
    int samples = header.m_nSamples;
    ReadColumnInt(kRowLength, 0, kHeaderSamplesWidth, kSamples.name, samples);
    header.m_nSamples = samplesPerWave(samples);
}

void CCrsHlFile::ReadRtxTestPara(SectionPointers sections) {
    using namespace rtx;
    CSamList& first = *sections[0];
    CSamList& second = *sections[1];
    first.m_bShown = second.m_bShown = true;
    // Tube 0 is the shared transmitter, so the two sections differ only in their second tube.
    first.m_nTube1 = second.m_nTube1 = 0;
    first.m_nTube2 = 1;
    second.m_nTube2 = 2;
    readCell(*this, kSpacing1, 0, first.m_fSpacing);
    readCell(*this, kSpacing2, 0, second.m_fSpacing);
    readCell(*this, kGain1, 0, first.m_fGain);
    readCell(*this, kGain2, 0, second.m_fGain);
    readCell(*this, kZeroTime1, 0, first.m_fZeroTime);
    readCell(*this, kZeroTime2, 0, second.m_fZeroTime);
    readCellKilo(*this, kLowPass1, first.m_fLowPass);
    readCellKilo(*this, kHighPass1, first.m_fHighPass);
    readCellKilo(*this, kLowPass2, second.m_fLowPass);
    readCellKilo(*this, kHighPass2, second.m_fHighPass);
    for (CSamList* section : {&first, &second}) {
        readCell(*this, kSampleInterval, 0, section->m_fSampleInterval);
        readCell(*this, kDelay, 0, section->m_fDelay);
        // Falls back on the header's count, which ReadRtxFile has already put into the section.
        int samples = section->m_nSamples;
        ReadColumnInt(kRowLength, 0, kSamples.width, kSamples.name, samples);
        section->m_nSamples = samplesPerWave(samples);
        section->m_fHeightDiff = 0.0f;
    }
}

// Adds one point to each of the two sections per table row. `samplesPerWave` is the header's
// count; it sets both the length of each wave and the number of bytes read per row.
void CCrsHlFile::ReadRdaData(int samplesPerWave, SectionPointers sections) {
    using namespace rtx;
    const int n = samplesPerWave;
    const int firstByteColumn = FindLower(kFirstByte.name);
    // Without waves to read or the column that places them, there is no ray.
    if (n <= 0 || firstByteColumn < 0) {
        warnOfCut(*this, 0, 0);
        return;
    }

    const std::string_view rda = m_fileCompanion.content();
    const long long textLength = static_cast<long long>(m_strTextLower.size());
    // Holds one row's samples for both receivers: the first n for receiver 1, the next n for
    // receiver 2.
    std::vector<uint16_t> waves(2 * static_cast<size_t>(n));
    long long previousCell = 0;
    long long completed = 0;  // receivers' waves the RDA holds only in part
    int row = 0;
    // A row is read only if its FIRSTDAT cell begins inside the text. With the column name at
    // 2000, row 0's cell is at 2538 and row 1's at 3076; a text of 3000 characters ends the loop
    // after row 0, as only 462 characters follow 2538.
    for (; textLength - previousCell >= kRowLength; ++row) {
        const long long cell = firstByteColumn + static_cast<long long>(kRowLength) * (row + 1);
        if (cell >= textLength) break;  // the table has no such row
        previousCell = cell;

        // Declared inside the loop so that an empty cell gives 0 and not the value of the row
        // before.
        float source = 0, firstByte = 0;
        Receiver one, two;
        readCell(*this, kSourceDepth, row, source);
        readCell(*this, kDestDepth1, row, one.depth);
        readCell(*this, kDestDepth2, row, two.depth);
        readCell(*this, kGain1, row, one.gain);
        readCell(*this, kGain2, row, two.gain);
        readCell(*this, kArrival1, row, one.arrival);
        readCell(*this, kPeak1, row, one.peak);
        readCell(*this, kAmplitude1, row, one.amplitude);
        readCell(*this, kArrival2, row, two.arrival);
        readCell(*this, kPeak2, row, two.peak);
        readCell(*this, kAmplitude2, row, two.amplitude);
        readCell(*this, kFirstByte, row, firstByte);
        // FIRSTDAT counts from 1, so 1 becomes offset 0. An empty or zero cell becomes -1 and ends
        // the read with an error, since the row's waves cannot be placed.
        const long long offset = static_cast<long long>(firstByte) - 1;
        if (offset < 0) throw FileError(msg::kReadRdaFailed);
        // Checked before either section grows, so a row is never added to just one of them.
        if (sections[0]->GetCount() >= kMaxGridPoints || sections[1]->GetCount() >= kMaxGridPoints)
            throw FileError(msg::kTooManyPoints);

        // Samples past the end of the RDA are the zero line, never what an
        // earlier row left in the buffer.
        const unsigned long long start = static_cast<unsigned long long>(offset);
        // Each receiver takes 2n bytes. With n = 512 the waves end 1024 and 2048 bytes after the
        // start, so a row can add 0, 1 or 2 to the count.
        for (unsigned long long receiverEnd : {start + 2ull * n, start + 4ull * n})
            if (receiverEnd > rda.size()) ++completed;
        for (size_t k = 0; k < waves.size(); ++k) {
            const unsigned long long at = static_cast<unsigned long long>(offset) + 2 * k;
            uint16_t raw = 0;
            // Both bytes must be there; a single last byte is dropped and the sample stays 0.
            if (at + 1 < rda.size())
                raw = static_cast<uint16_t>(static_cast<unsigned char>(rda[at]) |
                                            static_cast<unsigned char>(rda[at + 1]) << 8);
            // The sum wraps at 16 bits, which handles negative samples without a signed type. With
            // a zero line of 2048, a stored -48 reads as 65488, and 65488 + 2048 = 67536 wraps to
            // 2000.
            waves[k] = static_cast<uint16_t>(raw + kWaveZeroLine);
        }

        for (int slot : {0, 1}) {
            CSamList& section = *sections[static_cast<size_t>(slot)];
            const Receiver& r = slot == 0 ? one : two;
            section.AddPoint(waves.data() + static_cast<size_t>(slot) * n, n, source, r.depth,
                             section.m_fSpacing, r.gain, section.m_fDelay, r.arrival, r.arrival,
                             r.peak, r.amplitude);
            // Must follow AddPoint, as it marks the point just added.
            section.m_nodes.back()->m_bAmpFromWave = true;
            section.m_bShown = true;
        }
    }
    // After the loop `row` equals the number of rows added, which is compared with the head's ray
    // count.
    warnOfCut(*this, row, completed);
}
