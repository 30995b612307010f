#pragma once

#include <QString>
#include <QStringList>

// quillon-cli convert KIND ID DATAFILE [--to KIND] [--ref R] [--date D]
//                     [--lines LINE=QTY,...] [--yes-credit]
int cmdConvert(const QStringList& args);
// The command's lines in the program's help.
QString convertUsage();
