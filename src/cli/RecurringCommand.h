#pragma once

#include <QString>
#include <QStringList>

// quillon-cli recurring list|post|skip DATAFILE ...: the schedules of the
// recurring documents, posting what is due on or before a date, and skipping
// one occurrence. Returns the exit code.
int cmdRecurring(const QStringList& args);
// quillon-cli post-recurring DATAFILE [--as-of D] [--dry-run]: the same as
// recurring post.
int cmdPostRecurring(const QStringList& args);
QString recurringUsage();
