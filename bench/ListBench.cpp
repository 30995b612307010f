// Long lists, each against a baseline from the same run:
// - opening a list: N terms rows read into a list (the rows a list window
//   shows, with its cursor and fields), against the floor of fetching the
//   same rows into plain records with one prepared statement;
// - drawing a grid deep in a filtered edit buffer: 120 cells (20 rows of six
//   columns) ending at row N of a buffer whose filter hides some of its rows,
//   against the same cells of the buffer with its filter off;
// - saving one record of the list and finding it again, against a full
//   requery of the list.
//
//   bench_list [rows]
#include "BenchHarness.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "framework/Repository.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/DataSource.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"
#include "util/Money.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A line buffer of `rows` shown lines plus one deleted (hidden) line in every
// fifty; the grid draws the last 20 shown rows.
void gridDeepInAFilteredBuffer(int rows) {
    DataSet lines(QStringLiteral("Lines"));
    lines.AddField(QStringLiteral("LineNo_"), FieldType::Integer);
    lines.AddField(QStringLiteral("Description"), FieldType::String, 100);
    lines.AddField(QStringLiteral("Qty"), FieldType::Float);
    lines.AddField(QStringLiteral("Amount"), FieldType::Currency);
    lines.AddField(QStringLiteral("Taxable"), FieldType::Boolean);
    lines.AddField(QStringLiteral("UpdateStatus"), FieldType::SmallInt);
    lines.Open();
    for (int i = 0, shown = 0; shown < rows; ++i) {
        const bool deleted = i % 50 == 49;
        lines.Append();
        lines.FieldByName(QStringLiteral("LineNo_")).setValue(i + 1);
        lines.FieldByName(QStringLiteral("Description")).setValue(QStringLiteral("Line %1").arg(i));
        lines.FieldByName(QStringLiteral("Qty")).setValue(1.5 * i);
        lines.FieldByName(QStringLiteral("Amount"))
            .setValue(QVariant::fromValue(Money::fromRaw(125 * i)));
        lines.FieldByName(QStringLiteral("Taxable")).setValue(QStringLiteral("T"));
        lines.FieldByName(QStringLiteral("UpdateStatus")).setValue(deleted ? 3 : 0);
        lines.Post();
        shown += deleted ? 0 : 1;
    }
    lines.SetUpdateStatusFilter(3);
    TDataSource source;
    source.SetDataSet(&lines);
    TDataSetModel model(&source);
    model.SetColumns(
        {TGridColumn(QStringLiteral("LineNo_")), TGridColumn(QStringLiteral("Description")),
         TGridColumn(QStringLiteral("Qty")), TGridColumn(QStringLiteral("Amount")),
         TGridColumn(QStringLiteral("Taxable")), TGridColumn(QStringLiteral("UpdateStatus"))});
    auto draw = [&] {
        const int last = rows - 1; // model rows count from 0
        qsizetype chars = 0;
        for (int r = last - 19; r <= last; ++r)
            for (int c = 0; c < 6; ++c)
                chars += model.data(model.index(r, c), Qt::DisplayRole).toString().size();
        if (chars == 0)
            std::fprintf(stderr, "nothing drawn\n");
    };
    lines.SetFiltered(false);
    const bench::Figure plain =
        bench::measure(QStringLiteral("120 cells at row %1, unfiltered").arg(rows), draw, 1.0);
    lines.SetFiltered(true);
    if (lines.RecordCount() != rows)
        std::fprintf(stderr, "filtered rows: %d, expected %d\n", lines.RecordCount(), rows);
    const bench::Figure filtered =
        bench::measure(QStringLiteral("120 cells at row %1, filtered").arg(rows), draw, 1.0);
    bench::ratio(filtered, plain);
}

// Saving one record of a long list and finding it again, the list's way
// (only the saved row read again) against saving and reading the whole list
// again (what a list that cannot tell does).
void saveAndLocate(TbolTerms& list) {
    TBusinessObject& terms = *list.BusinessObject;
    int n = 0;
    auto edit = [&] {
        terms.EnsureEditing();
        terms.Table.FieldByName(QStringLiteral("Description"))
            .setValue(QStringLiteral("Edited %1").arg(++n));
    };
    const bench::Figure whole = bench::measure(
        QStringLiteral("save, then read the whole list again"),
        [&] {
            edit();
            list.SaveCurrent();
            list.LocateAndLoad({QStringLiteral("Id")},
                               {terms.Table.FieldByName(QStringLiteral("Id")).value()});
        },
        2.0, 4);
    const bench::Figure one = bench::measure(
        QStringLiteral("save and locate (the saved row read again)"),
        [&] {
            edit();
            list.SaveAndLocate();
        },
        2.0, 4);
    bench::ratio(one, whole);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 20000;
    const QString binDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString file = home.path() + QStringLiteral("/bench.gdb");
    if (!QFile::copy(binDir + QStringLiteral("/template.gdb"), file)) {
        std::fprintf(stderr, "template.gdb not found beside the programs; build first\n");
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    TdmApp data(binDir);
    dmApp = &data;
    data.OpenDataFile(file);
    data.StartTrans();
    db::Statement ins(data.Db(),
                      QStringLiteral("insert into Terms (Id, Version, Name, Description, "
                                     "Kind, DueDay, DiscountDay, DiscountPerc) values "
                                     "(:Id, 1, :Name, :Description, 1, 30, 10, 2)"));
    for (int i = 0; i < rows; ++i) {
        ins.setParam(u"Id", 1000 + i);
        ins.setParam(u"Name", QStringLiteral("Terms %1").arg(i, 6, 10, QLatin1Char('0')));
        ins.setParam(u"Description", QStringLiteral("Net 30 with 2% in 10 days, number %1").arg(i));
        ins.execute(data.Tr());
    }
    data.CommitTrans();

    TdmContext context;
    dmContext = &context;
    context.BusinessObjects.Register(QStringLiteral("Terms"),
                                     [] { return std::make_unique<TboTerms>(); });
    TbolTerms list;
    list.Connect();

    db::Statement raw(data.Db(), QStringLiteral("Select * From Terms\nOrder By Name"));
    const bench::Figure floor = bench::measure(
        QStringLiteral("fetch rows into plain records"),
        [&] {
            QVector<db::Row> out;
            raw.open(data.Tr());
            while (raw.fetch())
                out << db::Row(raw);
            raw.close();
        },
        2.0);
    const bench::Figure full = bench::measure(
        QStringLiteral("list requery (rows into the list)"), [&] { list.Requery(); }, 2.0);
    std::printf("rows per list: %d\n", list.Query.RecordCount());
    bench::ratio(full, floor);

    gridDeepInAFilteredBuffer(rows);
    saveAndLocate(list);

    dmContext = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    return 0;
}
