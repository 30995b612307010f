/*
 * Builds the date-range row: a preset combo and two date edits, each added to the caller's layout
 * after a label that is its buddy. SetPreset sets the combo index and, for any preset but Custom,
 * both dates from TdmTrans::PresetRange for today's date. A later edit of either date by the user
 * switches the combo to Custom.
 */
#include "reports/windows/DateRangeControls.h"

#include "framework/windows/DataControls.h"
#include "ledger/dmTrans.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TDateRangeControls::TDateRangeControls(QWidget* parent, QHBoxLayout* layout, int preset)
    : QObject(parent) {
    cbDates = new QComboBox(parent);
    cbDates->setObjectName(QStringLiteral("cbDates"));
    cbDates->addItems(TdmTrans::PresetNames());
    deFrom = new TDateEdit(parent);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deTo = new TDateEdit(parent);
    deTo->setObjectName(QStringLiteral("deTo"));
    auto add = [&](const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, parent);
        label->setBuddy(control);
        layout->addWidget(label);
        layout->addWidget(control);
    };
    add(QStringLiteral("&Dates:"), cbDates);
    add(QStringLiteral("Fro&m:"), deFrom);
    add(QStringLiteral("T&o:"), deTo);
    // Called before any signal is connected, so the first preset's dates cannot switch the combo
    // to Custom.
    SetPreset(preset);

    connect(cbDates, &QComboBox::activated, this, &TDateRangeControls::SetPreset);
    // The combo index is used as the preset value. Items were added in the order of PresetNames,
    // and SetPreset casts the index straight to TDatePreset.
    const int custom = int(TdmTrans::TDatePreset::Custom);
    for (TDateEdit* d : {deFrom, deTo}) {
        connect(d, &QDateEdit::dateChanged, this, [this, custom] {
            cbDates->setCurrentIndex(custom);
        });
        // This check runs on editingFinished rather than dateChanged, so To may pass through an
        // earlier date while it is being typed. To is raised to From only when the user leaves an
        // edit.
        connect(d, &TDateEdit::editingFinished, this, [this] {
            if (deTo->date() < deFrom->date())
                deTo->setDate(deFrom->date());
        });
    }
}

void TDateRangeControls::SetPreset(int preset) {
    const auto p = TdmTrans::TDatePreset(preset);
    // The blockers silence dateChanged while both dates are set. Without them the first setDate
    // would reset the combo to Custom.
    const QSignalBlocker blockFrom(deFrom);
    const QSignalBlocker blockTo(deTo);
    cbDates->setCurrentIndex(preset);
    if (p == TdmTrans::TDatePreset::Custom)
        return;
    const auto [from, to] = TdmTrans::PresetRange(p, QDate::currentDate());
    deFrom->setDate(from);
    deTo->setDate(to);
}

QDate TDateRangeControls::From() const { return deFrom->date(); }
QDate TDateRangeControls::To() const { return deTo->date(); }
