#pragma once

#include <QDialog>

class QLineEdit;

// "Change Password": the signed-in user replaces his password. The fields
// start empty; the old password is verified against the stored hash. A
// refusal is shown and the dialog stays open.
class TdlgChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit TdlgChangePassword(QWidget* parent = nullptr);

    QLineEdit* edOldPassword;
    QLineEdit* edNewPassword;
    QLineEdit* edVerifyPassword;

public slots:
    void accept() override;
};
