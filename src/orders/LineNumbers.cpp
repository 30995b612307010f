#include "orders/LineNumbers.h"

#include "core/db/Database.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Row.h"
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
    for (const char* table : {"SALESORDER", "DELIVERYORDER"}) {
        bool have = true;
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            have = !db::selectRows(db, tr,
                                   QStringLiteral("select 1 from rdb$relation_fields where "
                                                  "rdb$relation_name = '%1' and "
                                                  "rdb$field_name = 'LASTLINENO'")
                                       .arg(QLatin1String(table)))
                        .isEmpty();
        });
        if (!have)
            db::RunInTransaction(db, [&](db::Transaction& tr) {
                db::exec(db, tr,
                         QStringLiteral("alter table %1 add LastLineNo smallint default 0")
                             .arg(QLatin1String(table)));
            });
    }
}

TLineNumberMark::TLineNumberMark(DataSet& header, TLineSet& lines)
    : header_(header), lines_(lines) {
    header_.AddField(FieldDef(kLastLineNo, FieldType::SmallInt));
}

void TLineNumberMark::Refresh() {
    lines_.LastLineNo = std::max(lines_.MaxLineNo(), header_.FieldByName(kLastLineNo).asInteger());
}

void TLineNumberMark::Stamp() {
    const int last = std::max(
        {lines_.LastLineNo, lines_.MaxLineNo(), header_.FieldByName(kLastLineNo).asInteger()});
    header_.FieldByName(kLastLineNo).setValueForce(last);
}
