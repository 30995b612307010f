#pragma once

#include <QDialog>

class QLineEdit;

// "Restore Data": a backup file and the data file to restore it to. OK needs
// an existing backup; a target that exists is only accepted after the user
// agrees to overwrite it (No cancels the dialog). The command itself still
// refuses to overwrite.
class TdlgRestore : public QDialog {
    Q_OBJECT
public:
    explicit TdlgRestore(QWidget* parent = nullptr);

    QString From() const;
    QString To() const;

    QLineEdit* edFrom;
    QLineEdit* edTo;

public slots:
    void accept() override;

private:
    void BrowseFrom();
    void BrowseTo();
};
