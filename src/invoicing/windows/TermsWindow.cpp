/*
 * Builds the record window for payment terms: name, description, a kind picked from the TermsKind
 * table, due day, discount day and discount percent, each bound to its field of dsBOTable. Labels
 * sit in grid column 0, editors in column 1 and the day units in column 2. showKind shows, hides
 * and rewords the day and discount rows from the kind's value. It runs from the constructor with
 * no kind, from UpdateDisplay when a record is shown, and from FieldChanged when Kind changes.
 */
#include "invoicing/windows/TermsWindow.h"

#include "framework/BusinessObject.h"
#include "framework/windows/DataControls.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The words around the day fields for each kind of terms.
struct KindLabels {
    // Text before the due-day spin box; dueBack is the text after it, such as "days" or "this
    // month".
    const char* dueFront;
    const char* dueBack;
    const char* discountFront;
    const char* discountBack;
};

// Maps kinds 1 to 3 to kinds[kind - 1], so kind 2 gives "Due on the … this month". Any other
// value, 0 included, gives null, which showKind takes as hiding the rows.
const KindLabels* labelsOf(int kind) {
    static const KindLabels kinds[] = {
        {"Net due in", "days", "Discount in", "days"},
        {"Due on the", "this month", "Discount by", "this month"},
        {"Due on the", "next month", "Discount by", "next month"},
    };
    return kind >= 1 && kind <= 3 ? &kinds[kind - 1] : nullptr;
}

// A day count or day of the month, 0 to 999. It is parented to the panel, so the panel deletes it.
QSpinBox* daySpin(QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, 999);
    spin->setSingleStep(1);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

} // namespace

TfrmTerms::TfrmTerms(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Terms"));
    auto* grid = new QGridLayout(pnlData);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* lbName = new QLabel(QStringLiteral("N&ame:"), pnlData);
    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    lbName->setBuddy(edName);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));

    auto* lbDescription = new QLabel(QStringLiteral("&Description:"), pnlData);
    edDescription = new QPlainTextEdit(pnlData);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setTabChangesFocus(true);
    // Three text lines tall plus 12 pixels, whatever the font size.
    edDescription->setFixedHeight(edDescription->fontMetrics().lineSpacing() * 3 + 12);
    lbDescription->setBuddy(edDescription);
    BindMemo(edDescription, dsBOTable, QStringLiteral("Description"));

    auto* lbKind = new QLabel(QStringLiteral("&Type:"), pnlData);
    cbKind = new TLookupComboBox(pnlData);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->SetRowsFunction(
        SqlLookup(QStringLiteral("select Kind, Name from TermsKind order by Kind")));
    lbKind->setBuddy(cbKind);
    BindLookupComboBox(cbKind, dsBOTable, QStringLiteral("Kind"));

    lbDueDay = new QLabel(pnlData);
    seDueDay = daySpin(pnlData);
    seDueDay->setObjectName(QStringLiteral("seDueDay"));
    lbDueDay->setBuddy(seDueDay);
    lbDueDayUnit = new QLabel(pnlData);
    BindSpinBox(seDueDay, dsBOTable, QStringLiteral("DueDay"));

    lbDiscountDay = new QLabel(pnlData);
    seDiscountDay = daySpin(pnlData);
    seDiscountDay->setObjectName(QStringLiteral("seDiscountDay"));
    lbDiscountDay->setBuddy(seDiscountDay);
    lbDiscountDayUnit = new QLabel(pnlData);
    BindSpinBox(seDiscountDay, dsBOTable, QStringLiteral("DiscountDay"));

    lbDiscountPerc = new QLabel(QStringLiteral("Discount %"), pnlData);
    edDiscountPerc = new QDoubleSpinBox(pnlData);
    edDiscountPerc->setObjectName(QStringLiteral("edDiscountPerc"));
    edDiscountPerc->setDecimals(2);
    // Two decimals capped at 99.99, so a percent of 100 cannot be entered.
    edDiscountPerc->setRange(0, 99.99);
    edDiscountPerc->setAlignment(Qt::AlignRight);
    lbDiscountPerc->setBuddy(edDiscountPerc);
    BindDoubleSpinBox(edDiscountPerc, dsBOTable, QStringLiteral("DiscountPerc"));

    grid->addWidget(lbName, 0, 0);
    grid->addWidget(edName, 0, 1, 1, 3);
    grid->addWidget(lbDescription, 1, 0, Qt::AlignTop);
    grid->addWidget(edDescription, 1, 1, 1, 3);
    grid->addWidget(lbKind, 2, 0);
    grid->addWidget(cbKind, 2, 1, 1, 2);
    grid->addWidget(lbDueDay, 3, 0);
    grid->addWidget(seDueDay, 3, 1);
    grid->addWidget(lbDueDayUnit, 3, 2);
    grid->addWidget(lbDiscountDay, 4, 0);
    grid->addWidget(seDiscountDay, 4, 1);
    grid->addWidget(lbDiscountDayUnit, 4, 2);
    grid->addWidget(lbDiscountPerc, 5, 0);
    grid->addWidget(edDiscountPerc, 5, 1);
    // Column 3 is otherwise empty and takes all spare width. The name and description editors span
    // into it and stretch, while the spin boxes keep their width.
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 80);

    FirstControl = edName;
    // A null QVariant hides the day and discount rows until a record or a kind arrives.
    showKind(QVariant());
    setMinimumWidth(460);
}

void TfrmTerms::UpdateDisplay() {
    // Reads Kind from the current record, so showing another record rewords or hides the rows to
    // match it.
    showKind(BusinessObject->Table.FieldByName(QStringLiteral("Kind")).value());
}

void TfrmTerms::FieldChanged(const Field& field) {
    // Compared without case, so "KIND" matches too; changes to other fields leave the labels
    // alone.
    if (field.name().compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0)
        showKind(field.value());
}

void TfrmTerms::showKind(const QVariant& kind) {
    // A null kind, as on a new record, is handled like an unknown kind: everything is hidden.
    const KindLabels* labels = kind.isNull() ? nullptr : labelsOf(kind.toInt());
    // The discount percent row is shown and hidden with the day rows, although its text never
    // changes.
    for (QWidget* w :
         {static_cast<QWidget*>(lbDueDay), static_cast<QWidget*>(seDueDay),
          static_cast<QWidget*>(lbDueDayUnit), static_cast<QWidget*>(lbDiscountDay),
          static_cast<QWidget*>(seDiscountDay), static_cast<QWidget*>(lbDiscountDayUnit),
          static_cast<QWidget*>(lbDiscountPerc), static_cast<QWidget*>(edDiscountPerc)})
        w->setVisible(labels != nullptr);
    // Hidden labels keep their old text; the text is rewritten each time the rows are shown.
    if (!labels)
        return;
    lbDueDay->setText(QString::fromLatin1(labels->dueFront));
    lbDueDayUnit->setText(QString::fromLatin1(labels->dueBack));
    lbDiscountDay->setText(QString::fromLatin1(labels->discountFront));
    lbDiscountDayUnit->setText(QString::fromLatin1(labels->discountBack));
}
