#pragma once

#include <QWidget>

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

    TWindowRepository* Repository = nullptr;
};
