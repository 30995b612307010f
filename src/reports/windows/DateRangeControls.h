#pragma once

#include <QObject>

class QComboBox;
class QHBoxLayout;
class QWidget;
class TDateEdit;

// "Dates:" with its presets ("Today", "Month-To-Date", ... "Custom"),
// "From:" and "To:". Choosing a preset sets both dates (each preset ends
// today); editing a date selects "Custom"; leaving "From:" or "To:" with To
// before From moves To up to From.
class TDateRangeControls : public QObject {
    Q_OBJECT
public:
    // The controls, children of `parent`, added to `layout` with their
    // labels; `preset` is one of the presets in the order of their names.
    TDateRangeControls(QWidget* parent, QHBoxLayout* layout, int preset);

    void SetPreset(int preset);
    QDate From() const;
    QDate To() const;

    QComboBox* cbDates = nullptr;
    TDateEdit* deFrom = nullptr;
    TDateEdit* deTo = nullptr;
};
