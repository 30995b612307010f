/*
 * Builds a modal confirmation made of a word-wrapped message over a list of lines, with OK and
 * Cancel buttons; SetMessage and SetLines fill it, and Confirm runs it in one call.
 */
#include "framework/windows/ListDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListDlg::TfrmListDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    lbMessage = new QLabel(this);
    lbMessage->setWordWrap(true);
    lbxMessage = new QListWidget(this);
    // The buddy lets a mnemonic in the message move the focus to the list.
    lbMessage->setBuddy(lbxMessage);
    layout->addWidget(lbMessage);
    // Stretch factor 1 gives the list all extra height.
    layout->addWidget(lbxMessage, 1);

    auto* buttons = new QHBoxLayout;
    bbOk = new QPushButton(QStringLiteral("&OK"), this);
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // With auto-default off, a focused Cancel does not take over Enter, so Enter still accepts
    // through OK.
    bbCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

void TfrmListDlg::SetMessage(const QString& message) {
    lbMessage->setText(message);
}

void TfrmListDlg::SetLines(const QStringList& lines) {
    // Clearing first makes repeated calls replace the lines rather than append.
    lbxMessage->clear();
    lbxMessage->addItems(lines);
}

bool TfrmListDlg::Confirm(const QString& message, const QStringList& lines, QWidget* parent) {
    // Without a parent the active window is used, which may also be null.
    TfrmListDlg dialog(parent ? parent : QApplication::activeWindow());
    dialog.SetMessage(message);
    dialog.SetLines(lines);
    return dialog.exec() == QDialog::Accepted;
}
