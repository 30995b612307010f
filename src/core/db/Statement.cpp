/*
 * Binds Qt values into Firebird messages and reads results back, for one SQL statement. A
 * statement is prepared lazily on its first run in a transaction and keeps its handle, its input
 * and output metadata and one buffer for each direction. Every run closes any earlier cursor,
 * zeroes and refills the input buffer from params_, and then either executes, fetches a single
 * row, or opens a cursor whose rows land in the output buffer one at a time. Values are read from
 * that buffer only while hasRow_ is set, and blob columns only while the run's transaction is
 * active. Exact numbers travel as Money with four decimals, rescaled to and from each column's
 * scale.
 */
#include "core/db/Statement.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/FbApi.h"
#include "core/db/Names.h"
#include "util/Money.h"

#include <QDateTime>
#include <QScopeGuard>

#include <ibase.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace Firebird;

namespace db {

// Where one output column sits in the output buffer and how to decode it, copied from the output
// metadata at prepare time so that reads make no further metadata calls.
struct Statement::Column {
    QString name;
    unsigned type = 0; // SQL_* without the nullable bit
    int subType = 0;
    // Firebird's scale: 0 for integers, negative for decimals; -2 means hundredths.
    int scale = 0;
    // In bytes; a UTF8 text column takes four bytes a character.
    unsigned length = 0;
    unsigned offset = 0;
    // Offset of the column's short null flag; nonzero means NULL.
    unsigned nullOffset = 0;
};

namespace {

const QDate kFbEpoch(1858, 11, 17); // day 0 of ISC_DATE

// Days from the epoch: 1858-11-18 encodes as 1, and earlier dates as negatives.
ISC_DATE encodeDate(const QDate& d) {
    return static_cast<ISC_DATE>(kFbEpoch.daysTo(d));
}
QDate decodeDate(ISC_DATE d) {
    return kFbEpoch.addDays(d);
}
// ISC_TIME counts ten-thousandths of a second, so 01:00:00, which is 3,600,000 ms, becomes
// 36,000,000; decoding divides by 10 and drops anything finer than a millisecond.
ISC_TIME encodeTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10u;
}
QTime decodeTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10u));
}

// 10 to the n; 1 for any n of zero or below.
qint64 pow10(int n) {
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Rescales an exact decimal count from one scale to another, rounding half
// away from zero when digits are dropped.
qint64 rescale(qint64 v, int fromScale, int toScale, bool* ok) {
    *ok = true;
    if (fromScale == toScale)
        return v;
    // Scales are Firebird's, negative for decimals: going from -2 to -4 multiplies by 100, so 123
    // (1.23) becomes 12300; an overflow clears ok and returns 0.
    if (toScale < fromScale) { // more decimals: multiply
        const qint64 f = pow10(fromScale - toScale);
        qint64 r;
        if (__builtin_mul_overflow(v, f, &r)) {
            *ok = false;
            return 0;
        }
        return r;
    }
    // Fewer decimals: divide, rounding half away from zero. Raw 12350 taken from -4 to -2 gives q
    // 123 and rem 50, and 2*50 >= 100, so the result is 124; -12350 gives -124 and 12345 gives
    // 123.
    const qint64 f = pow10(toScale - fromScale);
    const qint64 q = v / f, rem = v % f;
    if (2 * std::llabs(rem) >= f)
        return v < 0 ? q - 1 : q + 1;
    return q;
}

// A double as an exact decimal count at the column's scale. The double is
// taken as the shortest decimal that reads back as it and rounded half away
// from zero, the way Money::fromDouble rounds (0.00015 is a half, not
// 0.000149999...); a count of 10^-scale units times the double does exactly that.
qint64 scaledFromDouble(double d, int scale, bool* ok) {
    *ok = false;
    // NaN, infinities, positive scales and more than 18 decimals are refused, leaving ok false.
    if (!std::isfinite(d) || scale > 0 || scale < -18)
        return 0;
    try {
        // For scale -2 the factor is 100: 1.235 times 100 is 123.5, which rounds to 124
        // hundredths. Any exception from Money leaves ok false.
        const qint64 r = Money::fromRaw(pow10(-scale)).times(d).raw();
        *ok = true;
        return r;
    } catch (const std::exception&) {
        return 0;
    }
}

bool isMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>();
}

// Text of a value for error messages; Money shows four decimals.
QString describe(const QVariant& v) {
    if (isMoney(v))
        return v.value<Money>().toString(4);
    return v.toString();
}

// Number of BlobHandle objects still holding a blob, across all statements and threads; OpenBlobs
// reports it.
std::atomic<int> liveBlobs{0};

// A blob being read or written. When an exception leaves the transfer before
// close(), the blob is cancelled (a new blob is discarded) and its handle
// released.
class BlobHandle {
public:
    explicit BlobHandle(IBlob* blob) : blob_(blob) { ++liveBlobs; }
    // blob_ is still set here only when close was not reached or the engine's close threw, because
    // close clears blob_ only after that call returns.
    ~BlobHandle() {
        if (!blob_)
            return;
        try {
            fb::Status st;
            blob_->cancel(&st); // frees the handle when it succeeds
        } catch (const FbException&) {
            blob_->release();
        }
        --liveBlobs;
    }
    BlobHandle(const BlobHandle&) = delete;
    BlobHandle& operator=(const BlobHandle&) = delete;

    IBlob* operator->() const { return blob_; }
    // Closing keeps a blob just written; after it the destructor does nothing.
    void close(fb::Status& st) {
        blob_->close(&st); // frees the handle when it succeeds
        blob_ = nullptr;
        --liveBlobs;
    }

private:
    IBlob* blob_;
};

} // namespace

int Statement::OpenBlobs() {
    return liveBlobs.load();
}

// The ":name" markers are parsed now; the engine sees the text only at the first prepare.
Statement::Statement(Database& db, QString sql) : db_(db) {
    setSql(sql);
}

// Takes SQL already in marker form, as insertBlock makes it, so the text is not parsed again.
Statement::Statement(Database& db, ParsedSql parsed)
    : db_(db), sql_(parsed.sql), parsed_(std::move(parsed)),
      params_(QVector<QVariant>(parsed_.names.size())) {}

Statement::~Statement() {
    close();
    if (stmt_) {
        stmt_->release();
        stmt_ = nullptr;
    }
    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
}

// Drops the prepared handle and metadata so that the next run prepares the new text; parameters
// set earlier are cleared.
void Statement::setSql(const QString& sql) {
    close();
    if (stmt_) {
        stmt_->release();
        stmt_ = nullptr;
    }
    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
    inMeta_ = outMeta_ = nullptr;
    columns_.clear();
    sql_ = sql;
    parsed_ = parseNamedParams(sql);
    params_ = QVector<QVariant>(parsed_.names.size());
}

bool Statement::hasParam(QStringView name) const {
    for (const QString& n : parsed_.names)
        if (sameName(name, n))
            return true;
    return false;
}

// Sets every marker with this name, so a ":D" used twice in one text gets the value at both
// places; a name absent from the text throws.
void Statement::setParam(QStringView name, const QVariant& value) {
    bool found = false;
    for (qsizetype i = 0; i < parsed_.names.size(); ++i) {
        const QString& marker = parsed_.names[i];
        if (sameName(name, marker)) {
            params_[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("Parameter %1 not found in: %2").arg(name, sql_));
}

// Each parameter becomes an invalid QVariant, which bindInput sends as NULL.
void Statement::clearParams() {
    params_.fill(QVariant());
}

namespace {
bool profiling = false;
// Counters keyed by the statement's SQL text, in a function-local static created on first use.
QHash<QString, StatementProfile::Count>& profile() {
    static QHash<QString, StatementProfile::Count> counts;
    return counts;
}
} // namespace

void StatementProfile::setEnabled(bool on) {
    profiling = on;
}
bool StatementProfile::enabled() {
    return profiling;
}
// A copy of the counters as they stand at the call.
QHash<QString, StatementProfile::Count> StatementProfile::counts() {
    return profile();
}
void StatementProfile::reset() {
    profile().clear();
}

// Only the first call prepares, and later calls return at once. A statement that failed to prepare
// stays unprepared and tries again on its next run.
void Statement::prepare(Transaction& tr) {
    if (stmt_)
        return;
    if (profiling)
        ++profile()[sql_].prepares;
    if (!tr.isActive())
        throw DbError(QStringLiteral("No transaction is active"));
    // Everything is built aside and taken over only when the whole prepare
    // succeeded, so a failure leaves the statement unprepared for the next call.
    struct Prepared {
        IStatement* stmt = nullptr;
        IMessageMetadata* in = nullptr;
        IMessageMetadata* out = nullptr;
        ~Prepared() {
            if (in)
                in->release();
            if (out)
                out->release();
            if (stmt)
                stmt->release();
        }
    } p;
    std::vector<Column> columns;
    unsigned type = 0;
    unsigned inLength = 0, outLength = 0, inCount = 0;
    fb::Status st;
    try {
        const QByteArray text = parsed_.sql.toUtf8();
        // Dialect 3; the metadata comes with the prepare reply rather than through later calls.
        p.stmt = db_.handle()->prepare(&st, tr.handle(), text.size(), text.constData(), 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
        type = p.stmt->getType(&st);
        p.in = p.stmt->getInputMetadata(&st);
        p.out = p.stmt->getOutputMetadata(&st);
        inLength = p.in->getMessageLength(&st);
        outLength = p.out->getMessageLength(&st);
        inCount = p.in->getCount(&st);
        const unsigned n = p.out->getCount(&st);
        columns.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            Column c;
            c.name = QString::fromUtf8(p.out->getAlias(&st, i));
            // Masking the low bit removes the nullable flag, so a nullable VARCHAR and a NOT NULL
            // one have the same type here.
            c.type = p.out->getType(&st, i) & ~1u;
            c.subType = p.out->getSubType(&st, i);
            c.scale = p.out->getScale(&st, i);
            c.length = p.out->getLength(&st, i);
            c.offset = p.out->getOffset(&st, i);
            c.nullOffset = p.out->getNullOffset(&st, i);
            columns.push_back(c);
        }
    } catch (const FbException& e) {
        fb::rethrow(e, QStringLiteral("Preparing \"%1\"").arg(sql_.simplified()));
    }
    // params_ and names are indexed by marker position, while bindInput walks the engine's inputs,
    // so the two counts must agree before the statement is kept.
    if (inCount != static_cast<unsigned>(parsed_.names.size()))
        throw DbError(QStringLiteral("Parameter count mismatch in: %1").arg(sql_));

    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
    // The new handles replace the members only now, after every step succeeded; p's destructor
    // then has nothing left to release.
    stmt_ = std::exchange(p.stmt, nullptr);
    inMeta_ = std::exchange(p.in, nullptr);
    outMeta_ = std::exchange(p.out, nullptr);
    type_ = type;
    // Buffers are sized from the message lengths and reused by every run.
    inBuf_.assign(inLength, 0);
    outBuf_.assign(outLength, 0);
    columns_ = std::move(columns);
}

void Statement::bindInput(Transaction& tr) {
    fb::Status st;
    // Cleared for each run, so that no bytes of an earlier run's values stay in the message.
    std::fill(inBuf_.begin(), inBuf_.end(), 0);
    const unsigned n = inMeta_->getCount(&st);
    for (unsigned i = 0; i < n; ++i) {
        const QVariant& v = params_[i];
        const unsigned type = inMeta_->getType(&st, i) & ~1u;
        const int scale = inMeta_->getScale(&st, i);
        const unsigned len = inMeta_->getLength(&st, i);
        unsigned char* p = inBuf_.data() + inMeta_->getOffset(&st, i);
        // Each input has a short null flag at its own offset: -1 sends NULL, 0 sends the value.
        auto* isNull = reinterpret_cast<short*>(inBuf_.data() + inMeta_->getNullOffset(&st, i));
        const QString& name = parsed_.names[i];
        auto fail = [&](const QString& why) -> DbError {
            return DbError(
                QStringLiteral("Parameter %1: %2 (value \"%3\")").arg(name, why, describe(v)));
        };
        // An empty text is NULL for every column that is not text.
        const bool emptyText = v.metaType().id() == QMetaType::QString && v.toString().isEmpty() &&
                               type != SQL_VARYING && type != SQL_TEXT && type != SQL_BLOB;
        // An invalid QVariant, such as a parameter never set or one cleared by clearParams, is
        // sent as NULL as well.
        if (v.isNull() || !v.isValid() || emptyText) {
            *isNull = -1;
            continue;
        }
        *isNull = 0;
        switch (type) {
        case SQL_VARYING:
        case SQL_TEXT: {
            // Money is written with four decimals, a bool as "T" or "F", a date as yyyy-MM-dd.
            QString s;
            if (isMoney(v))
                s = v.value<Money>().toString(4);
            else if (v.metaType().id() == QMetaType::Bool)
                s = v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
            else if (v.metaType().id() == QMetaType::QDate)
                s = v.toDate().toString(Qt::ISODate);
            else
                s = v.toString();
            const QByteArray b = s.toUtf8();
            // The limit is the column's length in bytes, so a UTF8 text with accented letters
            // reaches it with fewer characters.
            if (static_cast<unsigned>(b.size()) > len)
                throw fail(QStringLiteral("text longer than the column allows"));
            // A VARYING value is a two-byte length followed by the bytes; a CHAR value is padded
            // with spaces to its full length.
            if (type == SQL_VARYING) {
                const auto l = static_cast<unsigned short>(b.size());
                std::memcpy(p, &l, sizeof l);
                std::memcpy(p + sizeof l, b.constData(), b.size());
            } else {
                std::memset(p, ' ', len);
                std::memcpy(p, b.constData(), b.size());
            }
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 x = 0;
            bool ok = true;
            // Each branch leaves x counted in units of the column's scale. Money 12.3456 bound to
            // NUMERIC(9,2) is raw 123456 at -4, which rounds to 1235.
            if (isMoney(v)) {
                x = rescale(v.value<Money>().raw(), -4, scale, &ok);
            } else if (v.metaType().id() == QMetaType::Double ||
                       v.metaType().id() == QMetaType::Float) {
                x = scaledFromDouble(v.toDouble(), scale, &ok);
            } else if (v.metaType().id() == QMetaType::QString) {
                if (scale == 0) {
                    // For an integer column, text is read as a whole number; for a decimal column
                    // it is parsed as Money and rescaled.
                    x = v.toString().trimmed().toLongLong(&ok);
                } else {
                    const auto m = Money::parse(v.toString());
                    ok = m.has_value();
                    if (ok)
                        x = rescale(m->raw(), -4, scale, &ok);
                }
            } else {
                // Other types, such as int, are whole numbers: 5 bound to a scale -2 column
                // becomes 500.
                x = v.toLongLong(&ok);
                if (ok)
                    x = rescale(x, 0, scale, &ok);
            }
            if (!ok)
                throw fail(QStringLiteral("not a number"));
            // The range check applies after scaling: 400.00 in NUMERIC(4,2), which is stored as a
            // smallint, becomes 40000 and does not fit.
            if (type == SQL_SHORT) {
                if (x < std::numeric_limits<short>::min() || x > std::numeric_limits<short>::max())
                    throw fail(QStringLiteral("number out of range"));
                const auto s = static_cast<short>(x);
                std::memcpy(p, &s, sizeof s);
            } else if (type == SQL_LONG) {
                if (x < std::numeric_limits<ISC_LONG>::min() ||
                    x > std::numeric_limits<ISC_LONG>::max())
                    throw fail(QStringLiteral("number out of range"));
                const auto l = static_cast<ISC_LONG>(x);
                std::memcpy(p, &l, sizeof l);
            } else {
                std::memcpy(p, &x, sizeof x);
            }
            break;
        }
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_D_FLOAT: {
            bool ok = true;
            // Money goes through its double; a QVariant that cannot convert clears ok.
            const double d = isMoney(v) ? v.value<Money>().toDouble() : v.toDouble(&ok);
            if (!ok)
                throw fail(QStringLiteral("not a number"));
            // A FLOAT column takes a four-byte float, so the value is narrowed.
            if (type == SQL_FLOAT) {
                const auto f = static_cast<float>(d);
                std::memcpy(p, &f, sizeof f);
            } else {
                std::memcpy(p, &d, sizeof d);
            }
            break;
        }
        case SQL_TIMESTAMP: {
            // A date is its midnight as stored, whatever the clocks of the
            // local zone did that night, and without asking the zone.
            ISC_TIMESTAMP ts{};
            if (v.metaType().id() == QMetaType::QDate) {
                const QDate d = v.toDate();
                if (!d.isValid())
                    throw fail(QStringLiteral("not a date"));
                // Time of day zero: midnight of that date.
                ts = {encodeDate(d), 0};
            } else {
                const QDateTime dt = v.toDateTime();
                if (!dt.isValid())
                    throw fail(QStringLiteral("not a date"));
                // The date and wall-clock time are stored as they are, with no zone conversion.
                ts = {encodeDate(dt.date()), encodeTime(dt.time())};
            }
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_TYPE_DATE: {
            // A QDateTime gives its date part; its time is dropped.
            const QDate d =
                v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (!d.isValid())
                throw fail(QStringLiteral("not a date"));
            const ISC_DATE x = encodeDate(d);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            // A QDateTime gives its time part; its date is dropped.
            const QTime t =
                v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            const ISC_TIME x = encodeTime(t);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN: {
            // Uses QVariant::toBool, so, for example, a nonzero number is true.
            const FB_BOOLEAN b = v.toBool() ? FB_TRUE : FB_FALSE;
            std::memcpy(p, &b, sizeof b);
            break;
        }
        case SQL_BLOB: {
            // A QByteArray goes in as it is; any other value goes in as its text in UTF8.
            const QByteArray b = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray()
                                                                            : v.toString().toUtf8();
            ISC_QUAD id{};
            try {
                // The blob is created in the run's transaction and filled in segments of 32768
                // bytes; only its id goes into the input message. A value of 70000 bytes is
                // written as 32768, 32768 and 4464.
                BlobHandle blob(db_.handle()->createBlob(&st, tr.handle(), &id, 0, nullptr));
                for (qsizetype off = 0; off < b.size(); off += 32768) {
                    const auto chunk =
                        static_cast<unsigned>(std::min<qsizetype>(32768, b.size() - off));
                    blob->putSegment(&st, chunk, b.constData() + off);
                }
                blob.close(st);
            } catch (const FbException& e) {
                fb::rethrow(e, QStringLiteral("Writing parameter %1").arg(name));
            }
            // The id is copied only after close, once the blob is complete.
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            throw fail(QStringLiteral("unsupported column type %1").arg(type));
        }
    }
}

// Every run: prepared once, counted when profiling, the last cursor closed,
// the parameters bound.
void Statement::startRun(Transaction& tr) {
    prepare(tr);
    if (profiling)
        ++profile()[sql_].runs;
    // The close ends a cursor left open by the last run and resets hasRow_, because the output
    // buffer is about to be reused. bindInput then fills inBuf_ and creates any blob parameters
    // inside tr.
    close();
    bindInput(tr);
}

AffectedRows Statement::execute(Transaction& tr) {
    startRun(tr);
    fb::Status st;
    try {
        // A statement with output columns, such as an insert with RETURNING, gets the output
        // message, so the returned row can be read with value().
        const bool returnsRow = !columns_.empty();
        // A RETURNING that matched no row leaves its columns null.
        for (const Column& c : columns_) {
            const short null = -1;
            std::memcpy(outBuf_.data() + c.nullOffset, &null, sizeof null);
        }
        stmt_->execute(&st, tr.handle(), inMeta_, inBuf_.data(), returnsRow ? outMeta_ : nullptr,
                       returnsRow ? outBuf_.data() : nullptr);
        hasRow_ = returnsRow;
        cursorTr_ = &tr;
        // The count is tied to this run's number; asking for it after a later run throws rather
        // than reporting that later run's count.
        return AffectedRows(*this, ++runs_);
    } catch (const FbException& e) {
        hasRow_ = false;
        fb::rethrow(e);
    }
}

qint64 Statement::affectedRows(quint64 run) const {
    // Throws when the statement has run again since, or has no prepared handle, as after setSql.
    if (run != runs_ || !stmt_)
        throw DbError(QStringLiteral("The affected rows of an earlier run of: %1").arg(sql_));
    fb::Status st;
    try {
        return static_cast<qint64>(stmt_->getAffectedRecords(&st));
    } catch (const FbException& e) {
        fb::rethrow(e);
    }
}

// Converting asks the statement itself, so the statement must still exist when the value is
// converted.
AffectedRows::operator qint64() const {
    return s_->affectedRows(run_);
}

bool Statement::selectOne(Transaction& tr) {
    startRun(tr);
    if (!db_.isServed()) {
        // The embedded engine raises and catches an exception of its own in
        // every singleton execute; a cursor read costs less there. Through
        // a server the execute is the one round trip.
        fb::Status st;
        IResultSet* c = nullptr;
        try {
            c = stmt_->openCursor(&st, tr.handle(), inMeta_, inBuf_.data(), outMeta_, 0);
            // Only the first row is fetched and the cursor is closed at once; a second matching
            // row is not looked for.
            const bool row = c->fetchNext(&st, outBuf_.data()) == IStatus::RESULT_OK;
            // c is cleared before close, so the catch does not release a cursor that close has
            // already freed.
            std::exchange(c, nullptr)->close(&st);
            hasRow_ = row;
            cursorTr_ = &tr;
            return row;
        } catch (const FbException& e) {
            if (c)
                c->release();
            hasRow_ = false;
            fb::rethrow(e);
        }
    }
    // Checked rather than thrown: "no row" is an answer here, and an
    // exception for it would cost more than the read.
    Firebird::IStatus* raw = fb::master()->getStatus();
    // The raw status is disposed on every exit, including after rethrow has built its DbError from
    // it.
    const auto dispose = qScopeGuard([raw] { raw->dispose(); });
    Firebird::CheckStatusWrapper st(raw);
    // A CheckStatusWrapper records an error instead of throwing, so the call returns either way.
    stmt_->execute(&st, tr.handle(), inMeta_, inBuf_.data(), outMeta_, outBuf_.data());
    if (!(st.getState() & Firebird::IStatus::STATE_ERRORS)) {
        hasRow_ = true;
        cursorTr_ = &tr;
        return true;
    }
    hasRow_ = false;
    const ISC_STATUS* errors = st.getErrors();
    // No row: the engine says it fetched past the end of the stream.
    if (errors[0] == isc_arg_gds && errors[1] == isc_stream_eof)
        return false;
    // Any other error goes through rethrow like a thrown one.
    fb::rethrow(Firebird::FbException(raw));
}

void Statement::open(Transaction& tr) {
    startRun(tr);
    fb::Status st;
    try {
        // Rows are then read one at a time by fetch; the cursor stays open until close or the next
        // run.
        cursor_ = stmt_->openCursor(&st, tr.handle(), inMeta_, inBuf_.data(), outMeta_, 0);
        // The transaction is kept so that blob columns of fetched rows can be read in it.
        cursorTr_ = &tr;
    } catch (const FbException& e) {
        cursor_ = nullptr;
        fb::rethrow(e);
    }
}

// With no open cursor, as after execute or selectOne, fetch returns false.
bool Statement::fetch() {
    if (!cursor_)
        return false;
    fb::Status st;
    try {
        hasRow_ = cursor_->fetchNext(&st, outBuf_.data()) == IStatus::RESULT_OK;
    } catch (const FbException& e) {
        hasRow_ = false;
        fb::rethrow(e);
    }
    return hasRow_;
}

void Statement::close() {
    hasRow_ = false;
    if (!cursor_)
        return;
    IResultSet* c = cursor_;
    // cursor_ is cleared before the engine call, so a failing close cannot leave it set; the
    // handle is then released without reporting the error.
    cursor_ = nullptr;
    fb::Status st;
    try {
        c->close(&st);
    } catch (const FbException&) {
        c->release(); // the transaction may already be gone; nothing to report
    }
}

int Statement::columnCount() const {
    return static_cast<int>(columns_.size());
}

QString Statement::columnName(int i) const {
    return columns_.at(i).name;
}

// Any nonzero scale makes an exact column Money; types not listed, such as DOUBLE PRECISION,
// report Float.
Statement::ColumnKind Statement::columnKind(int i) const {
    const Column& c = columns_.at(i);
    switch (c.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return ColumnKind::Text;
    case SQL_SHORT:
        return c.scale == 0 ? ColumnKind::SmallInt : ColumnKind::Money;
    case SQL_LONG:
        return c.scale == 0 ? ColumnKind::Integer : ColumnKind::Money;
    case SQL_INT64:
        return c.scale == 0 ? ColumnKind::BigInt : ColumnKind::Money;
    case SQL_TIMESTAMP:
        return ColumnKind::DateTime;
    case SQL_TYPE_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIME:
        return ColumnKind::Time;
    case SQL_BOOLEAN:
        return ColumnKind::Boolean;
    case SQL_BLOB:
        return c.subType == 1 ? ColumnKind::Memo : ColumnKind::Binary;
    default:
        return ColumnKind::Float;
    }
}

int Statement::columnChars(int i) const {
    const Column& c = columns_.at(i);
    if (c.type != SQL_VARYING && c.type != SQL_TEXT)
        return 0;
    return static_cast<int>(c.length / 4); // UTF8: up to four bytes a character
}

// Compares column aliases, case aside; when two columns share an alias, the first one is found.
int Statement::columnIndex(QStringView name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (sameName(name, columns_[i].name))
            return static_cast<int>(i);
    return -1;
}

QVariant Statement::value(QStringView name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return value(i);
}

// The row must come from the latest run: close and a fetch past the end both clear hasRow_.
QVariant Statement::value(int i) const {
    if (!hasRow_)
        throw DbError(QStringLiteral("No current row"));
    return readColumn(i, cursorTr_);
}

QVariant Statement::readColumn(int i, Transaction* tr) const {
    const Column& c = columns_.at(i);
    const unsigned char* p = outBuf_.data() + c.offset;
    short isNull = 0;
    std::memcpy(&isNull, outBuf_.data() + c.nullOffset, sizeof isNull);
    if (isNull)
        return QVariant();
    // Integers come back as int, or as qlonglong for BIGINT. Decimals come back as Money with four
    // decimals: NUMERIC(18,2) value 12345 multiplies by 100 to raw 1234500, which is 123.45. A
    // column with more than four decimals is rounded to four. A value too large for Money comes
    // back as an approximate double.
    auto scaled = [&](qint64 x) -> QVariant {
        if (c.scale == 0)
            return c.type == SQL_INT64 ? QVariant(qlonglong(x)) : QVariant(int(x));
        bool ok = true;
        const qint64 raw = rescale(x, c.scale, -4, &ok);
        if (!ok)
            return QVariant(double(x) * std::pow(10.0, c.scale));
        return QVariant::fromValue(Money::fromRaw(raw));
    };
    switch (c.type) {
    case SQL_VARYING: {
        unsigned short l = 0;
        std::memcpy(&l, p, sizeof l);
        // The length prefix counts bytes, not characters.
        return QString::fromUtf8(reinterpret_cast<const char*>(p + sizeof l), l);
    }
    case SQL_TEXT: {
        // CHAR values arrive padded with spaces, and every trailing space is removed, including
        // any that were stored.
        QByteArray b(reinterpret_cast<const char*>(p), c.length);
        while (!b.isEmpty() && b.back() == ' ')
            b.chop(1);
        return QString::fromUtf8(b);
    }
    case SQL_SHORT: {
        short s;
        std::memcpy(&s, p, sizeof s);
        return scaled(s);
    }
    case SQL_LONG: {
        ISC_LONG l;
        std::memcpy(&l, p, sizeof l);
        return scaled(l);
    }
    case SQL_INT64: {
        qint64 x;
        std::memcpy(&x, p, sizeof x);
        return scaled(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, sizeof f);
        return double(f);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return decodeDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return decodeTime(t);
    }
    case SQL_BOOLEAN:
        // FB_BOOLEAN is one byte, and any nonzero byte reads as true.
        return *p != 0;
    case SQL_BLOB: {
        // Reading a blob needs the transaction of the run that fetched its id, still active.
        if (!tr || !tr->isActive())
            throw DbError(QStringLiteral("Blob read outside its transaction"));
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QByteArray out;
        fb::Status st;
        try {
            BlobHandle blob(db_.handle()->openBlob(&st, tr->handle(), &id, 0, nullptr));
            char buf[32768];
            for (;;) {
                unsigned got = 0;
                // RESULT_SEGMENT means the segment was larger than the buffer and its rest comes
                // in the next call; any other result ends the read.
                const int r = blob->getSegment(&st, sizeof buf, buf, &got);
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    out.append(buf, got);
                else
                    break;
            }
            blob.close(st);
        } catch (const FbException& e) {
            fb::rethrow(e);
        }
        // Subtype 1 is text and comes back as a QString; any other blob comes back as raw bytes.
        if (c.subType == 1)
            return QString::fromUtf8(out);
        return out;
    }
    default:
        throw DbError(QStringLiteral("Unsupported column type %1").arg(c.type));
    }
}

// A statement prepared for this call alone; its AffectedRows converts to the count at once, while
// s still exists.
qint64 exec(Database& db, Transaction& tr, const QString& sql, const QVariantMap& params) {
    Statement s(db, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    return s.execute(tr);
}

} // namespace db
