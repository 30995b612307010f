#pragma once

#include "core/StatementCache.h"
#include "framework/PostingPart.h"

class TBusinessObject;

// The document a new one was converted from, named by the new document's
// SourceKind and SourceId. A document made from a quotation, a delivery
// order or a goods received note closes it in its own save, and is refused
// when it is closed already (converted before, or closed by hand), so one
// source never converts twice, even from two workstations at once. One made
// from an order needs the order open; what of the order it bills is settled
// on the order's lines. Deleting the document opens a wholly converted
// source again, so it can be converted anew.
class TSourceLink : public TPostingPart {
public:
    explicit TSourceLink(TBusinessObject& document);

    void Plan() override;
    void PlanDelete() override;

private:
    TBusinessObject& document_;
    StatementCache sql_;
};
