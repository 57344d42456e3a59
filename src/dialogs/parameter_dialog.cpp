/*
 * Fills a window of read-only fields once, from the document as it stands when the dialog is
 * built. The constructor lays out the widgets first and stops there if no section is current,
 * which leaves the fields blank; otherwise it runs the three fill steps, for the header values,
 * the tube map and the section table. Labels and values meet only by their index, so each label
 * array and the code giving its texts must keep one order. The document is read and never written.
 */
#include "dialogs/parameter_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/veltor_doc.h"
#include "drawing/number_text.h"
#include "drawing/qt_text.h"
#include "model/index.h"
#include "views/section_map.h"

namespace {

QString whole(int value) { return QString::number(value); }

// The order is shared with the texts array in FillFields: entry i here names text i there, so a
// field added or moved must change in both, and kFieldCount with them.
constexpr const char* kFieldLabels[Parameter::kFieldCount] = {
    "项目名称", "检测单位", "检测人员", "桩号",     "桩长(m)",  "桩径(mm)",
    "移距(mm)", "测管数",   "方位角",   "外径(mm)", "内径(mm)", "声速(km/s)",
    "感径(mm)", "采样(us)", "轮径(mm)", "线径(mm)"};
constexpr int kProjectFields = 3;  // the first three stand in "项目基本信息"

// One label per table row, in the order in which SectionCells returns its texts.
constexpr const char* kRowLabels[Parameter::kTableRows] = {"剖面",     "深度(m)",   "高差(m)",
                                                           "跨距(mm)", "增益",      "校零(us)",
                                                           "延时(us)", "高通(kHz)", "低通(kHz)"};

// The section cells of a present section, in the table's row order.
std::array<QString, Parameter::kTableRows> SectionCells(const CSamList& section, float pileLength) {
    // Tube numbers are stored from zero and shown from one, so tubes 0 and 2 read "1——3". The
    // spacing is multiplied by 1000 for a label in millimetres: 0.5 reads 500. The gain loses its
    // fraction by the cast, 2.9 showing as 2. The pile length is the same for every section and so
    // comes from the caller.
    return {QStringLiteral("%1——%2").arg(section.m_nTube1 + 1).arg(section.m_nTube2 + 1),
            formatNumber("%.2f", pileLength),
            formatNumber("%.2f", section.m_fHeightDiff),
            formatNumber("%.0f", section.m_fSpacing * 1000.0),
            whole(static_cast<int>(section.m_fGain)),
            formatNumber("%.1f", section.m_fZeroTime),
            formatNumber("%.1f", section.m_fDelay),
            formatNumber("%.2f", section.m_fHighPass),
            formatNumber("%.2f", section.m_fLowPass)};
}

QLineEdit* ReadOnlyEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

Parameter::Parameter(CVeltorDoc& doc, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("检测参数状态"));
    auto* layout = new QVBoxLayout(this);

    auto* project = new QGroupBox(QStringLiteral("项目基本信息"), this);
    auto* projectGrid = new QGridLayout(project);
    auto* pile = new QGroupBox(QStringLiteral("基桩与仪器参数"), this);
    auto* pileGrid = new QGridLayout(pile);
    for (int i = 0; i < kFieldCount; ++i) {
        const bool inProject = i < kProjectFields;
        QWidget* box = inProject ? static_cast<QWidget*>(project) : pile;
        m_fields[at(i)] = ReadOnlyEdit(box);
        // The place counts from zero again within each box. Each place takes two grid columns,
        // label then field: field 8 is place 5 of the pile box, which with four pairs a row gives
        // row 1, label in column 2 and field in column 3.
        const int place = inProject ? i : i - kProjectFields;
        QGridLayout* grid = inProject ? projectGrid : pileGrid;
        const int columns = inProject ? 3 : 4;
        grid->addWidget(new QLabel(QString::fromUtf8(kFieldLabels[i]), box), place / columns,
                        2 * (place % columns));
        grid->addWidget(m_fields[at(i)], place / columns, 2 * (place % columns) + 1);
    }
    m_map = new CSectionMap(pile);
    m_map->setFixedSize(120, 120);
    // Four label and field pairs take columns 0 to 7, so the map stands in column 8. The thirteen
    // pile fields fill rows 0 to 3, the four rows it spans.
    pileGrid->addWidget(m_map, 0, 8, 4, 1);
    layout->addWidget(project);
    layout->addWidget(pile);

    auto* table = new QGridLayout;
    for (int r = 0; r < kTableRows; ++r) {
        table->addWidget(new QLabel(QString::fromUtf8(kRowLabels[r]), this), r, 0);
        for (int c = 0; c < kTableColumns; ++c) {
            m_cells[at(r)][at(c)] = ReadOnlyEdit(this);
            m_cells[at(r)][at(c)]->setFixedWidth(72);
            m_cells[at(r)][at(c)]->setAlignment(Qt::AlignCenter);
            table->addWidget(m_cells[at(r)][at(c)], r, c + 1);
        }
    }
    layout->addLayout(table);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);

    // The fill steps come after all widgets exist, since they write through m_fields, m_cells and
    // m_map without testing them.
    if (doc.m_nCurSection < 0) return;
    FillFields(doc);
    FillMap(doc);
    FillTable(doc);
}

void Parameter::FillFields(const CVeltorDoc& doc) {
    const PileHeaderRecord& h = doc.m_header;
    // The point spacing in whole millimetres, rounded: 0.7 m is 699.99994
    // in single precision and must read 700.
    const int spacing = static_cast<int>(std::lround(h.m_fPointSpacing * 1000.0));
    const QString texts[kFieldCount] = {toQt(h.m_strSite),
                                        toQt(h.m_strUnit),
                                        toQt(h.m_strPerson),
                                        toQt(h.m_strPileNo),
                                        formatNumber("%.2f", h.m_fPileLength),
                                        formatNumber("%.0f", h.m_fDiameter),
                                        whole(spacing),
                                        whole(h.m_nTubeCount),
                                        whole(h.m_nAzimuth),
                                        formatNumber("%.0f", h.m_fTubeOuterDia),
                                        formatNumber("%.0f", h.m_fTubeInnerDia),
                                        formatNumber("%.3f", h.m_fTubeVelocity / 1000.0),
                                        formatNumber("%.1f", h.m_fSensorDia),
                                        formatNumber("%.1f", h.m_fSampleInterval),
                                        formatNumber("%.1f", h.m_fWheelDia),
                                        formatNumber("%.1f", h.m_fCableDia)};
    for (int i = 0; i < kFieldCount; ++i) m_fields[at(i)]->setText(texts[i]);
}

// Writes into the map's own state through the reference. The mode keeps the value it had when no
// section is shown, or when the first shown one has no point with a wave.
void Parameter::FillMap(const CVeltorDoc& doc) {
    SectionMapState& state = m_map->State();
    // The drawing mode from the first point with a wave of the first shown
    // section: receiver deeper, level or shallower than the transmitter.
    for (const auto& section : doc.m_pSections) {
        if (!section->m_bShown) continue;
        for (const auto& node : section->m_nodes) {
            if (!node->HasWave()) continue;
            // The depths are compared exactly, so only equal values count as level: receiver at
            // 10.0 and transmitter at 9.5 give 0, both at 10.0 give -1, and 9.5 against 10.0 gives
            // 1.
            state.mode = node->m_fDestDepth > node->m_fSourDepth    ? 0
                         : node->m_fDestDepth == node->m_fSourDepth ? -1
                                                                    : 1;
            break;
        }
        // Only the first shown section is looked at, even if it held no wave; later ones do not
        // stand in for it.
        break;
    }
    m_map->SetTubeCount(doc.m_header.m_nTubeCount);
    state.startAngle = doc.m_header.m_nAzimuth;
    state.layout = doc.m_nPileShape;
}

// Works in two steps: slotList says which section slot each column shows, -1 for none, and used
// says how many columns count as occupied. Texts are then written for the slots that hold data,
// and the columns past used may be greyed.
void Parameter::FillTable(const CVeltorDoc& doc) {
    const PileHeaderRecord& h = doc.m_header;
    std::array<int, kTableColumns> slotList;
    slotList.fill(-1);
    int used = 0;
    if (h.m_strModel != "TKZ-MWCT") {
        for (int k = 0; k < kTableColumns; ++k) slotList[at(k)] = k;
        // Every pair of tubes makes one section, n(n-1)/2 in all: 4 tubes give 6. The index is the
        // tube count less 2, so the range test must come first; a count outside 2 to 5 gives 0.
        constexpr int kUsedByTubes[] = {1, 3, 6, 10};  // 2, 3, 4, 5 tubes
        used = h.m_nTubeCount >= 2 && h.m_nTubeCount <= 5 ? kUsedByTubes[h.m_nTubeCount - 2] : 0;
    } else {
        const auto& straight = h.m_vParallelSections;
        // The list in the header may be longer than the table, and its entries are tested before
        // they index m_pSections.
        for (std::size_t u = 0; u < straight.size() && u < at(kTableColumns); ++u) {
            slotList[u] = straight[u];
            const int slot = straight[u];
            if (slot >= 0 && slot < kSectionCount && doc.m_pSections[at(slot)]->m_bHasData) ++used;
        }
    }
    for (int c = 0; c < kTableColumns; ++c) {
        const int slot = slotList[at(c)];
        // A column without a valid slot or without data stays blank but keeps its place, so the
        // columns after it do not move up.
        if (slot < 0 || slot >= kSectionCount || !doc.m_pSections[at(slot)]->m_bHasData) continue;
        const auto cells = SectionCells(*doc.m_pSections[at(slot)], h.m_fPileLength);
        for (int r = 0; r < kTableRows; ++r) m_cells[at(r)][at(c)]->setText(cells[at(r)]);
    }
    // With 3 used, columns 3 to 9 are disabled. Ten fill the table and leave nothing to grey; with
    // 0 or any other count all columns stay enabled.
    if (used == 1 || used == 3 || used == 6)
        for (int c = used; c < kTableColumns; ++c)
            for (int r = 0; r < kTableRows; ++r) m_cells[at(r)][at(c)]->setEnabled(false);
}
