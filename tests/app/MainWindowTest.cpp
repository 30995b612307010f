// The main window: which commands a user can reach, how commands open
// windows, and the start-up that reopens the last data file.
#include "AppFixture.h"
#include "ModalDialogs.h"
#include "app/AboutDialog.h"
#include "core/Settings.h"
#include "core/dmUser.h"
#include "core/windows/ChangePasswordDialog.h"
#include "core/windows/LoginDialog.h"
#include "core/windows/NewCompanyDialog.h"
#include "core/windows/RestoreDialog.h"
#include "framework/WhereDef.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/FilterDialog.h"
#include "framework/windows/ListDialog.h"
#include "framework/windows/MdiChild.h"
#include "framework/windows/WindowRepository.h"
#include "inventory/ItemAcctBO.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/MemoBO.h"
#include "invoicing/OpenDocsBO.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/windows/CashDocWindow.h"
#include "invoicing/windows/CustStmtCommands.h"
#include "invoicing/windows/DueDateDialog.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "invoicing/windows/OpenDocsDialog.h"
#include "ledger/windows/ReconcileWindow.h"
#include "printing/PrintForm.h"
#include "printing/windows/ReportExplorerWindow.h"
#include "printing/windows/SelectReportFormDialog.h"
#include "printing/windows/TemplateDesignerWindow.h"
#include "reports/windows/PrintJournalWindow.h"
#include "util/Money.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace apptest {
namespace {

// Captions of the menus whose commands don't depend on who is signed in. The tests match them
// exactly, ampersand included, against both TCommandDef::Menu and TMenuDef::Caption.
const QStringList kFixedMenus = {"&File", "&Window", "&Help"};

// True for a command that sits under File, Window or Help. Every other command is expected to
// follow a data file or the user's rights.
bool IsFixedMenu(const TCommandDef& d) {
    return kFixedMenus.contains(d.Menu);
}

// The same checks run twice. The first pass uses the fixture's open data file, and the second runs
// after that file is closed. In both passes DisableCommands puts the main window into its
// signed-out state before anything is read.
TEST_F(MainWindowTest, BeforeLoginOnlyFileCommandsAreEnabled) {
    // Login needs an open data file; the rest of the File, Window and Help
    // commands below are there with or without one.
    struct Case {
        const char* item;
        bool withFile, withoutFile;
    } cases[] = {
        {"Login", true, false},     {"Logout", false, false},    {"ChangePassword", false, false},
        {"NewCompany", true, true}, {"OpenCompany", true, true}, {"Backup", false, false},
        {"Restore", true, true},    {"Exit", true, true},        {"ToolBar", true, true},
        {"CloseAll", true, true},   {"About", true, true},
    };
    // The open pass must come first: the file closed in the second pass is not reopened within
    // this test.
    for (const bool open : {true, false}) {
        if (!open)
            dmApp->CloseDataFile();
        // Called after the file is closed as well, so each pass reads states freshly set from
        // whether a data file is open, not left over from the previous pass.
        main_->DisableCommands();
        for (const Case& c : cases)
            EXPECT_EQ(Enabled(c.item), open ? c.withFile : c.withoutFile)
                << c.item << (open ? " with" : " without") << " a data file";
        // Every command outside File, Window and Help must be disabled in both passes, whatever
        // its menu.
        for (const TCommandDef& d : CommandTable()) {
            if (!IsFixedMenu(d)) {
                EXPECT_FALSE(Enabled(d.Item)) << qPrintable(d.Item);
            }
        }
        // A menu's own action is enabled only for the three fixed menus. In both passes this holds
        // even though some File items, such as Logout and Backup, are off.
        for (const TMenuDef& m : MenuTable())
            EXPECT_EQ(main_->Menu(m.Caption)->menuAction()->isEnabled(),
                      kFixedMenus.contains(m.Caption))
                << qPrintable(m.Caption);
    }
}

// Signs in a user with a single granted right and checks commands, menus and tool buttons against
// it, then signs out through the menu.
TEST_F(MainWindowTest, CommandsFollowTheSignedInUsersRights) {
    // Reconcile without an access item is open to everybody; the clerk holds
    // only the view right on sales invoices.
    execSql("delete from AccessRight where MasterId = "
            "(select Id from AccessItem where ClassName = 'Reconcile')");
    execSql("delete from AccessItem where ClassName = 'Reconcile'");
    AddUser(500, "clerk", "pw", false);
    // The clerk gets exactly one row in UserRightAssc, for the SalesInv access item, so any other
    // command the clerk can use must come from having no access item at all.
    execSql("insert into UserRightAssc (MasterId, AccessItemId, AccessRightId) "
            "select 500, Id, 1 from AccessItem where ClassName = 'SalesInv'");

    dmApp->Login("clerk", "pw");
    // Rights are read from the user signed in just before, so this call has to follow Login.
    main_->EnableCommandsByRights();

    // SalesInv and Quote share the Sales menu, yet only the one with the granted right is enabled.
    // Reconcile is enabled without any grant because its access item was removed. ChangePassword,
    // Logout and Backup only need someone signed in.
    const std::pair<const char*, bool> commands[] = {
        {"SalesInv", true}, {"Reconcile", true}, {"ChangePassword", true},
        {"Logout", true},   {"Backup", true},    {"Quote", false},
        {"GJ", false},      {"Company", false},  {"Freeze", false},
        {"User", false},
    };
    for (const auto& [item, enabled] : commands)
        EXPECT_EQ(Enabled(item), enabled) << item;

    // A menu is enabled when one of its items is; the Item menu has a
    // separator and nothing else enabled.
    const std::pair<const char*, bool> menus[] = {
        {"&File", true},  {"&Sales", true},   {"&GL", true},     {"&Purchase", false},
        {"&Item", false}, {"&Report", false}, {"&Admin", false}, {"&Window", true},
    };
    // Sales and GL are enabled only through SalesInv and Reconcile. Purchase, Item, Report and
    // Admin have no enabled item for this user and so stay off.
    for (const auto& [caption, enabled] : menus)
        EXPECT_EQ(main_->Menu(caption)->menuAction()->isEnabled(), enabled) << caption;

    // The tool buttons share their QAction with the menu items, so a button's enabled state must
    // match its command.
    QToolBar* sales = main_->ToolBar("Sales");
    EXPECT_TRUE(sales->widgetForAction(main_->Command("SalesInv"))->isEnabled());
    EXPECT_FALSE(sales->widgetForAction(main_->Command("Quote"))->isEnabled());

    // Logging out through the menu takes the commands away again.
    main_->Command("Logout")->trigger();
    // Triggering the action goes the same path as a user's click, which must sign out and drop the
    // user's commands, leaving Login as the way back in.
    EXPECT_EQ(dmApp->CurrentUser(), nullptr);
    EXPECT_FALSE(Enabled("SalesInv"));
    EXPECT_FALSE(main_->Menu("&Sales")->menuAction()->isEnabled());
    EXPECT_TRUE(Enabled("Login"));
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

// Checks that the Report Explorer command runs its window as a modal dialog rather than as a child
// window of the main area.
TEST_F(MainWindowTest, ReportExplorerOpensModally) {
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();
    // Stays false if the command opens the explorer any way other than modally, since WhenModal
    // only fires for a modal TfrmReportExplorer.
    bool shown = false;
    apptest::WhenModal<TfrmReportExplorer>([&](TfrmReportExplorer* d) {
        shown = true;
        // Rejecting ends the dialog's event loop so that trigger returns to the test.
        d->reject();
    });
    main_->Command("ReportExplorer")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompt_.messages.isEmpty()) << prompt_.messages.join('\n').toStdString();
}

// A command with a tool caption must name an icon, and any named icon must exist in the current
// icon theme. An icon name alone, without a tool button, is still checked.
TEST_F(MainWindowTest, EveryCommandIconComesFromTheIconTheme) {
    for (const TCommandDef& d : CommandTable()) {
        if (!d.ToolCaption.isEmpty()) {
            EXPECT_FALSE(d.Icon.isEmpty()) << qPrintable(d.Item) << " has a tool button";
        }
        if (!d.Icon.isEmpty()) {
            EXPECT_TRUE(QIcon::hasThemeIcon(d.Icon))
                << qPrintable(d.Item) << ": " << qPrintable(d.Icon);
        }
    }
}

// A child window standing in for a real list window.
TfrmMdiChild* StubWindow(const QString& caption) {
    // The window is created without a parent; it becomes part of the main window's area once a
    // command opens it.
    auto* w = new TfrmMdiChild;
    w->setWindowTitle(caption);
    return w;
}

// Covers one window per registered name, the report for unregistered names, the question before a
// new sign-in, a window closing itself, and Close All.
TEST_F(MainWindowTest, CommandsOpenOneWindowPerNameAndCloseThem) {
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();

    // A local window context with only SalesInv registered replaces the program's, through the
    // global dmWindows, until the end of the test.
    TWindowContext windows;
    windows.ListWindows.Register("SalesInv", [] { return StubWindow("Sales Invoices"); });
    dmWindows = &windows;

    // Menu item and tool button alike bring up the one window of the name.
    main_->Command("SalesInv")->trigger();
    // The second request for the same name, this time through the tool button, must bring up the
    // existing window; the count below stays at one.
    qobject_cast<QToolButton*>(main_->ToolBar("Sales")->widgetForAction(main_->Command("SalesInv")))
        ->click();
    ASSERT_EQ(main_->MdiArea()->subWindowList().size(), 1);
    TfrmMdiChild* window = windows.ListWindows.Find("SalesInv");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main_->MdiArea()->subWindowList().first()->widget(), window);

    // Windows nobody registered yet are reported, not opened.
    for (const char* item : {"Quote", "Reconcile", "Company", "PurcOrder"}) {
        prompt_.messages.clear();
        main_->Command(item)->trigger();
        EXPECT_EQ(prompt_.messages, QStringList{"Function not implemented yet!"}) << item;
    }
    EXPECT_EQ(main_->MdiArea()->subWindowList().size(), 1);

    // Signing in again asks first; No leaves everything as it is.
    prompt_.answers = {UserPrompt::No};
    main_->Command("Login")->trigger();
    EXPECT_EQ(prompt_.questions, QStringList{"Close all windows?"});
    EXPECT_TRUE(windows.ListWindows.IsCreated("SalesInv"));

    // A window that closes itself takes its frame along and frees its name.
    window->close();
    // Closing leads to deferred deletions. A second pass handles any deletion posted while the
    // first pass was running, so both the window and its frame are gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main_->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(windows.ListWindows.IsCreated("SalesInv"));

    // Close All closes every window.
    windows.ListWindows.Register("Terms", [] { return StubWindow("Terms"); });
    main_->Command("SalesInv")->trigger();
    main_->Command("Terms")->trigger();
    EXPECT_EQ(main_->MdiArea()->subWindowList().size(), 2);
    main_->Command("CloseAll")->trigger();
    EXPECT_TRUE(main_->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(windows.ListWindows.IsCreated("SalesInv"));
    EXPECT_FALSE(windows.ListWindows.IsCreated("Terms"));
    // Puts back the program's own window context for the tests that follow.
    dmWindows = &program_->Windows;
}

// ---- Alt letters ----

// The tab pages a widget sits on: its page of every tab widget around it.
QMap<const QTabWidget*, int> PagesOf(const QWidget* w, const QWidget* window) {
    // Maps each tab widget around w to the index of the page w lies on. A page's parent is the tab
    // widget's internal stack, so the tab widget is found as the grandparent of the page. For
    // example, a field on the second page of "tabs" gives {tabs: 1}, and nested tab widgets add
    // one entry each.
    QMap<const QTabWidget*, int> pages;
    for (const QWidget* x = w; x && x != window; x = x->parentWidget())
        if (auto* tabs = qobject_cast<const QTabWidget*>(
                x->parentWidget() ? x->parentWidget()->parentWidget() : nullptr))
            pages.insert(tabs, tabs->indexOf(const_cast<QWidget*>(x)));
    return pages;
}

// Shown with the window, on whichever tab page it is.
bool Shown(const QWidget* w, const QWidget* window) {
    // Walks up from w to the window. A tab page that is hidden only because another page is
    // current still counts as shown. isHidden is used, so controls of a window that has not been
    // shown yet are still counted.
    for (const QWidget* x = w; x && x != window; x = x->parentWidget()) {
        const QWidget* parent = x->parentWidget();
        const bool page = parent && qobject_cast<const QTabWidget*>(parent->parentWidget());
        // A hidden widget that is not a tab page hides everything inside it, so such controls
        // cannot take an Alt key.
        if (x->isHidden() && !page)
            return false;
    }
    return true;
}

// The Alt letters of a window that can be pressed at the same time (on the
// same tab pages) and name more than one control: "Alt+R: &Refresh, &Report".
QStringList DuplicateMnemonics(const QWidget* window) {
    // Only the Alt letter, the caption for the report, and the tab pages the control lies on are
    // needed per control.
    struct Mnemonic {
        QString keys, text;
        QMap<const QTabWidget*, int> pages;
    };
    QList<Mnemonic> found;
    const auto add = [&](const QWidget* w, const QString& text) {
        // Empty for a caption without an ampersand, so such controls are never compared.
        const QString keys = QKeySequence::mnemonic(text).toString();
        if (!keys.isEmpty() && Shown(w, window))
            found.append({keys, text, PagesOf(w, window)});
    };
    // Labels count only with a buddy, since a label's Alt letter does nothing without one. Each
    // tab caption is entered with the tab widget itself as its widget, so all captions of one tab
    // widget share the same pages.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            add(w, button->text());
        else if (auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
            add(w, label->text());
        else if (auto* box = qobject_cast<const QGroupBox*>(w))
            add(w, box->title());
        else if (auto* tabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, tabs->tabText(i));
    }
    // Two controls can be reached at the same time unless some tab widget holds both on different
    // pages. For example, {tabs: 0} against {tabs: 1} is apart, but {tabs: 0} against {} is
    // together, because a control outside the tab widget is reachable from every page.
    const auto together = [](const Mnemonic& a, const Mnemonic& b) {
        for (auto it = a.pages.begin(); it != a.pages.end(); ++it)
            if (b.pages.contains(it.key()) && b.pages.value(it.key()) != it.value())
                return false;
        return true;
    };
    QStringList duplicates;
    // Each pair is compared once. Three controls with the same letter and pages give three
    // entries.
    for (int i = 0; i < found.size(); ++i)
        for (int j = i + 1; j < found.size(); ++j)
            if (found[i].keys == found[j].keys && together(found[i], found[j]))
                duplicates << found[i].keys + ": " + found[i].text + ", " + found[j].text;
    return duplicates;
}

// Alt+F (File) and Alt+H (Help) open the menu bar's menus in every window:
// a control of a child window that takes one of them is never reached.
QStringList MenuBarMnemonics(const QWidget* window) {
    // Checks the same kinds of controls as DuplicateMnemonics, with the same shown rule, but only
    // for the two Alt letters the menu bar keeps.
    QStringList taken;
    const auto check = [&](const QWidget* w, const QString& text) {
        const QKeySequence keys = QKeySequence::mnemonic(text);
        if ((keys == QKeySequence(Qt::ALT | Qt::Key_F) ||
             keys == QKeySequence(Qt::ALT | Qt::Key_H)) &&
            Shown(w, window))
            taken << keys.toString() + ": " + text;
    };
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            check(w, button->text());
        else if (auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
            check(w, label->text());
        else if (auto* box = qobject_cast<const QGroupBox*>(w))
            check(w, box->title());
        else if (auto* tabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                check(w, tabs->tabText(i));
    }
    return taken;
}

// Each state of a window whose controls or captions follow a choice: the
// kinds of a kind radio group (customer, vendor, others) and of a "Type"
// drop-down (an item's kind); `check` runs in each, named.
void ForEachState(TfrmMdiChild* window, const std::function<void(const QString&)>& check,
                  QStringList& errors) {
    // What the rules say to a kind forced on an empty record ("Account Type
    // incompatible with parent!") is no matter here.
    const qsizetype knownErrors = errors.size();
    // The opening state is checked before anything is changed.
    check(QStringLiteral("as opened"));
    // Only record windows can insert. Other windows skip the new-record state and the cancel at
    // the end.
    auto* record = qobject_cast<TfrmBO*>(window);
    if (record) {
        record->InsertClick();
        check(QStringLiteral("new record"));
    }
    // Button(i) is read until it returns null. Each enabled button of a visible group is clicked
    // in turn and the check runs after each click. The last choice made stays in place for the
    // combo boxes below.
    for (TRadioGroup* group : window->findChildren<TRadioGroup*>())
        for (int i = 0; group->Button(i); ++i)
            if (group->Button(i)->isEnabled() && group->isVisible()) {
                group->Button(i)->click();
                check(group->title() + ": " + group->Button(i)->text());
            }
    // Only combo boxes named cbKind are stepped through, each through every item while it is
    // enabled and visible.
    for (QComboBox* kind : window->findChildren<QComboBox*>(QStringLiteral("cbKind")))
        for (int i = 0; i < kind->count(); ++i)
            if (kind->isEnabled() && kind->isVisible()) {
                kind->setCurrentIndex(i);
                // setCurrentIndex does not emit activated, so it is emitted by hand to match a
                // user's choice for code that listens to it.
                emit kind->activated(i);
                check(QStringLiteral("Type: ") + kind->itemText(i));
            }
    // Throws away the record inserted for the new-record state.
    if (record)
        record->CancelClick();
    // Keeps the errors that were there before this window and drops those its states produced.
    errors = errors.mid(0, knownErrors);
}

// Checks a flat list of actions, such as a menu or the menu bar, where every item with an Alt
// letter can be pressed at the same time. The map keeps the latest text per letter, so each repeat
// is reported against the one before it.
QStringList DuplicateMnemonics(const QList<QAction*>& actions) {
    QMap<QString, QString> seen;
    QStringList duplicates;
    for (const QAction* a : actions) {
        const QString keys = QKeySequence::mnemonic(a->text()).toString();
        // Actions without an Alt letter and separators are skipped.
        if (keys.isEmpty() || a->isSeparator())
            continue;
        if (seen.contains(keys))
            duplicates << keys + ": " + seen.value(keys) + ", " + a->text();
        seen.insert(keys, a->text());
    }
    return duplicates;
}

TEST_F(MainWindowTest, EveryMenuAndWindowHasUniqueAltLetters) {
    // The menu bar, and each menu on its own.
    EXPECT_EQ(DuplicateMnemonics(main_->menuBar()->actions()), QStringList());
    for (const TMenuDef& m : MenuTable())
        EXPECT_EQ(DuplicateMnemonics(main_->Menu(m.Caption)->actions()), QStringList())
            << qPrintable(m.Caption);

    // Every window the program registers, as it opens.
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();
    // Windows are checked while the main window is shown.
    main_->show();
    // Every window is checked in each of its states. Errors raised while changing states are
    // dropped by ForEachState, so the final check only sees errors from elsewhere.
    forEachWindow([&](TfrmMdiChild* window) {
        ForEachState(
            window,
            [&](const QString& state) {
                EXPECT_EQ(DuplicateMnemonics(window), QStringList()) << qPrintable(state);
                EXPECT_EQ(MenuBarMnemonics(window), QStringList()) << qPrintable(state);
            },
            prompt_.errors);
        // Its pop-up menus: "Others ..." and a grid's line menu, and
        // the actions a widget pops up as its context menu.
        for (const QMenu* menu : window->findChildren<QMenu*>())
            EXPECT_EQ(DuplicateMnemonics(menu->actions()), QStringList())
                << qPrintable(menu->parentWidget()->objectName());
        // A widget with this policy shows its actions() list as its context menu, so that list is
        // checked like any menu.
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (w->contextMenuPolicy() == Qt::ActionsContextMenu) {
                EXPECT_EQ(DuplicateMnemonics(w->actions()), QStringList())
                    << qPrintable(w->objectName());
            }
        }
    });
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

// ---- nothing cut off ----

// What a window shows cut off: a grid's column heading narrower than its
// text, a cell's text (an amount) wider than its column, a caption narrower
// than its text. "Customers/grdLine: heading 'Taxable Total'".
QStringList ElidedTexts(const QWidget* window) {
    // Each entry is the control's object name, or its class name when it has none, followed by
    // what was cut off.
    QStringList cut;
    const auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    // Only visible grids that have a model are measured.
    for (const QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisible() || !grid->model())
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const QAbstractItemModel* model = grid->model();
        for (int c = 0; c < header->count(); ++c) {
            // Hidden columns and columns of zero width show nothing, so neither their heading nor
            // their cells are checked.
            if (grid->isColumnHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            // A heading counts as cut off when the header's size hint for the section is wider
            // than the section.
            if (header->isVisible() && !heading.isEmpty() &&
                header->sectionSizeHint(c) > header->sectionSize(c))
                cut << name(grid) + ": heading '" + heading + "'";
            // Only right-aligned cells, the amounts, are measured, over at most the first 200
            // rows. The cell's own font is used when it sets one.
            for (int r = 0; r < std::min(model->rowCount(), 200); ++r) {
                const QModelIndex at = model->index(r, c);
                const QString text = at.data().toString();
                const bool right = at.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
                if (text.isEmpty() || !right)
                    continue;
                QFont font = grid->font();
                if (const QVariant f = at.data(Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                // Six pixels are allowed for cell margins. For example, a 70-pixel text in a
                // 75-pixel column gives 76 > 75 and is reported.
                if (QFontMetrics(font).horizontalAdvance(text) + 6 > grid->columnWidth(c))
                    cut << name(grid) + ": amount '" + text + "'";
            }
        }
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Word-wrapped labels, rich text labels and labels showing a pixmap are skipped, so the
        // width test only covers one-line plain captions.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() ||
            label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            continue;
        // The ampersand of an Alt letter is not drawn, so it is removed before the caption is
        // measured.
        const QString text = QString(label->text()).remove('&');
        if (label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width())
            cut << name(label) + ": caption '" + text + "'";
    }
    // Tool buttons are skipped. For other buttons, 4 pixels of the contents width are kept for the
    // frame.
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() ||
            qobject_cast<const QToolButton*>(button))
            continue;
        const QString text = QString(button->text()).remove('&');
        if (button->fontMetrics().horizontalAdvance(text) > button->contentsRect().width() - 4)
            cut << name(button) + ": caption '" + text + "'";
    }
    return cut;
}

// Every window at its default size and maximised shows its headings,
// captions and amounts whole.
TEST_F(MainWindowTest, EveryWindowShowsItsHeadingsCaptionsAndAmountsWhole) {
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    // Amounts in the millions in the ledger, the aging and the lists: a
    // customer owes for a sale of 1,234,567.89.
    TboCustAcct customer;
    customer.StartAppend();
    customer.Table.FieldByName("Name").setValue("Millions Customer");
    customer.Table.FieldByName("CreditLimit")
        .setValue(QVariant::fromValue(*Money::parse(QStringLiteral("100000000"))));
    // The customer and the item are saved before the sale, because the sale's header and line take
    // their Ids.
    customer.Save();
    TboItemAcct item;
    item.StartAppend();
    item.Table.FieldByName("Name").setValue("Consulting");
    item.Table.FieldByName("SalesPrice")
        .setValue(QVariant::fromValue(*Money::parse(QStringLiteral("1234567.89"))));
    item.Save();
    TboSalesInv sale;
    sale.StartAppend();
    sale.Table.FieldByName("CustAcctId").setValue(customer.Table.FieldByName("Id").value());
    sale.tblLine.Append();
    sale.tblLine.FieldByName("ItemId").setValue(item.Table.FieldByName("Id").value());
    // One unit at 1,234,567.89 makes the sale total that amount.
    sale.tblLine.FieldByName("Qty").setValue(1.0);
    sale.tblLine.Post();
    sale.Save();
    main_->EnableCommandsByRights();
    main_->resize(1280, 900);
    main_->show();
    forEachWindow([&](TfrmMdiChild* window) {
        // The frame is null for a window that is not in an MDI frame; such a window is only
        // measured at its default size.
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // Reports show their figures (a refusal such as "Tax item not
        // defined!" for the taxable journal is no matter here).
        const qsizetype knownErrors = prompt_.errors.size();
        // Clicks whichever of the two is present and enabled, so that reports have rows before
        // they are measured.
        for (const char* compute : {"bbCompute", "bbRefresh"})
            if (auto* b = window->findChild<QPushButton*>(compute); b && b->isEnabled())
                b->click();
        prompt_.errors = prompt_.errors.mid(0, knownErrors);
        // Lets layouts and column sizes settle before measuring.
        QCoreApplication::processEvents();
        EXPECT_EQ(ElidedTexts(window), QStringList()) << "default size";
        if (frame) {
            frame->showMaximized();
            QCoreApplication::processEvents();
            EXPECT_EQ(ElidedTexts(window), QStringList()) << "maximised";
            // Brings the frame back to normal before the next window is measured.
            frame->showNormal();
        }
    });
    QSettings().remove("Windows"); // the next tests start from the defaults
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

// The dialogs the windows open, each over a document of its kind.
TEST_F(MainWindowTest, EveryDialogOfTheWindowsHasUniqueAltLetters) {
    TboSalesInv invoice;
    invoice.StartAppend();
    TboCreditMemo memo;
    memo.StartAppend();
    TboCashReceipt receipt;
    receipt.StartAppend();
    TboCashDisburse disbursement;
    disbursement.StartAppend();
    // A report data module that binds nothing, enough for the form selection and designer dialogs
    // to be built over it.
    struct Report : TrptDM {
        Report() : TrptDM(1) {}
        void BindSource() override {}
    } report;
    TWhereDef where;
    // A customer and a vendor whose opening documents the dialogs edit.
    const auto party = [](TboPartyAcct& bo) {
        bo.StartAppend();
        bo.Table.FieldByName("Name").setValue("Walked Party");
        bo.Save();
        return bo.Table.FieldByName("Id").asInteger();
    };
    TboCustAcct customer;
    TboVendAcct vendor;
    const int customerId = party(customer), vendorId = party(vendor);
    const TDataDictionary dictionary = TDataDictionary::Load();
    const TUserSearchRunner searches(TDataDictionary::Load());
    // The lambdas refer to documents and objects declared above in this test, which live until the
    // loop over the dialogs ends.
    const std::pair<const char*, std::function<QDialog*()>> dialogs[] = {
        {"custom fields", [&] { return new TdlgCustomFields(invoice.Table); }},
        {"attention", [&] { return new TdlgAttnTo(invoice.Table); }},
        {"due date", [&] { return new TdlgDueDate(invoice.Table); }},
        {"line taxable", [&] { return new TdlgLineTaxable(invoice.tblLine); }},
        {"line cost of goods", [&] { return new TdlgLineCog(invoice.tblLine); }},
        {"payment history", [&] { return new TdlgPaymentHistory(invoice); }},
        {"applied history", [&] { return new TdlgAppliedHistory(memo); }},
        {"open invoices",
         [&] { return new TdlgOpenDocuments(receipt, "Open", "Open Credit &Memos"); }},
        {"open bills",
         [&] { return new TdlgOpenDocuments(disbursement, "Open", "Open Debit &Memos"); }},
        {"select report form", [&] { return new TfrmSelectReportForm(1, &report); }},
        {"report designer", [&] { return new TfrmTemplateDesigner(report); }},
        {"filter", [&] { return new TdlgFilter(where); }},
        {"pick list", [] { return new TfrmListDlg; }},
        {"report explorer", [] { return new TfrmReportExplorer; }},
        {"search editor", [&] { return new TdlgSearchEditor(searches, TUserSearch{}); }},
        {"search values",
         [&] {
             TSearchCondition condition;
             condition.Field = QStringLiteral("CustAcct.Name");
             return new TdlgSearchValues(dictionary, {condition});
         }},
        {"statement columns", [] { return new TdlgStatementMapping(TStatementMapping{}); }},
        {"statement date", [] { return new TdlgStmtOfAcctDate; }},
        {"print account journal", [] { return new TdlgPrintAccountJournal; }},
        {"customer opening documents",
         [&] { return new TdlgPartyOpenDocs(std::make_unique<TboCustOpenInv>(), customerId); }},
        {"vendor opening documents",
         [&] { return new TdlgPartyOpenDocs(std::make_unique<TboVendOpenInv>(), vendorId); }},
        {"login", [] { return new TdlgLogin; }},
        {"change password", [] { return new TdlgChangePassword; }},
        {"new company", [] { return new TdlgNewCompany; }},
        {"restore", [] { return new TdlgRestore; }},
        {"about", [] { return new TdlgAbout; }},
    };
    for (const auto& [name, make] : dialogs) {
        // Each dialog is deleted at the end of its own iteration, before the next one is made.
        std::unique_ptr<QDialog> dialog(make());
        EXPECT_EQ(DuplicateMnemonics(dialog.get()), QStringList()) << name;
        for (const QMenu* menu : dialog->findChildren<QMenu*>())
            EXPECT_EQ(DuplicateMnemonics(menu->actions()), QStringList()) << name;
    }
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

TEST_F(MainWindowTest, AMaximisedReportFillsTheAreaAndTheMainWindowComesBackAsLeft) {
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();
    main_->show();
    // An ASSERT inside the lambda only returns from the lambda. The sum of the column widths must
    // equal the grid's viewport width, so the last column takes what is left. The grid must also
    // cover more than nine tenths of the area, for example more than 900 pixels of a 1000-pixel
    // viewport.
    const auto fills = [&] {
        QMdiSubWindow* sub = main_->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isMaximized());
        QCoreApplication::processEvents();
        auto* grid = sub->widget()->findChild<QTableWidget*>("grdRows");
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->columnCount(), 1);
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            columns += grid->columnWidth(c);
        EXPECT_EQ(sub->widget()->width(), sub->contentsRect().width());
        EXPECT_GT(grid->width(), main_->MdiArea()->viewport()->width() * 9 / 10);
        EXPECT_EQ(columns, grid->viewport()->width()); // the names take what is left
    };
    // Opens the TB report, fills it with Compute, then maximises its frame.
    main_->Command("TB")->trigger();
    main_->MdiArea()->activeSubWindow()->widget()->findChild<QPushButton*>("bbCompute")->click();
    main_->MdiArea()->activeSubWindow()->showMaximized();
    fills();
    // Closed maximised, it opens maximised, filling the area again.
    main_->CloseAllChildren();
    main_->Command("TB")->trigger();
    main_->MdiArea()->activeSubWindow()->widget()->findChild<QPushButton*>("bbCompute")->click();
    fills();
    main_->CloseAllChildren();

    // The main window's own size and place are kept.
    const QRect placed(40, 50, 900, 640);
    // The geometry set here is stored when the main window closes, and a new main window must come
    // back to exactly this rectangle.
    main_->setGeometry(placed);
    QCoreApplication::processEvents();
    main_->close();
    TfrmMain again;
    // Turned off so that showing the new window doesn't run the data file start-up.
    again.ReopenOnFirstShow = false;
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.geometry(), placed);
    // Closed while maximised, so the third main window must start maximised.
    again.showMaximized();
    QCoreApplication::processEvents();
    again.close();
    TfrmMain third;
    third.ReopenOnFirstShow = false;
    third.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(third.isMaximized());
    third.close();
    QSettings().remove("Windows"); // the next tests start from the defaults
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

// Ctrl+Tab must change the page of the focused window's tab widget rather than switch the MDI area
// to the other window. The same holds in a dialog that a window opened.
TEST_F(MainWindowTest, CtrlTabSwitchesTheActiveWindowsPagesNotTheWindows) {
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();
    main_->show();
    main_->activateWindow();
    // Key events go to the focus widget only when the window is active, so the test waits for that
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    TWindowContext windows;
    const auto paged = [] {
        TfrmMdiChild* w = StubWindow("Paged");
        auto* tabs = new QTabWidget(w);
        tabs->setObjectName("tabs");
        for (const char* page : {"One", "Two"}) {
            auto* p = new QWidget;
            (new QLineEdit(p))->setObjectName(page);
            tabs->addTab(p, page);
        }
        (new QVBoxLayout(w))->addWidget(tabs);
        return w;
    };
    // A second window, so that switching MDI windows would be seen in the active window checks.
    windows.ListWindows.Register("SalesInv", [] { return StubWindow("Other"); });
    windows.ListWindows.Register("Terms", paged);
    dmWindows = &windows;
    main_->Command("SalesInv")->trigger();
    main_->Command("Terms")->trigger();
    TfrmMdiChild* window = windows.ListWindows.Find("Terms");
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>("tabs");
    // With the focus inside page one, the key press goes to the tab widget's page rather than to
    // the MDI area.
    window->findChild<QLineEdit*>("One")->setFocus();
    // Two pages, so the first press moves to the second page and the second press wraps back to
    // the first.
    for (const int page : {1, 0}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), page);
        EXPECT_EQ(main_->MdiArea()->activeSubWindow()->widget(), window);
    }
    // So in a dialog with pages that a window opened (the open-documents
    // picker).
    {
        // The dialog is a child of the window and is destroyed at the end of this block.
        QDialog dialog(window);
        auto* pages = new QTabWidget(&dialog);
        for (const char* page : {"Invoices", "Memos"}) {
            auto* p = new QWidget;
            (new QLineEdit(p))->setObjectName(page);
            pages->addTab(p, page);
        }
        (new QVBoxLayout(&dialog))->addWidget(pages);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* field = dialog.findChild<QLineEdit*>("Invoices");
        field->setFocus();
        for (const int page : {1, 0}) {
            // The dialog's field, with the focus in the dialog as on a
            // desktop (offscreen the application may not move it).
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : field, Qt::Key_Tab,
                            Qt::ControlModifier);
            EXPECT_EQ(pages->currentIndex(), page);
            EXPECT_EQ(main_->MdiArea()->activeSubWindow()->widget(), window);
        }
    }
    // Closes the stub windows before the program's window context is restored.
    main_->CloseAllChildren();
    dmWindows = &program_->Windows;
}

// The status bar shows the signed-in user and the data file. Its message is the active window's
// own text, or "Ready" when that window has none.
TEST_F(MainWindowTest, TheStatusBarNamesTheUserAndFileAndSpeaksForTheActiveWindow) {
    AddUser(504, "clerk", "pw", true);
    dmApp->Login("clerk", "pw");
    main_->EnableCommandsByRights();
    EXPECT_EQ(main_->UserText(), "User: clerk");
    EXPECT_EQ(main_->DataFileText(), dmApp->DataFileName());

    TWindowContext windows;
    windows.ListWindows.Register("SalesInv", [] { return StubWindow("Sales Invoices"); });
    windows.ListWindows.Register("Terms", [] { return StubWindow("Terms"); });
    dmWindows = &windows;
    main_->Command("SalesInv")->trigger();
    TfrmMdiChild* invoices = windows.ListWindows.Find("SalesInv");
    // The text belongs to the invoices window and shows while that window is active.
    invoices->SetStatusText("INV-0001 saved");
    EXPECT_EQ(main_->StatusText(), "INV-0001 saved");
    main_->Command("Terms")->trigger(); // another window has nothing to say
    EXPECT_EQ(main_->StatusText(), "Ready");
    // Triggering the command again activates the existing window, and its text comes back.
    main_->Command("SalesInv")->trigger();
    EXPECT_EQ(main_->StatusText(), "INV-0001 saved");
    main_->Command("CloseAll")->trigger(); // the text goes with its window
    EXPECT_EQ(main_->StatusText(), "Ready");

    // DisableCommands after the logout is what clears the user text.
    dmApp->Logout();
    main_->DisableCommands();
    EXPECT_EQ(main_->UserText(), "");
    dmWindows = &program_->Windows;
}

TEST_F(MainWindowTest, LoginDialogSignsInAndEnablesCommands) {
    // The last argument is true here, like the user whose commands reach the Admin menu below.
    AddUser(503, "boss", "pw", true);

    // A refused sign-in keeps the dialog open for another try.
    WhenModal<QDialog>([this](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Login");
        d->findChild<QLineEdit*>("edUserId")->setText("boss");
        d->findChild<QLineEdit*>("edPassword")->setText("wrong");
        d->findChild<QPushButton*>("bbOk")->click();
        // After a refused password the dialog stays open and shows exactly one error.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(prompt_.errors, QStringList{"Password not valid!"});
        d->findChild<QLineEdit*>("edPassword")->setText("pw");
        // The right password then closes the dialog, so that trigger returns.
        d->findChild<QPushButton*>("bbOk")->click();
    });
    main_->Command("Login")->trigger();

    // CurrentUserId returns the name typed in, not the numeric Id passed to AddUser.
    EXPECT_EQ(dmApp->CurrentUserId(), "boss");
    EXPECT_TRUE(Enabled("SalesInv"));
    EXPECT_TRUE(Enabled("PurgeTransHist"));
    EXPECT_TRUE(main_->Menu("&Admin")->menuAction()->isEnabled());

    // The tool bar panel comes and goes with its check item.
    main_->Command("ToolBar")->trigger();
    EXPECT_FALSE(main_->Command("ToolBar")->isChecked());
    EXPECT_TRUE(main_->ToolBarPanel()->isHidden());
    main_->Command("ToolBar")->trigger();
    EXPECT_FALSE(main_->ToolBarPanel()->isHidden());
}

TEST_F(MainWindowTest, ChangePasswordDialogChangesTheSignedInUsersPassword) {
    AddUser(502, "clerk", "old", false);
    dmApp->Login("clerk", "old");
    main_->EnableCommandsByRights();

    // A wrong old password keeps the dialog open; the right one closes it.
    WhenModal<QDialog>([this](QDialog* d) {
        // The old password field starts empty and accepts at most 15 characters.
        auto* oldPw = d->findChild<QLineEdit*>("edOldPassword");
        EXPECT_TRUE(oldPw->text().isEmpty());
        EXPECT_EQ(oldPw->maxLength(), 15);
        oldPw->setText("wrong");
        d->findChild<QLineEdit*>("edNewPassword")->setText("new");
        d->findChild<QLineEdit*>("edVerifyPassword")->setText("new");
        d->findChild<QPushButton*>("bbOk")->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(prompt_.errors, QStringList{"Old Password invalid!"});
        oldPw->setText("old");
        d->findChild<QPushButton*>("bbOk")->click();
    });
    main_->Command("ChangePassword")->trigger();

    // Signing in again with the new password proves it was stored, not just accepted by the
    // dialog.
    dmApp->Logout();
    dmApp->Login("clerk", "new");
    EXPECT_EQ(dmApp->CurrentUserId(), "clerk");
}

TEST_F(MainWindowTest, StartUpReopensTheLastDataFileAndSurvivesABadOne) {
    // A file of 8192 'x' bytes that cannot be opened as a data file.
    const QString junk = dir_.path() + "/junk.gdb";
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    // Closed so that each start-up below has to open a file itself.
    dmApp->CloseDataFile();

    auto startWith = [&](const QString& file) {
        // The stored name carries spaces on both sides, so start-up only reaches the good file if
        // it trims the name.
        Settings::writeString(Settings::kAppKey, "Database Name", "  " + file + "  ");
        auto main = std::make_unique<TfrmMain>();
        bool finished = false;
        QObject::connect(main.get(), &TfrmMain::StartUpFinished, [&] { finished = true; });
        main->show();
        // Start-up runs after show. The loop waits for StartUpFinished, at most 1000 times 10 ms,
        // and the main window is returned with start-up done.
        for (int i = 0; i < 1000 && !finished; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(finished);
        EXPECT_EQ(main->StatusText(), "Ready");
        return main;
    };

    // A file that is no data file: the error is shown, the program is usable
    // with the File commands only.
    auto main = startWith(junk);
    // Exactly one error is shown for the bad file, the title has no file name, and only the File
    // commands that need no data file are usable.
    EXPECT_EQ(prompt_.errors.size(), 1);
    EXPECT_EQ(main->windowTitle(), "Quillon - ");
    EXPECT_FALSE(dmApp->IsOpen());
    EXPECT_FALSE(main->Command("Login")->isEnabled());
    EXPECT_TRUE(main->Command("OpenCompany")->isEnabled());
    EXPECT_FALSE(main->Menu("&Sales")->menuAction()->isEnabled());
    // The window state is set again after opening, so Login is enabled and the title names the
    // file.
    main->OpenDataFileCommand(file_);
    main->DisableCommands();
    EXPECT_EQ(main->windowTitle(), "Quillon - " + file_);
    EXPECT_TRUE(main->Command("Login")->isEnabled());
    // The first main window is destroyed before the second one is started.
    main.reset();

    // The file used last opens by itself.
    dmApp->CloseDataFile();
    prompt_.errors.clear();
    // The file used last opens on its own at start-up, without any error.
    main = startWith(file_);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
    EXPECT_TRUE(dmApp->IsOpen());
    EXPECT_EQ(main->windowTitle(), "Quillon - " + file_);
    EXPECT_TRUE(main->Command("Login")->isEnabled());
    // Nobody is signed in yet, so commands that need a user stay disabled.
    EXPECT_FALSE(main->Command("SalesInv")->isEnabled());
}

} // namespace
} // namespace apptest
