/*
 * Runs a backup through the engine's service manager inside this process. The function builds the
 * attach block, attaches to "service_mgr", starts the backup action and reads the service output
 * until it ends. A ServiceCall holds the two parameter blocks and the service handle, and its
 * destructor releases them on every exit. Any engine failure becomes a DbError whose message
 * begins with "backup".
 */
#include "core/db/Services.h"

#include "core/db/DbError.h"
#include "core/db/FbApi.h"

#include <ibase.h>

using namespace Firebird;

namespace db {

namespace {

// Releases what the call sequence acquired, whichever way it ends.
struct ServiceCall {
    IXpbBuilder* attachSpb = nullptr;
    IXpbBuilder* startSpb = nullptr;
    IService* service = nullptr;
    // Detach normally frees the service; when it throws, release drops the handle instead, and the
    // error is not passed on.
    ~ServiceCall() {
        if (attachSpb)
            attachSpb->dispose();
        if (startSpb)
            startSpb->dispose();
        if (service) {
            fb::Status st;
            try {
                service->detach(&st);
            } catch (const FbException&) {
                service->release();
            }
        }
    }
};

} // namespace

void backupInProcess(const QString& dataFile, const QString& backupFile, const QString& user,
                     const QString& password) {
    fb::Status st;
    ServiceCall call;
    try {
        call.attachSpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        // An empty user or password is left out of the attach block rather than sent as empty
        // text.
        if (!user.isEmpty())
            call.attachSpb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            call.attachSpb->insertString(&st, isc_spb_password, password.toUtf8().constData());
        // The service name has no host prefix, so the dispatcher reaches the engine inside this
        // process.
        call.service = fb::provider()->attachServiceManager(&st, "service_mgr",
                                                            call.attachSpb->getBufferLength(&st),
                                                            call.attachSpb->getBuffer(&st));

        call.startSpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        call.startSpb->insertTag(&st, isc_action_svc_backup);
        call.startSpb->insertString(&st, isc_spb_dbname, dataFile.toUtf8().constData());
        call.startSpb->insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        call.service->start(&st, call.startSpb->getBufferLength(&st),
                            call.startSpb->getBuffer(&st));

        // The service runs until its output is drained; a failure surfaces as
        // an error of the query that reads it.
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[1024];
        for (;;) {
            call.service->query(&st, 0, nullptr, sizeof(items), items, sizeof(buffer), buffer);
            // Each reply starts with the item tag and a two-byte little-endian length. An empty
            // line means the output is drained. The lines read are discarded: only the end of the
            // output matters.
            if (buffer[0] != isc_info_svc_line)
                break;
            const int length = buffer[1] | (buffer[2] << 8);
            if (length == 0)
                break;
        }
    } catch (const FbException& e) {
        fb::rethrow(e, QStringLiteral("backup"));
    }
}

} // namespace db
