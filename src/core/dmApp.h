#pragma once

#include "core/DocNumbers.h"
#include "core/EndTransactionEvent.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class TdmUser;

// The application data module: the connection to the open data file, the one
// database transaction with its end-of-transaction events, record ids and
// document numbers, the shared open tables (company, preferences, protection
// dates, default reports, filter extensions) and the program's folders.
class TdmApp {
public:
    // programDir defaults to the folder of the running program.
    explicit TdmApp(const QString& programDir = {});
    ~TdmApp();
    TdmApp(const TdmApp&) = delete;
    TdmApp& operator=(const TdmApp&) = delete;

    void OpenDataFile(const QString& fileName);
    void CloseDataFile();
    bool IsOpen() const { return isOpen_; }
    QString DataFileName() const { return dataFileName_; }

    // The data file ("_DB") and the transaction statements run in: the save
    // transaction while one is open, else a read-only read-committed one.
    db::Database& Db() { return db_; }
    db::Transaction& Tr();
    bool InTransaction() const { return writeTr_ && writeTr_->isActive(); }

    void StartTrans();
    void CommitTrans();
    void RollbackTrans();
    // The moment a save stamps on what it writes, read from the clock once
    // per transaction so that every row of one save carries the same one;
    // outside a save, the clock.
    QDateTime Now();
    // The last CommitTrans sent its commit but did not come back: when the
    // connection was lost there, the data file may hold what was saved.
    bool CommitUnanswered() const { return commitUnanswered_; }

    // A trial run (import --dry-run): BeginTrial opens a transaction in which
    // each StartTrans, CommitTrans and RollbackTrans after it sets, releases or
    // rolls back to a savepoint, so every save runs and writes as it would, a
    // failed one is undone on its own and later saves see the earlier ones;
    // EndTrial rolls all of it back. Document numbers drawn are given back;
    // record ids, which come from sequences, are not. Rows the trial wrote
    // stay held from other workstations until it ends.
    void BeginTrial();
    void EndTrial();
    bool InTrial() const { return trial_; }
    void AddEndTransactionEvent(std::unique_ptr<TEndTransactionEvent> event);

    // Commit listeners hear, after each commit, which items (item names of
    // business objects: "GJ", "Trans" ...) the transaction saved or deleted.
    // Saves and deletes note their item with NoteChanged.
    using CommitListener = std::function<void(const QStringList& items)>;
    int AddCommitListener(CommitListener listener);
    void RemoveCommitListener(int id);
    void NoteChanged(const QString& item);
    // How many transactions that changed items have committed so far.
    int CommitCount() const { return commitCount_; }

    QString NewTempTableName();
    // How long (ms) a save waits for a row held by another workstation's
    // save; the server does the waiting. Read when a transaction starts.
    int LockAttempts;
    int GetNextId(const QString& name);
    // The next document number of a kind (its DocRef row), reserved for the
    // open save: confirmed by its commit, given back by its rollback (see
    // TDocNumbers). Numbers `inUse` calls taken are passed over.
    QString GetNextDocRef(const QString& doc, const TDocNumbers::InUse& inUse = {});
    // Up to `saves` saves follow one another (an import): their numbers are
    // reserved a few at a time (TDocNumbers::Ahead); 0 ends the batch.
    void NumberAhead(int saves);

    // The signed-in user answers; with nobody signed in the answer comes
    // from a pluggable function, and without one every right is granted.
    using RightsFunction = std::function<bool(const QString& item, int right)>;
    void SetRightsFunction(RightsFunction f) { rights_ = std::move(f); }
    bool HasRight(const QString& item, int right) const;

    // The signed-in user (see TdmUser). Login with the user id already
    // signed in does nothing; a failed login keeps the previous user.
    void Login(const QString& userId, const QString& password);
    void Logout();
    TdmUser* CurrentUser() const { return user_.get(); }
    int CurrentUserKey() const;    // User_.Id, 0 when nobody is signed in
    QString CurrentUserId() const; // User_.UserId, empty when nobody is signed in

    QDateTime GetFreezeDate() const;
    QDateTime GetProtectionDate(const QString& itemName) const;
    QString GetFilterExtension(const QString& queryType) const;

    QString ReadRegistryString(const QString& key, const QString& name) const;
    void WriteRegistryString(const QString& key, const QString& name, const QString& text);

    // The shared open tables, re-read after their records are saved.
    const db::Row& Company() const { return company_; }
    const db::Row& Preference() const { return preference_; }
    const db::Row& Protect() const { return protect_; }
    const QVector<db::Row>& DefaultReports() const { return defaultReports_; }
    void RefreshSharedTables();
    // Re-reads the protection dates when another workstation changed them
    // since they were read (one small read; saves call it before their date
    // tests).
    void RefreshProtectIfChanged();

    QString ProgramDir() const { return programDir_; }
    QString TempDir() const { return tempDir_; }
    QString FiltersDir() const { return filtersDir_; }
    QString LocalAddress() const { return localAddress_; }
    QString ServerDirectory() const { return serverDirectory_; }

    // The layout version this program works with.
    static constexpr int kLayoutMajor = 4;
    static constexpr int kLayoutMinor = 0;

    // A step that brings a data file of this layout, made by an earlier build,
    // up to the tables and indexes this build relies on (a table added since,
    // filled from what the file holds). Each step checks for itself whether
    // there is anything to do; all registered steps run, in registration
    // order, every time a data file is opened, before anything reads it. The
    // subsystem that owns the tables registers its step.
    using LayoutUpgrade = void (*)(db::Database& db);
    static void AddLayoutUpgrade(LayoutUpgrade step);

private:
    void endTransaction(bool committed);
    void savepoint(const char* verb);
    void readLayoutVersion(int& major, int& minor);
    static std::vector<LayoutUpgrade>& layoutUpgrades();

    db::Database db_;
    std::unique_ptr<db::Transaction> writeTr_;
    std::unique_ptr<db::Transaction> readTr_;
    struct Numbering; // prepared LastId/DocRef statements of the open file
    std::unique_ptr<Numbering> numbering_;
    // Document numbers reserved in the open save, and those of the saves a
    // trial run has kept so far.
    std::vector<TDocNumbers::Reservation> reserved_, trialReserved_;
    void settleNumbers(std::vector<TDocNumbers::Reservation>& reserved, bool committed);
    void forgetNumbers(std::vector<TDocNumbers::Reservation>& reserved);
    std::vector<std::unique_ptr<TEndTransactionEvent>> endTransactionEvents_;
    RightsFunction rights_;
    QStringList changedItems_;
    std::vector<std::pair<int, CommitListener>> commitListeners_;
    int nextCommitListener_ = 0;
    int commitCount_ = 0;
    bool commitUnanswered_ = false;
    bool trial_ = false;
    bool saving_ = false; // between StartTrans and its commit or rollback
    QDateTime moment_;    // Now() of the open save, once read
    void tellCommitListeners(bool committed);

    bool isOpen_ = false;
    QString dataFileName_;
    int tempTableCounter_ = 0;
    db::Row company_, preference_, protect_;
    QVector<db::Row> defaultReports_, whereDefExt_;

    QString programDir_, tempDir_, filtersDir_, localAddress_, serverDirectory_;

    void signOutForClose();
    std::unique_ptr<TdmUser> user_; // the signed-in user; freed before the connection
};

// The data module of the running program. Each thread has its own (tests run
// two workstations on two threads); the program itself has one thread.
extern thread_local TdmApp* dmApp;
