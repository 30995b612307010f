#pragma once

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

protected:
    // Enter presses DefaultButton (when set and enabled); Escape closes the
    // window.
    void keyPressEvent(QKeyEvent* event) override;
    QPushButton* DefaultButton = nullptr;
};
