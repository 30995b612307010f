/*
 * Builds the user group record window: name and description fields bound to the group's table,
 * with a rights panel below that edits the group's right lines. The panel is built after the data
 * sources are bound. It shows the lines on every display and writes its marks back into the lines
 * before the save.
 */
#include "admin/windows/UserGroupWindow.h"

#include "admin/UserGroupBO.h"
#include "framework/windows/DataPanel.h"
#include "admin/windows/RightsPanel.h"
#include "core/Exceptions.h"
#include "framework/windows/DataControls.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmUserGroup::TfrmUserGroup(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("User Group"));
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* form = new QFormLayout;
    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    edDescription = new QPlainTextEdit(pnlData);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setTabChangesFocus(true);
    edDescription->setFixedHeight(edDescription->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(QStringLiteral("N&ame:"), edName);
    form->addRow(QStringLiteral("&Description:"), edDescription);
    layout->addLayout(form);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindMemo(edDescription, dsBOTable, QStringLiteral("Description"));

    Rights = new TRightsPanel(pnlData);
    Rights->setObjectName(QStringLiteral("Rights"));
    Rights->layout()->setContentsMargins(0, 6, 0, 0);
    // Marks live only in the panel until the save, so the panel flags the group as modified
    // itself. While the table holds no record, nothing is flagged.
    Rights->OnModified = [this] {
        if (BusinessObject && !BusinessObject->Table.IsEmpty())
            BusinessObject->SetModified();
    };
    layout->addWidget(Rights, 1);

    FirstControl = edName;
    LetDataPanelGrow(this, pnlData);
    setMinimumSize(520, 440);
}

TboUserGroup* TfrmUserGroup::Group() const {
    return dynamic_cast<TboUserGroup*>(BusinessObject);
}

void TfrmUserGroup::BindDataSources() {
    // The cast must succeed, because BeforeSave and UpdateDisplay use Group() without checking it.
    if (!Group())
        throw Exception(QStringLiteral("The user group window needs a user group object!"));
    TfrmBO::BindDataSources();
    Rights->Build();
}

void TfrmUserGroup::BeforeSave() {
    Rights->WriteLines(Group()->Lines);
}

void TfrmUserGroup::UpdateDisplay() {
    if (!BusinessObject)
        return;
    Rights->ShowLines(Group()->Lines);
    // ShowLines only marks pairs read by Build. The panel is disabled while the table holds no
    // record.
    Rights->setEnabled(!BusinessObject->Table.IsEmpty());
}

TfrmUserGroupList::TfrmUserGroupList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("User Groups"));
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 329)
                    .setFirstLineOnly()});
}
