#pragma once

#include "framework/windows/SBOWindow.h"

#include <QList>

class QComboBox;
class TDateEdit;

// The protection dates: the date of each protection category A, B and C,
// and the category of each kind of document (blank: not protected). The
// freeze date is set by its own command, not here.
class TfrmProtect : public TfrmSBO {
    Q_OBJECT
public:
    explicit TfrmProtect(QWidget* parent = nullptr);

    TDateEdit* deProtectionA = nullptr;
    TDateEdit* deProtectionB = nullptr;
    TDateEdit* deProtectionC = nullptr;
    // One per document kind, in the order of TboProtect::DocumentColumns().
    QList<QComboBox*> Categories;
};
