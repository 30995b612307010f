/*
 * Gives each test its own writable copy of a prepared data file and a fresh TdmApp. That app is
 * set as the global dmApp in SetUp and closed and cleared in TearDown. Fixture rows go in through
 * execSql, each statement in its own committed transaction. scalar and dumpRows read through
 * dmApp's current database and transaction. messageOf and dumpRows turn outcomes into strings that
 * tests can compare directly.
 */
#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "util/Money.h"

#include <QFile>

namespace testsupport {

QString templateDataFile() {
    return qEnvironmentVariable("QUILLON_TEMPLATE_GDB");
}
QString binDir() {
    return qEnvironmentVariable("QUILLON_BIN_DIR");
}

QString copyTemplate(const QString& dir, const QString& name) {
    const QString target = dir + u'/' + name;
    // The old file is removed first because QFile::copy does not overwrite an existing target.
    QFile::remove(target);
    if (!QFile::copy(templateDataFile(), target))
        throw std::runtime_error(
            "cannot copy the prepared data file; is QUILLON_TEMPLATE_GDB set?");
    // Owner read and write are set so the copy can be opened for writing even when the template
    // file is read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QString dumpRows(const QString& sql) {
    QString out;
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), sql)) {
        QStringList values;
        for (const QString& n : r.names()) {
            const QVariant v = r.value(n);
            // Money values are written with four decimals, so expected text compares exact amounts
            // instead of depending on the QVariant conversion.
            values << (v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(4)
                                                            : v.toString());
        }
        out += values.join('|') + '\n';
    }
    return out;
}

void DataFileTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    file_ = copyTemplate(dir_.path());
    app_ = std::make_unique<TdmApp>(binDir());
    // dmApp is pointed at the new app before the file is opened, so any code reaching dmApp during
    // the open sees this instance.
    dmApp = app_.get();
    dmApp->OpenDataFile(file_);
}

void DataFileTest::TearDown() {
    if (app_) {
        // A test that failed mid-transaction would leave it open. Rolling back before closing lets
        // the data file close.
        if (app_->InTransaction())
            app_->RollbackTrans();
        app_->CloseDataFile();
    }
    app_.reset();
    dmApp = nullptr;
}

void DataFileTest::execSql(const QString& sql, const QVariantMap& params) {
    dmApp->StartTrans();
    try {
        db::exec(dmApp->Db(), dmApp->Tr(), sql, params);
        dmApp->CommitTrans();
    } catch (...) {
        // Any failure rolls back before rethrowing, so the next execSql never starts inside a
        // transaction that is still open.
        dmApp->RollbackTrans();
        throw;
    }
}

QVariant DataFileTest::scalar(const QString& sql, const QVariantMap& params) {
    const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params);
    // A query with no rows, or a row with no columns, yields an invalid QVariant.
    if (rows.isEmpty() || rows.first().names().isEmpty())
        return {};
    return rows.first().value(rows.first().names().first());
}

} // namespace testsupport
