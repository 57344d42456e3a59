/*
 * Rebuilds the pile label and the section list from the document on every Refill. Each list item
 * keeps its section slot under Qt::UserRole, since sections without data are skipped and a row
 * number can then differ from the slot.
 */
#include "views/section_panel.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/section_names.h"
#include "platform/numbers.h"

QString sectionDisplayName(const CVeltorDoc& doc, int section) {
    const CSamList& list = *doc.m_pSections[section];
    // The alias depends on the slot alone, not on the tubes; in the other case the 0-based tube
    // numbers 0 and 2 read "1-3".
    if (doc.m_header.m_strModel == "TKZ-MWCT") return toQt(sectionAlias(0, section));
    return QStringLiteral("%1-%2").arg(list.m_nTube1 + 1).arg(list.m_nTube2 + 1);
}

SectionPanel::SectionPanel(QWidget* parent)
    : QWidget(parent), m_pile(new QLabel(this)), m_list(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pile);
    layout->addWidget(m_list, 1);
}

void SectionPanel::Refill(const CVeltorDoc& doc) {
    m_list->clear();
    // The list is already cleared here, so no rows of an earlier pile stay behind.
    if (doc.m_nCurSection < 0) {
        m_pile->setText(QStringLiteral("桩号："));
        return;
    }
    m_pile->setText(QStringLiteral("桩号：") + toQt(doc.m_header.m_strPileNo));
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList& section = *doc.m_pSections[i];
        if (!section.m_bHasData) continue;
        const QString text = QStringLiteral("%1    %2 mm    %3 点")
                                 .arg(sectionDisplayName(doc, i))
                                 .arg(toQt(platform::formatC("%.0f", section.m_fSpacing * 1000.0)))
                                 .arg(section.GetCount());
        // Built with the list as its parent, the item is in the list at once, which setCurrentItem
        // below needs.
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, i);
        if (i == doc.m_nCurSection) m_list->setCurrentItem(item);
    }
}
