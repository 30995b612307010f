#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class TRightsPanel;
class TboUserGroup;

// The record window of a user group and the rights granted to its members
// (check marks, turned into right lines on save).
class TfrmUserGroup : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmUserGroup(QWidget* parent = nullptr);

    void BindDataSources() override;
    void BeforeSave() override;
    void UpdateDisplay() override;

    TboUserGroup* Group() const;

    QLineEdit* edName = nullptr;
    QPlainTextEdit* edDescription = nullptr;
    TRightsPanel* Rights = nullptr;

private:
};

// The list of user groups.
class TfrmUserGroupList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmUserGroupList(QWidget* parent = nullptr);
};
