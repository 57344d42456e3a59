#pragma once
// What the main window does around a report run that opens each chosen file
// into the document and takes its pages from the output view.
#include <functional>

class CPrintView;

namespace reports {

struct ReportWindow {
    std::function<void()> enterOutputView;  // shows the analysis output
    std::function<void()> returnFromOutputView;
    // The output view the piles' pages come from, once shown; without one
    // a pile gives no pages (and no tube-position picture).
    std::function<CPrintView*()> outputView;
    // The sections of the open pile the output screen shows (the output
    // form's count); without one the document's shown sections count.
    std::function<int()> shownSectionCount;
};

}  // namespace reports
