/*
 * Builds the main window from the command tables: a menu bar, a tabbed panel of tool bars, an MDI
 * area for child windows, and a status bar with user and data-file panels. Each command row
 * becomes one action that is shared by its menu item and tool button. Triggering it either calls a
 * named procedure from a map filled in the constructor or acquires a window from one of dmWindows'
 * repositories and shows it. DisableCommands sets the state before sign-in, EnableCommandsByRights
 * the state after it, and UpdateCommands chooses between them. A file-level pointer lets child
 * windows show themselves here.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "core/windows/ChangePasswordDialog.h"
#include "core/windows/LoginDialog.h"
#include "core/windows/MessageBoxPrompt.h"
#include "framework/windows/MdiChild.h"
#include "framework/windows/WindowRepository.h"
#include "periodend/windows/PeriodEndDialogs.h"
#include "recurring/windows/PostDueDialog.h"
#include "printing/windows/ReportExplorerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown when the program has nothing else to report, and set again after each data-file open.
const QString kReady = QStringLiteral("Ready");
// The main window's place, kept with the child windows' (TfrmMdiChild).
const QString kGeometryKey = QStringLiteral("Windows/TfrmMain/Geometry");

// The main window that child windows show themselves in.
TfrmMain* mainFrame = nullptr;

// The command's icon from the icon theme; without the theme a plain tile
// with the caption's first letter, so that every tool button has one.
QIcon CommandIcon(const TCommandDef& def) {
    // A row without an icon name gets no icon at all, not even the letter tile; the Tool Bar row
    // is the only such row.
    if (def.Icon.isEmpty())
        return {};
    QIcon icon = QIcon::fromTheme(def.Icon);
    if (!icon.isNull())
        return icon;
    // The fallback is a 32x32 transparent pixmap, matching the tool bars' icon size, with a filled
    // rounded square inset by 2 pixels.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x3b, 0x6e, 0xa5));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The letter comes from the tool caption when there is one, with ampersands removed; for
    // example, "&Orders" gives "O" and "Profit && Loss" gives "P".
    QString text = def.ToolCaption.isEmpty() ? def.Caption : def.ToolCaption;
    text.remove(u'&');
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text.left(1));
    return QIcon(pm);
}

// Maps a command target to the repository that holds its windows, and any other target falls back
// to list windows. Without dmWindows the command fails with the not-implemented message.
TWindowRepository& Repository(TCommandTarget target) {
    if (!dmWindows)
        throw Exception(Msg::NotImplemented);
    switch (target) {
    case TCommandTarget::SingleRecordWindow:
        return dmWindows->SingleRecordWindows;
    case TCommandTarget::OtherWindow:
        return dmWindows->OtherWindows;
    case TCommandTarget::ListWindow:
    default:
        return dmWindows->ListWindows;
    }
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), dataFileCommands_(*this) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Title);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("view-bank")));
    // Filters events for the whole application, so eventFilter also sees shortcut events aimed at
    // widgets inside child windows.
    qApp->installEventFilter(this);

    toolPanel_ = new QTabWidget;
    toolPanel_->setObjectName(QStringLiteral("pcToolBar"));
    toolPanel_->setDocumentMode(true);
    toolPanel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mdiArea_ = new QMdiArea;
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolPanel_);
    layout->addWidget(mdiArea_, 1);
    setCentralWidget(central);

    statusText_ = new QLabel(kReady);
    statusText_->setObjectName(QStringLiteral("lbStatus"));
    statusBar()->addWidget(statusText_, 1);
    userText_ = new QLabel;
    userText_->setObjectName(QStringLiteral("lbUser"));
    dataFileText_ = new QLabel;
    dataFileText_->setObjectName(QStringLiteral("lbDataFile"));
    statusBar()->addPermanentWidget(userText_);
    statusBar()->addPermanentWidget(dataFileText_);
    ownStatus_ = kReady;
    // When the active child changes, the status text switches to that child's text or back to the
    // program's own.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &TfrmMain::ShowStatus);

    // Procedure rows run through this map by TargetName, and a name missing here makes the command
    // report not implemented. RegisterProcedure can add or replace entries later.
    procedures_.insert(QStringLiteral("Login"), [this] { Login(); });
    procedures_.insert(QStringLiteral("Logout"), [this] { Logout(); });
    procedures_.insert(QStringLiteral("ChangePassword"), [this] { ChangePassword(); });
    procedures_.insert(QStringLiteral("NewCompany"), [this] { dataFileCommands_.NewCompany(); });
    procedures_.insert(QStringLiteral("OpenCompany"), [this] { dataFileCommands_.OpenCompany(); });
    procedures_.insert(QStringLiteral("Backup"), [this] { dataFileCommands_.Backup(); });
    procedures_.insert(QStringLiteral("Restore"), [this] { dataFileCommands_.Restore(); });
    procedures_.insert(QStringLiteral("Exit"), [this] { close(); });
    procedures_.insert(QStringLiteral("ToolBar"), [this] {
        // Reads the checked state after Qt has toggled it, so the panel follows the menu tick.
        toolPanel_->setVisible(Command(QStringLiteral("ToolBar"))->isChecked());
    });
    procedures_.insert(QStringLiteral("CloseAll"), [this] { CloseAllChildren(); });
    procedures_.insert(QStringLiteral("About"), [this] { About(); });
    procedures_.insert(QStringLiteral("ReportExplorer"), [this] { ShowReportExplorer(this); });
    procedures_.insert(QStringLiteral("Freeze"), [this] { RunFreezeCommand(this); });
    procedures_.insert(QStringLiteral("Closing"), [this] { RunClosingCommand(this); });
    procedures_.insert(QStringLiteral("PurgeTransHist"), [this] { RunPurgeCommand(this); });
    procedures_.insert(QStringLiteral("PostRecurring"), [this] { RunPostDueCommand(this); });
    // Condense is handed a way to close every child window and to learn whether all of them
    // agreed.
    procedures_.insert(QStringLiteral("Condense"),
                       [this] { RunCondenseCommand(this, [this] { return CloseAllChildren(); }); });

    // Must come first, because DisableCommands walks commands_ and menus_, which BuildCommands
    // fills.
    BuildCommands();
    DisableCommands();

    mainFrame = this;
    // Before a main window exists, or after it is destroyed, child windows show as plain top-level
    // windows.
    TfrmMdiChild::SetShowFunction([](TfrmMdiChild* window) {
        if (mainFrame)
            mainFrame->ShowChild(window);
        else
            window->show();
    });

    // Default size centred on the primary screen. restoreGeometry overrides both when a saved
    // geometry exists and leaves them unchanged when the value is empty.
    resize(1024, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Where the user left it: size, position and maximised state.
    restoreGeometry(QSettings().value(kGeometryKey).toByteArray());
}

TfrmMain::~TfrmMain() {
    if (mainFrame == this)
        mainFrame = nullptr;
    // Child windows release what they acquired while the repositories exist.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        delete sub;
}

// Creates one menu per menu row and, where the row has a tab caption, one fixed tool bar as a tab
// page. It then creates one action per command row, adds it to its menu and, if the row has a tool
// caption, to that menu's tool bar. Object names are "mi" or "tb" plus the item; for example,
// CustAcct gives "miCustAcct" and "tbCustAcct".
void TfrmMain::BuildCommands() {
    for (const TMenuDef& m : MenuTable()) {
        QMenu* menu = menuBar()->addMenu(m.Caption);
        menu->menuAction()->setObjectName(QStringLiteral("mi") + QString(m.Caption).remove(u'&'));
        menus_.insert(m.Caption, menu);
        if (!m.TabCaption.isEmpty()) {
            auto* bar = new QToolBar(m.TabCaption);
            bar->setObjectName(QStringLiteral("tb") + QString(m.TabCaption).remove(u' '));
            bar->setIconSize(QSize(32, 32));
            bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            bar->setMovable(false);
            bar->setFloatable(false);
            toolPanel_->addTab(bar, m.TabCaption);
            toolBars_.insert(m.TabCaption, bar);
        }
    }

    for (const TCommandDef& def : CommandTable()) {
        // The menu is looked up by the row's Menu text, which must be one of the menu table's
        // captions.
        QMenu* menu = menus_.value(def.Menu);
        if (def.SeparatorBefore)
            menu->addSeparator();
        auto* action = new QAction(CommandIcon(def), def.Caption, this);
        action->setObjectName(QStringLiteral("mi") + def.Item);
        action->setCheckable(def.Checkable);
        // Checkable rows start checked, matching the tool panel being visible at start.
        if (def.Checkable)
            action->setChecked(true);
        menu->addAction(action);
        if (!def.ToolCaption.isEmpty()) {
            action->setIconText(def.ToolCaption);
            action->setToolTip(def.Hint);
            action->setStatusTip(def.Hint);
            // The tool bar is keyed by the menu's tab caption, not its menu caption, so the row's
            // menu entry is found first.
            const auto& menuDef =
                *std::find_if(MenuTable().begin(), MenuTable().end(),
                              [&](const TMenuDef& m) { return m.Caption == def.Menu; });
            QToolBar* bar = toolBars_.value(menuDef.TabCaption);
            bar->addAction(action);
            if (QWidget* button = bar->widgetForAction(action))
                button->setObjectName(QStringLiteral("tb") + def.Item);
        }
        // def is captured by reference and kept as a pointer in commands_, relying on
        // CommandTable's rows living in a static vector that never changes.
        connect(action, &QAction::triggered, this, [this, &def] { RunCommand(def); });
        commands_.push_back({&def, action});
    }

    windowMenu_ = menus_.value(QStringLiteral("&Window"));
    // The window list is rebuilt each time the Window menu opens, so it reflects the current child
    // windows.
    connect(windowMenu_, &QMenu::aboutToShow, this, &TfrmMain::BuildWindowList);
}

// Removes the previous list entries, then appends a separator and one checkable entry per child
// window, with the active one ticked. The first nine get the mnemonics &1 to &9; from the tenth on
// the number is plain, as in "10 Customers".
void TfrmMain::BuildWindowList() {
    for (QAction* a : std::as_const(windowListActions_)) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
    if (subs.isEmpty())
        return;
    windowListActions_ << windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        ++n;
        const QString caption = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle())
                                       : QStringLiteral("%1 %2").arg(n).arg(sub->windowTitle());
        QAction* a = windowMenu_->addAction(caption);
        a->setCheckable(true);
        a->setChecked(sub == mdiArea_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { mdiArea_->setActiveSubWindow(sub); });
        windowListActions_ << a;
    }
}

// Linear search by Item that returns the first matching action, or null for an unknown item.
QAction* TfrmMain::Command(const QString& item) const {
    for (const CommandAction& c : commands_)
        if (c.def->Item == item)
            return c.action;
    return nullptr;
}

QMenu* TfrmMain::Menu(const QString& caption) const {
    return menus_.value(caption);
}

QToolBar* TfrmMain::ToolBar(const QString& tabCaption) const {
    return toolBars_.value(tabCaption);
}

// Before anyone signs in, only Always rows and, while a data file is open, DataFileOpen rows are
// enabled; of the menus only File, Window and Help stay enabled.
void TfrmMain::DisableCommands() {
    const bool open = dmApp && dmApp->IsOpen();
    for (const CommandAction& c : commands_) {
        const auto a = c.def->Availability;
        c.action->setEnabled(a == TCommandAvailability::Always ||
                             (a == TCommandAvailability::DataFileOpen && open));
    }
    for (const TMenuDef& m : MenuTable())
        menus_.value(m.Caption)->menuAction()->setEnabled(m.Caption == QLatin1String("&File") ||
                                                          m.Caption == QLatin1String("&Window") ||
                                                          m.Caption == QLatin1String("&Help"));
    UpdateSessionPanels();
}

// Enables each command by the user's right to its RightsItem, or to its Item when RightsItem is
// empty, at the row's level; for example, Stock Report is checked as ItemAcct at level 1. Change
// Password is then enabled regardless, and each menu follows its items.
void TfrmMain::EnableCommandsByRights() {
    for (const CommandAction& c : commands_)
        c.action->setEnabled(dmApp->HasRight(
            c.def->RightsItem.isEmpty() ? c.def->Item : c.def->RightsItem, c.def->Right));
    Command(QStringLiteral("ChangePassword"))->setEnabled(true);
    UpdateMenus();
    UpdateSessionPanels();
}

void TfrmMain::UpdateCommands() {
    // Rights apply only with a data file open and a current user; otherwise the signed-out state
    // is set.
    if (dmApp && dmApp->IsOpen() && !dmApp->CurrentUserId().isEmpty())
        EnableCommandsByRights();
    else
        DisableCommands();
}

// A menu is enabled when one of its items, separators aside, is.
void TfrmMain::UpdateMenus() {
    for (QMenu* menu : std::as_const(menus_)) {
        bool any = false;
        for (QAction* a : menu->actions())
            any |= !a->isSeparator() && a->isEnabled();
        menu->menuAction()->setEnabled(any);
    }
}

void TfrmMain::SetStatusText(const QString& text) {
    ownStatus_ = text;
    statusText_->setText(text);
    // Repaints at once, so the text shows during work that blocks the event loop, such as opening
    // a data file.
    statusText_->repaint();
}

// The status bar speaks for the active window; without one (or when it has
// nothing to say) for the program.
void TfrmMain::ShowStatus() {
    QString text = ownStatus_;
    if (QMdiSubWindow* sub = mdiArea_->activeSubWindow())
        if (auto* child = qobject_cast<TfrmMdiChild*>(sub->widget());
            child && !child->StatusText().isEmpty())
            text = child->StatusText();
    statusText_->setText(text);
}

// The user panel hides when nobody is signed in, and the file panel hides when no data file is
// open.
void TfrmMain::UpdateSessionPanels() {
    const bool open = dmApp && dmApp->IsOpen();
    const QString user = dmApp ? dmApp->CurrentUserId() : QString();
    userText_->setText(user.isEmpty() ? QString() : QStringLiteral("User: ") + user);
    userText_->setVisible(!user.isEmpty());
    dataFileText_->setText(open ? dmApp->DataFileName() : QString());
    dataFileText_->setVisible(open);
}

QString TfrmMain::UserText() const {
    return userText_->text();
}

QString TfrmMain::DataFileText() const {
    return dataFileText_->text();
}

QString TfrmMain::StatusText() const {
    return statusText_->text();
}

// On failure the title loses the file name, the status returns to Ready and the exception goes on
// to the caller. On success the first tool-bar tab is selected and the title shows the file name.
void TfrmMain::OpenDataFileCommand(const QString& fileName) {
    WaitCursor wait;
    SetStatusText(QStringLiteral("Opening data file "));
    try {
        dmApp->OpenDataFile(fileName);
        if (dmLookup)
            dmLookup->RetargetPriceTable();
    } catch (...) {
        setWindowTitle(Title + QStringLiteral(" - "));
        SetStatusText(kReady);
        throw;
    }
    toolPanel_->setCurrentIndex(0);
    setWindowTitle(Title + QStringLiteral(" - ") + fileName);
    SetStatusText(kReady);
    UpdateSessionPanels();
}

// Only the first show counts. The reopen is queued, so it runs after the show event rather than
// inside it.
void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (ReopenOnFirstShow)
        QMetaObject::invokeMethod(this, &TfrmMain::ReopenLastDataFile, Qt::QueuedConnection);
}

// Reads the last data file name from settings and, if one is set, opens it through RunAndShow. The
// commands are then put in the signed-out state before StartUpFinished is emitted.
void TfrmMain::ReopenLastDataFile() {
    QCoreApplication::processEvents();
    const QString name =
        dmApp->ReadRegistryString(Settings::kAppKey, QStringLiteral("Database Name")).trimmed();
    if (!name.isEmpty()) {
        SetStatusText(QStringLiteral("Loading ..."));
        WaitCursor wait;
        RunAndShow([&] { OpenDataFileCommand(name); });
    }
    DisableCommands();
    SetStatusText(kReady);
    emit StartUpFinished();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // An Alt letter both the menu bar and the active window have is
    // ambiguous to Qt: it opens the menu, and a button only takes the focus.
    // The window that has the letter gets it, as a dialog would.
    if (event->type() != QEvent::Shortcut || QApplication::activeWindow() != this ||
        QApplication::activePopupWidget())
        return QMainWindow::eventFilter(watched, event);
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    const QKeySequence& keys = shortcut->key();
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    auto* window = sub ? qobject_cast<TfrmMdiChild*>(sub->widget()) : nullptr;
    // Only a single chord with Alt alone counts; Alt+Shift and multi-key sequences pass through.
    const bool altLetter =
        keys.count() == 1 && keys[0].keyboardModifiers() == Qt::AltModifier;
    // Alt+F and Alt+H are the File and Help menus' in every window.
    const bool menuBarOnly =
        keys == QKeySequence(Qt::ALT | Qt::Key_F) || keys == QKeySequence(Qt::ALT | Qt::Key_H);
    // A shortcut is contested when it was sent to the menu bar, or when Qt found it ambiguous for
    // a widget inside the active child.
    const bool contested =
        watched == menuBar() ||
        (shortcut->isAmbiguous() && window && window->isAncestorOf(qobject_cast<QWidget*>(watched)));
    if (window && altLetter && !menuBarOnly && contested && window->PressMnemonic(keys))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// If any child refuses to close, the main window stays open. Otherwise the geometry is saved
// before the data file closes and the panels clear.
void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!CloseAllChildren()) {
        event->ignore();
        return;
    }
    QSettings().setValue(kGeometryKey, saveGeometry());
    if (dmApp)
        dmApp->CloseDataFile();
    UpdateSessionPanels();
    event->accept();
}

// Closes children newest first and reports whether all of them agreed; each child is asked even
// after one refuses, since &= does not short-circuit.
bool TfrmMain::CloseAllChildren() {
    const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    bool all = true;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        all &= (*it)->close();
    // Closed windows go now, so that their names are free to be acquired again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return all;
}

// Asks only when there are children; declining keeps them all open and returns false.
bool TfrmMain::CloseAllWindowsAsked() {
    if (mdiArea_->subWindowList().isEmpty())
        return true;
    if (userPrompt().ask(QStringLiteral("Close all windows?"), UserPrompt::YesNo) !=
        UserPrompt::Yes)
        return false;
    return CloseAllChildren();
}

// An unregistered name gets the not-implemented message and a null result; otherwise the
// repository supplies the window and it is shown.
TfrmMdiChild* TfrmMain::OpenWindow(TWindowRepository& repository, const QString& name) {
    if (!repository.IsRegistered(name)) {
        userPrompt().inform(Msg::NotImplemented);
        return nullptr;
    }
    TfrmMdiChild* window = repository.Acquire(name);
    ShowChild(window);
    return window;
}

// A window not yet in this MDI area gets a new frame that deletes itself on close and status
// forwarding while it is active. On its first showing the window restores its saved layout. A
// minimised frame is restored, then activated and raised.
QMdiSubWindow* TfrmMain::ShowChild(TfrmMdiChild* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || sub->mdiArea() != mdiArea_) {
        sub = mdiArea_->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame wears the icon of the command that opens the window.
        for (const CommandAction& c : commands_)
            if (c.def->TargetName == window->objectName() && !c.action->icon().isNull()) {
                sub->setWindowIcon(c.action->icon());
                break;
            }
        // A window that closes itself takes its frame along.
        connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
        connect(window, &TfrmMdiChild::StatusTextChanged, this, [this, sub] {
            if (mdiArea_->activeSubWindow() == sub)
                ShowStatus();
        });
    }
    // Read before show(): a frame that is not yet visible is being shown for the first time.
    const bool first = !sub->isVisible();
    window->show();
    sub->show();
    if (first)
        window->RestoreLayout();
    if (sub->isMinimized())
        sub->showNormal();
    mdiArea_->setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

void TfrmMain::RegisterProcedure(const QString& name, std::function<void()> procedure) {
    procedures_.insert(name, std::move(procedure));
}

void TfrmMain::RunCommand(const TCommandDef& command) {
    RunAndShow([&] {
        // Procedures are looked up at trigger time, so ones registered after the menus were built
        // still run.
        if (command.Target == TCommandTarget::Procedure) {
            const auto it = procedures_.constFind(command.TargetName);
            if (it == procedures_.constEnd())
                userPrompt().inform(Msg::NotImplemented);
            else
                (*it)();
            return;
        }
        OpenWindow(Repository(command.Target), command.TargetName);
    });
}

// Asks to close open windows first and needs an open data file; a cancelled dialog leaves the
// commands as they were.
void TfrmMain::Login() {
    if (!CloseAllWindowsAsked())
        return;
    if (!dmApp->IsOpen())
        throw Exception(QStringLiteral("Data file has not been opened!"));
    TdlgLogin dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    EnableCommandsByRights();
}

// As with Login, windows close first; then the session ends and the commands return to the
// signed-out state.
void TfrmMain::Logout() {
    if (!CloseAllWindowsAsked())
        return;
    if (!dmApp->IsOpen())
        throw Exception(QStringLiteral("Data file has not been opened!"));
    dmApp->Logout();
    DisableCommands();
}

void TfrmMain::ChangePassword() {
    TdlgChangePassword dlg(this);
    dlg.exec();
}

void TfrmMain::About() {
    TdlgAbout dlg(this);
    dlg.exec();
}
