#pragma once

#include <QDialog>

class QLineEdit;

// "Login": signs a user in to the open data file. A refused sign-in is shown
// and the dialog stays open for another try; the dialog closes with OK once
// dmApp has the user.
class TdlgLogin : public QDialog {
    Q_OBJECT
public:
    explicit TdlgLogin(QWidget* parent = nullptr);

    QLineEdit* edUserId;
    QLineEdit* edPassword;

public slots:
    void accept() override;
};
