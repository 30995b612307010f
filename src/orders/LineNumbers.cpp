#include "orders/LineNumbers.h"

#include "framework/CompositeBusinessObject.h"

#include <algorithm>

namespace {
const QString kLastLineNo = QStringLiteral("LastLineNo");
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
