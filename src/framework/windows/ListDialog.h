#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// A confirmation with a list: a message, the lines it is about (for
// instance the items short of stock), "&OK" and "&Cancel".
class TfrmListDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListDlg(QWidget* parent = nullptr);

    void SetMessage(const QString& message);
    void SetLines(const QStringList& lines);

    // Shows the dialog modally; true when the user chose "&OK".
    static bool Confirm(const QString& message, const QStringList& lines,
                        QWidget* parent = nullptr);

    QLabel* lbMessage = nullptr;
    QListWidget* lbxMessage = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
};
