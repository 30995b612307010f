/*
 * Fills the cells of a TReportTable and writes the table out as aligned plain text, CSV or JSON.
 * It also holds the indentation rules that the print layout uses. Amount cells keep their Money in
 * Value beside the formatted Text, so the exports can write plain decimals while the screen shows
 * the formatted form.
 */
#include "reports/ReportTable.h"

#include "util/Csv.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

// Every heading cell is bold and underlined; the cells from firstRight onward are right-aligned to
// sit over amounts. The new row's index is returned.
int TReportTable::AddHeadingRow(const QStringList& headings, int firstRight) {
    const int r = AddRow();
    for (int i = 0; i < headings.size(); ++i) {
        TReportCell& c = Cell(r, i);
        c.Text = headings[i];
        c.Bold = c.Underline = true;
        c.Alignment = i >= firstRight ? TReportCell::Align::Right : TReportCell::Align::Left;
    }
    return r;
}

void TReportTable::SetAmount(int row, int column, Money amount, bool bold) {
    TReportCell& c = Cell(row, column);
    c.Text = FormatAmount(amount);
    c.Value = amount;
    c.Alignment = TReportCell::Align::Right;
    c.Bold = bold;
}

QString FormatAmount(Money amount) {
    return amount.format(2, true);
}

QString ShortDate(QDate date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

int NameIndent(int width, int level, int maxLevel) {
    // Levels 0 and 1 are not indented, and a maxLevel below 1 would leave nothing to divide by.
    if (level < 2 || maxLevel < 1)
        return 0;
    // p is the part of the width kept for the name text. Example: width 400, level 3, maxLevel 4
    // gives p = 150 + 75 = 225, and 2 × 175 / 4 = 87.5 rounds to 88.
    const double p = width <= 250 ? 150.0 : 150.0 + (width - 250) / 2.0;
    return int(std::lround((level - 1) * (width - p) / maxLevel));
}

int AmountIndent(int width, int level, int maxLevel) {
    // Amounts start indenting only at level 3, and the check on maxLevel also keeps maxLevel - 1
    // from being zero. Example: width 174, level 3, maxLevel 3 gives 1 × 144 / 2 = 72.
    if (level < 3 || maxLevel < 2)
        return 0;
    return int(std::lround((level - 2) * (width - 30.0) / (maxLevel - 1)));
}

namespace {

// The text an export writes for a cell: amounts as plain decimals.
QString plainText(const TReportCell& c) {
    return c.Value ? c.Value->toString(2) : c.Text;
}

} // namespace

QString ReportToText(const TReportTable& table) {
    const int n = table.ColumnCount;
    if (n == 0)
        return {};
    // Column widths: the widest text of each column (names with their indent).
    QVector<int> widths(n, 0);
    // Names are indented by two spaces for each level above 1, both when widths are measured and
    // when rows are written, so the columns stay aligned.
    auto shown = [](const TReportCell& c, int column) {
        return column == 0 && c.Level > 1 ? QString(2 * (c.Level - 1), u' ') + c.Text : c.Text;
    };
    for (const TReportRow& r : table.Rows)
        for (int i = 0; i < n; ++i)
            widths[i] = std::max(widths[i], int(shown(r.Cells[i], i).size()));
    QString out;
    if (!table.Company.isEmpty())
        out += table.Company + u'\n';
    if (!table.Title.isEmpty())
        out += table.Title + QStringLiteral("\n\n");
    for (const TReportRow& r : table.Rows) {
        QString line, rule;
        bool underline = false;
        for (int i = 0; i < n; ++i) {
            const TReportCell& c = r.Cells[i];
            const QString text = shown(c, i);
            const int w = widths[i];
            QString cell;
            switch (c.Alignment) {
            case TReportCell::Align::Left:
                cell = text.leftJustified(w);
                break;
            case TReportCell::Align::Right:
                cell = text.rightJustified(w);
                break;
            case TReportCell::Align::Center: {
                const int pad = std::max(0, w - int(text.size()));
                // Any odd space of padding goes to the right: a width of 7 and a text of 4 give 1
                // space before it and 2 after.
                cell = QString(pad / 2, u' ') + text + QString(pad - pad / 2, u' ');
                break;
            }
            }
            if (i > 0) {
                line += QStringLiteral("  ");
                rule += QStringLiteral("  ");
            }
            line += cell;
            // Only a cell that shows something is ruled; its dashes span the whole column width on
            // a separate line below the row.
            const bool ruled = c.Underline && (c.Value || !c.Text.isEmpty());
            rule += QString(w, ruled ? u'-' : u' ');
            underline = underline || ruled;
        }
        // A blank row becomes an empty line, and trailing spaces are stripped from every line.
        out += line.trimmed().isEmpty() ? QString() : line.remove(QRegularExpression("\\s+$"));
        out += u'\n';
        if (underline)
            out += rule.remove(QRegularExpression("\\s+$")) + u'\n';
    }
    return out;
}

QString ReportToCsv(const TReportTable& table) {
    QString out;
    // Every row is written, the heading rows included, with no title or company line.
    for (const TReportRow& r : table.Rows) {
        QStringList fields;
        for (int i = 0; i < table.ColumnCount; ++i)
            fields << CsvField(plainText(r.Cells[i]));
        out += fields.join(u',') + QStringLiteral("\r\n");
    }
    return out;
}

QByteArray ReportToJson(const TReportTable& table) {
    QJsonArray rows;
    for (const TReportRow& r : table.Rows) {
        QJsonArray cells;
        for (const TReportCell& c : r.Cells) {
            QJsonObject o;
            o.insert(QStringLiteral("text"), c.Text);
            if (c.Value)
                o.insert(QStringLiteral("amount"), c.Value->toString(2));
            if (c.Level)
                o.insert(QStringLiteral("level"), c.Level);
            if (c.Bold)
                o.insert(QStringLiteral("bold"), true);
            if (c.Underline)
                o.insert(QStringLiteral("underline"), true);
            cells.append(o);
        }
        rows.append(cells);
    }
    QJsonObject doc;
    doc.insert(QStringLiteral("title"), table.Title);
    doc.insert(QStringLiteral("company"), table.Company);
    doc.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}
