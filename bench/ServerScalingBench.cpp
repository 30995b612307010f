// Workstations posting side by side through a Firebird server: K = 1, 2, 4
// and 8 quillon-cli processes import 4-line journal entries into one served
// data file at the same time. The entries share a few hot accounts (two
// expenses, the bank, the cash account and their groups) and half of them
// list those accounts in the opposite order. Prints entries per second, the
// ratio to K = 1, and the client and server CPU time per entry.
//
//   bench_server_scaling [entries per process] [--no-forced-writes]
//
// The server is a private instance (its own folder, port and password) that
// the benchmark starts and stops itself. As an office's server has the
// company's file open all day, the benchmark holds a connection on each
// round's file while its workstations run, so that none of them is the one
// that opens it.
#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double childCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double processCpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    // Fields after the command name (which may hold blanks) start at ") ".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

QByteArray entries(int process, int count) {
    QByteArray csv = "Entry,Date,Description,Account Type,Account,Line Description,Debit,Credit,"
                     "Tax,Tax Type\n";
    for (int e = 0; e < count; ++e) {
        const QByteArray a = QByteArray::number(10 + (process * 7 + e) % 90) + ".25";
        const QByteArray b = QByteArray::number(5 + (process * 3 + e) % 40) + ".50";
        const QByteArray head = "E" + QByteArray::number(e) + ",2026-03-10,Workstation " +
                                QByteArray::number(process) + ",";
        if ((process + e) % 2 == 0)
            csv += head + "GL,27,," + a + ",,,\n,,,GL,12,,," + a + ",,\n,,,GL,29,," + b +
                   ",,,\n,,,GL,11,,," + b + ",,\n";
        else
            csv += head + "GL,11,," + b + ",,,\n,,,GL,29,,," + b + ",,\n,,,GL,12,," + a +
                   ",,,\n,,,GL,27,,," + a + ",,\n";
    }
    return csv;
}

bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(600000);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s %s failed:\n%s%s\n", qUtf8Printable(program),
                     qUtf8Printable(args.join(u' ')), p.readAllStandardOutput().constData(),
                     p.readAllStandardError().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString binDir = QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
    int perProcess = 150;
    bool forcedWrites = true;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--no-forced-writes"))
            forcedWrites = false;
        else
            perProcess = qMax(10, a.toInt());
    }

    QTemporaryDir dir;
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLON_TEST_SYSDBA_PASSWORD", password);
    env.insert("QUILLON_DB_USER", "SYSDBA");
    env.insert("QUILLON_DB_PASSWORD", password);
    env.insert("ISC_USER", "SYSDBA");
    env.insert("ISC_PASSWORD", password);
    const QString script = binDir + "/fb-private-server.sh";
    if (!run("bash", {script, "start", dir.path(), QString::number(port)}, env))
        return 1;
    QFile pidFile(dir.path() + "/server.pid");
    pidFile.open(QIODevice::ReadOnly);
    const qint64 serverPid = pidFile.readAll().trimmed().toLongLong();

    std::printf("forced writes: %s; %d entries per process; 2 cores shared by clients and "
                "server\n",
                forcedWrites ? "on" : "off", perProcess);
    std::printf("%3s %10s %10s %8s %14s %14s\n", "K", "entries", "entries/s", "ratio",
                "client ms/ent", "server ms/ent");
    double base = 0;
    int status = 0;
    for (int k : {1, 2, 4, 8}) {
        const QString file = dir.path() + QStringLiteral("/k%1.gdb").arg(k);
        QFile::copy(binDir + "/template.gdb", file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (!forcedWrites && !run("gfix", {"-write", "async", file}, env))
            return 1;
        const QString served = QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(file);
        QStringList inputs;
        for (int p = 0; p < k; ++p) {
            const QString path = dir.path() + QStringLiteral("/k%1-p%2.csv").arg(k).arg(p);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(entries(p, perProcess));
            inputs << path;
        }
        // Two first attachments racing to open a file that is not open yet
        // make Firebird 3 hold the second back for about a second: a cost
        // of opening the file, not of posting.
        db::Database holder;
        try {
            holder.attach(served, QStringLiteral("SYSDBA"), password);
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(served),
                         qUtf8Printable(e.message()));
            return 1;
        }
        const double clientBefore = childCpuSeconds();
        const double serverBefore = processCpuSeconds(serverPid);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<QProcess>> procs;
        for (const QString& input : inputs) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start(binDir + "/quillon-cli", {"import", "gj", input, served});
            procs.push_back(std::move(p));
        }
        bool ok = true;
        for (auto& p : procs) {
            p->waitForFinished(1800000);
            if (p->exitCode() != 0) {
                ok = false;
                std::fprintf(stderr, "%s", p->readAllStandardError().constData());
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int total = k * perProcess;
        const double rate = total / seconds;
        if (k == 1)
            base = rate;
        std::printf("%3d %10d %10.1f %8.2f %14.2f %14.2f%s\n", k, total, rate, rate / base,
                    1000 * (childCpuSeconds() - clientBefore) / total,
                    1000 * (processCpuSeconds(serverPid) - serverBefore) / total,
                    ok ? "" : "  (an import failed)");
        std::fflush(stdout);
        holder.detach();
        if (!ok || !run(binDir + "/quillon-cli", {"verify", served}, env))
            status = 1;
    }
    run("bash", {script, "stop", dir.path()}, env);
    return status;
}
