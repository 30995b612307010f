/*
 * Lays out the protection window on TfrmSBO's pnlData. At the top sit three date edits bound to
 * ProtectionA, ProtectionB and ProtectionC of dsBOTable. Below them is one combo box per column of
 * TboProtect::DocumentColumns(), each bound to that column with the choices of categoryItems and
 * labelled by its document family.
 */
#include "periodend/windows/ProtectWindow.h"

#include "framework/DocumentFamily.h"
#include "framework/windows/DataControls.h"
#include "periodend/ProtectBO.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The document kinds laid out in three pairs of columns.
constexpr int kRowsPerColumn = 6;
// Each pair of columns takes three grid columns: label, combo box and a 24-pixel spacer.
constexpr int kColumnPairs = 3;

const QList<std::pair<QString, QVariant>>& categoryItems() {
    // The blank entry carries a null value, so clearing a box stores null and that document kind
    // is not protected.
    static const QList<std::pair<QString, QVariant>> items = {
        {QString(), QVariant()},
        {QStringLiteral("A"), 1},
        {QStringLiteral("B"), 2},
        {QStringLiteral("C"), 3},
    };
    return items;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TfrmProtect::TfrmProtect(QWidget* parent) : TfrmSBO(parent) {
    setWindowTitle(QStringLiteral("Protection Dates"));
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* dates = new QGroupBox(QStringLiteral("Protection Categories"), pnlData);
    auto* datesGrid = new QGridLayout(dates);
    // These are pointers to the members, so the loop below fills deProtectionA, deProtectionB and
    // deProtectionC in that order.
    TDateEdit** edits[] = {&deProtectionA, &deProtectionB, &deProtectionC};
    const char* const letters[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TDateEdit(dates);
        edit->setObjectName(QStringLiteral("deProtection") + QLatin1String(letters[i]));
        BindDateEdit(edit, dsBOTable, QStringLiteral("Protection") + QLatin1String(letters[i]));
        // The letters A, B and C are taken by Cancel and Close: Alt+1 to 3.
        auto* label =
            new QLabel(QStringLiteral("%1 (&%2):").arg(QLatin1String(letters[i])).arg(i + 1), dates);
        label->setBuddy(edit);
        datesGrid->addWidget(label, 0, i * 3);
        datesGrid->addWidget(edit, 0, i * 3 + 1);
        if (i < 2)
            datesGrid->setColumnMinimumWidth(i * 3 + 2, 24);
        *edits[i] = edit;
    }
    // Column 9 lies past the last date edit, which is in column 7; its stretch takes the spare
    // width so the three pairs stay at the left.
    datesGrid->setColumnStretch(9, 1);
    layout->addWidget(dates);

    auto* documents = new QGroupBox(pnlData);
    auto* grid = new QGridLayout(documents);
    for (int pair = 0; pair < kColumnPairs; ++pair) {
        grid->addWidget(heading(QStringLiteral("Document"), documents), 0, pair * 3);
        grid->addWidget(heading(QStringLiteral("Category"), documents), 0, pair * 3 + 1);
        if (pair < kColumnPairs - 1)
            grid->setColumnMinimumWidth(pair * 3 + 2, 24);
    }
    const QStringList columns = TboProtect::DocumentColumns();
    for (int i = 0; i < columns.size(); ++i) {
        auto* box = new QComboBox(documents);
        box->setObjectName(QStringLiteral("cb") + columns.at(i));
        box->setMinimumContentsLength(3);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        BindComboBox(box, dsBOTable, columns.at(i), categoryItems());
        auto* label = new QLabel(DocumentFamilies::Named(columns.at(i))->Label(), documents);
        label->setBuddy(box);
        // Documents run down each pair of columns, six at a time: the eighth (i = 7) goes to row
        // 2, grid column 3, which is the second pair.
        const int row = 1 + i % kRowsPerColumn;
        const int column = (i / kRowsPerColumn) * 3;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1, Qt::AlignLeft);
        Categories << box;
    }
    // Column 8 is the third pair's spacer column; stretching it keeps the pairs packed at the
    // left.
    grid->setColumnStretch(kColumnPairs * 3 - 1, 1);
    layout->addWidget(documents);

    FirstControl = deProtectionA;
    setMinimumWidth(620);
}
