#pragma once

#include "core/Exceptions.h"
#include "printing/ReportDocument.h"
#include "printing/ReportTemplate.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace report {

// What a layout in the template designer belongs to: the pipelines it may
// read, what its preview is laid out over, and where Save puts it. A print
// form's templates and a user report's layout each have one.
class TLayoutOwner {
public:
    virtual ~TLayoutOwner() = default;

    // The name the layout is stored under; empty: not stored yet.
    virtual QString LayoutName() const = 0;
    // The layout to start from; empty: the designer's own new layout.
    virtual QByteArray LayoutText() const = 0;
    // The pipelines with the fields each offers.
    virtual QMap<QString, QStringList> PipelineFields() = 0;
    // The layout laid out over the owner's data as it is now.
    virtual TReportDocument MakeDocument(const TReportTemplate& layout) = 0;

    // True when the layout is stored under the owner's own name, which the
    // designer shows but does not let the user change.
    virtual bool FixedName() const { return false; }
    // Another stored layout of that name, which Save would replace.
    virtual bool Exists(const QString& name) const = 0;
    // Stores the layout under the name; throws when it cannot.
    virtual void Save(const QString& name, const QByteArray& json) = 0;
    // Whether layouts of this owner have a default to set.
    virtual bool HasDefault() const { return false; }
    virtual void SetDefault(const QString& name) {
        throw Exception(QStringLiteral("\"%1\" has no default to set!").arg(name));
    }

    // The words of the designer's messages: what the layout is, and what
    // gives it its pipelines.
    virtual QString LayoutNoun() const { return QStringLiteral("report form"); }
    virtual QString SourceNoun() const { return QStringLiteral("print form"); }
};

} // namespace report
