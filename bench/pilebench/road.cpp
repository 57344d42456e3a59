#include "pilebench/road.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/auto_pick_section.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "pilebench/bench_port.h"
#include "platform/text_codec.h"

namespace pilebench {
namespace {

// Every writable kind; a *.CHS name writes the result container ending .CHP.
constexpr std::array<const char*, 5> kSaveNames = {"saved.CHZ", "saved.CT", "saved-binary.CHP",
                                                   "saved.CHT", "saved-container.CHS"};

bool IsBinaryKind(const std::filesystem::path& file) {
    const std::string extension = platform::asciiLower(file.extension().string());
    return extension == ".chz" || extension == ".ct";
}

// The file streamed through one small buffer, as `cat FILE > /dev/null`
// reads it; the byte count.
std::size_t StreamThrough(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return 0;
    std::vector<char> buffer(128 * 1024);
    std::size_t total = 0;
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
        total += got;
    std::fclose(in);
    return total;
}

// Reader alone, into a fresh header and sections, and just before it the
// plain reads of the same file: streamed as `cat` does, and copied whole
// into one new buffer (the file is then in the page cache for all three).
void MeasureReading(const std::filesystem::path& file, RoadResult& result) {
    StageMeter catMeter("cat_to_null");
    const std::size_t streamed = StreamThrough(file);
    result.stages.push_back(catMeter.Stop());
    if (streamed == 0) result.stages.back().note = "empty or unreadable";

    StageMeter copyMeter("copy_to_memory");
    const std::size_t copied = ReadWhole(file).size();
    result.stages.push_back(copyMeter.Stop());
    if (copied == 0) result.stages.back().note = "empty or unreadable";
    if (!IsBinaryKind(file)) return;

    auto header = std::make_unique<PileHeaderRecord>();
    auto sections = std::make_unique<std::array<CSamList, kSectionCount>>();
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &(*sections)[i];
    StageMeter readMeter("read_binary");
    std::string error;
    try {
        CCrsHlFile::ReadBinaryDataFile(file.string(), *header, pointers);
    } catch (const std::exception& e) {
        error = e.what();
    }
    result.stages.push_back(readMeter.Stop());
    result.stages.back().ok = error.empty();
    result.stages.back().note = error;
}

// `from` copied to `to` as `dd if=FROM of=TO bs=1M conv=fsync` copies it:
// reads and writes of 1 MiB, then the copy is put on disk. False on failure.
bool CopyAndSync(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    std::vector<char> block(1 << 20);
    for (ssize_t got; ok && (got = ::read(in, block.data(), block.size())) > 0;)
        ok = ::write(out, block.data(), static_cast<std::size_t>(got)) == got;
    ok = ok && ::fsync(out) == 0;
    if (out >= 0) ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

// What the disk and the kernel alone take for the bytes of a binary save:
// the saved file copied and synced as dd does (the yardstick of the save).
void MeasureCopyAndSync(const std::filesystem::path& saved, RoadResult& result) {
    const std::filesystem::path copy = saved.parent_path() / "dd-copy.bin";
    StageMeter meter("dd_copy_sync");
    const bool copied = CopyAndSync(saved, copy);
    result.stages.push_back(meter.Stop());
    result.stages.back().ok = copied;
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
}

void CountOpened(const CVeltorDoc& doc, RoadResult& result) {
    for (const auto& section : doc.m_pSections) {
        if (!section->m_bShown) continue;
        for (const auto& node : section->m_nodes) {
            if (!node->HasWave()) continue;
            ++result.waves;
            result.rawSampleBytes += static_cast<std::int64_t>(node->m_pWave.size()) * 2;
        }
    }
}

// The picker alone on a fixed number of threads (the target's 2 cores).
void PickAll(CVeltorDoc& doc, unsigned threads) {
    for (auto& section : doc.m_pSections)
        if (section->m_bShown) AutoPickSection(*section, doc.m_header, threads);
}

// The document's automatic judgement command on every shown section in
// turn (every core): an undo step per section, picks, curves, critical
// values and classes of that section.
void AutoJudgeAll(CVeltorDoc& doc) {
    for (int i = 0; i < kSectionCount; ++i) {
        if (!doc.m_pSections[i]->m_bShown) continue;
        doc.m_nCurSection = i;
        doc.OnAutoJudge();
    }
}

// Curves from the picks, the chosen standard's critical values, the classes.
void Judge(CVeltorDoc& doc, int standard) {
    for (auto& section : doc.m_pSections) {
        if (!section->m_bShown || section->GetCount() == 0) continue;
        section->BuildTimeCurve();
        section->BuildVelocityCurve();
        section->BuildAmplitudeCurve();
        section->BuildPsdCurve();
    }
    doc.SetStandard(standard);
    for (auto& section : doc.m_pSections)
        if (section->m_bShown)
            section->BuildClassCurve(section->m_fSpeedCritical, section->m_fAmpCritical);
}

// One undo step recording every section, as the pile-wide commands do.
bool RecordAllSections(CVeltorDoc& doc) {
    bool ok = doc.m_undo.MarkStep(true);
    for (int i = 0; i < kSectionCount; ++i)
        ok = doc.m_undo.PushSamList(*doc.m_pSections[i], i) && ok;
    return doc.m_undo.MarkStep(false) && ok;
}

void Summarise(CVeltorDoc& doc, RoadResult& result) {
    std::array<const CSamList*, kSectionCount> all{};
    int rows = 0;
    const CSamList* deepest = nullptr;
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList& section = *doc.m_pSections[i];
        all[i] = &section;
        if (!section.m_bShown) continue;
        SectionSummary summary;
        summary.index = i;
        summary.tube1 = section.m_nTube1 + 1;
        summary.tube2 = section.m_nTube2 + 1;
        summary.points = section.GetCount();
        summary.speedCritical = section.m_fSpeedCritical;
        summary.ampCritical = section.m_fAmpCritical;
        for (const auto& node : section.m_nodes) {
            const int cls =
                section.GetPointClass(node.get(), section.m_fSpeedCritical, section.m_fAmpCritical);
            ++summary.classCounts[static_cast<std::size_t>(std::clamp(cls, 0, 4))];
        }
        result.sections.push_back(summary);
        if (section.GetCount() > rows) {
            rows = section.GetCount();
            deepest = &section;
        }
    }
    std::vector<int> classes(static_cast<std::size_t>(rows), 0);
    if (deepest && CombinePileClass(all.data(), classes.data(), rows)) {
        for (int r = 0; r < rows; ++r)
            result.pileClasses.push_back({deepest->m_nodes[r]->m_fSourDepth, classes[r]});
    }
}

}  // namespace

std::string ReadWhole(const std::filesystem::path& file) {
    std::string bytes;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return bytes;
    std::error_code error;
    bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(file, error)));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    return bytes;
}

const StageFigures* RoadResult::Stage(const std::string& name) const {
    for (const StageFigures& stage : stages)
        if (stage.name == name) return &stage;
    return nullptr;
}

std::filesystem::path SavedResultFile(const RoadOptions& options) {
    return options.outputFolder / kSaveNames[2];
}

RoadResult RunRoad(const std::filesystem::path& file, const RoadOptions& options) {
    RoadResult result;
    result.file = file.string();
    std::error_code sizeError;
    result.fileBytes = static_cast<std::int64_t>(std::filesystem::file_size(file, sizeError));
    MeasureReading(file, result);

    BenchPort port;
    auto doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
    doc->SetPort(port);
    doc->m_bShowProgress = false;

    StageMeter openMeter("open");
    result.opened = doc->OnOpenDocument(file.string());
    result.stages.push_back(openMeter.Stop());
    if (!result.opened) {
        result.stages.back().ok = false;
        result.stages.back().note =
            port.lastMessage.empty() ? "no usable section" : port.lastMessage;
        return result;
    }
    CountOpened(*doc, result);

    StageMeter firstUndo("undo_step_first");
    const bool firstRecorded = RecordAllSections(*doc);
    result.stages.push_back(firstUndo.Stop());
    result.stages.back().ok = firstRecorded;

    StageMeter pickMeter("auto_pick");
    PickAll(*doc, options.pickThreads);
    result.stages.push_back(pickMeter.Stop());

    StageMeter autoJudgeMeter("auto_judge_document");
    AutoJudgeAll(*doc);
    result.stages.push_back(autoJudgeMeter.Stop());

    StageMeter judgeMeter("judge");
    Judge(*doc, options.standard);
    result.stages.push_back(judgeMeter.Stop());

    // The picks changed every section: this step copies them all again.
    StageMeter changedUndo("undo_step_changed");
    const bool changedRecorded = RecordAllSections(*doc);
    result.stages.push_back(changedUndo.Stop());
    result.stages.back().ok = changedRecorded;
    // Nothing changed since: what a further step over all sections costs.
    StageMeter sameUndo("undo_step_unchanged");
    const bool sameRecorded = RecordAllSections(*doc);
    result.stages.push_back(sameUndo.Stop());
    result.stages.back().ok = sameRecorded;

    Summarise(*doc, result);

    for (const char* name : kSaveNames) {
        const std::filesystem::path target = options.outputFolder / name;
        const std::string extension = target.extension().string().substr(1);
        port.lastMessage.clear();
        StageMeter saveMeter("save_" + extension);
        const bool saved = doc->OnSaveDocument(target.string());
        result.stages.push_back(saveMeter.Stop());
        result.stages.back().ok = saved;
        if (!saved) result.stages.back().note = port.lastMessage;
        if (saved && extension == "CHZ") MeasureCopyAndSync(target, result);
    }
    return result;
}

}  // namespace pilebench
