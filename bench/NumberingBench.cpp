// Drawing a record id and a document number inside one transaction, against
// the floor of a bare one-row UPDATE in its own transaction, on an embedded
// copy of the data-file template.
#include "BenchHarness.h"

#include "core/dmApp.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// Times drawing a record id and a document number against a bare one-row update, then prints their
// ratio.
int main(int argc, char** argv) {
    QTemporaryDir home;
    // Pointing both locations into the temporary directory keeps the run's settings and data apart
    // from the user's own.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const QString binDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString file = home.path() + QStringLiteral("/bench.gdb");
    // The benchmark writes to a fresh copy, so the template itself is never changed.
    if (!QFile::copy(binDir + QStringLiteral("/template.gdb"), file)) {
        std::fprintf(stderr, "template.gdb not found beside the programs; build first\n");
        return 1;
    }
    // Owner read and write are set so the updates below can write to the copy.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // A non-numeric argument converts to 0.0 and is passed on as the measuring time.
    const double seconds = argc > 1 ? QString::fromLatin1(argv[1]).toDouble() : 2.0;

    TdmApp data(binDir);
    dmApp = &data;
    data.OpenDataFile(file);

    db::Statement bare(data.Db(), QStringLiteral("update LastId set LastId = LastId + 1 where Name = :Name"));
    const bench::Figure floor = bench::measure(
        QStringLiteral("bare one-row UPDATE + commit"),
        [&] {
            // Each iteration commits its own transaction, so the floor includes a commit, as the
            // full case does.
            data.StartTrans();
            bare.setParam(u"Name", QStringLiteral("Trans"));
            bare.execute(data.Tr());
            data.CommitTrans();
        },
        seconds);
    const bench::Figure full = bench::measure(
        QStringLiteral("GetNextId + GetNextDocRef + commit"),
        [&] {
            data.StartTrans();
            // Both numbers are drawn in one transaction with one commit.
            data.GetNextId(QStringLiteral("GJ"));
            data.GetNextDocRef(QStringLiteral("GJ"));
            data.CommitTrans();
        },
        seconds);
    bench::ratio(full, floor);
    data.CloseDataFile();
    dmApp = nullptr;
    return 0;
}
