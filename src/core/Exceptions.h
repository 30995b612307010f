#pragma once

#include <QString>
#include <exception>
#include <string>

// Failures that reach the user carry a readable English message. The
// application shows every one of them except the silent EAbort.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message)
        : message_(message), what_(message.toStdString()) {}
    QString message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }
    // Puts where the failure happened ahead of the message ("INV-00012,
    // line 3 (Widget 10mm): "), keeping the exception's type.
    void AddContext(const QString& context) {
        message_ = context + QStringLiteral(": ") + message_;
        what_ = message_.toStdString();
    }

private:
    QString message_;
    std::string what_;
};

class ERecordNotFound : public Exception {
public:
    ERecordNotFound() : Exception(QStringLiteral("Record not found!")) {}
    explicit ERecordNotFound(const QString& message) : Exception(message) {}
};

// A not-found refusal naming where it looked: "<table> Id <id>: <text>".
inline ERecordNotFound NotFound(const QString& table, const QString& id,
                                const QString& text = QStringLiteral("Record not found!")) {
    return ERecordNotFound(QStringLiteral("%1 Id %2: %3")
                               .arg(table, id.isEmpty() ? QStringLiteral("(none)") : id, text));
}

class ECreditLimitExceeded : public Exception {
public:
    ECreditLimitExceeded() : Exception(QStringLiteral("Credit limit exceeded!")) {}
    // With the figures on a second line: the limit, what the customer owed
    // before the save and what the save adds.
    ECreditLimitExceeded(const QString& limit, const QString& balance, const QString& increase)
        : Exception(QStringLiteral("Credit limit exceeded!\nLimit %1, balance %2, this invoice %3")
                        .arg(limit, balance, increase)) {}
    template <typename M>
    ECreditLimitExceeded(M limit, M balance, M increase)
        : ECreditLimitExceeded(limit.toString(2), balance.toString(2), increase.toString(2)) {}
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

// Silent abort of an operation the user cancelled (for instance leaving a
// modified record and answering Cancel). Never shown.
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
};

// True for the exceptions the application drops without a word.
inline bool IsSilent(const std::exception& e) {
    return dynamic_cast<const EAbort*>(&e) != nullptr;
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
