#pragma once

#include "printing/Pipeline.h"
#include "printing/ReportDocument.h"
#include "printing/ReportTemplate.h"

#include <QDateTime>
#include <QVector>

namespace report {

// Lays a template out over its pipelines. The first pass places every band,
// breaking pages where a band does not fit (a band that does not fit moves
// whole to the next page, which starts with the page header and the column
// headings of the records still running); the second fills in the page count.
class TReportEngine {
public:
    // Throws Exception naming the template when it reads a pipeline that is
    // not given or a field its pipeline lacks; nothing is laid out then.
    static void Check(const TReportTemplate& layout, const QVector<TPipeline>& pipelines);
    static TReportDocument Run(const TReportTemplate& layout, const QVector<TPipeline>& pipelines,
                               const QDateTime& printDate = QDateTime::currentDateTime());
};

// A value as a report prints it: amounts and numbers by a format such as
// "#,##0.00" or "0" (amounts default to two decimals with separators), dates
// by a date format (default "dd MMM yyyy"), text trimmed.
QString FormatValue(const QVariant& value, const QString& format = {}, bool blankZero = false);

} // namespace report
