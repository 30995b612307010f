#pragma once

#include <QDate>
#include <QString>

// Year-end closing: one general-journal entry of kind 1 dated on the closing
// date that brings every income and expense account's movement since the
// last closing back to zero, the difference going to the retained-earnings
// account of the preferences. The entry is an ordinary journal: it is
// numbered, validated and posted by its own save, all or nothing.
class TdmClosing {
public:
    // The greatest date of a closing entry; null when there is none.
    static QDate LastClosingDate();

    // Right 5 on "Closing". A date on or before the last closing, nothing
    // to close and a missing retained-earnings account are refused before
    // anything is written. ref: the entry's number, or empty for the next
    // one of the journal's numbering. Returns the new entry's Id.
    int GenerateClosing(const QString& ref, QDate closingDate);
};
