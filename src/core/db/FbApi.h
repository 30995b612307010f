#pragma once
// Internal to the adapter: the Firebird client entry points and the
// translation of its exceptions. Nothing outside src/core/db includes this.

#include <firebird/Interface.h>

#include <QString>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
// The dispatcher provider: a plain path opens the file embedded, host:path
// goes through the Firebird server.
Firebird::IProvider* provider();

// Converts a Firebird exception into db::DbError and throws it.
[[noreturn]] void rethrow(const Firebird::FbException& e, const QString& context = {});

// RAII holder of a status wrapper for one call sequence.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

} // namespace db::fb
