#pragma once

#include <QDialog>

// "About": the product, its version and where to reach its makers.
class TdlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAbout(QWidget* parent = nullptr);

    static QString ProductName();
    static QString VersionLine();
};
