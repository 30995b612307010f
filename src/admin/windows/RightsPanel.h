#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TLineSet;

// The rights of a user or a user group as check marks: a list of the access
// items and, for the chosen item, its rights with a check mark each. The
// panel keeps every (item, right) pair of the data file with a Granted mark;
// it shows the marks of a record's right lines and turns the marks back
// into right lines (AccessItemId, AccessRightId) when the record is saved.
class TRightsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRightsPanel(QWidget* parent = nullptr);

    struct TRightPair {
        int ItemId = 0;
        int RightId = 0;
        QString RightName;
        bool Granted = false;
    };

    // Reads every access item (by name) with its rights (by number), all
    // unmarked, and lists the items.
    void Build();
    // Clears every mark, then marks the pairs of the lines.
    void ShowLines(TLineSet& lines);
    // Marks or unmarks a pair; "Access Right not found!" when there is none.
    void SetGranted(int itemId, int rightId, bool granted);
    bool Granted(int itemId, int rightId) const;
    // Marks or unmarks every right of the chosen item.
    void SelectAll();
    void ClearAll();
    // Replaces the lines by one line per marked pair.
    void WriteLines(TLineSet& lines) const;

    // The item of a row of the item list, and the row of an item (-1: none).
    int ItemIdAt(int row) const;
    int RowOfItem(int itemId) const;
    const std::vector<TRightPair>& Pairs() const { return pairs_; }

    // Called whenever the user changes a mark.
    std::function<void()> OnModified;

    QListWidget* lbxItems = nullptr;
    QListWidget* lbxRights = nullptr;
    QPushButton* bbSelectAll = nullptr;
    QPushButton* bbClearAll = nullptr;

private:
    TRightPair* find(int itemId, int rightId);
    void setAllOfChosenItem(bool granted);
    void showRightsOfChosenItem();
    void showMarks();
    void showItemMarks();
    void rightChanged(QListWidgetItem* item);

    std::vector<TRightPair> pairs_; // by item (in list order), then right number
    std::vector<int> itemIds_;      // per row of lbxItems
    bool filling_ = false;
};
