/*
 * Gives the adapter its Firebird entry points and turns a Firebird exception into a DbError that
 * carries the formatted message, every gds code of the status vector and the SQLSTATE. A Status
 * pairs a fresh IStatus with a ThrowStatusWrapper, so any call passed &st throws FbException on
 * failure; callers catch it and hand it to rethrow.
 */
#include "core/db/FbApi.h"

#include "core/db/DbError.h"

#include <ibase.h>

#include <mutex>
#include <vector>

namespace db::fb {

Firebird::IMaster* master() {
    // Fetched once, on the first call, and reused after that.
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Firebird::IProvider* provider() {
    // One dispatcher for the process; the client library releases it at exit.
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}
Status::~Status() { status_->dispose(); }

[[noreturn]] void rethrow(const Firebird::FbException& e, const QString& context) {
    Firebird::IStatus* st = e.getStatus();
    char text[2048];
    util()->formatStatus(text, sizeof text, st);
    QString message = QString::fromUtf8(text).trimmed();
    if (!context.isEmpty())
        message = context + QLatin1String(": ") + message;

    // The vector is a run of (argument type, value) pairs ending at isc_arg_end, and only
    // isc_arg_gds pairs carry engine codes: {gds, A, string, text, gds, B, end} gives the codes
    // {A, B}.
    std::vector<long> codes;
    const intptr_t* v = st->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        const intptr_t val = *v++;
        if (arg == isc_arg_gds)
            codes.push_back(static_cast<long>(val));
        else if (arg == isc_arg_cstring)
            ++v; // a counted string takes one more slot
    }
    // Five characters and a terminating zero.
    char state[6] = {};
    fb_sqlstate(state, st->getErrors());
    throw DbError(message, std::move(codes), QString::fromLatin1(state, 5));
}

} // namespace db::fb
