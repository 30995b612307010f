#pragma once

#include <QStringList>

// quillon-cli reconcile ACCOUNT STATEMENT-FILE DATAFILE --balance B --date D
//   [--mapping FILE] [--days N] [--apply]
int cmdReconcile(const QStringList& args);
