#pragma once

#include <QString>

#include <vector>

// The main window's commands as data: every menu item and tool button is a
// row. Menus and tool bars are built from it and the signed-in user's rights
// enable its rows.

// What a command opens or runs.
enum class TCommandTarget {
    ListWindow,         // a list window by item name
    SingleRecordWindow, // a single-record window by item name
    OtherWindow,        // another window by its class name
    Procedure,          // a procedure of the main window by name
};

// When a command is usable before anyone signs in.
enum class TCommandAvailability {
    SignedIn,     // only by the signed-in user's right
    DataFileOpen, // also while a data file is open (Login)
    Always,       // also without a data file (New, Open, Restore, Exit ...)
};

struct TCommandDef {
    QString Menu;    // the menu that holds it ("&File", "&Sales" ...)
    QString Caption; // menu item caption
    QString Item;    // access item: the component name without its two-letter prefix
    QString RightsItem; // the access item whose right enables it, when not Item
    int Right;       // the right it needs (1 view, 5 run; 0 for the program's own commands)
    TCommandTarget Target;
    QString TargetName;  // window name, class name or procedure name
    QString ToolCaption; // tool-button caption; empty: menu only
    QString Hint;        // tool-button hint
    QString Icon;        // icon name in the icon theme
    bool SeparatorBefore = false;
    TCommandAvailability Availability = TCommandAvailability::SignedIn;
    bool Checkable = false;
};

// A top menu and, for menus with tool buttons, the caption of its tool-bar tab.
struct TMenuDef {
    QString Caption;
    QString TabCaption; // empty: no tool-bar page
};

const std::vector<TMenuDef>& MenuTable();
const std::vector<TCommandDef>& CommandTable();
