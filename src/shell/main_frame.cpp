/*
 * Builds the main window's frame around one open document and wires its commands. Menus, toolbars
 * and keys share one table of actions looked up by number. A triggered action runs its handler,
 * which for a document command calls the document and then repaints the panes, and after that the
 * enabling rules run again. Those rules draw on the document, the mode table and the application
 * object's analysis-output mark. Panes and the output form start as placeholders that can be
 * swapped later, and the side bars remember their widths. Actions must exist before anything that
 * looks them up.
 */
#include "shell/main_frame.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDockWidget>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "dialogs/dlg_combin_file.h"
#include "dialogs/dlg_seg_sel.h"
#include "document/file_name.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "print/print_view.h"
#include "shell/about_dialog.h"
#include "shell/busy_dialog.h"
#include "shell/command_table.h"
#include "shell/dock_width.h"
#include "shell/document_road.h"
#include "shell/office_commands.h"
#include "shell/output_panes.h"
#include "shell/placeholder_pane.h"
#include "shell/print_job_commands.h"
#include "shell/print_setting_commands.h"
#include "shell/qt_document_port.h"
#include "shell/report_commands.h"
#include "shell/toolbar_icons.h"
#include "shell/veltor_app.h"
#include "shell/word_report_commands.h"
#include "views/section_form.h"

namespace {

// The menu text without the '&' marks.
QString plainText(std::string_view text) {
    // A closing "..." goes as well, so "&Open..." gives "Open". Both tooltips and status tips fall
    // back on this text.
    QString plain = toQt(text);
    plain.remove(QLatin1Char('&'));
    if (plain.endsWith(QStringLiteral("..."))) plain.chop(3);
    return plain;
}

}  // namespace

// Without a road the frame makes its own on the same document. The document itself is held by
// reference and must outlive the frame; main declares it first for that reason.
CMainFrame::CMainFrame(CVeltorDoc& doc, std::unique_ptr<DocumentRoad> road, DocumentPort* port)
    : m_doc(doc), m_road(road ? std::move(road) : std::make_unique<DocumentRoad>(doc)) {
    // A port passed in stays the caller's and must outlive its use here. Otherwise the frame owns
    // one through m_ownPort, and m_port points at whichever is in use.
    if (port) {
        m_port = port;
    } else {
        m_ownPort = std::make_unique<QtDocumentPort>(this);
        m_ownPort->AttachFrame(this);
        m_port = m_ownPort.get();
    }
    m_doc.SetPort(*m_port);
    theApp.ResetModes();

    // The order matters: menus and toolbars take their actions from the table CreateCommands
    // fills, and ConnectFrameCommands comes last because each handler it sets looks up its action
    // and runs the enabling rules at once.
    CreatePaneSets();
    CreateCommands();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateDockingBars();
    ConnectFrameCommands();

    Action(cmd::kSectionBar)->setChecked(true);
    UpdateMenuState();
    ApplyStandardFromSettings();
    Action(cmd::kCurveSmooth)->setChecked(m_doc.m_bCurveSmooth != 0);
    if (m_doc.m_nCurSection < 0) setWindowTitle(toQt(msg::kProductTitle));

    SwitchToView(PaneSet::WaveTrain);
    setAcceptDrops(true);
    // The section the output returns to belongs to the pile shown: after an
    // open in the output or 新建 it is the new pile's (none for 新建).
    connect(this, &CMainFrame::pileReplaced, this,
            [this] { m_nSavedSection = m_doc.m_nCurSection; });
    // This touches the section form and each pane, so it can run only after the panes and docking
    // bars are built.
    RefreshFromDocument();
    UpdateCommandStates();

    // Enabling rules read document state that any command may change: run
    // them again a few times a second, as the toolbar buttons would
    // otherwise show a stale state until the next command.
    auto* idleUpdate = new QTimer(this);
    // The timer fires four times a second and is a child of the frame, so it ends with it.
    connect(idleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    idleUpdate->start(250);
}

// Child widgets are deleted by the base class, after this class's own members. A visibility signal
// arriving then would run UpdateCommandStates on maps that no longer exist, so the bars are
// disconnected first.
CMainFrame::~CMainFrame() {
    // The bars report their hiding while the window is taken apart.
    for (QDockWidget* bar : {m_wndSectionBar, m_wndOutputBar}) bar->disconnect(this);
    // The document lives on after the frame, while the port may be m_ownPort, which is destroyed
    // with it. The silent port takes its place so that the document keeps no pointer to a dead
    // one.
    m_doc.SetPort(silentPort());
}

// --- Commands ---

void CMainFrame::CreateCommands() {
    // Each action starts greyed and stays so until SetCommandHandler marks its number as
    // implemented.
    for (const CommandSpec& spec : allCommands()) {
        auto* action = new QAction(toQt(spec.text), this);
        const QString tip = spec.tooltip.empty() ? plainText(spec.text) : toQt(spec.tooltip);
        action->setToolTip(tip);
        // The status tip falls back in steps: the prompt, else the tooltip, else the menu text
        // without its marks.
        action->setStatusTip(spec.prompt.empty() ? tip : toQt(spec.prompt));
        action->setCheckable(spec.checkable);
        action->setEnabled(false);
        m_actions[spec.id] = action;
    }
    // The standards go into the same table as the other commands, so Action, the handlers and the
    // enabling rules treat them alike.
    for (const StandardCommand& standard : standardCommands()) {
        auto* action = new QAction(toQt(standard.text), this);
        action->setCheckable(true);
        action->setEnabled(false);
        m_actions[standard.id] = action;
    }
    // The upload-menu key has no menu item.
    auto* toggleUpload = new QAction(this);
    toggleUpload->setEnabled(false);
    // Qt runs an action's shortcut only when the action belongs to a widget. Menu items get that
    // from their menu; this one has to be added to the window itself.
    addAction(toggleUpload);
    m_actions[cmd::kToggleUploadMenu] = toggleUpload;

    // One command may have several keys. They are gathered first because setShortcuts replaces the
    // whole list, so setting them one by one would leave just the last.
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& accelerator : accelerators())
        keys[accelerator.id] << QKeySequence(toQt(accelerator.keys));
    for (auto& [id, sequences] : keys) {
        // The pointer is used directly, so each number in the accelerator table must belong to an
        // action made above.
        QAction* action = Action(id);
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WindowShortcut);
        // The item shows the key that runs it, from the same table.
        if (!action->text().isEmpty())
            action->setText(action->text() + QLatin1Char('\t') + sequences.first().toString());
    }
}

// An unknown number gives null. The lookup uses find, so asking for a number never adds an empty
// entry that UpdateCommandStates would later walk into.
QAction* CMainFrame::Action(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Can be called again for the same number: the newest handler wins. A number without an action is
// ignored.
void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
    QAction* action = Action(id);
    if (!action) return;
    // From now on the enabling rules may offer the command; without this mark UpdateCommandStates
    // keeps it greyed whatever its rule says.
    m_implemented[id] = true;
    // Drops the frame's earlier connection to this action; otherwise a second call would make one
    // click run both the old and the new handler.
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this, [this, id, handler = std::move(handler)] {
        // A refused typed value ends the command before its handler runs. The callback is empty
        // until the output form sets it, and then nothing is held back.
        if (readsOutputForm(id) && typedValuesAccepted && !typedValuesAccepted()) return;
        handler();
        // The handler may have changed what the rules read, so they run at once instead of waiting
        // for the timer.
        UpdateCommandStates();
    });
    UpdateCommandStates();
}

// The rule takes the place of the mode table, so one that should still follow the mode must call
// ModeAllows itself. It has no effect until the command has a handler, and it cannot lift the need
// for an open pile.
void CMainFrame::SetUpdateHandler(int id, std::function<bool()> enabled) {
    m_updateRules[id] = std::move(enabled);
    UpdateCommandStates();
}

// The first call for a number installs one dispatcher as its handler and rule; later calls just
// add or replace a mode's entry, which the dispatcher finds when it runs. A direct
// SetCommandHandler on the same number afterwards replaces the dispatcher, and further mode
// entries do not bring it back.
void CMainFrame::SetModeCommandHandler(int id, ViewMode mode, std::function<void()> handler,
                                       std::function<bool()> enabled) {
    // Has to be read before the next line, which adds an entry and would make the table look used
    // already.
    const bool first = m_modeCommands[id].empty();
    m_modeCommands[id][mode] = {std::move(handler), std::move(enabled)};
    if (!first) return;
    // Looks the mode up at each call, so one action serves whichever mode is shown. Null means the
    // shown mode has no work for this command, which leaves it greyed.
    const auto current = [this, id]() -> const ModeCommand* {
        const auto& modes = m_modeCommands.at(id);
        const auto found = modes.find(CurrentMode());
        return found == modes.end() ? nullptr : &found->second;
    };
    SetCommandHandler(id, [current] {
        // The rule is asked again at the moment of running, since the mode or the document may
        // have changed after the action was last enabled.
        if (const ModeCommand* command = current(); command && command->enabled()) command->run();
    });
    SetUpdateHandler(id, [current] {
        const ModeCommand* command = current();
        return command && command->enabled();
    });
}

// A number missing from the mode table counts as allowed; the table is needed only to forbid a
// command.
bool CMainFrame::ModeAllows(int id) const {
    const auto found = m_modeAllows.find(id);
    return found == m_modeAllows.end() || found->second;
}

// Decides in layers: no handler means greyed; with one, the command's own rule answers, or the
// mode table if it has none; last, a command that needs a pile is greyed while the current section
// is below 0, even if its rule said yes.
void CMainFrame::UpdateCommandStates() {
    if (workIsRunning()) return;  // the document belongs to the worker now
    for (auto& [id, action] : m_actions) {
        bool enabled = false;
        if (m_implemented.count(id)) {
            // The rules are run here, not just read, and some also set their action's check mark.
            // They should stay quick and must not call back into this method.
            const auto rule = m_updateRules.find(id);
            enabled = rule != m_updateRules.end() ? rule->second() : ModeAllows(id);
        }
        if (needsOpenPile(id) && m_doc.m_nCurSection < 0) enabled = false;
        action->setEnabled(enabled);
    }
    // Check marks that follow the bars.
    Action(cmd::kViewToolBar)->setChecked(m_bToolBarsOn);
    // setChecked does not emit triggered, so following the bars never runs their toggle commands.
    // isHidden tells whether a bar itself was hidden, which gives the right mark even before the
    // main window is on screen.
    Action(cmd::kViewStatusBar)->setChecked(!statusBar()->isHidden());
    // The null checks let this run before CreateDockingBars has made the bars.
    if (m_wndSectionBar) Action(cmd::kSectionBar)->setChecked(!m_wndSectionBar->isHidden());
    if (m_wndOutputBar) Action(cmd::kOutputBar)->setChecked(!m_wndOutputBar->isHidden());
    Action(cmd::kCurveSmooth)->setChecked(m_doc.m_bCurveSmooth != 0);
}

void CMainFrame::CreateMenus() {
    int uploadIndex = 0;
    for (const MenuSpec& spec : mainMenus()) {
        QMenu* menu = menuBar()->addMenu(toQt(spec.title));
        for (int id : spec.items) {
            // In the menu tables 0 stands for a separator and a few reserved numbers stand for
            // submenus with tables of their own; the rest are command numbers.
            if (id == 0) {
                menu->addSeparator();
            } else if (id == kStandardsSubmenu) {
                QMenu* standards = menu->addMenu(toQt(kStandardsMenuTitle));
                for (const StandardCommand& standard : standardCommands())
                    standards->addAction(Action(standard.id));
            } else if (id == kInfoTableSubmenu) {
                QMenu* tables = menu->addMenu(toQt(kInfoTableMenuTitle));
                for (int item : infoTableMenu()) {
                    if (item == 0) {
                        tables->addSeparator();
                    } else {
                        tables->addAction(Action(item));
                    }
                }
            } else if (id == kSinglePileSubmenu) {
                QMenu* reports = menu->addMenu(toQt(kSinglePileMenuTitle));
                for (int item : singlePileMenu()) reports->addAction(Action(item));
            } else if (id == kMultiPileSubmenu) {
                QMenu* reports = menu->addMenu(toQt(kMultiPileMenuTitle));
                for (int item : multiPileMenu()) reports->addAction(Action(item));
            } else {
                menu->addAction(Action(id));
            }
        }
        // Runs the rules just before the menu appears, so its items are not up to a quarter of a
        // second old.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        // The first two menus without a title are kept in m_uploadMenus. The bound guards that
        // array of two: a third untitled menu would be left visible and unrecorded.
        if (spec.title.empty() && uploadIndex < 2) {
            // The upload drop-downs stay out of sight until the hidden-menu key.
            menu->menuAction()->setVisible(false);
            menu->menuAction()->setEnabled(false);
            m_uploadMenus[uploadIndex++] = menu;
        }
    }
}

void CMainFrame::CreateToolBars() {
    auto build = [this](const char* name, std::span<const int> ids) {
        auto* toolbar = new QToolBar(QString::fromLatin1(name), this);
        toolbar->setObjectName(QString::fromLatin1(name));
        toolbar->setIconSize(QSize(32, 32));
        toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // A right click on a toolbar does nothing (no toolbar menu).
        toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
        for (size_t i = 0; i < ids.size(); ++i) {
            // This is the same action object the menu holds, so button and menu item share one
            // enabled state and one check mark. The number must have an action, as the pointer is
            // used directly.
            QAction* action = Action(ids[i]);
            action->setIcon(toolbarIcon(ids[i]));
            toolbar->addAction(action);
            // Separators go between buttons and not after the last: three buttons get two.
            if (i + 1 < ids.size()) toolbar->addSeparator();
        }
        addToolBar(Qt::TopToolBarArea, toolbar);
        return toolbar;
    };
    m_wndToolBar = build("toolbar128", normalToolbar());
    m_wndOutputToolBar = build("toolbar129", outputToolbar());
    // Both toolbars exist from the start, and the window begins with the normal one showing.
    m_wndOutputToolBar->hide();
    // Stops QMainWindow's own right-click menu, which would list the toolbars and docking bars and
    // let the user hide them outside the commands.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void CMainFrame::CreateStatusBar() {
    // Message pane, then the caps, num and scroll lock panes.
    const char* names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_indicators[i] = new QLabel(QString::fromLatin1(names[i]), this);
        // A disabled label is drawn grey, so the three key panes start out looking unlit.
        m_indicators[i]->setEnabled(false);
        m_indicators[i]->setMinimumWidth(40);
        m_indicators[i]->setAlignment(Qt::AlignCenter);
        // Permanent widgets sit at the right end and are not covered by passing messages such as
        // status tips.
        statusBar()->addPermanentWidget(m_indicators[i]);
    }
    statusBar()->showMessage(toQt(msg::kStatusReady));
}

void CMainFrame::CreateDockingBars() {
    auto build = [this](std::string_view title, QWidget* content) {
        auto* bar = new QDockWidget(toQt(title), this);
        bar->setObjectName(toQt(title));
        bar->setAllowedAreas(Qt::AllDockWidgetAreas);
        bar->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                         QDockWidget::DockWidgetFloatable);
        // A bar's content scrolls when the window is shorter than it: the
        // output form is taller than a 768-line screen, and a docked widget's
        // minimum height would otherwise stretch the main window past it.
        auto* scroller = new QScrollArea;
        // Lets the form fill the bar when there is room; scroll bars appear only once the bar is
        // smaller than the form's minimum size.
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidget(content);
        bar->setWidget(scroller);
        addDockWidget(Qt::LeftDockWidgetArea, bar);
        return bar;
    };
    m_pSectionForm = new CSectionForm(m_doc, this);
    m_pSectionForm->chooseSection = [this] {
        CDlgSegSel choice(m_doc, m_pSectionForm);
        // -1 tells the section form that the choice was cancelled, and the focus is then left
        // where it was.
        if (choice.exec() != QDialog::Accepted) return -1;
        // The keys go back to the panes shown: the section field would take
        // the window's shortcuts as its own editing keys (Ctrl+E as end of
        // line under the X11 key scheme), and nothing more is typed there.
        FocusShownPanes();
        return choice.ChosenSection();
    };
    m_wndSectionBar = build(msg::kSectionBarTitle, m_pSectionForm);
    // Only holds the place: ReplaceOutputForm later puts the real form into the same scroll area.
    m_pOutputForm = new PlaceholderPane(QStringLiteral("CPrintOutForm"), this);
    m_wndOutputBar = build(msg::kOutputBarTitle, m_pOutputForm);

    const QScreen* shown = screen();
    // Without a screen to ask, 96 dots per inch is assumed. The figure sets each bar's starting
    // width, which stays until the user drags the bar.
    const int dpi = shown ? qRound(shown->logicalDotsPerInchX()) : 96;
    m_dockWidths[m_wndSectionBar] = sectionBarWidth(dpi);
    m_dockWidths[m_wndOutputBar] = outputBarWidth(dpi);
    // Hidden before the resize, so the shared dock column takes the section bar's width alone, and
    // before the signals below are connected.
    m_wndOutputBar->hide();
    resizeDocks({m_wndSectionBar}, {m_dockWidths[m_wndSectionBar]}, Qt::Horizontal);
    for (QDockWidget* bar : {m_wndSectionBar, m_wndOutputBar}) {
        // Catches hiding that does not come from a command, such as the bar's own close button, so
        // the check marks follow it.
        connect(bar, &QDockWidget::visibilityChanged, this, [this] { UpdateCommandStates(); });
        bar->installEventFilter(this);  // the widths the user drags them to
    }
}

void CMainFrame::FocusShownPanes() {
    QWidget* panes = m_stack->currentWidget();
    if (!panes) return;
    // The first control of the shown set that takes the focus by Tab.
    QWidget* next = panes->nextInFocusChain();
    // The focus chain is a ring, so the walk ends back at the pane set when no control qualifies,
    // and the set itself is then given the focus.
    while (next != panes && !(panes->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
                              (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    next->setFocus(Qt::OtherFocusReason);
}

// Fills all the slots with placeholders and records them in m_panes; Pane and ReplacePane rely on
// each slot having an entry from here on.
void CMainFrame::CreatePaneSets() {
    auto pane = [this](PaneSlot slot, const char* name) {
        QWidget* widget = new PlaceholderPane(QString::fromLatin1(name));
        m_panes[slot] = widget;
        return widget;
    };
    m_stack = new QStackedWidget(this);

    m_wndWaveSplitter = new QSplitter(Qt::Horizontal);
    m_wndWaveSplitter->setObjectName(QStringLiteral("waveSet"));
    m_wndWaveSplitter->setChildrenCollapsible(false);
    m_rulerGrid = new QWidget;
    m_rulerLayout = new QGridLayout(m_rulerGrid);
    m_rulerLayout->setContentsMargins(0, 0, 0, 0);
    m_rulerLayout->setSpacing(0);
    m_rulerLayout->addWidget(pane(PaneSlot::CornerRuler, "CRulerConerView"), 0, 0);
    m_rulerLayout->addWidget(pane(PaneSlot::TimeRuler, "CRulerView"), 0, 1);
    m_rulerLayout->addWidget(pane(PaneSlot::DepthRuler, "CRulerView"), 1, 0);
    m_rulerLayout->addWidget(pane(PaneSlot::MainView, "CMainView"), 1, 1);
    // Column 1 and row 1 take the spare room, so the main view grows with the window while the
    // rulers keep their size.
    m_rulerLayout->setColumnStretch(1, 1);
    m_rulerLayout->setRowStretch(1, 1);
    m_wndWaveSplitter->addWidget(m_rulerGrid);
    m_wndWaveSplitter->addWidget(pane(PaneSlot::Magnifier, "CmagnifyView"));
    m_wndWaveSplitter->addWidget(pane(PaneSlot::WaveCurve, "CAnalysisView"));
    m_panes[PaneSlot::Magnifier]->setFixedWidth(m_nMagnifierWidth);
    m_bWaveSetBuilt = true;

    m_wndTableSplitter = new QSplitter(Qt::Horizontal);
    m_wndTableSplitter->setObjectName(QStringLiteral("tableSet"));
    m_wndTableSplitter->setChildrenCollapsible(false);
    m_wndTableSplitter->addWidget(pane(PaneSlot::ChartView, "CChartView"));
    m_wndTableSplitter->addWidget(pane(PaneSlot::TableCurve, "CAnalysisView"));
    m_bTableSetBuilt = true;

    m_outputPage = new QWidget;
    m_outputPage->setObjectName(QStringLiteral("outputSet"));
    auto* outputLayout = new QGridLayout(m_outputPage);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    outputLayout->addWidget(pane(PaneSlot::PrintView, "CPrintView"), 0, 0);

    // The pages are added in the order of PaneSet: 0 the wave train, 1 the data table, 2 the
    // output. The first one added is the page shown at the start.
    m_stack->addWidget(m_wndWaveSplitter);
    m_stack->addWidget(m_wndTableSplitter);
    m_stack->addWidget(m_outputPage);
    setCentralWidget(m_stack);
}

// Relies on CreateDockingBars having wrapped the bar's content in a scroll area, which makes the
// cast valid.
void CMainFrame::ReplaceOutputForm(QWidget* form) {
    auto* scroller = static_cast<QScrollArea*>(m_wndOutputBar->widget());
    // Taken out first because setWidget deletes the widget it replaces at once. deleteLater below
    // lets the old form finish any event it is still handling.
    QWidget* old = scroller->takeWidget();
    scroller->setWidget(form);
    m_pOutputForm = form;
    if (old) old->deleteLater();
}

// The pointer holds good only until ReplacePane is called for that slot, so callers should ask
// again instead of keeping it.
QWidget* CMainFrame::Pane(PaneSlot slot) const { return m_panes.at(slot); }

void CMainFrame::ReplacePane(PaneSlot slot, QWidget* widget) {
    QWidget* old = m_panes.at(slot);
    // A pane sits either directly in a splitter or in a grid layout, and each needs its own way of
    // swapping. The splitter gives the new widget the old one's place and size.
    if (auto* splitter = qobject_cast<QSplitter*>(old->parentWidget())) {
        splitter->replaceWidget(splitter->indexOf(old), widget);
    } else if (QLayout* layout = old->parentWidget()->layout()) {
        // replaceWidget hands back the old layout item, which the caller must delete. That frees
        // the item alone; the old widget goes further down.
        delete layout->replaceWidget(old, widget);
    }
    // The fixed width was set on the placeholder and does not pass to its successor, so it is set
    // again.
    if (slot == PaneSlot::Magnifier) widget->setFixedWidth(m_nMagnifierWidth);
    m_panes[slot] = widget;
    old->deleteLater();
}

// The standard saved with the settings becomes the document's standard
// object, and its item is checked; an index outside 1..10 checks nothing.
void CMainFrame::ApplyStandardFromSettings() {
    for (const StandardCommand& standard : standardCommands())
        Action(standard.id)->setChecked(false);
    for (const StandardCommand& standard : standardCommands()) {
        // With no match the document keeps the standard object it already had, although all marks
        // have been cleared above.
        if (standard.standard != m_doc.m_header.m_nStandard) continue;
        m_doc.m_pAlgorithm = m_doc.MakeStandard(standard.standard);
        Action(standard.id)->setChecked(true);
    }
}

// Changes the marks alone, not the document's standard. A number that is no standard command
// clears them all.
void CMainFrame::CheckStandard(int command) {
    for (const StandardCommand& standard : standardCommands())
        Action(standard.id)->setChecked(standard.id == command);
}

void CMainFrame::ConnectFrameCommands() {
    using Command = void (CVeltorDoc::*)();
    // Ordered by standard number, starting at 1. The order must match the numbers in
    // standardCommands, or a menu item would choose another standard.
    static constexpr Command kStandardCommands[] = {
        &CVeltorDoc::OnStandardDGJ08,       &CVeltorDoc::OnStandardJGJ106_2014,
        &CVeltorDoc::OnStandardJTGF81,      &CVeltorDoc::OnStandardSJG09,
        &CVeltorDoc::OnStandardTB10218,     &CVeltorDoc::OnStandardCECS21,
        &CVeltorDoc::OnStandardDBJ15,       &CVeltorDoc::OnStandardDGJ32,
        &CVeltorDoc::OnStandardJGJ106_2003, &CVeltorDoc::OnStandardDBJ15Wall};
    for (const StandardCommand& standard : standardCommands()) {
        // Standard 1 takes entry 0 and standard 10 takes entry 9, the last; a number outside 1 to
        // 10 would read past the table.
        const Command command = kStandardCommands[standard.standard - 1];
        SetCommandHandler(standard.id, [this, command] { (m_doc.*command)(); });
    }

    SetCommandHandler(cmd::kFileOpen, [this] { OnFileOpen(); });
    SetCommandHandler(cmd::kAppAbout, [this] { OnAppAbout(); });
    SetCommandHandler(cmd::kAppExit, [this] { close(); });
    SetCommandHandler(cmd::kViewWaveTrain, [this] { OnViewWaveTrain(); });
    SetCommandHandler(cmd::kViewDataTable, [this] { OnViewDataTable(); });
    SetCommandHandler(cmd::kViewAnalysisOutput, [this] { OnViewAnalysisOutput(); });
    SetCommandHandler(cmd::kViewReturnMain, [this] { OnViewReturnMain(); });
    SetCommandHandler(cmd::kViewToolBar, [this] { OnToggleToolBar(); });
    SetCommandHandler(cmd::kViewStatusBar,
                      [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    SetCommandHandler(cmd::kSectionBar, [this] { OnToggleSectionBar(); });
    SetCommandHandler(cmd::kOutputBar, [this] { OnToggleOutputBar(); });
    SetCommandHandler(cmd::kCurveSmooth, [this] { OnCurveSmooth(); });
    ConnectOfficeCommands(*this);
    ConnectReportCommands(*this);

    // Document commands: the panes and the section panel follow the
    // document after each (the wave train rebuilds when the document marks
    // it dirty).
    using DocCommand = void (CVeltorDoc::*)();
    const auto bindDocument = [this](int id, DocCommand command) {
        // The document's method runs to its end first, so the refresh shows its result.
        // SetCommandHandler's wrapper then runs the enabling rules.
        SetCommandHandler(id, [this, command] {
            (m_doc.*command)();
            RefreshFromDocument();
        });
    };
    bindDocument(cmd::kUndo, &CVeltorDoc::OnEditUndo);
    bindDocument(cmd::kRedo, &CVeltorDoc::OnEditRedo);
    // The document's open-result command prompts and opens by itself; the
    // modified pile is asked about first (No leaves its mark, so a pile that
    // nothing replaced is still asked about on closing).
    SetCommandHandler(cmd::kOpenResult, [this] {
        if (!AskSaveModified()) return;
        // Copied before the command runs, because opening another result changes the document's
        // own string.
        const std::string before = m_doc.m_strFilePath;
        m_doc.OnFileOpenResult();
        // A changed path is the sign that another pile came in. The signal goes out before the
        // refresh, so panes drop what they remember of the old pile before they refill.
        if (m_doc.m_strFilePath != before) emit pileReplaced();
        RefreshFromDocument();
    });
    // The merge dialog keeps its piles apart from the open one; the open
    // file is selected in its tree.
    SetCommandHandler(cmd::kCombineFiles, [this] {
        // An untitled pile has no file to select, so the dialog gets an empty name.
        const bool named = m_doc.m_strFilePath != msg::kUntitled;
        CDlgCombinFile merge(m_doc, named ? toQt(m_doc.m_strFilePath) : QString(), this);
        merge.exec();
    });
    bindDocument(cmd::kSaveResult, &CVeltorDoc::OnFileSaveResult);
    bindDocument(cmd::kSaveCtAnalysis, &CVeltorDoc::OnSaveCtpFile);
    bindDocument(cmd::kReadSingleWave, &CVeltorDoc::OnReadSingleWave);
    bindDocument(cmd::kSaveSingleWave, &CVeltorDoc::OnSaveSingleWave);
    bindDocument(cmd::kExportPointWave, &CVeltorDoc::OnExportPointWaves);
    bindDocument(cmd::kTestParameters, &CVeltorDoc::OnTestParameters);
    bindDocument(cmd::kAutoPick, &CVeltorDoc::OnAutoJudge);
    bindDocument(cmd::kSwitchSection, &CVeltorDoc::OnSwitchSection);
    bindDocument(cmd::kZoomIn, &CVeltorDoc::OnZoomInArea);
    bindDocument(cmd::kZoomOut, &CVeltorDoc::OnZoomOutArea);
    bindDocument(cmd::kAmpFollowsTime, &CVeltorDoc::OnAmplitudeFollowsTime);
    bindDocument(cmd::kSoftFilter, &CVeltorDoc::OnSoftwareFilter);
    bindDocument(cmd::kWaveEnhance, &CVeltorDoc::OnWaveEnhance);
    bindDocument(cmd::kDisplaySettings, &CVeltorDoc::OnDisplaySettings);
    SetUpdateHandler(cmd::kDisplaySettings, [this] { return m_doc.OnUpdateDisplaySettings(); });
    bindDocument(cmd::kCurveAdjust, &CVeltorDoc::OnCurveAdjust);
    SetUpdateHandler(cmd::kUndo, [this] { return m_doc.m_undo.CanUndo(); });
    SetUpdateHandler(cmd::kRedo, [this] { return m_doc.m_undo.CanRedo(); });
    SetUpdateHandler(cmd::kSaveCtAnalysis, [this] { return m_doc.OnUpdateSaveCtpFile(); });
    SetUpdateHandler(cmd::kSwitchSection, [] { return theApp.m_bAnalysisOutput == 0; });
    // Check marks from the document; the mode table decides the enabling,
    // except for the software filter, which is never offered.
    SetUpdateHandler(cmd::kAmpFollowsTime, [this] {
        // The rule also carries the check mark, so the mark follows the document each time
        // UpdateCommandStates runs.
        Action(cmd::kAmpFollowsTime)->setChecked(m_doc.OnUpdateAmplitudeFollowsTime());
        return ModeAllows(cmd::kAmpFollowsTime);
    });
    SetUpdateHandler(cmd::kSoftFilter, [this] {
        Action(cmd::kSoftFilter)->setChecked(m_doc.OnUpdateSoftwareFilter());
        // Having a handler keeps this rule running, so the mark stays current while the item
        // itself is greyed.
        return false;
    });
    SetUpdateHandler(cmd::kWaveEnhance, [this] {
        Action(cmd::kWaveEnhance)->setChecked(m_doc.OnUpdateWaveEnhance());
        return ModeAllows(cmd::kWaveEnhance);
    });

    SetUpdateHandler(cmd::kViewWaveTrain, [] { return theApp.m_bAnalysisOutput == 0; });
    SetUpdateHandler(cmd::kViewDataTable, [] { return theApp.m_bAnalysisOutput == 0; });
    // Entering the output needs a current section; -1 means there is none.
    SetUpdateHandler(cmd::kViewAnalysisOutput, [this] { return m_doc.m_nCurSection != -1; });
    InstallPrintSettingCommands(*this);
    InstallPrintJobCommands(*this);
    InstallWordReportCommands(*this);
}

// Toolbar 129 in analysis output, toolbar 128 otherwise.
void CMainFrame::OnToggleToolBar() {
    QToolBar* toolbar = theApp.m_bAnalysisOutput ? m_wndOutputToolBar : m_wndToolBar;
    // Set to the state about to come, as a hidden toolbar is about to be shown.
    // UpdateCommandStates takes the menu's check mark from this flag, not from the toolbar.
    m_bToolBarsOn = toolbar->isHidden();
    toolbar->setVisible(m_bToolBarsOn);
}

// Whether the bar is hidden now is also the state wanted next, so a hidden bar is shown and a
// shown one hidden.
void CMainFrame::OnToggleSectionBar() { ShowBar(m_wndSectionBar, m_wndSectionBar->isHidden()); }

void CMainFrame::OnToggleOutputBar() { ShowBar(m_wndOutputBar, m_wndOutputBar->isHidden()); }

// Only at the left or right edge is a bar's width its own to keep: at the top or bottom it follows
// the window, and a floating bar is sized freely.
bool CMainFrame::SideDocked(QDockWidget* bar) const {
    return !bar->isFloating() && (dockWidgetArea(bar) == Qt::LeftDockWidgetArea ||
                                  dockWidgetArea(bar) == Qt::RightDockWidgetArea);
}

// The two bars share the left dock column, whose width is one for both: each
// bar takes back its own width when it shows (the width it had when it was
// hidden, at first the width for the screen's DPI).
void CMainFrame::ShowBar(QDockWidget* bar, bool show) {
    // Nothing to do when the bar is already as asked; this also keeps a second hide from storing a
    // width again.
    if (show == !bar->isHidden()) return;
    const bool sideDocked = SideDocked(bar);
    if (!show) {
        // Stored before hiding, and only if the bar is really on screen, since a bar not yet laid
        // out has no meaningful width.
        if (sideDocked && bar->isVisible()) m_dockWidths[bar] = bar->width();
        bar->hide();
        return;
    }
    bar->show();
    if (sideDocked) resizeDocks({bar}, {m_dockWidths[bar]}, Qt::Horizontal);
}

// A window made narrow squeezes the bars; grown again, the room goes to
// the panes unless the bars take their widths back.
void CMainFrame::RestoreDockWidths() {
    // Only widens: a bar kept at 300 px and squeezed to 250 is asked back to 300, while one at 320
    // is left alone.
    for (auto& [bar, width] : m_dockWidths)
        if (bar->isVisible() && SideDocked(bar) && bar->width() < width)
            resizeDocks({bar}, {width}, Qt::Horizontal);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A bar resized while a mouse button is down was dragged by its edge:
    // that width is the one it keeps.
    auto* bar = qobject_cast<QDockWidget*>(watched);
    // Resizes made by the layout with no button down leave the stored width untouched, which is
    // what gives RestoreDockWidths a width to go back to.
    if (bar && event->type() == QEvent::Resize && bar->isVisible() && SideDocked(bar) &&
        QGuiApplication::mouseButtons() != Qt::NoButton)
        m_dockWidths[bar] = bar->width();
    // The event is only watched, so it goes on to the base class; returning true here would keep
    // the bar from handling its own resize.
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnCurveSmooth() {
    // Any value other than 0 counts as on, so the result is exactly 0 or 1.
    m_doc.m_bCurveSmooth = m_doc.m_bCurveSmooth ? 0 : 1;
    Action(cmd::kCurveSmooth)->setChecked(m_doc.m_bCurveSmooth != 0);
    // The scroll is reset only while the analysis output is shown and a print view has been found
    // in the frame.
    if (CPrintView* view = FindPrintView(*this); view && theApp.m_bAnalysisOutput)
        view->ResetScroll();
    for (PaneSlot slot : {PaneSlot::WaveCurve, PaneSlot::TableCurve, PaneSlot::PrintView})
        Pane(slot)->update();
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::RefreshFromDocument() {
    m_pSectionForm->Refresh();
    if (m_doc.m_strFilePath != msg::kUntitled) {
        setWindowTitle(toQt(msg::kProductTitle) + QStringLiteral("    —    ") +
                       toQt(fileNameOf(m_doc.m_strFilePath)));
    } else {
        setWindowTitle(toQt(msg::kProductTitle));
    }
    // update only queues a repaint, so the panes are not drawn inside this loop.
    for (auto& [slot, widget] : m_panes) {
        widget->update();
        // A scroll area paints in its viewport, which its own update leaves.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->update();
    }
    // Sent last, yet still ahead of the queued painting: panes that keep a copy of the data refill
    // it now and are then drawn from the new values.
    emit documentRefreshed();
}
