#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"

#include <QStringList>

#include <vector>

// What sets a customer apart from a vendor: its table and columns, the
// preferences a new record takes its defaults from, the control-account kind,
// the ledger's account kind and the rows of other tables that name it.
struct PartyKind {
    QString table;            // CustAcct, VendAcct
    QString noun;             // Customer, Vendor
    QString keyName;          // CustAcctId, VendAcctId: the column documents name it by
    QString preferencePrefix; // Cust, Vend
    int controlKind;          // GL kind of the control account
    int accountKind;          // AcctKind of the ledger lines on it
    // Records other than documents that name a party of this kind in a column,
    // and what their rows are (the document families declare their own).
    struct Use {
        QString table, column, what;
    };
    std::vector<Use> uses;

    static const PartyKind& Customer();
    static const PartyKind& Vendor();
};

// A customer or a vendor: a sub-account of receivables or payables under its
// control account. Its Balance is written when it is inserted (zero) and
// afterwards only by the ledger posting, which bumps the Version so that a
// window left open across a posting cannot save over the new balance.
//
// Rules:
// - a new record is active with a zero balance and takes its control
//   account, terms, credit limit, tax item and tax-after-discount switch from
//   the preferences;
// - typing the name copies it into the printed name;
// - a stored record keeps its control account, a posting account of the
//   kind's control kind;
// - a record with a balance cannot be made inactive or deleted; one that a
//   ledger line or a document still names cannot be deleted either.
class TboPartyAcct : public TBusinessObject {
public:
    explicit TboPartyAcct(const PartyKind& kind);

    const PartyKind& Kind() const { return kind_; }

    // Throws unless the party exists and is active: documents call this for
    // the customer or vendor a new document names, with its Name and
    // IsActive (an empty row: no such party).
    static void CheckUsable(const PartyKind& kind, const db::Row& nameAndActive);

    // The name and e-mail address of a customer or vendor (where documents
    // and statements are sent); an empty name when there is no such party.
    struct Contact {
        QString name;
        QString email;
    };
    static Contact ContactOf(const PartyKind& kind, int id);

    // Adds the Email column to customers and vendors of a data file made
    // before it.
    static void UpgradeDataFile(db::Database& db);

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void BeforeDeleteRecord() override;
    void DeleteRecord() override;

private:
    bool isStored();
    void validateControlAccount(const Field& f);
    void refuseWhileNamed();

    const PartyKind& kind_;
    TableSql sql_;
};

class TboCustAcct : public TboPartyAcct {
public:
    TboCustAcct() : TboPartyAcct(PartyKind::Customer()) {}
};

class TboVendAcct : public TboPartyAcct {
public:
    TboVendAcct() : TboPartyAcct(PartyKind::Vendor()) {}
};
