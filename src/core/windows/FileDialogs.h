#pragma once

#include <QString>

class QWidget;

// The file dialogs of the data-file commands. Each returns the chosen path,
// or an empty string when the user cancels. The dialogs are objects named
// after their purpose, so that tests can find and answer them.
namespace FileDialogs {

// A file to read: it must exist.
QString ChooseExisting(QWidget* parent, const QString& objectName, const QString& title,
                       const QString& filter, const QString& defaultSuffix,
                       const QString& initial = {});
// A file to write; with confirmOverwrite the dialog asks before taking an
// existing file.
QString ChooseNew(QWidget* parent, const QString& objectName, const QString& title,
                  const QString& filter, const QString& defaultSuffix, const QString& initial,
                  bool confirmOverwrite);

} // namespace FileDialogs
