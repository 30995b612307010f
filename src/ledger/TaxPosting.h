#pragma once

#include "framework/PostingPart.h"
#include "ledger/dmTaxable.h"
#include "util/Money.h"

#include <QString>

#include <vector>

class TBusinessObject;

// The tax-record part of a posting document (table Taxable): the document
// states its records in BuildPosting, signed as the document posts them
// (a return states negative tax and base); Write replaces the stored records
// as a whole, continuing their numbering; a delete removes them. The
// records carry the document's Date_ and reference, and a number drawn at
// the end of the save.
class TTaxPosting : public TPostingPart {
public:
    TTaxPosting(TBusinessObject& document, int sourceKind);

    // Starts the save's records (none yet).
    void BeginSave(const QString& description);
    // One record: Kind "P" for purchase tax, else "S". A zero base writes
    // nothing.
    void Add(Money tax, bool isPurchase, int taxId, Money taxable);

    void Start() override { saving_ = false; }
    void Write() override;
    void WriteDelete() override;

private:
    struct Record {
        Money tax;
        bool isPurchase = false;
        int taxId = 0;
        Money taxable;
    };

    int documentId() const;

    TBusinessObject& document_;
    int sourceKind_;
    QString description_;
    std::vector<Record> records_;
    bool saving_ = false;
    TdmTaxable taxable_;
};
