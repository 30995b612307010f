#pragma once

#include "framework/windows/BOLWindow.h"

// The list of payment terms, with the user's filter.
class TfrmTermsList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmTermsList(QWidget* parent = nullptr);
};
