#pragma once

#include <QString>

// The text without the blanks (code 32) at both ends; tabs, line breaks and
// other white space stay (QString::trimmed would take them too).
QString trimBlanks(const QString& s);
