#pragma once

#include "framework/WhereDef.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDateEdit;
class TLookupComboBox;

// The Filter dialog of a list: one row per filter field of the list's query
// type (name, "On", condition, values), the filter's name, and saved filters
// in the filters folder. OK writes the rows into the list's TWhereDef; the
// caller re-queries the list.
class TdlgFilter : public QDialog {
    Q_OBJECT
public:
    explicit TdlgFilter(TWhereDef& whereDef, QWidget* parent = nullptr);

    // The controls of one filter row. Which value controls exist depends on
    // the field type: edits, date pickers, pick lists, or (booleans) the
    // radio buttons "True" and "False".
    struct TRowControls {
        QString FieldName;
        QString DisplayName;
        int FieldType = 0;
        QLabel* lbField = nullptr;
        QCheckBox* cbOn = nullptr;
        QComboBox* cbCondition = nullptr;
        QLineEdit* edValue1 = nullptr;
        QLineEdit* edValue2 = nullptr;
        TDateEdit* deValue1 = nullptr;
        TDateEdit* deValue2 = nullptr;
        TLookupComboBox* lcValue1 = nullptr;
        TLookupComboBox* lcValue2 = nullptr;
        QRadioButton* rbTrue = nullptr;
        QRadioButton* rbFalse = nullptr;

        QWidget* Value1() const;
        QWidget* Value2() const;
        int Condition() const;
        void SetCondition(int condition) const;
    };
    const std::vector<TRowControls>& Rows() const { return rows_; }
    // The row of a field (case-insensitive), or nullptr.
    const TRowControls* RowOf(const QString& fieldName) const;

    // Shows the rows of a filter definition of the same query type.
    void ShowFilter(const TWhereDef& def);
    // Writes the dialog's rows into a filter definition (after Reset). A
    // value that does not convert is refused: its control gets the focus and
    // the exception propagates.
    void StoreFilter(TWhereDef& def);

    void accept() override;
    void SaveClick();
    void LoadClick();
    void ClearClick();
    void DeleteClick();

    QLineEdit* edFilterName = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbLoad = nullptr;
    QPushButton* bbClear = nullptr;
    QPushButton* bbDelete = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbOk = nullptr;

protected:
    // Asks for a saved filter's file; returns its name in the filters folder,
    // or empty when the user cancels.
    virtual QString ChooseFile(const QString& title, bool forSaving);

private:
    void buildRow(const TFilterRow& row, QGridLayout* grid, int gridRow);
    void updateRow(const TRowControls& row);
    void edited();
    QString valueText(const TRowControls& row, int which) const;

    TWhereDef& whereDef_;
    std::vector<TRowControls> rows_;
    QString loadedName_;
    bool showing_ = false;
};
