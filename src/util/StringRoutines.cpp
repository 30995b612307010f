/*
 * Trims spaces off both ends by walking two indices inward.
 */
#include "util/StringRoutines.h"

QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}
