#include "util/MailAddress.h"

#include <QRegularExpression>

bool IsMailAddress(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return text.size() <= 254 && !text.startsWith(u'-') && !text.startsWith(u'.') &&
           address.match(text).hasMatch();
}
