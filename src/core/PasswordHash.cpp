/*
 * Wraps libsodium's password hashing: hash makes a self-describing hash string with the
 * interactive cost limits, and verify checks a password against such a string.
 */
#include "core/PasswordHash.h"

#include "core/Exceptions.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
void initSodium() {
    // The function-local static runs sodium_init once, on the first call; a failed result is kept,
    // so every later call throws again.
    static const int rc = sodium_init();
    if (rc < 0)
        throw Exception(QStringLiteral("The password library could not start"));
}
} // namespace

QString hash(const QString& password) {
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password) {
    initSodium();
    const QByteArray h = storedHash.toLatin1();
    // The stored string must fit in crypto_pwhash_STRBYTES together with its terminating zero, so
    // an empty or too-long value is rejected before libsodium reads it.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace PasswordHash
