#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"
#include "ledger/BalanceChanges.h"

#include <QHash>
#include <QList>

#include <memory>


// One account of the chart. The kind fixes the normal side and must suit the
// parent's kind; the built-in accounts (Id 50 or less) keep their place and
// kind and cannot be deleted. Moving an account that has a balance takes the
// balance off the old parent chain and puts it on the new one. Every save and
// delete rewrites the display order (GLAcctTree) in the same database
// transaction.
class TboGLAcct : public TBusinessObject {
public:
    static constexpr int LastBuiltInId = 50;

    TboGLAcct();
    ~TboGLAcct() override;

    // Rewrites GLAcctTree from GLAcct. With ownTransaction it runs in a
    // database transaction of its own; saves and deletes call it inside theirs.
    static void RebuildAccountTree(bool ownTransaction);

    // For the account window: the kinds the type list offers under the
    // current parent (0, 5, 7, 12 under an asset group, 1, 6 under a
    // liability group, else the parent's kind), and whether the list is open
    // at all (a new posting account of kind 0, 1, 5, 6, 7, 12 or 13).
    QList<int> OfferedKinds();
    bool KindListEnabled();
    // Whether the parent list offers a group account of parentKind: any
    // group, except that a stored group account and an account of a fixed
    // kind are offered only groups of the kind they can sit under (5, 7, 12,
    // 13 under 0; 6 under 1); never the account itself.
    bool ParentOffered(int parentId, int parentKind);

    // The names of the kinds (GLAcctKind), read once per data file.
    QString KindName(int kind);

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void BeforeDeleteRecord() override;
    void DeleteRecord() override;
    void NotifyRefresh() override;
    void CheckRequiredFields() override;
    void ValidateRules() override;

private:
    bool isStored();
    bool isBuiltIn();
    struct Parent {
        bool found = false;
        int kind = 0;
        bool isGroup = false;
    };
    Parent readParent(const QVariant& parentId);
    // Writes a field from a rule without running the other rules.
    void setQuietly(const QString& field, const QVariant& value);
    void transferBalance();
    void refuseDuplicateName();
    void refuseWhileReferenced();

    void TableIsGroupChange();
    void TableIsGroupValidate();
    void TableParentIdChange();
    void TableParentIdValidate();
    void TableKindValidate();

    TableSql sql_;
    TBalanceChanges balances_;
    bool parentRequired_ = true;
    int quiet_ = 0;
    QHash<int, QString> kindNames_;
    quint64 kindNamesFile_ = 0; // the attachment the names were read from
};
