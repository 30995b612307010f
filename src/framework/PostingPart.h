#pragma once

#include <QString>

// One part of what a posting document writes besides its own rows: its
// ledger transaction, its stock movement, its tax records, the documents it
// settles. A document registers its parts (TBusinessObject::AddPostingPart)
// and states their content in its BuildPosting; the business-object base
// drives every part through the same steps, inside the save's one database
// transaction:
//
//   save:    Start -> the document's BuildPosting -> Plan (in registration order: every effect computed; rows that
//            must be read under a lock are locked here, in the global order)
//            -> the document's own rows -> Write (in registration order)
//            (a new document's number is drawn before Start, so every row
//            that carries it is written with it)
//   delete:  Start -> the document's BuildDeletion -> PlanDelete -> the document's own rows -> WriteDelete
//
// Rows are locked in one global order across all documents: items (the stock
// part's plan), documents (the document's own row, then the documents it
// settles, by table and ascending Id), customers, vendors, posting accounts
// and groups (the ledger part's write). A part never calls another part and
// no document calls a part's steps itself.
class TPostingPart {
public:
    virtual ~TPostingPart() = default;

    // Before anything else in every save and delete: what an earlier,
    // failed attempt left is forgotten.
    virtual void Start() {}
    virtual void Plan() {}
    virtual void Write() {}
    virtual void PlanDelete() {}
    virtual void WriteDelete() {}
};
