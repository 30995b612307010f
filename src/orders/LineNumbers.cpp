/*
 * Keeps the highest line number handed out in a LastLineNo column of the document header. It also
 * registers an upgrade that adds that column to older data files.
 */
#include "orders/LineNumbers.h"

#include "core/db/LayoutChanges.h"
#include "core/dmApp.h"
#include "framework/CompositeBusinessObject.h"

#include <algorithm>

namespace {
const QString kLastLineNo = QStringLiteral("LastLineNo");

// A data file made before the mark was kept gets its column on opening.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&TLineNumberMark::UpgradeDataFile);
    return true;
}();
} // namespace

void TLineNumberMark::UpgradeDataFile(db::Database& db) {
    for (const char* table : {"SalesOrder", "DeliveryOrder", "PurcOrder", "GRN"})
        db::AddColumnIfMissing(db, QLatin1String(table), kLastLineNo,
                               QStringLiteral("smallint default 0"));
}

TLineNumberMark::TLineNumberMark(DataSet& header, TLineSet& lines)
    : header_(header), lines_(lines) {
    header_.AddField(FieldDef(kLastLineNo, FieldType::SmallInt));
}

void TLineNumberMark::Refresh() {
    lines_.LastLineNo = std::max(lines_.MaxLineNo(), header_.FieldByName(kLastLineNo).asInteger());
}

void TLineNumberMark::Stamp() {
    // The largest of the three values is stored, so the mark never moves down.
    const int last = std::max(
        {lines_.LastLineNo, lines_.MaxLineNo(), header_.FieldByName(kLastLineNo).asInteger()});
    header_.FieldByName(kLastLineNo).setValueForce(last);
}
