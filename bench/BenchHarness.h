#pragma once
// A small benchmark harness: runs a body repeatedly for a while, reports
// operations per second, and compares figures measured in the same run.

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

struct Figure {
    QString name;
    long long ops = 0;
    double seconds = 0;
    double perSecond() const { return seconds > 0 ? ops / seconds : 0; }
};

// Runs body (one operation per call) in batches for at least minSeconds
// after a warm-up of half a batch. beforeBatch, when given, runs before the
// warm-up and before every batch, outside the timing (it stocks what the
// batch's operations use up).
inline Figure measure(const QString& name, const std::function<void()>& body,
                      double minSeconds = 2.0, int batch = 100,
                      const std::function<void()>& beforeBatch = {}) {
    using clock = std::chrono::steady_clock;
    if (beforeBatch)
        beforeBatch();
    for (int i = 0; i < batch / 2; ++i)
        body();
    Figure f{name};
    do {
        if (beforeBatch)
            beforeBatch();
        const auto start = clock::now();
        for (int i = 0; i < batch; ++i)
            body();
        f.ops += batch;
        f.seconds += std::chrono::duration<double>(clock::now() - start).count();
    } while (f.seconds < minSeconds);
    std::printf("%-45s %10.0f ops/s  (%lld ops in %.2f s)\n", qUtf8Printable(name), f.perSecond(),
                f.ops, f.seconds);
    return f;
}

// Prints how many times slower `measured` is than `baseline`.
inline void ratio(const Figure& measured, const Figure& baseline) {
    std::printf("ratio %s / %s: %.2f (time per operation)\n", qUtf8Printable(measured.name),
                qUtf8Printable(baseline.name), baseline.perSecond() / measured.perSecond());
}

// The better (faster) of two figures of the same path: benchmarks measure
// each path in two rounds so that neither gains from running first on a
// smaller file.
inline Figure better(const Figure& a, const Figure& b) {
    return a.perSecond() >= b.perSecond() ? a : b;
}

// The command line of the posting benchmarks: [seconds] [--no-forced-writes].
// The template has forced writes on, so every commit waits for the disk;
// without them the work itself is compared.
struct PostingOptions {
    double seconds = 2.0;
    bool forcedWrites = true;
    bool statements = false; // --statements: list the statements a save runs

    explicit PostingOptions(const QStringList& arguments) {
        for (const QString& a : arguments.mid(1)) {
            if (a == QLatin1String("--no-forced-writes"))
                forcedWrites = false;
            else if (a == QLatin1String("--statements"))
                statements = true;
            else
                seconds = a.toDouble();
        }
    }
    // The ratio a posting benchmark must reach against its floor.
    double goal() const { return forcedWrites ? 1.15 : 1.3; }
    // Applies the choice to the data file (before it is opened) and prints it.
    bool apply(const QString& path) const {
        if (!forcedWrites &&
            QProcess::execute(QStringLiteral("gfix"),
                              {QStringLiteral("-write"), QStringLiteral("async"), path}) != 0) {
            std::fprintf(stderr, "gfix -write async failed\n");
            return false;
        }
        std::printf("forced writes: %s\n", forcedWrites ? "on" : "off");
        return true;
    }
};

// A copy of the prepared data file (bin/template.gdb) in a temporary folder
// that also serves as the settings and user-data home; empty path when the
// template is missing. Create it before the QCoreApplication.
struct TemplateCopy {
    QTemporaryDir home;
    QString path;

    TemplateCopy() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    }
    // Copies the template; call after the QCoreApplication exists.
    bool copy() {
        path = home.path() + QStringLiteral("/bench.gdb");
        if (!QFile::copy(binDir() + QStringLiteral("/template.gdb"), path)) {
            std::fprintf(stderr, "template.gdb not found beside the programs; build first\n");
            return false;
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    static QString binDir() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    }
};

// The copied data file opened as the program opens it (dmApp), with the
// lookups the business objects read (dmLookup).
struct OpenBooks {
    explicit OpenBooks(const QString& path) : data(TemplateCopy::binDir()) {
        dmApp = &data;
        data.OpenDataFile(path);
        lookup = std::make_unique<TdmLookup>();
        dmLookup = lookup.get();
    }
    OpenBooks(const OpenBooks&) = delete;
    OpenBooks& operator=(const OpenBooks&) = delete;

    TdmApp data;
    std::unique_ptr<TdmLookup> lookup;
};

// The rows this connection has read and written so far (the engine's own
// counters).
struct RowCounts {
    double seqReads = 0, idxReads = 0, inserts = 0, updates = 0, deletes = 0, pageWrites = 0,
           transactions = 0;

    static RowCounts now(TdmApp& data) {
        data.StartTrans();
        const db::Row r =
            db::selectRows(
                data.Db(), data.Tr(),
                QStringLiteral("select r.MON$RECORD_SEQ_READS as S, r.MON$RECORD_IDX_READS as I, "
                               "r.MON$RECORD_INSERTS as N, r.MON$RECORD_UPDATES as U, "
                               "r.MON$RECORD_DELETES as D, io.MON$PAGE_WRITES as W, "
                               "(select MON$NEXT_TRANSACTION from MON$DATABASE) as X from "
                               "MON$ATTACHMENTS a join MON$RECORD_STATS r on r.MON$STAT_ID = "
                               "a.MON$STAT_ID join MON$IO_STATS io on io.MON$STAT_ID = "
                               "a.MON$STAT_ID where a.MON$ATTACHMENT_ID = current_connection"))
                .value(0);
        data.CommitTrans();
        return {r.value(u"S").toDouble(), r.value(u"I").toDouble(), r.value(u"N").toDouble(),
                r.value(u"U").toDouble(), r.value(u"D").toDouble(), r.value(u"W").toDouble(),
                r.value(u"X").toDouble()};
    }
    // The floor's rows beside the product's, in all and per table, over
    // `ops` runs of each.
    static void printBeside(TdmApp& data, const char* unit, int ops,
                            const std::function<void()>& floor,
                            const std::function<void()>& product) {
        print(data, unit, "floor", ops, floor);
        print(data, unit, "product", ops, product);
        printTables(data, "floor", ops, floor);
        printTables(data, "product", ops, product);
    }
    // Per operation (`unit`: "invoice", "receipt") over `ops` runs of body.
    static void print(TdmApp& data, const char* unit, const char* name, int ops,
                      const std::function<void()>& body) {
        const RowCounts a = now(data);
        for (int i = 0; i < ops; ++i)
            body();
        const RowCounts b = now(data);
        std::printf(
            "  rows per %s, %-8s read %5.1f by key + %5.1f in sequence, inserted "
            "%5.1f, updated %5.1f, deleted %4.1f; pages written %5.1f; transactions %4.1f\n",
            unit, name, (b.idxReads - a.idxReads) / ops, (b.seqReads - a.seqReads) / ops,
            (b.inserts - a.inserts) / ops, (b.updates - a.updates) / ops,
            (b.deletes - a.deletes) / ops, (b.pageWrites - a.pageWrites) / ops,
            // less the one this count reads in
            (b.transactions - a.transactions - 1) / ops);
    }

    // The rows this connection has read and written so far, per table (the
    // engine's own counters).
    static std::map<QString, std::array<double, 3>> tableCounts(TdmApp& data) {
        std::map<QString, std::array<double, 3>> out;
        data.StartTrans();
        for (const db::Row& r : db::selectRows(
                 data.Db(), data.Tr(),
                 QStringLiteral("select trim(t.MON$TABLE_NAME) as T, r.MON$RECORD_IDX_READS as I, "
                                "r.MON$RECORD_SEQ_READS as S, r.MON$RECORD_UPDATES + "
                                "r.MON$RECORD_INSERTS + r.MON$RECORD_DELETES as W from "
                                "MON$ATTACHMENTS a join MON$TABLE_STATS t on t.MON$STAT_ID = "
                                "a.MON$STAT_ID join MON$RECORD_STATS r on r.MON$STAT_ID = "
                                "t.MON$RECORD_STAT_ID where a.MON$ATTACHMENT_ID = "
                                "current_connection")))
            out[r.value(u"T").toString()] = {r.value(u"I").toDouble(), r.value(u"S").toDouble(),
                                             r.value(u"W").toDouble()};
        data.CommitTrans();
        return out;
    }

    // Per table, the rows one run of body reads by key, in sequence and writes
    // (the tables it touches, busiest first), over `ops` runs.
    static void printTables(TdmApp& data, const char* name, int ops, const std::function<void()>& body) {
        const auto a = tableCounts(data);
        for (int i = 0; i < ops; ++i)
            body();
        const auto b = tableCounts(data);
        std::vector<std::pair<double, QString>> rows;
        for (const auto& [table, after] : b) {
            const auto before = a.count(table) ? a.at(table) : std::array<double, 3>{};
            const double keyed = (after[0] - before[0]) / ops, seq = (after[1] - before[1]) / ops,
                         written = (after[2] - before[2]) / ops;
            if (keyed + seq + written > 0 && !table.startsWith(QLatin1String("MON$")))
                rows.push_back({keyed + seq + written, QStringLiteral("%1 %2/%3/%4")
                                                           .arg(table)
                                                           .arg(keyed, 0, 'f', 1)
                                                           .arg(seq, 0, 'f', 1)
                                                           .arg(written, 0, 'f', 1)});
        }
        std::sort(rows.begin(), rows.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        QStringList text;
        for (const auto& r : rows)
            text << r.second;
        std::printf("  per table, %-8s (read by key/in sequence/written): %s\n", name,
                    qUtf8Printable(text.join(QStringLiteral(", "))));
    }
};

// The statements a run prepares and runs, per run, the most-run first:
// which statements a save repeats, and which it prepares again each time.
// Phases of one run (typing, saving) are tallied apart: add() wraps the
// part of the run that belongs to the phase.
class StatementTally {
public:
    void add(const std::function<void()>& phase) {
        db::StatementProfile::reset();
        db::StatementProfile::setEnabled(true);
        phase();
        db::StatementProfile::setEnabled(false);
        const auto counts = db::StatementProfile::counts();
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            auto& c = counts_[it.key()];
            c.runs += it.value().runs;
            c.prepares += it.value().prepares;
        }
    }
    void print(const char* name, int ops) const {
        std::vector<std::pair<qint64, QString>> rows;
        double runs = 0, prepares = 0;
        for (const auto& [text, c] : counts_) {
            runs += c.runs;
            prepares += c.prepares;
            QString sql = text.simplified();
            if (sql.size() > 110)
                sql = sql.left(107) + QStringLiteral("...");
            rows.push_back({c.runs * 1000 + c.prepares,
                            QStringLiteral("%1 run, %2 prepared: %3")
                                .arg(double(c.runs) / ops, 5, 'f', 1)
                                .arg(double(c.prepares) / ops, 4, 'f', 1)
                                .arg(sql)});
        }
        std::sort(rows.begin(), rows.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        std::printf("  statements per run, %s: %.1f run, %.1f prepared\n", name, runs / ops,
                    prepares / ops);
        for (const auto& r : rows)
            std::printf("    %s\n", qUtf8Printable(r.second));
    }

private:
    std::map<QString, db::StatementProfile::Count> counts_;
};

// The statements of `ops` runs of body, as one phase.
inline void printStatements(const char* name, int ops, const std::function<void()>& body) {
    StatementTally tally;
    for (int i = 0; i < ops; ++i)
        tally.add(body);
    tally.print(name, ops);
}

// A posting document whose save is timed step by step: its checks, its
// stamps, the posting stated, the parts' plan up to its own rows (stock
// moves under the items' locks, the ledger transaction checked), and its
// rows; the rest of a save is the parts' write, the number and the commit.
template <class Document> class TimedSave : public Document {
public:
    using clock = std::chrono::steady_clock;
    double validate = 0, prepare = 0, build = 0, plan = 0, post = 0;

    void ValidateForSave() override {
        timed(validate, [this] { Document::ValidateForSave(); });
    }
    void PrepareForPost() override {
        timed(prepare, [this] { Document::PrepareForPost(); });
    }

protected:
    void BuildPosting() override {
        timed(build, [this] { Document::BuildPosting(); });
        planStart_ = clock::now();
    }
    void DoPost() override {
        plan += std::chrono::duration<double>(clock::now() - planStart_).count();
        timed(post, [this] { Document::DoPost(); });
    }

private:
    clock::time_point planStart_;
    template <typename F> static void timed(double& total, F f) {
        const auto start = clock::now();
        f();
        total += std::chrono::duration<double>(clock::now() - start).count();
    }
};

// Runs `sql` with `params` in a read-only snapshot and reads every value of
// every row; returns the rows read.
inline qint64 plainSelect(TdmApp& data, const QString& sql, const QVariantMap& params) {
    db::Statement s(data.Db(), sql);
    db::Transaction tr(data.Db());
    tr.start(db::Transaction::Mode::Snapshot);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        s.setParam(it.key(), it.value());
    s.open(tr);
    qint64 rows = 0;
    const int columns = s.columnCount();
    while (s.fetch()) {
        for (int c = 0; c < columns; ++c)
            (void)s.value(c);
        ++rows;
    }
    s.close();
    tr.commit();
    return rows;
}

struct Timed {
    double seconds = 0;
    long maxRssMb = 0;
    int code = -1;
};

// Runs a program to its end with its output thrown away; wall time and the
// peak resident memory of that process alone. A spawned process starts out
// sharing this one's memory, and the kernel keeps that high-water mark
// across exec, so the peak is taken by /usr/bin/time (package time), whose
// own child starts small; without it, the figure includes this process's.
inline Timed timed(const QString& program, const QStringList& args) {
    static const QString gnuTime =
        QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryFile peak;
    const bool viaTime = !gnuTime.isEmpty() && peak.open();
    std::vector<QByteArray> bytes;
    if (viaTime)
        bytes = {gnuTime.toLocal8Bit(), "-f", "%M", "-o", peak.fileName().toLocal8Bit()};
    bytes.push_back(program.toLocal8Bit());
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Timed t;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return t;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.maxRssMb = usage.ru_maxrss / 1024;
    t.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (viaTime) {
        // "Command exited with non-zero status N" may come first.
        const QList<QByteArray> lines = peak.readAll().trimmed().split('\n');
        bool ok = false;
        const long kb = lines.isEmpty() ? 0 : lines.last().trimmed().toLong(&ok);
        if (ok)
            t.maxRssMb = kb / 1024;
    }
    return t;
}

} // namespace bench
