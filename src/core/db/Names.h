#pragma once

#include <QStringView>

namespace db {

// Whether two column or parameter names are the same, letters' case aside.
// Names are ASCII identifiers as a rule: they are compared a character at a
// time, and only a name beyond ASCII goes to the general case folding.
inline bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lower = x | 0x20;
        if ((x ^ y) != 0x20 || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}

} // namespace db
