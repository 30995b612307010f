#pragma once

#include <QDialog>

class QLineEdit;

// "New Company": the name of the new data file and the first super user who
// will sign in to it. OK needs a user id and a password typed twice alike;
// the file name is judged by the command after the dialog closes.
class TdlgNewCompany : public QDialog {
    Q_OBJECT
public:
    explicit TdlgNewCompany(QWidget* parent = nullptr);

    QString FileName() const;
    QString UserId() const;
    QString Password() const;

    QLineEdit* edFileName;
    QLineEdit* edUserId;
    QLineEdit* edPassword;
    QLineEdit* edVerifyPassword;

public slots:
    void accept() override;

private:
    void Browse();
};
