#pragma once

#include "framework/windows/DataSource.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QToolButton;

// A row of record buttons. First, Prior, Next and Last move the cursor of
// the navigator's data source and are enabled by its position; Insert,
// Delete and Refresh have no action of their own: the window does the work
// in BeforeAction.
class TDBNavigator : public QWidget, private DataSetObserver {
    Q_OBJECT
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbRefresh };

    explicit TDBNavigator(const QList<Button>& buttons, QWidget* parent = nullptr);
    ~TDBNavigator() override;

    void SetDataSource(TDataSource* source);
    QToolButton* ButtonOf(Button button) const;
    // Presses a button: BeforeAction, then the button's own move. A failure
    // is shown (a silent one just stops the move).
    void Click(Button button);

    // Runs before a button's own action; throwing stops it.
    std::function<void(Button)> BeforeAction;

    // Insert and Delete are enabled only when allowed (the user's rights);
    // Delete also needs a current record of the data source, if it has one.
    void SetAllowed(bool insert, bool remove);
    // A caption beside the button's icon and its own hint.
    void SetLook(Button button, const QString& caption, const QString& hint);

private:
    void onDataChanged() override { updateButtons(); }
    void onStateChanged() override { updateButtons(); }
    void onScroll() override { updateButtons(); }
    void updateButtons();

    QPointer<TDataSource> source_;
    bool allowInsert_ = true;
    bool allowDelete_ = true;
    std::map<Button, QToolButton*> buttons_;
};
