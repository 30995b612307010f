// Several workstations sharing one data file through a Firebird server: four
// quillon-cli processes import journal entries whose accounts cross, at the
// same time, into one served file. The server is a private instance of the
// test's own (its own folder, port and SYSDBA password).
#include "DataFileFixture.h"

#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "util/Money.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <map>

namespace {

class PrivateServer {
public:
    PrivateServer() {
        QTcpServer probe; // a free port on the loopback
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
        probe.close();
        password_ = QString::number(QRandomGenerator::global()->generate64(), 36);
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("bash", {script(), "start", dir_.path(), QString::number(port_)});
        p.waitForFinished(60000);
        started_ = p.exitCode() == 0;
        log_ = QString::fromUtf8(p.readAllStandardError());
    }
    ~PrivateServer() {
        QProcess p;
        p.start("bash", {script(), "stop", dir_.path()});
        p.waitForFinished(30000);
    }
    bool started() const { return started_; }
    QString log() const { return log_; }
    QString folder() const { return dir_.path(); }
    QString served(const QString& file) const {
        return QString("127.0.0.1/%1:%2").arg(port_).arg(file);
    }
    const QString& password() const { return password_; }
    // What a program needs to reach the server as SYSDBA.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUILLON_TEST_SYSDBA_PASSWORD", password_);
        env.insert("QUILLON_DB_USER", "SYSDBA");
        env.insert("QUILLON_DB_PASSWORD", password_);
        return env;
    }

private:
    static QString script() { return testsupport::binDir() + "/fb-private-server.sh"; }
    QTemporaryDir dir_;
    quint16 port_ = 0;
    QString password_, log_;
    bool started_ = false;
};

TEST(ServedDataFile, FourWorkstationsImportCrossingEntriesSideBySide) {
    PrivateServer server;
    ASSERT_TRUE(server.started()) << server.log().toStdString();
    const QString file = testsupport::copyTemplate(server.folder(), "served.gdb");
    const QString served = server.served(file);

    // Process p posts entries on the same accounts as the others, half of
    // them listing the accounts in the opposite order.
    constexpr int kProcesses = 4, kEntries = 40;
    std::map<int, Money> expected; // debit-normal accounts: debits minus credits
    Money sales;
    QList<QString> files;
    for (int p = 0; p < kProcesses; ++p) {
        QByteArray csv = "Entry,Date,Description,Account Type,Account,Line Description,Debit,"
                         "Credit,Tax,Tax Type\n";
        for (int e = 0; e < kEntries; ++e) {
            const Money a = Money::fromRaw((p + 1) * 10000 + e * 100);
            const QByteArray amount = a.toString(2).toLatin1();
            const QByteArray head = QString("E%1,2026-03-10,Workstation %2,")
                                        .arg(e)
                                        .arg(p)
                                        .toLatin1();
            if ((p + e) % 2 == 0) {
                csv += head + "GL,11,," + amount + ",,,\n,,,GL,12,,," + amount +
                       ",,\n,,,GL,27,,1.00,,,\n,,,GL,19,,,1.00,,\n";
                expected[11] += a;
                expected[12] -= a;
            } else {
                csv += head + "GL,19,,,1.00,,\n,,,GL,27,,1.00,,,\n,,,GL,12,," + amount +
                       ",,,\n,,,GL,11,,," + amount + ",,\n";
                expected[12] += a;
                expected[11] -= a;
            }
            expected[27] += Money::fromRaw(10000);
            sales += Money::fromRaw(10000);
        }
        const QString path = server.folder() + QString("/entries%1.csv").arg(p);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        files << path;
    }

    std::vector<std::unique_ptr<QProcess>> running;
    for (const QString& path : files) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(server.environment());
        p->start(testsupport::binDir() + "/quillon-cli", {"import", "gj", path, served});
        running.push_back(std::move(p));
    }
    for (auto& p : running) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << QString::fromUtf8(p->readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains(QString("Saved %1 of %1 records.").arg(kEntries)))
            << out.toStdString();
    }

    QProcess verify;
    verify.setProcessEnvironment(server.environment());
    verify.start(testsupport::binDir() + "/quillon-cli", {"verify", served});
    ASSERT_TRUE(verify.waitForFinished(120000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardOutput().toStdString();

    db::Database db;
    db.attach(served, "SYSDBA", server.password());
    {
        db::Transaction tr(db);
        tr.start(db::Transaction::Mode::ReadOnly);
        // Each query names its one column V.
        auto scalar = [&](const QString& sql) {
            return db::selectRows(db, tr, sql).first().value(u"V");
        };
        EXPECT_EQ(scalar("select count(*) as V from GJ").toInt(), kProcesses * kEntries);
        EXPECT_EQ(scalar("select count(distinct Ref) as V from GJ").toInt(),
                  kProcesses * kEntries);
        EXPECT_EQ(scalar("select max(Ref) as V from GJ").toString(),
                  QString("GJ-%1").arg(kProcesses * kEntries, 5, 10, QChar('0')));
        // Each import held its numbers a block at a time; none is left held.
        EXPECT_EQ(scalar("select count(*) as V from DocRefHold").toInt(), 0);
        for (const auto& [account, balance] : expected)
            EXPECT_EQ(scalar(QString("select Balance as V from GLAcct where Id = %1").arg(account))
                          .value<Money>(),
                      balance)
                << "account " << account;
        EXPECT_EQ(scalar("select Balance as V from GLAcct where Id = 19").value<Money>(), sales);
        tr.commit();
    }
    {
        // Through the server too, a RETURNING that matched no row reads null
        // (the balance updates tell a missing account by it).
        db::Transaction tr(db);
        tr.start(db::Transaction::Mode::ReadWrite);
        db::Statement ret(db, "update GLAcct set Version = Version where Id = :Id returning Kind");
        ret.setParam(u"Id", 19);
        ret.execute(tr);
        EXPECT_FALSE(ret.value(0).isNull());
        ret.setParam(u"Id", -1);
        ret.execute(tr);
        EXPECT_TRUE(ret.value(0).isNull());
        tr.rollback();
    }
    db.detach();
}

// Through a server the lines of a new document travel in blocks of 4 or 16:
// entries of 2, 5 and 37 lines fill blocks partly, wholly and several times,
// and every line arrives once, in its place, with its own values.
TEST(ServedDataFile, EveryLineOfALongEntryArrivesOnceInItsPlace) {
    PrivateServer server;
    ASSERT_TRUE(server.started()) << server.log().toStdString();
    const QString file = testsupport::copyTemplate(server.folder(), "lines.gdb");
    const QString served = server.served(file);
    QByteArray csv = "Entry,Date,Description,Account Type,Account,Line Description,Debit,Credit,"
                     "Tax,Tax Type\n";
    for (const int lines : {2, 5, 37}) {
        // lines - 1 debits of 1.01, 1.02 ... and one credit of their sum.
        Money sum;
        for (int i = 1; i < lines; ++i) {
            const Money debit = Money::fromRaw(10000 + 100 * i);
            sum += debit;
            csv += (i == 1 ? QString("L%1,2026-03-10,Lines %1,").arg(lines) : QString(",,,")).toLatin1() +
                   "GL,27,line " + QByteArray::number(i) + "," + debit.toString(2).toLatin1() +
                   ",,,\n";
        }
        csv += ",,,GL,11,last,," + sum.toString(2).toLatin1() + ",,\n";
    }
    const QString path = server.folder() + "/lines.csv";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    QProcess import;
    import.setProcessEnvironment(server.environment());
    import.start(testsupport::binDir() + "/quillon-cli", {"import", "gj", path, served});
    ASSERT_TRUE(import.waitForFinished(120000));
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString()
                                    << import.readAllStandardOutput().toStdString();

    db::Database db;
    db.attach(served, "SYSDBA", server.password());
    {
        db::Transaction tr(db);
        tr.start(db::Transaction::Mode::ReadOnly);
        for (const char* table : {"GJLine", "TransLine"}) {
            SCOPED_TRACE(table);
            const QString master = QString(table) == "GJLine" ? "GJ" : "Trans";
            // Per document: its lines, numbered 1..n without a gap, the
            // debits 1.01, 1.02 ... in line order, and balanced.
            const auto rows = db::selectRows(
                db, tr,
                QString("select count(*) as N, min(l.LineNo_) as Lo, max(l.LineNo_) as Hi, "
                        "sum(l.Debit) as D, sum(l.Credit) as C, sum(iif(l.Debit = 1 + 0.01 * "
                        "l.LineNo_, 1, 0)) as InPlace from %1 l join %2 m on m.Id = "
                        "l.MasterId group by m.Id order by m.Id")
                    .arg(table, master));
            ASSERT_EQ(rows.size(), 3);
            int i = 0;
            for (const int lines : {2, 5, 37}) {
                const db::Row& r = rows[i++];
                EXPECT_EQ(r.value(u"N").toInt(), lines);
                EXPECT_EQ(r.value(u"Lo").toInt(), 1);
                EXPECT_EQ(r.value(u"Hi").toInt(), lines);
                EXPECT_EQ(r.value(u"D").value<Money>(), r.value(u"C").value<Money>());
                EXPECT_EQ(r.value(u"InPlace").toInt(), lines - 1);
            }
        }
        tr.commit();
    }
    db.detach();
    QProcess verify;
    verify.setProcessEnvironment(server.environment());
    verify.start(testsupport::binDir() + "/quillon-cli", {"verify", served});
    ASSERT_TRUE(verify.waitForFinished(120000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardOutput().toStdString();
}

} // namespace
