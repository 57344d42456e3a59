#include "pilebench/output_road.h"

#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <memory>
#include <system_error>

#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "pilebench/bench_port.h"
#include "pilebench/output_stages.h"
#include "print/print_view.h"
#include "shell/start_up.h"

namespace fs = std::filesystem;

namespace pilebench {
namespace {

// Drawing, pictures and printing need an application object; nothing is
// shown, so the offscreen platform serves unless another was asked for. It
// is prepared as the program prepares its own (fonts, texts), so that the
// files are those a user gets.
void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "pilebench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    prepareApplication(app);
}

// The settings file's print settings (and the rest of what it keeps) in
// `doc`; an error text when it is not a whole settings file.
std::string LoadSettings(CVeltorDoc& doc, const fs::path& file) {
    if (file.empty()) return {};
    switch (LoadSettingsFrom(doc, ReadWhole(file))) {
        case SettingsLoad::Loaded:
            return {};
        case SettingsLoad::Damaged:
            return "the settings file is damaged: " + file.string();
        default:
            return "not a settings file: " + file.string();
    }
}

void EveryPageGroupOn(PrintSettings& settings) {
    settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 1;
    settings.printDataTable = settings.printPointTable = 1;
}

// Moves a file into the outputs folder; it keeps its place when it is there.
std::string MoveToOutputs(const fs::path& from, const fs::path& to) {
    if (from.parent_path() == to.parent_path()) return from.string();
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {  // another file system
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (!error) fs::remove(from, error);
    }
    return to.string();
}

// The stage's files in the outputs folder, named after it, with their sizes;
// the stage fails when it wrote nothing or an empty file.
void CollectFiles(std::vector<ProducedFile> files, const fs::path& target, StageFigures& stage) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        ProducedFile& file = files[i];
        const std::string numbered = files.size() > 1 ? "-" + std::to_string(i + 1) : "";
        file.path = MoveToOutputs(
            file.path, target.string() + numbered + fs::path(file.path).extension().string());
        std::error_code error;
        file.bytes = static_cast<std::int64_t>(fs::file_size(file.path, error));
        if (error || file.bytes == 0) stage.ok = false;
    }
    if (files.empty()) stage.ok = false;
    stage.files = std::move(files);
}

// The stages of the run in table order, the scaling stages last; a name
// of `options.stages` that none of them has is returned in `unknown`.
std::vector<OutputStage> ChosenStages(const OutputOptions& options, std::string& unknown) {
    std::vector<OutputStage> all = OutputStages();
    for (int piles : options.multiPileCounts) all.push_back(MultiPileScalingStage(piles));
    if (options.stages.empty()) return all;
    std::vector<OutputStage> chosen;
    for (OutputStage& stage : all)
        if (std::ranges::find(options.stages, stage.name) != options.stages.end())
            chosen.push_back(std::move(stage));
    for (const std::string& name : options.stages)
        if (std::ranges::none_of(chosen, [&](const OutputStage& s) { return s.name == name; }))
            unknown += (unknown.empty() ? "" : ", ") + name;
    return chosen;
}

StageFigures Failed(std::string name, std::string note) {
    StageFigures stage;
    stage.name = std::move(name);
    stage.ok = false;
    stage.note = std::move(note);
    return stage;
}

}  // namespace

void RunOutputRoad(const fs::path& file, const OutputOptions& options, RoadResult& result) {
    // The main road's piles are gone; what its threads' heaps freed goes
    // back to the system, so that each output stage's peak counts the one
    // pile this road opens, as in a program that just opened it.
    malloc_trim(0);
    EnsureApplication();
    BenchPort port;
    auto doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
    doc->SetPort(port);
    doc->m_bShowProgress = false;
    if (const std::string error = LoadSettings(*doc, options.settingsFile); !error.empty()) {
        result.stages.push_back(Failed("output_settings", error));
        return;
    }
    EveryPageGroupOn(doc->m_printSetup);
    std::string unknown;
    const std::vector<OutputStage> stages = ChosenStages(options, unknown);
    if (!unknown.empty()) {
        result.stages.push_back(Failed("output_stages", "no such output stage: " + unknown));
        return;
    }

    StageMeter openMeter("output_open");
    const bool opened = doc->OnOpenDocument(file.string());
    result.stages.push_back(openMeter.Stop());
    if (!opened) {
        result.stages.back().ok = false;
        result.stages.back().note = port.lastMessage;
        return;
    }

    fs::create_directories(options.outputFolder);
    CPrintView view(*doc);
    for (const OutputStage& stage : stages) {
        OutputContext context{*doc, view, port, options.outputFolder / stage.name};
        port.reportFiles = options.reportFiles;
        port.saveAs.clear();
        port.lastMessage.clear();
        port.handedToDesktop.clear();
        StageMeter meter{stage.name};
        std::vector<ProducedFile> files = stage.run(context);
        result.stages.push_back(meter.Stop());
        StageFigures& figures = result.stages.back();
        CollectFiles(std::move(files), context.target, figures);
        figures.note = port.lastMessage;
    }
}

}  // namespace pilebench
