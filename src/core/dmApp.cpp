/*
 * TdmApp holds one attachment to a data file and the transactions used on it: a read-only
 * transaction for reads outside a save, and a read-write one that a save opens with StartTrans and
 * ends with CommitTrans or RollbackTrans. OpenDataFile attaches, checks the layout version, runs
 * the registered upgrade steps and caches the shared tables; CloseDataFile takes all of that down
 * and reports std exceptions through the user prompt instead of throwing them. During a trial,
 * saves become savepoints inside one write transaction that EndTrial rolls back. Document numbers
 * reserved in a save are confirmed after a commit or given back after a rollback, and commit
 * listeners hear only of committed saves that noted changed items.
 */
#include "core/dmApp.h"

#include "core/DocNumbers.h"
#include "core/Exceptions.h"
#include "core/IdSequences.h"
#include "core/IndexStatistics.h"
#include "core/Settings.h"
#include "core/UserPrompt.h"
#include "core/dmCommon.h"
#include "core/dmUser.h"
#include "core/db/DbError.h"
#include "util/StringRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QStandardPaths>

#include <cmath>
#include <utility>

// One pointer per thread; the destructor clears it only when it still points at that instance.
thread_local TdmApp* dmApp = nullptr;

namespace {

// Removes every file below dir, hidden, system and in subfolders too, after adding owner write
// permission so read-only files go as well; folders stay, and a file that cannot be removed is
// skipped silently.
void emptyFolder(const QString& dir) {
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::WriteOwner);
        QFile::remove(f);
    }
}

// Keeps the last non-loopback IPv4 address in the order Qt lists them, empty when there is none;
// it is handed to each TdmUser at login.
QString lastIPv4Address() {
    QString found;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            found = a.toString();
    return found;
}

} // namespace

// Objects that live only while a file is open: built after the upgrade steps, so they see the
// upgraded layout, and reset before the attachment is detached.
struct TdmApp::Numbering {
    Numbering(db::Database& db, int lockWaitMs)
        : ids(db), docs(db, lockWaitMs),
          protectVersion(db, QStringLiteral("select Version from Protect where Id = 1")) {}
    TIdSequences ids;
    TDocNumbers docs;
    db::Statement protectVersion;
};

// The temp folder is emptied at every start, so nothing left in it survives a restart.
TdmApp::TdmApp(const QString& programDir) : LockAttempts(Settings::lockAttempts()) {
    programDir_ = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    if (!programDir_.endsWith(u'/'))
        programDir_ += u'/';
    // A program folder is not writable for users here: the temp and filter
    // folders live in the user's data folder.
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = programDir_;
    tempDir_ = QDir(data).filePath(QStringLiteral("Temp")) + u'/';
    filtersDir_ = QDir(data).filePath(QStringLiteral("Filters")) + u'/';
    QDir().mkpath(tempDir_);
    QDir().mkpath(filtersDir_);
    emptyFolder(tempDir_);
    localAddress_ = lastIPv4Address();
    serverDirectory_ = ReadRegistryString(
        QStringLiteral("\\Software\\Borland\\Interbase\\CurrentVersion"), QStringLiteral("ServerDirectory"));
}

// Nothing may escape a destructor, hence the catch-all; the file name is stored only when an open
// once succeeded, since only then is dataFileName_ set.
TdmApp::~TdmApp() {
    try {
        CloseDataFile();
        if (!dataFileName_.isEmpty())
            WriteRegistryString(Settings::kAppKey, QStringLiteral("Database Name"), dataFileName_);
    } catch (...) {
    }
    if (dmApp == this)
        dmApp = nullptr;
}

// Inside a save this is the save's own transaction, so reads see its uncommitted writes; otherwise
// a read-only transaction, made at first use and restarted whenever it is no longer active. The
// attached check lets OpenDataFile read verinfo before isOpen_ is set.
db::Transaction& TdmApp::Tr() {
    if (InTransaction())
        return *writeTr_;
    if (!isOpen_ && !db_.isAttached())
        throw Exception(Msg::NoDataFileOpen);
    if (!readTr_)
        readTr_ = std::make_unique<db::Transaction>(db_);
    if (!readTr_->isActive())
        readTr_->start(db::Transaction::Mode::ReadOnly);
    return *readTr_;
}

void TdmApp::OpenDataFile(const QString& fileName) {
    const QString name = trimBlanks(fileName);
    if (name.isEmpty())
        throw Exception(Msg::DatabaseNotDefined);
    // Local names are made absolute so that the same file reached by another relative path
    // compares equal to db_.path(); remote paths are kept as given.
    const QString target = db::Database::isRemotePath(name) ? name : QFileInfo(name).absoluteFilePath();
    if (isOpen_) {
        // File names are case-sensitive on this system: A.gdb and a.gdb differ.
        if (target == db_.path())
            return;
        CloseDataFile();
    }
    // Whatever attachment db_ still holds is dropped before the new target is attached.
    db_.detach();
    try {
        db_.attach(target, Settings::databaseUser(), Settings::databasePassword());
    } catch (const db::DbError& e) {
        if (e.isFileInUse())
            throw Exception(Msg::FileInUse);
        throw;
    }
    int major = 0, minor = 0;
    // A file without verinfo reads as 0.0 and so fails the check against the expected layout.
    readLayoutVersion(major, minor);
    if (major != kLayoutMajor || minor != kLayoutMinor) {
        CloseDataFile();
        throw Exception(QStringLiteral("Incompatitable Database Version - %1.%2!").arg(major).arg(minor));
    }
    // Any failure while upgrading or loading closes the file again, so isOpen_ stays false, and
    // the exception passes on to the caller.
    try {
        IndexStatistics::CreateMaintenanceTable(db_);
        TDocNumbers::UpgradeDataFile(db_);
        for (LayoutUpgrade step : layoutUpgrades())
            step(db_);
        // Statistics left from the template, or from books a fraction of
        // their size, make the optimizer choose poor plans; recomputing them
        // takes a while on large books, so it is done only when they are out
        // of date, and a file that cannot be changed opens as it is.
        IndexStatistics::AtOpening(db_);
        numbering_ = std::make_unique<Numbering>(db_, LockAttempts);
        RefreshSharedTables();
    } catch (...) {
        CloseDataFile();
        throw;
    }
    // The name is kept as the caller gave it, untrimmed; the destructor writes it to the settings.
    isOpen_ = true;
    dataFileName_ = fileName;
}

// A function-local static is built at its first call, so AddLayoutUpgrade works however early it
// is called; the steps run in the order they were added, at every open.
std::vector<TdmApp::LayoutUpgrade>& TdmApp::layoutUpgrades() {
    static std::vector<LayoutUpgrade> steps;
    return steps;
}

void TdmApp::AddLayoutUpgrade(LayoutUpgrade step) {
    layoutUpgrades().push_back(step);
}

void TdmApp::readLayoutVersion(int& major, int& minor) {
    major = minor = 0;
    try {
        const auto rows = db::selectRows(db_, Tr(), QStringLiteral("select * from verinfo"));
        if (!rows.isEmpty()) {
            major = rows.first().value(u"MAJOR").toInt();
            minor = rows.first().value(u"MINOR").toInt();
        }
    } catch (const db::DbError&) {
        major = minor = 0; // no verinfo: not one of our data files
    }
}

// Company, Preference and Protect are cached as their Id 1 row, or an empty Row when there is
// none; DefaultReport and WhereDefExt are cached whole.
void TdmApp::RefreshSharedTables() {
    db::Transaction& tr = Tr();
    auto first = [&](const QString& sql) {
        const auto rows = db::selectRows(db_, tr, sql);
        return rows.isEmpty() ? db::Row() : rows.first();
    };
    company_ = first(QStringLiteral("select * from Company where Id = 1"));
    preference_ = first(QStringLiteral("select * from Preference where Id = 1"));
    protect_ = first(QStringLiteral("select * from Protect where Id = 1"));
    defaultReports_ = db::selectRows(db_, tr, QStringLiteral("select * from DefaultReport"));
    whereDefExt_ = db::selectRows(db_, tr, QStringLiteral("select * from WhereDefExt"));
}

// Only Protect's Version column is read, one selectOne round trip, and the full row is reloaded
// only when that value differs from the cached one.
void TdmApp::RefreshProtectIfChanged() {
    if (!numbering_)
        return;
    db::Statement& version = numbering_->protectVersion;
    const QVariant stored = version.selectOne(Tr()) ? version.value(0) : QVariant();
    if (stored != protect_.value(u"Version")) {
        const auto current = db::selectRows(db_, Tr(), QStringLiteral("select * from Protect where Id = 1"));
        protect_ = current.isEmpty() ? db::Row() : current.first();
    }
}

// The order matters: reservations from the save and the trial are given back while numbering_
// still exists, since settleNumbers does nothing without it, and numbering_ is reset before the
// detach.
void TdmApp::CloseDataFile() {
    endTransactionEvents_.clear();
    trial_ = false;
    signOutForClose();
    try {
        if (writeTr_)
            writeTr_->rollback();
        trialReserved_.insert(trialReserved_.end(), reserved_.begin(), reserved_.end());
        settleNumbers(trialReserved_, false);
        reserved_.clear();
        numbering_.reset();
        if (readTr_)
            readTr_->rollback();
        writeTr_.reset();
        readTr_.reset();
        db_.detach();
    } catch (const std::exception& e) {
        userPrompt().error(QString::fromUtf8(e.what()));
    }
    company_ = preference_ = protect_ = db::Row();
    defaultReports_.clear();
    whereDefExt_.clear();
    isOpen_ = false;
}

// Per-save state is reset even when the open check then throws.
void TdmApp::StartTrans() {
    moment_ = QDateTime();
    endTransactionEvents_.clear();
    changedItems_.clear();
    commitUnanswered_ = false;
    if (!isOpen_)
        throw Exception(Msg::NoDataFileOpen);
    // In a trial each save is a savepoint in the trial's one write transaction rather than a new
    // transaction.
    if (trial_) {
        savepoint("savepoint");
    } else {
        if (!writeTr_)
            writeTr_ = std::make_unique<db::Transaction>(db_);
        writeTr_->start(db::Transaction::Mode::ReadWrite, Settings::lockWaitSeconds(LockAttempts));
    }
    saving_ = true; // only once the save's transaction is open
}

void TdmApp::CommitTrans() {
    if (trial_) {
        savepoint("release savepoint");
        // What the save wrote stays in the trial, so its objects end as
        // after a commit; nothing reached the data file to tell listeners.
        changedItems_.clear();
        trialReserved_.insert(trialReserved_.end(), reserved_.begin(), reserved_.end());
        reserved_.clear();
        endTransaction(true);
        return;
    }
    // Stays true when commit() throws; only a later StartTrans resets it.
    commitUnanswered_ = true;
    writeTr_->commit();
    // Numbers are confirmed only after the commit succeeded.
    settleNumbers(reserved_, true);
    endTransaction(true);
    commitUnanswered_ = false;
}

// In a trial, forgetNumbers empties reserved_, so the settleNumbers that follows has nothing left
// to give back.
void TdmApp::RollbackTrans() {
    try {
        if (trial_) {
            savepoint("rollback to savepoint");
            // The holds are back in the trial's transaction: this
            // attachment takes those numbers again first.
            forgetNumbers(reserved_);
        } else if (writeTr_) {
            writeTr_->rollback();
        }
        settleNumbers(reserved_, false);
    } catch (...) {
        forgetNumbers(reserved_);
        endTransaction(false);
        throw;
    }
    endTransaction(false);
}

// Every call during one save returns the same moment, taken at its first call, so all rows a save
// stamps share one time.
QDateTime TdmApp::Now() {
    if (!saving_)
        return QDateTime::currentDateTime();
    if (!moment_.isValid())
        moment_ = QDateTime::currentDateTime();
    return moment_;
}

void TdmApp::savepoint(const char* verb) {
    db::exec(db_, *writeTr_, QStringLiteral("%1 TrialSave").arg(QLatin1String(verb)));
}

// StartTrans opens the real write transaction before trial_ is set; later saves in the trial then
// use savepoints. If StartTrans throws, no trial begins.
void TdmApp::BeginTrial() {
    if (trial_)
        return;
    StartTrans();
    trial_ = true;
}

// The rollback discards everything the trial's saves wrote, and every number reserved during the
// trial is given back.
void TdmApp::EndTrial() {
    if (!trial_)
        return;
    trial_ = false;
    endTransactionEvents_.clear();
    changedItems_.clear();
    trialReserved_.insert(trialReserved_.end(), reserved_.begin(), reserved_.end());
    reserved_.clear();
    if (writeTr_)
        writeTr_->rollback();
    settleNumbers(trialReserved_, false);
}

void TdmApp::endTransaction(bool committed) {
    saving_ = false;
    moment_ = QDateTime();
    // Events are moved out first; any added while they run stay queued for the next transaction.
    // EndTransaction gets true when the transaction was rolled back.
    auto events = std::move(endTransactionEvents_);
    endTransactionEvents_.clear();
    for (auto& e : events)
        e->EndTransaction(!committed);
    tellCommitListeners(committed);
}

// ---- commit listeners ----

int TdmApp::AddCommitListener(CommitListener listener) {
    // Ids start at 1 and are never reused, so 0 never names a listener.
    commitListeners_.emplace_back(++nextCommitListener_, std::move(listener));
    return nextCommitListener_;
}

void TdmApp::RemoveCommitListener(int id) {
    std::erase_if(commitListeners_, [id](const auto& l) { return l.first == id; });
}

// Notes outside a transaction are dropped; each item is kept once, in the order first noted.
void TdmApp::NoteChanged(const QString& item) {
    if (InTransaction() && !changedItems_.contains(item))
        changedItems_ << item;
}

void TdmApp::tellCommitListeners(bool committed) {
    // Changed items are cleared at every end, committed or not; commitCount_ counts only commits
    // that changed something.
    const QStringList items = std::exchange(changedItems_, {});
    if (!committed || items.isEmpty())
        return;
    ++commitCount_;
    const auto listeners = commitListeners_; // a listener may remove itself
    for (const auto& [id, listener] : listeners)
        listener(items);
}

void TdmApp::AddEndTransactionEvent(std::unique_ptr<TEndTransactionEvent> event) {
    endTransactionEvents_.push_back(std::move(event));
}

QString TdmApp::NewTempTableName() {
    // Names run Tmp1 to Tmp99999 for the life of this object; the counter never resets, so the
    // 100000th call throws.
    if (tempTableCounter_ + 1 > 99999)
        throw Exception(Msg::MaxTempTables);
    ++tempTableCounter_;
    return QStringLiteral("Tmp%1").arg(tempTableCounter_);
}

int TdmApp::GetNextId(const QString& name) {
    if (!InTransaction())
        throw Exception(QStringLiteral("GetNextId needs an open transaction"));
    // Ids are not recorded in reserved_, so unlike document numbers a rollback never gives them
    // back.
    return numbering_->ids.Next(name, *writeTr_);
}

QString TdmApp::GetNextDocRef(const QString& doc, const TDocNumbers::InUse& inUse) {
    if (!InTransaction())
        throw Exception(QStringLiteral("GetNextDocRef needs an open transaction"));
    TDocNumbers& docs = numbering_->docs;
    // Copied at every reservation, so a change to LockAttempts applies from the next number.
    docs.LockWaitMs = LockAttempts;
    // Recorded so that the save's end confirms it or gives it back.
    reserved_.push_back(docs.Reserve(doc, *writeTr_, inUse));
    return reserved_.back().text;
}

void TdmApp::NumberAhead(int saves) {
    if (numbering_)
        numbering_->docs.Ahead(saves);
}

void TdmApp::forgetNumbers(std::vector<TDocNumbers::Reservation>& reserved) {
    // The list is emptied even when no file is open.
    for (const auto& r : std::exchange(reserved, {}))
        if (numbering_)
            numbering_->docs.Forget(r);
}

// Numbers reserved in a transaction that committed are used; those of one
// rolled back go back, the last reserved first, so that a counter is set
// back step by step.
void TdmApp::settleNumbers(std::vector<TDocNumbers::Reservation>& reserved, bool committed) {
    // The list is taken out before the numbering check, so it ends empty either way. Example: 101,
    // 102 and 103 rolled back are given back as 103, then 102, then 101.
    auto list = std::exchange(reserved, {});
    if (!numbering_)
        return;
    for (auto r = list.rbegin(); r != list.rend(); ++r) {
        if (committed)
            numbering_->docs.Confirmed(*r);
        else
            numbering_->docs.GiveBack(*r);
    }
}

bool TdmApp::HasRight(const QString& item, int right) const {
    // A signed-in user's rights decide; with none, the rights_ callback; with neither, everything
    // is allowed.
    if (user_)
        return user_->CheckRight(item, right);
    return rights_ ? rights_(item, right) : true;
}

// ---- The signed-in user ----

void TdmApp::Login(const QString& userId, const QString& password) {
    if (!isOpen_)
        throw Exception(QStringLiteral("Database is not opened!"));
    // Signing in again as the current user does nothing.
    if (user_ && user_->UserId() == userId)
        return;
    auto user = std::make_unique<TdmUser>(db_, localAddress_);
    // The new user signs in before the old one is replaced, given the old user's id; if it throws,
    // the previous user stays signed in.
    user->Login(userId, password, user_ ? user_->UserId() : QString());
    user_ = std::move(user); // frees the previous user
}

void TdmApp::Logout() {
    if (!user_)
        throw Exception(QStringLiteral("User has not logged-in!"));
    user_->Logout();
    user_.reset();
}

int TdmApp::CurrentUserKey() const {
    return user_ ? user_->Key() : 0;
}

QString TdmApp::CurrentUserId() const {
    return user_ ? user_->UserId() : QString();
}

// Closing the file never fails for want of a sign-out: a presence row left
// behind is removed by the next login after an hour.
void TdmApp::signOutForClose() {
    if (!user_)
        return;
    try {
        user_->Logout();
    } catch (const std::exception& e) {
        userPrompt().error(QString::fromUtf8(e.what()));
    }
    user_.reset();
}

// Read from the cached Protect row, which RefreshProtectIfChanged keeps current.
QDateTime TdmApp::GetFreezeDate() const { return protect_.value(u"FreezeDate").toDateTime(); }

QDateTime TdmApp::GetProtectionDate(const QString& itemName) const {
    // The item's own Protect column picks a date: 1 gives ProtectionA, 2 ProtectionB, 3
    // ProtectionC; any other value, or no such column, gives an invalid QDateTime.
    switch (protect_.value(itemName).toInt()) {
    case 1:
        return protect_.value(u"ProtectionA").toDateTime();
    case 2:
        return protect_.value(u"ProtectionB").toDateTime();
    case 3:
        return protect_.value(u"ProtectionC").toDateTime();
    default:
        return {};
    }
}

QString TdmApp::GetFilterExtension(const QString& queryType) const {
    // An exact match wins; else the first type that begins with the text.
    for (const db::Row& r : whereDefExt_)
        if (r.value(u"QueryType").toString().compare(queryType, Qt::CaseInsensitive) == 0)
            return r.value(u"Extension").toString();
    // An empty queryType matches only an empty type exactly, and then begins every type, so the
    // first row's extension is returned.
    for (const db::Row& r : whereDefExt_)
        if (r.value(u"QueryType").toString().startsWith(queryType, Qt::CaseInsensitive))
            return r.value(u"Extension").toString();
    return QStringLiteral("???");
}

QString TdmApp::ReadRegistryString(const QString& key, const QString& name) const {
    return Settings::readString(key, name);
}

void TdmApp::WriteRegistryString(const QString& key, const QString& name, const QString& text) {
    Settings::writeString(key, name, text);
}
