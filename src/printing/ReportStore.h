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
// Makes an existing template the kind's default (the DefaultReport row
// must exist: "Record not found!" otherwise). Commits on its own.
void SetDefault(int kind, const QString& name);
// Deletes a template; the kind's default cannot be deleted. Needs the
// designer right.
void DeleteTemplate(int kind, const QString& name);
// Stores a template under its kind and name: replaces the text of the one
// of that name, or adds it. Needs the designer right. Commits on its own;
// a failure leaves the data file as it was.
void SaveTemplate(int kind, const QString& name, const QByteArray& json);
bool TemplateExists(int kind, const QString& name);
// Creating, changing and deleting templates takes right 5 on
// "ReportDesigner": "Access right required!" otherwise.
void CheckDesignRight();

} // namespace ReportStore
