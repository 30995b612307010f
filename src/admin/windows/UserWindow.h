#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TRightsPanel;
class TboUser;

// The record window of a user: the user's fields, the groups the user
// belongs to, the rights granted to the user directly (check marks) and a
// new password. The password fields always start empty: stored passwords
// are hashes and are never shown. On save the marks become the right lines,
// the assigned groups the group lines, and typed passwords that agree
// become the new password (fields left empty keep the stored one).
class TfrmUser : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmUser(QWidget* parent = nullptr);

    void BindDataSources() override;
    void BeforeSave() override;
    void UpdateDisplay() override;

    // ">", ">>", "<" and "<<": move the selected or all groups.
    void AssignSelected();
    void AssignAll();
    void UnassignSelected();
    void UnassignAll();

    TboUser* User() const;

    QLineEdit* edUserId = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edRemark = nullptr;
    QCheckBox* cbIsActive = nullptr;
    QCheckBox* cbIsSuper = nullptr;
    QTabWidget* pcUser = nullptr;
    QListWidget* lbxAvailable = nullptr;
    QListWidget* lbxAssigned = nullptr;
    QPushButton* bbAssign = nullptr;
    QPushButton* bbAssignAll = nullptr;
    QPushButton* bbUnassign = nullptr;
    QPushButton* bbUnassignAll = nullptr;
    TRightsPanel* Rights = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edVerify = nullptr;

private:
    QWidget* makeGroupsPage();
    QWidget* makePasswordPage();
    void showGroups();
    void moveGroups(QListWidget* from, QListWidget* to, bool all);
    void updateGroupButtons();
    void changed();

};

// The list of users.
class TfrmUserList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmUserList(QWidget* parent = nullptr);
};
