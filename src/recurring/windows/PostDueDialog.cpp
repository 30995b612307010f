#include "recurring/windows/PostDueDialog.h"

#include "core/WaitCursor.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "recurring/RecurringPoster.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Rows carry their schedule and date, by which a result finds its row.
constexpr int kScheduleRole = Qt::UserRole;
constexpr int kDateRole = Qt::UserRole + 1;

QString kindCaption(const QString& kind) {
    const TDocumentFamily* family = DocumentFamilies::Named(kind);
    return family ? family->caption : kind;
}

} // namespace

TdlgPostDue::TdlgPostDue(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPostDue"));
    setWindowTitle(QStringLiteral("Post Due Documents"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* lbAsOf = new QLabel(QStringLiteral("Due &on or before:"), this);
    deAsOf = new TDateEdit(this);
    deAsOf->setObjectName(QStringLiteral("deAsOf"));
    deAsOf->SetValue(QDate::currentDate());
    lbAsOf->setBuddy(deAsOf);
    top->addWidget(lbAsOf);
    top->addWidget(deAsOf);
    top->addStretch(1);
    layout->addLayout(top);

    twDue = new QTableWidget(0, 4, this);
    twDue->setObjectName(QStringLiteral("twDue"));
    twDue->setHorizontalHeaderLabels({QStringLiteral("Schedule"), QStringLiteral("Kind"),
                                      QStringLiteral("Due Date"), QStringLiteral("Result")});
    twDue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twDue->setSelectionBehavior(QAbstractItemView::SelectRows);
    twDue->verticalHeader()->hide();
    twDue->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(twDue, 1);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setValue(0);
    layout->addWidget(pbProgress);

    auto* bottom = new QHBoxLayout;
    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    bottom->addWidget(lbSummary, 1);
    bbPost = new QPushButton(QStringLiteral("&Post"), this);
    bbPost->setObjectName(QStringLiteral("bbPost"));
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bottom->addWidget(bbPost);
    bottom->addWidget(bbClose);
    layout->addLayout(bottom);

    connect(bbPost, &QPushButton::clicked, this, &TdlgPostDue::PostClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(deAsOf, &QDateEdit::dateChanged, this, [this] {
        if (!deAsOf->HasInvalidText())
            Guarded([this] { ShowDue(); });
    });
    resize(720, 400);
    Guarded([this] { ShowDue(); });
}

void TdlgPostDue::ShowDue() {
    twDue->setRowCount(0);
    lbSummary->clear();
    pbProgress->setValue(0);
    if (deAsOf->IsNull()) {
        bbPost->setEnabled(false);
        return;
    }
    const auto due = TRecurringPoster::Due(deAsOf->Value().toDate());
    for (const TRecurringPoster::TDue& d : due) {
        const int row = twDue->rowCount();
        twDue->insertRow(row);
        auto* schedule = new QTableWidgetItem(d.name);
        schedule->setData(kScheduleRole, d.scheduleId);
        schedule->setData(kDateRole, d.dueDate);
        twDue->setItem(row, colSchedule, schedule);
        twDue->setItem(row, colKind, new QTableWidgetItem(kindCaption(d.kind)));
        twDue->setItem(row, colDueDate,
                       new QTableWidgetItem(QLocale().toString(d.dueDate, QLocale::ShortFormat)));
        twDue->setItem(row, colResult, new QTableWidgetItem);
    }
    twDue->resizeColumnsToContents();
    pbProgress->setMaximum(qMax(1, int(due.size())));
    lbSummary->setText(due.isEmpty() ? QStringLiteral("Nothing is due.")
                                     : QStringLiteral("%1 due.").arg(due.size()));
    bbPost->setEnabled(!due.isEmpty());
}

void TdlgPostDue::PostClick() {
    Guarded([this] {
        TDateEdit::CheckTypedDates(this);
        if (deAsOf->IsNull())
            return;
        const QDate asOf = deAsOf->Value().toDate();
        ShowDue();
        int done = 0, posted = 0, refused = 0;
        bbPost->setEnabled(false);
        WaitCursor wait;
        TRecurringPoster::PostDue(asOf, [&](const TRecurringPoster::TResult& r) {
            ++(r.posted ? posted : refused);
            pbProgress->setValue(++done);
            for (int row = 0; row < twDue->rowCount(); ++row) {
                const QTableWidgetItem* schedule = twDue->item(row, colSchedule);
                if (schedule->data(kScheduleRole).toInt() != r.scheduleId ||
                    schedule->data(kDateRole).toDate() != r.dueDate)
                    continue;
                QTableWidgetItem* result = twDue->item(row, colResult);
                result->setText(r.posted ? r.document : QStringLiteral("Refused: ") + r.reason);
                if (!r.posted)
                    result->setForeground(Qt::red);
                break;
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // A schedule stops at its first refusal: its later occurrences wait.
        for (int row = 0; row < twDue->rowCount(); ++row)
            if (QTableWidgetItem* result = twDue->item(row, colResult); result->text().isEmpty())
                result->setText(QStringLiteral("Not posted: an earlier occurrence was refused."));
        pbProgress->setValue(pbProgress->maximum());
        twDue->resizeColumnsToContents();
        lbSummary->setText(QStringLiteral("%1 posted, %2 refused.").arg(posted).arg(refused));
    });
}

void RunPostDueCommand(QWidget* parent) {
    TdlgPostDue dialog(parent);
    dialog.exec();
}
