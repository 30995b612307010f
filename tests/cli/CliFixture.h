/*
 * Runs quillon-cli as a child process against a per-test copy of a template data file that the
 * fixture itself seeds and reads. cli collects the exit code and both output streams, so a test
 * asserts on what a user would see. withDataFile opens the file through TdmApp, runs one
 * transaction, commits and closes it, and sets the global dmApp only for that span. prepare,
 * addStockItem and rows all go through it, so each of the fixture's own reads and writes is
 * finished before the next cli run starts.
 */
#pragma once
// quillon-cli run as a process on its own copy of the prepared data file,
// with customer 1 (control account 13), vendor 1 (15) and the tax item 10 at
// 10 %. The file is closed again before the program runs on it.
#include "DataFileFixture.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "util/Money.h"

#include <QFile>
#include <QProcess>

#include <functional>

namespace clitest {

struct CliRun {
    int code;
    QString out;
    QString err;
};

// `env`: variables set for this run on top of the test's own.
inline CliRun cli(const QStringList& args, const QMap<QString, QString>& env = {}) {
    QProcess p;
    // An environment is built only when one is asked for; it starts from the system environment so
    // the child keeps everything else, and the given entries override variables of the same name.
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
    }
    p.start(testsupport::binDir() + "/quillon-cli", args);
    // Closing stdin at once means a command that would prompt reads end of input instead of
    // waiting until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class CliDataFileTest : public ::testing::Test {
protected:
    // Tests may call prepare again to switch to a fresh copy under another name, seeded the same
    // way.
    void SetUp() override { prepare("import.gdb"); }

    void prepare(const QString& name) {
        file_ = testsupport::copyTemplate(dir_.path(), name);
        withDataFile([](db::Database& db, db::Transaction& tr) {
            db::exec(db, tr,
                     "insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                     "CreditLimit, TermsId, TaxAfterDisc) values (1, 1, 'Acme', 13, 0, 0, 2, 'F')");
            db::exec(
                db, tr,
                "insert into VendAcct (Id, Version, Name, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc) values (1, 1, 'Supply', 15, 0, 0, 2, 'F')");
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                     "values (10, 1, 6, 'Tax 10', 10, 'T')");
        });
    }

    void withDataFile(const std::function<void(db::Database&, db::Transaction&)>& fn) {
        TdmApp app(testsupport::binDir());
        // dmApp points at this stack object only while the file is open and is cleared before the
        // object is destroyed.
        dmApp = &app;
        app.OpenDataFile(file_);
        app.StartTrans();
        fn(app.Db(), app.Tr());
        app.CommitTrans();
        app.CloseDataFile();
        dmApp = nullptr;
    }
    // A first-in, first-out stock item (Id 1) selling at 10.00, and the tax
    // item posting to account 16, ready for invoices.
    void addStockItem(const QString& description = QStringLiteral("Widget")) {
        withDataFile([&](db::Database& db, db::Transaction& tr) {
            db::exec(db, tr,
                     QStringLiteral(
                         "insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                         "SalesPrice, CostPrice, SalesAcctId, PurcAcctId, ControlAccountId, "
                         "CogsAcctId, CostMethodKind, QtyOnHand, Balance, IsActive) values (1, 1, "
                         "2, 'Widget', '%1', 'T', 10, 2.5, 19, 23, 14, 22, 1, 0, 0, 'T')")
                         .arg(description));
            // Tax item 10 gets sales and purchase account 16, the account that invoice taxes post
            // to.
            db::exec(db, tr, "update ItemAcct set SalesAcctId = 16, PurcAcctId = 16 where Id = 10");
        });
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        withDataFile([&](db::Database& db, db::Transaction& tr) {
            for (const db::Row& r : db::selectRows(db, tr, sql)) {
                QStringList values;
                for (const QString& n : r.names()) {
                    const QVariant v = r.value(n);
                    // Money columns print through Money::toString, giving e.g. 110.00, and
                    // everything else through QVariant; the columns are joined with '|' in the
                    // order names() gives, one string per row.
                    values << (v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString()
                                                                    : v.toString());
                }
                out << values.join('|');
            }
        });
        return out;
    }
    QString write(const QString& name, const QByteArray& text) {
        // Files are written into the test's temporary directory, which goes away with the fixture.
        const QString path = dir_.path() + '/' + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }

    QTemporaryDir dir_;
    QString file_;
};

} // namespace clitest
