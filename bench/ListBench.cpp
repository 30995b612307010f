// Opening a long list: N terms rows read into a list (the rows a list window
// shows, with its cursor and fields), against the floor of fetching the same
// rows into plain records with one prepared statement, in the same run.
//
//   bench_list [rows]
#include "BenchHarness.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/Repository.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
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
    db::Statement ins(data.Db(), QStringLiteral("insert into Terms (Id, Version, Name, Description, "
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
    context.BusinessObjects.Register(QStringLiteral("Terms"), [] { return std::make_unique<TboTerms>(); });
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
    const bench::Figure full = bench::measure(QStringLiteral("list requery (rows into the list)"),
                                              [&] { list.Requery(); }, 2.0);
    std::printf("rows per list: %d\n", list.Query.RecordCount());
    bench::ratio(full, floor);
    dmContext = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    return 0;
}
