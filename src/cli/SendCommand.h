#pragma once

#include <QString>
#include <QStringList>

// quillon-cli send KIND ID DATAFILE [--to ADDR] [--dry-run]
// quillon-cli send statements DATAFILE --to-date D [--from-date D] [--owing]
//                                      [--open-item] [--dry-run]
// Returns the exit code.
int cmdSend(const QStringList& args);
QString sendUsage();
