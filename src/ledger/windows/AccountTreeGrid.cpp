/*
 * Supplies the chart-of-accounts grid's look. The model answers font and level requests from each
 * row's IsGroup and Level_ fields and passes every other role to the base model. The delegate
 * reads the level back through LevelRole, paints the full background of the cell and then shifts
 * only its text. Both work out each cell on every request and keep no state besides the delegate's
 * pixel step and edge.
 */
#include "ledger/windows/AccountTreeGrid.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

// ---- TAccountTreeModel ----

QVariant TAccountTreeModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::FontRole && role != LevelRole)
        return TDataSetModel::data(index, role);
    DataSet* ds = GetDataSet();
    // Data set records are numbered from 1, so view row r is read as record r + 1; a row past
    // RecordCount gives no value.
    if (!ds || !index.isValid() || index.row() >= ds->RecordCount())
        return {};
    try {
        if (role == LevelRole) {
            // A data set without Level_ gives no level, which the delegate reads as 0 and so
            // leaves the cell unindented.
            const int level = ds->FieldIndex(QStringLiteral("Level_"));
            return level < 0 ? QVariant() : ds->ValueAt(index.row() + 1, level);
        }
        const int isGroup = ds->FieldIndex(QStringLiteral("IsGroup"));
        // Only the exact string "T" marks a group; any other value, or a missing IsGroup field,
        // keeps the default font.
        if (isGroup < 0 || ds->ValueAt(index.row() + 1, isGroup).toString() != QLatin1String("T"))
            return {};
        QFont bold = QApplication::font();
        bold.setBold(true);
        return bold;
    } catch (const std::exception&) {
        return {};
    }
}

// ---- TLevelIndentDelegate ----

TLevelIndentDelegate::TLevelIndentDelegate(int pixelsPerLevel, Edge edge, QObject* parent)
    : QStyledItemDelegate(parent), pixelsPerLevel_(pixelsPerLevel), edge_(edge) {}

int TLevelIndentDelegate::Indent(int level) const {
    // Level 1 and lower stay flush; with 30 pixels per level, a level-3 row moves (3 - 1) * 30 =
    // 60 pixels.
    return level > 1 ? (level - 1) * pixelsPerLevel_ : 0;
}

void TLevelIndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const int indent = Indent(index.data(TAccountTreeModel::LevelRole).toInt());
    if (indent == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The whole cell gets its background and selection; the text moves.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text cleared, this first pass draws only background and selection across the whole
    // unshifted rect, so the text is not drawn twice.
    background.text.clear();
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QStyleOptionViewItem text = option;
    // Right shrinks the rect from its right side, so right-aligned amounts move left by the
    // indent.
    if (edge_ == Edge::Left)
        text.rect.adjust(indent, 0, 0, 0);
    else
        text.rect.adjust(0, 0, -indent, 0);
    QStyledItemDelegate::paint(painter, text, index);
}

QSize TLevelIndentDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The hint widens by the indent so that a column sized to its contents still fits the shifted
    // text.
    size.rwidth() += Indent(index.data(TAccountTreeModel::LevelRole).toInt());
    return size;
}
