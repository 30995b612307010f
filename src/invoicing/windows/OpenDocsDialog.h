#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class TboPartyOpenDocs;
class TDataSetModel;
class TDataSource;
class TDBGrid;

// A party's opening invoices and memos in two grids typed into like
// document lines (Insert adds one, Ctrl+Delete deletes one). "&Ok" saves
// them and reads them again, "C&ancel" reads them again; closing with
// changes asks whether to save them.
class TdlgPartyOpenDocs : public QDialog {
    Q_OBJECT
public:
    // Takes the opening documents of the party with the Id.
    TdlgPartyOpenDocs(std::unique_ptr<TboPartyOpenDocs> documents, int partyId,
                      QWidget* parent = nullptr);
    ~TdlgPartyOpenDocs() override;

    TboPartyOpenDocs& Documents() const { return *documents_; }
    // Returns whether the save went through.
    bool OkClick();
    void CancelClick();

    void done(int result) override;

    TDBGrid* grdInvoices = nullptr;
    TDBGrid* grdMemos = nullptr;
    TDataSetModel* grdInvoicesModel = nullptr;
    TDataSetModel* grdMemosModel = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    TDBGrid* makeGrid(TDataSource* source, TDataSetModel*& model, bool invoices);
    void reload();
    void commitEditors();

    std::unique_ptr<TboPartyOpenDocs> documents_;
    int partyId_;
    TDataSource* invoices_ = nullptr;
    TDataSource* memos_ = nullptr;
};
