#include "recurring/windows/RecurringDocWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "recurring/RecurringDocBO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

namespace {

QString shortDate(const Field& f) {
    return f.isNull() ? QString() : QLocale().toString(f.asDateTime().date(), QLocale::ShortFormat);
}

} // namespace

QString SkipNextOccurrence(int scheduleId) {
    TboRecurringDoc schedule;
    schedule.Load(scheduleId);
    const Field next = schedule.Table.FieldByName(QStringLiteral("NextDate"));
    const QString name = schedule.Table.FieldByName(QStringLiteral("Name")).asString().trimmed();
    if (next.isNull())
        throw Exception(
            QStringLiteral("The schedule has run out: there is no occurrence to skip!"));
    const QString skipped = shortDate(next);
    if (userPrompt().ask(QStringLiteral("Skip the occurrence of %1 of %2 without posting it?")
                             .arg(skipped, name),
                         UserPrompt::YesNo) != UserPrompt::Yes)
        return {};
    schedule.Skip();
    return next.isNull() ? QStringLiteral("Skipped %1; the schedule has run out.").arg(skipped)
                         : QStringLiteral("Skipped %1; next %2.").arg(skipped, shortDate(next));
}

TfrmRecurringDoc::TfrmRecurringDoc(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Recurring Document"));
    auto* grid = new QGridLayout(pnlData);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const auto addRow = [&](const QString& caption, QWidget* control, QWidget* beside = nullptr) {
        auto* label = new QLabel(caption, pnlData);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        if (beside) {
            auto* box = new QHBoxLayout;
            box->addWidget(control);
            box->addWidget(beside);
            box->addStretch(1);
            grid->addLayout(box, row, 1);
        } else {
            grid->addWidget(control, row, 1);
        }
        ++row;
    };

    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    addRow(QStringLiteral("Na&me:"), edName);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));

    lbModel = new QLabel(pnlData);
    lbModel->setObjectName(QStringLiteral("lbModel"));
    grid->addWidget(new QLabel(QStringLiteral("Repeats:"), pnlData), row, 0);
    grid->addWidget(lbModel, row++, 1);

    cbFrequency = new QComboBox(pnlData);
    cbFrequency->setObjectName(QStringLiteral("cbFrequency"));
    seEvery = new QSpinBox(pnlData);
    seEvery->setObjectName(QStringLiteral("seEvery"));
    seEvery->setRange(1, 999);
    seEvery->setAlignment(Qt::AlignRight);
    auto* everyBox = new QWidget(pnlData);
    auto* everyRow = new QHBoxLayout(everyBox);
    everyRow->setContentsMargins(0, 0, 0, 0);
    auto* lbEvery = new QLabel(QStringLiteral("&Every:"), everyBox);
    lbEvery->setBuddy(seEvery);
    everyRow->addWidget(lbEvery);
    seEvery->setParent(everyBox);
    everyRow->addWidget(seEvery);
    addRow(QStringLiteral("Fre&quency:"), cbFrequency, everyBox);
    BindComboBox(cbFrequency, dsBOTable, QStringLiteral("Frequency"),
                 {{QStringLiteral("Days"), int(TboRecurringDoc::Days)},
                  {QStringLiteral("Weeks"), int(TboRecurringDoc::Weeks)},
                  {QStringLiteral("Months"), int(TboRecurringDoc::Months)},
                  {QStringLiteral("Months, on the last day"), int(TboRecurringDoc::MonthEnd)}});
    BindSpinBox(seEvery, dsBOTable, QStringLiteral("Every"));

    deNextDate = new TDateEdit(pnlData);
    deNextDate->setObjectName(QStringLiteral("deNextDate"));
    lbDone = new QLabel(pnlData);
    lbDone->setObjectName(QStringLiteral("lbDone"));
    addRow(QStringLiteral("Ne&xt Date:"), deNextDate, lbDone);
    BindDateEdit(deNextDate, dsBOTable, QStringLiteral("NextDate"));

    deEndDate = new TDateEdit(pnlData);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    addRow(QStringLiteral("En&d Date:"), deEndDate);
    BindDateEdit(deEndDate, dsBOTable, QStringLiteral("EndDate"));

    edMaxCount = new QLineEdit(pnlData);
    edMaxCount->setObjectName(QStringLiteral("edMaxCount"));
    edMaxCount->setAlignment(Qt::AlignRight);
    edMaxCount->setMaximumWidth(80);
    edMaxCount->setToolTip(QStringLiteral("How many occurrences, skipped ones included; empty: "
                                          "until the end date, or for ever"));
    addRow(QStringLiteral("Coun&t:"), edMaxCount);
    BindEdit(edMaxCount, dsBOTable, QStringLiteral("MaxCount"));

    cbIsActive = new QCheckBox(QStringLiteral("&Active"), pnlData);
    cbIsActive->setObjectName(QStringLiteral("cbIsActive"));
    grid->addWidget(cbIsActive, row++, 1);
    BindCheckBox(cbIsActive, dsBOTable, QStringLiteral("IsActive"));
    grid->setColumnStretch(1, 1);

    bbSkip = new QPushButton(QStringLiteral("S&kip"), pnlCommand);
    bbSkip->setObjectName(QStringLiteral("bbSkip"));
    bbSkip->setToolTip(QStringLiteral("Pass over the next occurrence without posting it"));
    CommandRow->insertWidget(CommandRow->indexOf(bbSave), bbSkip);
    connect(bbSkip, &QPushButton::clicked, this, &TfrmRecurringDoc::SkipClick);

    FirstControl = edName;
    setMinimumWidth(460);
}

TboRecurringDoc* TfrmRecurringDoc::Schedule() const {
    return dynamic_cast<TboRecurringDoc*>(BusinessObject);
}

void TfrmRecurringDoc::UpdateDisplay() {
    TboRecurringDoc* schedule = Schedule();
    if (!schedule)
        return;
    DataSet& t = schedule->Table;
    const bool shown = !t.IsEmpty() || t.State() == DataSetState::Insert;
    lbModel->setText(shown ? schedule->ModelText() : QString());
    const int done = shown ? t.FieldByName(QStringLiteral("PostedCount")).asInteger() : 0;
    lbDone->setText(shown ? QStringLiteral("%1 done").arg(done) : QString());
    bbSkip->setEnabled(shown && t.State() != DataSetState::Insert &&
                       !t.FieldByName(QStringLiteral("NextDate")).isNull());
}

void TfrmRecurringDoc::FieldChanged(const Field& field) {
    if (field.name() == QLatin1String("ModelId") || field.name() == QLatin1String("DocKind"))
        UpdateDisplay();
}

void TfrmRecurringDoc::NewFromModel(const QString& kind, int modelId) {
    InsertClick();
    TboRecurringDoc* schedule = Schedule();
    if (!schedule || schedule->Table.State() != DataSetState::Insert)
        return; // the user kept the record shown
    schedule->FillFromModel(kind, modelId);
    UpdateDisplay();
    FocusFirstControl(true);
}

void TfrmRecurringDoc::SkipClick() {
    Guarded([this] {
        SaveForCommand();
        const int id = BusinessObject->Table.FieldByName(QStringLiteral("Id")).asInteger();
        const QString done = SkipNextOccurrence(id);
        if (done.isEmpty())
            return;
        List->RefreshCurrent();
        SetStatusText(done);
    });
}

TfrmRecurringDocList::TfrmRecurringDocList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("Recurring Documents"));
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("DocKind"), QStringLiteral("Kind"), 70),
                TGridColumn(QStringLiteral("ModelRef"), QStringLiteral("Model"), 100),
                TGridColumn(QStringLiteral("FrequencyText"), QStringLiteral("Frequency"), 150),
                TGridColumn(QStringLiteral("NextDate"), QStringLiteral("Next Date"), 90),
                TGridColumn(QStringLiteral("EndDate"), QStringLiteral("End Date"), 90),
                TGridColumn(QStringLiteral("MaxCount"), QStringLiteral("Count"), 50),
                TGridColumn(QStringLiteral("PostedCount"), QStringLiteral("Done"), 50),
                TGridColumn(QStringLiteral("IsActive"), QStringLiteral("Active"), 50)});
    auto* skip = new QAction(QStringLiteral("S&kip"), this);
    connect(skip, &QAction::triggered, this, &TfrmRecurringDocList::SkipClick);
    bbSkip = AddCommandButton(skip, QStringLiteral("bbSkip"));
    bbSkip->setToolTip(QStringLiteral("Pass over the current schedule's next occurrence without "
                                      "posting it"));
}

void TfrmRecurringDocList::SkipClick() {
    Guarded([this] {
        if (!List)
            return;
        const QVariant id = List->CurrentId();
        if (id.isNull())
            throw ERecordNotFound(QStringLiteral("Record not found!"));
        const QString done = SkipNextOccurrence(id.toInt());
        if (!done.isEmpty())
            SetStatusText(done);
    });
}
