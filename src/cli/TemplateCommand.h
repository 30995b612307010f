#pragma once

#include <QStringList>
#include <QTextStream>

// quillon-cli template export|import KIND NAME FILE DATAFILE
int cmdTemplate(const QStringList& args);
// The line of the command in quillon-cli --help.
QString templateUsage();
