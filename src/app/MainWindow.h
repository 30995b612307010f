#pragma once

#include "app/CommandTable.h"
#include "core/windows/DataFileCommandRunner.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabWidget;
class QToolBar;
class TfrmMdiChild;
class TWindowRepository;

// The multiple-document frame of the program: menus and a tabbed tool bar
// built from the command table, the child windows of the open data file and
// a status bar. Commands stay disabled until a user signs in; then each is
// enabled by the user's right on its access item.
class TfrmMain : public QMainWindow, public TDataFileCommandHost {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Quillon");

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Disables every command except those usable without a user (and Login
    // while a data file is open).
    void DisableCommands() override;
    // Enables every command by the signed-in user's rights; a menu is enabled
    // when one of its items is.
    void EnableCommandsByRights();
    // EnableCommandsByRights while a user is signed in, else DisableCommands.
    void UpdateCommands() override;

    // Opens the data file; the caption shows it. Errors propagate, leaving
    // the caption "Quillon - ".
    void OpenDataFileCommand(const QString& fileName) override;
    // The program's own status text; the active child window's text, when it
    // has one, shows instead.
    void SetStatusText(const QString& text) override;
    QString StatusText() const;
    // The signed-in user and the open data file, as the status bar shows them.
    QString UserText() const;
    QString DataFileText() const;
    QWidget* DialogParent() override { return this; }
    bool CloseAllWindowsAsked() override;
    // Closes every child window, last first. False when one stays open.
    bool CloseAllChildren();

    // Acquires the window from its repository and shows it (an open one
    // comes to the front). A name nobody registered yet is a function not
    // implemented: the user is told so and nullptr returned.
    TfrmMdiChild* OpenWindow(TWindowRepository& repository, const QString& name);
    // Puts a child window in the frame (once) and brings it to the front.
    QMdiSubWindow* ShowChild(TfrmMdiChild* window);

    // Runs a command row as its menu item or tool button does; failures are
    // shown to the user.
    void RunCommand(const TCommandDef& command);
    // Procedures the command table names; subsystems add theirs here.
    void RegisterProcedure(const QString& name, std::function<void()> procedure);

    // The command of an access item name ("SalesInv", "Login" ...) and a top
    // menu by its caption ("&Sales").
    QAction* Command(const QString& item) const;
    QMenu* Menu(const QString& caption) const;
    QToolBar* ToolBar(const QString& tabCaption) const;
    QMdiArea* MdiArea() const { return mdiArea_; }
    QTabWidget* ToolBarPanel() const { return toolPanel_; }
    TDataFileCommandRunner& DataFileCommands() { return dataFileCommands_; }

    // When set (the default), the first show reopens the data file named in
    // the settings ("4.0/Database Name").
    bool ReopenOnFirstShow = true;

signals:
    // The start-up reopening of the last data file has finished.
    void StartUpFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The active window's Alt letters come before the menu bar's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ReopenLastDataFile();

private:
    void BuildCommands();
    void BuildWindowList();
    void UpdateMenus();
    void ShowStatus();
    void UpdateSessionPanels();
    void Login();
    void Logout();
    void ChangePassword();
    void About();

    QMdiArea* mdiArea_;
    QTabWidget* toolPanel_;
    QLabel* statusText_;
    QLabel* userText_;
    QLabel* dataFileText_;
    QString ownStatus_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListActions_;

    struct CommandAction {
        const TCommandDef* def;
        QAction* action;
    };
    std::vector<CommandAction> commands_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolBar*> toolBars_;
    QHash<QString, std::function<void()>> procedures_;
    TDataFileCommandRunner dataFileCommands_;
    bool shown_ = false;
};
