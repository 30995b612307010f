#pragma once

#include <QString>

// User passwords are kept as Argon2id hash strings (libsodium); nothing can
// turn a stored hash back into the password. Verification is the only check.
namespace PasswordHash {

QString hash(const QString& password);
bool verify(const QString& storedHash, const QString& password);

} // namespace PasswordHash
