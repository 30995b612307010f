#pragma once

#include <QString>
#include <QStringList>

// quillon-cli delete KIND REF DATAFILE and quillon-cli void KIND REF
// DATAFILE: a stored document removed or voided through its window's path.
int cmdDeleteDocument(const QStringList& args);
int cmdVoidDocument(const QStringList& args);
QString documentCommandsUsage();
