#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TrptDM;

// "Select Report Form": the templates of one report kind with the default
// ticked. Moving in the list makes the row the print form's template;
// Preview and Print run it, Set As Default makes it the kind's default.
// New and Edit open the template designer, Delete removes a template
// after asking; the three need the designer right.
class TfrmSelectReportForm : public QDialog {
    Q_OBJECT
public:
    TfrmSelectReportForm(int kind, TrptDM* report, QWidget* parent = nullptr);

    // Re-reads the templates and the default, on the print form's template.
    void RefreshList();
    QString CurrentName() const;

    void NewClick();
    void EditClick();
    void DeleteClick();
    void PreviewClick();
    void PrintClick();
    void SetAsDefaultClick();

    QTableWidget* grdTemplates = nullptr;
    QPushButton* bbNew = nullptr;
    QPushButton* bbEdit = nullptr;
    QPushButton* bbDelete = nullptr;
    QPushButton* bbPreview = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbSetAsDefault = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void rowChanged();
    void restore(const QString& name);
    int kind_;
    TrptDM* report_;
    bool filling_ = false;
};
