/*
 * Finds an import kind by name among the document families' kinds, moving the match out of the
 * list, and collects every offered kind name for messages.
 */
#include "cli/Importer.h"

#include "framework/DocumentFamily.h"

std::unique_ptr<ImportKind> TakeImportKind(const QString& name,
                                           const std::function<bool(const ImportKind&)>& offered,
                                           QStringList& names) {
    std::unique_ptr<ImportKind> found;
    for (auto& k : DocumentFamilies::ImportKinds()) {
        if (!offered(*k))
            continue;
        names << k->Name();
        if (k->Name() == name.toLower())
            found = std::move(k);
    }
    return found;
}
