#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"

// A user of the program: the header User_, the rights granted to the user
// directly (lines, UserRightAssc) and the groups the user belongs to (second
// lines, UserGroupAssc). The password is kept only as a hash: SetPassword
// stores the hash of a new password, and nothing reads a password back.
class TboUser : public TComposite2BusinessObject {
public:
    TboUser();

    // Stores the hash of a new password of 1 to 15 characters in the record
    // being edited (the buffer goes to edit state if it was browsing).
    void SetPassword(const QString& password);
    // The record has a stored password.
    bool HasPassword();

protected:
    int NewId() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TableSql sql_;
};
