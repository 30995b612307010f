#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TDateEdit;
class TboRecurringDoc;

// The record window of a recurring document: its name, the model it
// repeats, the frequency, the next date, the end date or count, whether it
// is active, and "S&kip" for its next occurrence.
class TfrmRecurringDoc : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmRecurringDoc(QWidget* parent = nullptr);

    void UpdateDisplay() override;
    void FieldChanged(const Field& field) override;

    TboRecurringDoc* Schedule() const;
    // Starts a new schedule repeating the stored document `modelId` of the
    // kind (when the user lets the record shown go).
    void NewFromModel(const QString& kind, int modelId);
    // Saves what is typed, then passes over the next occurrence after asking.
    void SkipClick();

    QLineEdit* edName = nullptr;
    QLabel* lbModel = nullptr;
    QComboBox* cbFrequency = nullptr;
    QSpinBox* seEvery = nullptr;
    TDateEdit* deNextDate = nullptr;
    TDateEdit* deEndDate = nullptr;
    QLineEdit* edMaxCount = nullptr;
    QLabel* lbDone = nullptr;
    QCheckBox* cbIsActive = nullptr;
    QPushButton* bbSkip = nullptr;
};

// The recurring documents by name, with "S&kip" for the current one's next
// occurrence.
class TfrmRecurringDocList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmRecurringDocList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {900, 420}; }

    void SkipClick();

    QPushButton* bbSkip = nullptr;
};

// Asks whether to skip the next occurrence of the schedule, skips it and
// returns the status text ("Skipped 31/01/2026; next 28/02/2026."); empty
// when the user said no.
QString SkipNextOccurrence(int scheduleId);
