#pragma once

class QWidget;

// Keys that behave alike in every window and dialog of the program.

// A field a bookkeeper types into: a text, number or date field, a memo, a
// drop-down or a line grid. Check boxes, radio buttons, buttons, read-only
// fields and lists are not.
bool IsTypedField(const QWidget* w);

// Moves the focus from the focus widget on to the next (previous) typed field
// inside `within` that can take it, round the window as Tab goes. Returns
// whether the focus moved.
bool FocusNextTypedField(QWidget* within, bool next = true);

// Switches the tab pages around the focus (or the first shown ones inside
// `within`) by `step` pages, round, skipping disabled pages; the focus goes
// to the page's first field. Returns whether there were pages to switch.
bool SwitchTabPage(QWidget* within, int step);

// Installs the rules every window shares on the application, ahead of the
// application's other event filters (each child window installs them again):
// - letters typed into a check box are refused, and a Space that follows
//   them (the user thought to be in a text field) does not toggle it: only
//   a Space pressed on its own does;
// - in a window whose Enter moves on, Enter in a memo moves on as in any
//   field and Shift+Enter gives a new line;
// - in a dialog with tab pages, Ctrl+Tab and Ctrl+Shift+Tab (Ctrl+PageDown,
//   Ctrl+PageUp) switch its pages, never the program's windows.
void InstallKeyRules();
