#pragma once

#include "framework/ImportKind.h"

#include <QByteArray>

// The kind of that name among those `offered` takes, or nullptr; `names`
// receives the names offered, for the usage message.
std::unique_ptr<ImportKind> TakeImportKind(const QString& name,
                                           const std::function<bool(const ImportKind&)>& offered,
                                           QStringList& names);

// CSV (UTF-8, RFC 4180 quoting, header row) and JSON ({"<collection>": [...]}
// or a bare array).
ImportFile ReadImportCsv(const ImportKind& kind, const QByteArray& data);
ImportFile ReadImportJson(const ImportKind& kind, const QByteArray& data);

