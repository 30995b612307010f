#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class TWindowRepository;

// Base of every child window of the main window. The repository that made it
// sets Repository and its name, then calls Connect; when the window is
// destroyed it releases itself from that repository.
class TfrmMdiChild : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMdiChild(QWidget* parent = nullptr);
    ~TfrmMdiChild() override;

    virtual void Connect() {}

    // Shows the window, or brings it to the front when it is already shown.
    void ShowChild();
    // Closes the window through the frame around it, which asks the window
    // first (closeEvent). Returns whether it closed.
    bool CloseChild();

    // How child windows are shown: the main window installs a function that
    // puts them into its multiple-document area. Without one a child window
    // is a top-level window.
    using ShowFunction = std::function<void(TfrmMdiChild*)>;
    static void SetShowFunction(ShowFunction show);

    TWindowRepository* Repository = nullptr;

    // The items (item names) whose records this window shows; after a commit
    // that changed one of them the window is told, through ItemsChanged
    // (commit: TdmApp::CommitCount then), and brings itself up to date.
    QStringList ShowsItems;
    virtual void ItemsChanged(const QStringList& items, int commit) {
        Q_UNUSED(items)
        Q_UNUSED(commit)
    }

    // Every window remembers its size, position and grid column widths in
    // the settings, by its class: saved when it closes, restored when it
    // is first shown (the frame's geometry when it has one).
    void SaveLayout();
    void RestoreLayout();

    // What this window has to say in the main window's status bar; the main
    // window shows the text of the active window.
    void SetStatusText(const QString& text);
    const QString& StatusText() const { return statusText_; }

    // Switches the tab pages around the focus (or the window's first ones)
    // by `step` pages, round: Ctrl+Tab and Ctrl+PageDown go on, Ctrl+Shift+Tab
    // and Ctrl+PageUp back. Returns whether there were pages to switch.
    bool SwitchTabPage(int step);

    // Presses the Alt letter of this window as its control's mnemonic does:
    // a button is clicked, a label's buddy takes the focus, a group box's
    // first field takes it, a tab page comes to the front. Only controls the
    // user sees count. Returns whether the window has that letter. The main
    // window calls it so that the active window's letters come before the
    // menu bar's (a letter the window has not opens the menu).
    bool PressMnemonic(const QKeySequence& keys);

    // Enter moves on to the next field typed into (record windows), rather
    // than pressing the default button.
    bool EnterMovesOn() const { return EnterMovesFocus; }

signals:
    void StatusTextChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter presses DefaultButton (when set and enabled), or in windows
    // whose Enter moves the focus goes to the next text, number or date
    // field, drop-down or line grid (a button with the focus is pressed);
    // Ctrl+Enter always presses DefaultButton; Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;
    QPushButton* DefaultButton = nullptr;
    bool EnterMovesFocus = false;

private:
    QString statusText_;
};
