/*
 * Keeps two registries for the whole process: document families, held sorted by source kind, and
 * import-kind factories, held in the order their names were first registered. Register replaces
 * any family of the same name, and with a context also registers its document and list factories
 * there. Lookups scan the sorted vector and return pointers into it, which stay valid only until
 * the next Register or Unregister moves its elements.
 */
#include "framework/DocumentFamily.h"

#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/ImportKind.h"
#include "framework/Repository.h"

#include <algorithm>

namespace {

std::vector<TDocumentFamily>& families() {
    static std::vector<TDocumentFamily> all;
    return all;
}

struct RegisteredImportKind {
    QString name;
    DocumentFamilies::ImportKindFactory make;
};

std::vector<RegisteredImportKind>& importKinds() {
    static std::vector<RegisteredImportKind> all;
    return all;
}

} // namespace

namespace DocumentFamilies {

void Register(TDocumentFamily family, TdmContext* context) {
    if (context) {
        if (family.makeDocument)
            context->BusinessObjects.Register(
                family.name, [make = family.makeDocument]() -> std::unique_ptr<TdmRepositable> {
                    return make();
                });
        if (family.makeList)
            context->BusinessObjectLists.Register(
                family.name, [make = family.makeList]() -> std::unique_ptr<TdmRepositable> {
                    return make();
                });
    }
    auto& all = families();
    // Removing the old entry first keeps names unique, so Named finds at most one, and the
    // insertion point is then found in the vector as it will be.
    Unregister(family.name);
    // Families of the same kind keep their registration order: with kinds 1, 3, 3, 5 a new kind-3
    // family goes after both 3s. Families without a kind (-1) sort first.
    const auto at = std::upper_bound(all.begin(), all.end(), family.sourceKind,
                                     [](int kind, const TDocumentFamily& f) {
                                         return kind < f.sourceKind;
                                     });
    all.insert(at, std::move(family));
}

void Unregister(const QString& name) {
    auto& all = families();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const TDocumentFamily& f) { return f.name == name; }),
              all.end());
}

const std::vector<TDocumentFamily>& All() { return families(); }

const TDocumentFamily* Named(const QString& name) {
    for (const TDocumentFamily& f : families())
        if (f.name == name)
            return &f;
    return nullptr;
}

const TDocumentFamily* OfKind(int sourceKind) {
    // Families registered without a kind are never found by kind.
    if (sourceKind < 0)
        return nullptr;
    for (const TDocumentFamily& f : families())
        if (f.sourceKind == sourceKind)
            return &f;
    return nullptr;
}

QList<TUse> ReferencesTo(const QString& table) {
    QList<TUse> uses;
    // Results follow family order, then each family's references in declaration order; the table
    // name must match exactly.
    for (const TDocumentFamily& f : families())
        for (const TFamilyReference& r : f.references)
            if (r.refers == table)
                uses.append({r.table, r.column, f.What(r)});
    return uses;
}

void RegisterImportKind(const QString& name, ImportKindFactory factory) {
    auto& all = importKinds();
    // A name registered again keeps its place in the help order and only swaps its factory.
    for (RegisteredImportKind& k : all)
        if (k.name == name) {
            k.make = std::move(factory);
            return;
        }
    all.push_back({name, std::move(factory)});
}

std::vector<std::unique_ptr<ImportKind>> ImportKinds() {
    std::vector<std::unique_ptr<ImportKind>> kinds;
    // Every call runs every factory, so each caller gets its own fresh objects.
    for (const RegisteredImportKind& k : importKinds())
        kinds.push_back(k.make());
    return kinds;
}

} // namespace DocumentFamilies

namespace SourceKind {

QString LongName(int sourceKind) {
    const TDocumentFamily* f = DocumentFamilies::OfKind(sourceKind);
    return f ? f->caption : QString();
}

QString Code(int sourceKind) {
    const TDocumentFamily* f = DocumentFamilies::OfKind(sourceKind);
    return f ? f->code : QString();
}

QString BusinessObjectName(int sourceKind) {
    const TDocumentFamily* f = DocumentFamilies::OfKind(sourceKind);
    return f ? f->name : QString();
}

} // namespace SourceKind
