#pragma once

// Told how the database transaction it was added in ended. A business object
// that drew a document number adds one, so a rollback can clear the number.
class TEndTransactionEvent {
public:
    virtual ~TEndTransactionEvent() = default;
    virtual void EndTransaction(bool rolledBack) = 0;
};
