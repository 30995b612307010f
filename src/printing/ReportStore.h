#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The stored report templates (ReportTemplate) and the default template of
// each kind (DefaultReport) of the open data file.
namespace ReportStore {

// The names of the kind's templates, by name.
QStringList TemplateNames(int kind);
// The template's JSON text; "Record not found!" when the kind has no such name.
QByteArray LoadTemplate(int kind, const QString& name);
// The kind's default template name; "Record not found!" without a
// DefaultReport row for the kind.
QString DefaultName(int kind);
// Stores the template's JSON under the kind and name, replacing the stored
// one of that name (its Version goes up) or adding it with a new Id. The
// text must parse as a template of the engine (Exception naming the problem,
// nothing stored otherwise). Commits on its own.
void SaveTemplate(int kind, const QString& name, const QByteArray& json);
// Makes an existing template the kind's default (the DefaultReport row
// must exist: "Record not found!" otherwise). Commits on its own.
void SetDefault(int kind, const QString& name);
// Deletes a template; the kind's default cannot be deleted.
void DeleteTemplate(int kind, const QString& name);

} // namespace ReportStore
