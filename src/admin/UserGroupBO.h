#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"

// A group of users and the rights granted to its members (lines,
// UserGroupRightAssc).
class TboUserGroup : public TCompositeBusinessObject {
public:
    TboUserGroup();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TableSql sql_;
};
