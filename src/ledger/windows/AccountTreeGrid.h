#pragma once

#include "framework/windows/DataSetModel.h"

#include <QStyledItemDelegate>

// A grid model over rows of the chart in display order (fields Level_ and
// IsGroup): group accounts are bold, and every cell tells its level through
// LevelRole so that delegates can indent it.
class TAccountTreeModel : public TDataSetModel {
    Q_OBJECT
public:
    static constexpr int LevelRole = Qt::UserRole + 1;

    using TDataSetModel::TDataSetModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// Shifts a cell's text by a number of pixels per level below the first: from
// the left (names), or pulling the right edge in (amounts).
class TLevelIndentDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Edge { Left, Right };

    TLevelIndentDelegate(int pixelsPerLevel, Edge edge, QObject* parent = nullptr);

    // The indent of a cell of that level.
    int Indent(int level) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int pixelsPerLevel_;
    Edge edge_;
};
