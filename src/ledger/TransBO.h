#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "ledger/AcctHashTable.h"
#include "util/Money.h"

#include <memory>

// The net effect of one save on one (account, sub-account) key: what the new
// lines add and what the deleted lines take back, each on its own side.
struct TAcctAdj {
    int AccountId = 0;
    int SubAccountId = 0;
    Money Debit;
    Money Credit;
};

// One balance record touched by a save, locked (Version bump) when it is first
// reached and written once at the end.
struct TBalAdj {
    int AccountId = 0;
    int SubAccountId = 0;
    int SubLedger = 0;        // the record's table: 0 GLAcct, 1 CustAcct, 2 VendAcct, 3 ItemAcct
    int SubAccountLedger = 0; // GL records: the sub-ledger of their sub-accounts (0 none)
    bool DebitNormal = true;
    int ParentId = 0; // GL records: 0 at the top
    Money Balance;
};

// A ledger transaction: the Trans header and its balanced TransLine lines.
//
// A posting document owns one (through TLedgerPosting) and saves it inside its
// own database transaction. Saving replaces the stored lines with the new
// ones: every loaded line is deleted, the new lines continue the numbering,
// and the balances of the GL accounts on each line's chain and of the
// customers, vendors and items named as sub-accounts change by the net
// difference only, so an unchanged re-save touches no balance at all. With the
// audit trail on, the superseded and deleted versions go to TransHist and
// TransLineHist first.
//
// The object has no rights of its own (the document's apply) and no date
// tests of its own (the document is the dated one).
class TboTrans : public TCompositeBusinessObject {
public:
    TboTrans();
    ~TboTrans() override;

    // Writes rows without changing any balance (opening entries that stand
    // for removed history). Deleting always reverses the balances.
    bool SkipBalanceUpdate = false;

    // Public, as every document drives it from its own PrepareForPost.
    using TCompositeBusinessObject::PrepareForPost;

    bool CheckViewRight() override { return true; }
    bool CheckAddRight() override { return true; }
    bool CheckUpdateRight() override { return true; }
    bool CheckDeleteRight() override { return true; }

    // Appends a new line as given, without netting. Debit is written when it
    // is not zero, else Credit; zero ids and an empty PmtRef are left empty.
    // Opening entries carried forward mark bank lines cleared.
    void AppendLine(int accountKind, int accountId, int subAccountId, const QString& description,
                    Money debit, Money credit, int pmtMethodId = 0, const QString& pmtRef = {},
                    bool cleared = false);

    // The adjustment table of the last StampForSave or PrepareDelete.
    const TAcctHashTable<TAcctAdj>& Adjustments() const { return adjustments_; }

protected:
    void LoadRecord(int id) override;
    void StampForSave() override;
    void ValidateRules() override;
    void PrepareDelete() override;
    void BeforeDeleteRecord() override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    void markStoredLinesDeleted();
    void computeAdjustments();
    bool changesClearedLine();
    template <typename Fn> void forAllLines(Fn fn);

    bool useAuditTrail() const;
    void copyToHistory(int id, int version, bool asDeletionMarker);
    void writeReplacementLines(int id);

    void applyAdjustments();
    void adjust(int accountId, int subAccountId, Money debit, Money credit);
    TBalAdj& balanceRecord(int accountId, int subAccountId);
    db::Statement& lockAndRead(const QString& sql, int id);
    TBalAdj& loadGLRecord(int accountId);
    TBalAdj& loadSubAccountRecord(int accountId, int subAccountId);
    void writeBalances();

    TableSql header_, lines_;
    TAcctHashTable<TAcctAdj> adjustments_;
    TAcctHashTable<TBalAdj> balances_;
    int lockAttempts_;
};
