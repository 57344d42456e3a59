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
