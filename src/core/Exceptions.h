#pragma once

#include <QString>
#include <stdexcept>

// Failures that reach the user carry a readable English message. The
// application shows every one of them except the silent EInternalDelete.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

class ERecordNotFound : public Exception {
public:
    ERecordNotFound() : Exception(QStringLiteral("Record not found!")) {}
    explicit ERecordNotFound(const QString& message) : Exception(message) {}
};

class ECreditLimitExceeded : public Exception {
public:
    ECreditLimitExceeded() : Exception(QStringLiteral("Credit limit exceeded!")) {}
};

class EAmountNotEnough : public Exception {
public:
    EAmountNotEnough() : Exception(QStringLiteral("Amount < Payment!")) {}
};

class EItemNotEnough : public Exception {
public:
    EItemNotEnough(const QString& itemName, double qtyOnHand)
        : Exception(QStringLiteral("Not enough stock for %1.  Qty on hand: %2")
                        .arg(itemName)
                        .arg(qtyOnHand, 0, 'f', 2)) {}
};

// Silent abort of a physical delete: the line was only marked deleted.
class EInternalDelete : public Exception {
public:
    EInternalDelete() : Exception(QString()) {}
};

// Silent abort of an operation the user cancelled (for instance leaving a
// modified record and answering Cancel). Never shown.
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
};

// True for the exceptions the application drops without a word.
inline bool IsSilent(const std::exception& e) {
    return dynamic_cast<const EInternalDelete*>(&e) || dynamic_cast<const EAbort*>(&e);
}

// The shared message texts.
namespace Msg {
inline const QString NotImplemented = QStringLiteral("Function not implemented yet!");
inline const QString CannotDelete = QStringLiteral("Cannot delete record!");
inline const QString ChangedByAnother = QStringLiteral(
    "Cannot update record because it has been changed or deleted by another user!");
inline const QString ErrorAdding = QStringLiteral("Error encountered when adding new record!");
inline const QString KindNotSupported = QStringLiteral("Kind not supported!");
inline const QString RetainedEarningsNotDefined =
    QStringLiteral("Posting account for retained Earnings not defined!");
inline const QString RecordLocked = QStringLiteral("Record is locked by another user!");
inline const QString DatabaseNotDefined = QStringLiteral("Database not defined!");
inline const QString MaxTempTables = QStringLiteral("Maximum temporary tables reached!");
inline const QString FileInUse = QStringLiteral(
    "The data file is in use by another program; share it through a Firebird server");
inline const QString NoDataFileOpen = QStringLiteral("No data file is open!");
} // namespace Msg
