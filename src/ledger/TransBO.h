#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "ledger/AcctHashTable.h"
#include "ledger/BalanceChanges.h"
#include "util/Money.h"

#include <map>

#include <memory>

// The net effect of one save on one (account, sub-account) key: what the new
// lines add and what the deleted lines take back, each on its own side.
struct TAcctAdj {
    int AccountId = 0;
    int SubAccountId = 0;
    Money Debit;
    Money Credit;
};

// A ledger transaction: the Trans header and its balanced TransLine lines.
//
// A posting document owns one (through TLedgerPosting) and saves it inside its
// own database transaction. Saving replaces the stored lines with the new
// ones: every loaded line is deleted, the new lines continue the numbering,
// and the balances of the GL accounts on each line's chain and of the
// customers, vendors and items named as sub-accounts change by the net
// difference only, so an unchanged re-save touches no balance at all. The
// monthly and daily totals of the accounts (TMonthTotals) change the same
// way: the new lines count on the new date and its month, the replaced ones
// come off the stored date and its month. With the
// audit trail on, the superseded and deleted versions go to TransHist and
// TransLineHist first.
//
// The ledger's rules hold for every document here, so no document has to
// remember them: debits equal credits to the cent; every line has exactly one
// side, not negative; no line posts to a group account; a line names a
// sub-account exactly when its account is a control account, of the matching
// kind. A breach refuses the save before anything is written.
//
// The object has no rights of its own (the document's apply) and no date
// tests of its own (the document is the dated one).
class TboTrans : public TCompositeBusinessObject {
public:
    TboTrans();
    ~TboTrans() override;

    // Writes rows without changing any balance (opening entries that stand
    // for removed history). Deleting always reverses the balances. The
    // monthly and daily totals always follow the lines.
    bool SkipBalanceUpdate = false;

    // Public, as every document drives it from its own PrepareForPost.
    using TCompositeBusinessObject::PrepareForPost;

    // Checked inside its document's transaction, where the stamps the
    // rules require (LastModified, UserId) are set first.
    void ValidateForSave() override;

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

    // See TBalanceChanges::SetCreditCheck.
    void SetCreditCheck(int customerId) { balances_.SetCreditCheck(customerId); }
    // See TBalanceChanges::SetItemsElsewhere.
    void SetItemBalancesElsewhere(bool on) { balances_.SetItemsElsewhere(on); }
    // What this save changes the items' own balances by (item Id -> debit
    // less credit), from the last validation; nothing when balances are
    // not kept (SkipBalanceUpdate).
    std::map<int, Money> ItemBalanceChanges();

    // The adjustment table of the last validation or PrepareDelete.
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
    // False when the stored version is gone (the main copy only).
    bool copyToHistory(int id, int version, bool asDeletionMarker);
    void writeReplacementLines(int id);

    void checkLedgerRules();
    void applyAdjustments(bool balances);

    TableSql header_, lines_;
    TAcctHashTable<TAcctAdj> adjustments_;
    TMonthTotals::TChanges months_; // of the last validation or PrepareDelete
    QDate storedDate_;              // Date_ of the stored transaction, as loaded
    TBalanceChanges balances_;
};
