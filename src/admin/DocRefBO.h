#pragma once

#include "framework/CompositeBusinessObject.h"

// The document numbering settings, edited as a whole: a placeholder header
// (never stored) whose lines are every DocRef row. Rows are keyed by Doc and
// can be neither added nor deleted; a save writes the changed rows only, each
// under its Version, so a row that drew a number since the load fails the
// save.
class TboDocRef : public TCompositeBusinessObject {
public:
    TboDocRef();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;
    void ValidateRules() override;
    // The placeholder header has no counter.
    int NewId() override { return 1; }

private:
    void validateDoc(const Field& doc);
    void validateDigits(const Field& digits);
    void digitsChanged(const Field& digits);
};
