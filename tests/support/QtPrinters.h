#pragma once
// Lets GoogleTest print Qt values in failure messages.

#include <QString>
#include <QVariant>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
