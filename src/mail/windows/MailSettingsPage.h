#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The preferences' "E-mail" page: the SMTP server (left empty, messages go
// to the desktop's mail program), its port, security, user and password,
// the sender, and the subject and message templates. The password is kept
// on this computer for the user (TMailCredentials), never in the data
// file; its field shows empty and a typed one replaces the kept one.
class TMailSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TMailSettingsPage(QWidget* parent = nullptr);

    // Shows the stored settings and forgets what was typed.
    void Load();
    // Stores what the page shows when it was changed (refusals throw and
    // keep what was typed).
    void Save();
    bool IsModified() const { return modified_; }

    QLineEdit* edSmtpHost = nullptr;
    QSpinBox* edSmtpPort = nullptr;
    QComboBox* cbSmtpSecurity = nullptr;
    QLineEdit* edSmtpUser = nullptr;
    QLineEdit* edSmtpPassword = nullptr;
    QLineEdit* edSenderAddress = nullptr;
    QLineEdit* edSubject = nullptr;
    QPlainTextEdit* edBody = nullptr;

private:
    bool modified_ = false;
    bool loading_ = false;
};
