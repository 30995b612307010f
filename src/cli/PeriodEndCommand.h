#pragma once

#include <QString>
#include <QStringList>

// quillon-cli freeze DATAFILE --date D | --remove: moves the freeze date and
// its monthly summaries. Returns the exit code.
int cmdFreeze(const QStringList& args);
// quillon-cli close-year DATAFILE --year Y | --date D [--ref R]: the closing
// journal entry of the income and expense accounts.
int cmdCloseYear(const QStringList& args);
// quillon-cli condense DATAFILE --date D [--gj-no N] [--adj-no N]: the
// documents up to D replaced by opening entries.
int cmdCondense(const QStringList& args);
// quillon-cli purge DATAFILE --date D: the transaction history up to D.
int cmdPurge(const QStringList& args);
// quillon-cli backup DATAFILE OUT.gbk and restore IN.gbk NEWFILE.
int cmdBackup(const QStringList& args);
int cmdRestore(const QStringList& args);
QString periodEndUsage();
