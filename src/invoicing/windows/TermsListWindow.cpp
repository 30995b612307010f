/*
 * Sets up the filtered list of payment terms with two grid columns, the second showing only the
 * first line of each description.
 */
#include "invoicing/windows/TermsListWindow.h"

TfrmTermsList::TfrmTermsList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Terms"));
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 329)
                    .setFirstLineOnly()});
}
