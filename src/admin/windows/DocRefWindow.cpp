/*
 * Shows the document reference lines in one editable grid bound to the composite business object's
 * line table. The line source is bound when the window binds its sources and released when the
 * window is destroyed. A focus hook moves the cursor to the Prefix column whenever the grid is
 * entered from another control.
 */
#include "admin/windows/DocRefWindow.h"

#include "framework/windows/DataPanel.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/windows/DBGrid.h"

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Index of Prefix in the column list set below, where Description is 0.
constexpr int kPrefixColumn = 1;
}

TfrmDocRef::TfrmDocRef(QWidget* parent) : TfrmSBO(parent) {
    setWindowTitle(QStringLiteral("Document References"));
    dsLine = new TDataSource(this);
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TDBGrid(pnlData);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    GridModel = new TDataSetModel(dsLine, Grid);
    GridModel->SetColumns(
        {TGridColumn(QStringLiteral("Description"), QStringLiteral("Document"), 200),
         TGridColumn(QStringLiteral("Prefix"), QStringLiteral("Prefix"), 70),
         TGridColumn(QStringLiteral("LastId"), QStringLiteral("Last No"), 90),
         TGridColumn(QStringLiteral("Digits"), QStringLiteral("Digits"), 60),
         TGridColumn(QStringLiteral("Suffix"), QStringLiteral("Suffix"), 70)});
    GridModel->SetEditable(true);
    Grid->SetDataModel(GridModel);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Fires only when the grid itself gets focus and the old focus was neither the grid nor a
        // widget inside it, such as a cell editor; focus that comes from no widget also counts.
        if (now == Grid && !(old && (old == Grid || Grid->isAncestorOf(old))))
            GridEntered();
    });
    layout->addWidget(Grid);
    FirstControl = Grid;
    LetDataPanelGrow(this, pnlData);
    setMinimumSize(540, 460);
}

TfrmDocRef::~TfrmDocRef() {
    // The grid lets go of the lines before the business object goes.
    dsLine->SetDataSet(nullptr);
}

void TfrmDocRef::BindDataSources() {
    TfrmSBO::BindDataSources();
    // A business object that is not composite has no line table, so the grid stays unbound.
    if (auto* composite = dynamic_cast<TCompositeBusinessObject*>(BusinessObject))
        dsLine->SetDataSet(&composite->tblLine);
}

// Coming from another control (not from a cell editor of the grid itself),
// the cursor goes to the first column that can be edited.
void TfrmDocRef::GridEntered() {
    if (GridModel->rowCount() == 0)
        return;
    // A CurrentRow of -1 (no current row) gives row 0, so the cursor lands on row 0, column 1.
    const int row = std::max(GridModel->CurrentRow(), 0);
    Grid->setCurrentIndex(GridModel->index(row, kPrefixColumn));
}
