#pragma once

class QHBoxLayout;
class QPushButton;

#include "core/windows/MessageBoxPrompt.h" // ShowException

#include <QString>

#include <exception>
#include <functional>

// The text of a failure as the user reads it.
QString ExceptionMessage(const std::exception& e);

// Runs an action the user asked for; a failure is shown (ShowException:
// through the user prompt, silent aborts dropped) and ends it. Returns true
// when the action ran to its end. Qt signal handlers must not throw, so every
// button and menu action of a window goes through here.
bool Guarded(const std::function<void()>& action);

class QWidget;

// The close question of a record window whose buffer is modified: "Do you
// want to save the changes you made to <caption>?" (Yes/No/Cancel). Yes runs
// save, No runs revert; a failure of either is shown. Returns whether the
// window may close.
bool AskToSaveBeforeClose(const QString& caption, const std::function<void()>& save,
                          const std::function<void()>& revert);

// The first control of a panel that takes focus with the Tab key.
QWidget* FirstFocusableChild(QWidget* panel);
// Gives the focus to the first control after `control` (and its children)
// in the tab order of its window. Returns whether there was one.
bool FocusFirstAfter(QWidget* control);

// The "&Ok" (default), cancel and "&Close" buttons that end a record
// window's command row, added to the row in that order.
struct TRecordButtons {
    QPushButton* Save;
    QPushButton* Cancel;
    QPushButton* Close;
};
TRecordButtons AddRecordButtons(QHBoxLayout* row, QWidget* parent, const QString& cancelCaption);
// Puts the controls of `later` after those of `earlier` in the tab order
// (windows build their command panels before the concrete window adds its
// data controls).
void PlaceAfterInTabOrder(QWidget* earlier, QWidget* later);

// Shows the record window registered under a business object's item name and
// finds the record with that Id in it; a window that cannot be found there
// gives `notFound`. Item names without a record window yet say that the
// command is not implemented.
void ShowSourceDocument(const QString& itemName, int id, const QString& notFound);
// Shows the record window registered under a business object's item name;
// null (and the user told the command is not implemented) when there is none.
class TfrmBO;
TfrmBO* ShowRecordWindow(const QString& itemName);
