#pragma once
// Which commands each view mode offers: the main window greys or enables
// these items at every mode switch; items not listed keep their state.
#include <span>

enum class ViewMode { AnalysisOutput = 0, WaveTrain = 1, DataTable = 2 };
enum class ItemState { On, Grey, Keep };

struct MenuStateRow {
    int id;
    ItemState analysisOutput;
    ItemState waveTrain;
    ItemState dataTable;

    ItemState in(ViewMode mode) const {
        switch (mode) {
            case ViewMode::AnalysisOutput:
                return analysisOutput;
            case ViewMode::WaveTrain:
                return waveTrain;
            case ViewMode::DataTable:
                return dataTable;
        }
        return ItemState::Keep;
    }
};

std::span<const MenuStateRow> menuStateTable();

// The commands that output the open pile (print, preview, its Word report,
// picture report and workbook): greyed while no pile is open, whatever the
// mode offers.
bool needsOpenPile(int id);

// The commands that read the output form's values (saves, prints, reports,
// outputs, leaving the output view): refused while a field of the form
// holds a typed value it refuses. The rest (关于, the bars, the standards,
// the settings) go on.
bool readsOutputForm(int id);
