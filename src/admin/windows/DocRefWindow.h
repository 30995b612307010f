#pragma once

#include "framework/windows/SBOWindow.h"

class TDBGrid;
class TDataSetModel;

// The numbering of every numbered document kind in one grid: prefix, last
// number given, minimum digits and suffix. The document column is read
// only (greyed); entering the grid puts the cursor on the prefix.
class TfrmDocRef : public TfrmSBO {
    Q_OBJECT
public:
    explicit TfrmDocRef(QWidget* parent = nullptr);
    ~TfrmDocRef() override;

    void BindDataSources() override;
    // The focus came into the grid from elsewhere.
    void GridEntered();

    TDataSource* dsLine = nullptr;
    TDBGrid* Grid = nullptr;
    TDataSetModel* GridModel = nullptr;
};
