/*
 * Builds a raw RFC 2822 / MIME message from a TMailMessage. Helpers encode header text as RFC 2047
 * words, the body as quoted-printable, the attachment as base64 lines, and the date in RFC 2822
 * form. ToMime reads the attachment first, so an unreadable file throws before anything is built.
 */
#include "mail/MailMessage.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTimeZone>

namespace {

// Tab is allowed; other control characters and anything above 126, including DEL (127), count as
// non-ASCII.
bool isAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != u'\t'))
            return false;
    return true;
}

// A header value on one line: as it stands when plain ASCII, else as RFC 2047 base64
// encoded words short enough for one header line each.
QByteArray headerText(const QString& text) {
    // A line break would end the header and start another one.
    const QString s = QString(text).replace(u'\r', u' ').replace(u'\n', u' ');
    if (isAscii(s))
        return s.toLatin1();
    QByteArray out;
    const QByteArray utf8 = s.toUtf8();
    // 45 bytes give 60 base64 characters: each word stays under 76.
    for (qsizetype i = 0; i < utf8.size();) {
        // For example, a 100-byte UTF-8 subject gives words of 45, 45 and 10 bytes. Each full word
        // is 60 base64 characters plus 12 for the wrapper, 72 in all.
        qsizetype n = std::min<qsizetype>(45, utf8.size() - i);
        // Never split a multi-byte character between two words.
        while (n > 1 && i + n < utf8.size() && (uchar(utf8[i + n]) & 0xC0) == 0x80)
            --n;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
        i += n;
    }
    return out;
}

QByteArray mailbox(const QString& name, const QString& address) {
    if (name.isEmpty())
        return address.toLatin1();
    QString quoted = name;
    // Backslashes are escaped before quotes, or the backslashes added for quotes would be doubled.
    // A non-ASCII name is sent as encoded words instead of the quoted form.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return (isAscii(name) ? '"' + quoted.toLatin1() + '"' : headerText(name)) + " <" +
           address.toLatin1() + '>';
}

// Quoted-printable (RFC 2045) with CRLF line ends and soft breaks before 76.
QByteArray quotedPrintable(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray out;
    const QList<QString> lines = normal.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArray line = lines[l].toUtf8();
        QByteArray encoded;
        int width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line[i]);
            const bool last = i + 1 == line.size();
            QByteArray piece;
            // Printable bytes other than '=' stay literal. So do space and tab, except at the end
            // of a line, where RFC 2045 wants them encoded. Everything else becomes =XX in
            // upper-case hex, so "é" (UTF-8 C3 A9) becomes "=C3=A9".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // The soft break "=" brings a line to at most 76 characters. Pieces are never split,
            // so =XX stays whole.
            if (width + piece.size() > 75) {
                encoded += "=\r\n";
                width = 0;
            }
            encoded += piece;
            width += int(piece.size());
        }
        out += encoded;
        // The last line gets no CRLF; ToMime adds one after the body.
        if (l + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for the CRLF after each 76-character line, plus one more for a short last line.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray rfc2822Date(const QDateTime& date) {
    const QLocale c = QLocale::c();
    // Offsets are in minutes: +05:30 is 330, giving "+0530"; -3 h is -180, giving "-0300".
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? u'-' : u'+')
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, as the date header requires.
    return (c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

} // namespace

QByteArray TMailMessage::ToMime(const QDateTime& date) const {
    QByteArray file;
    if (!attachment.isEmpty()) {
        QFile f(attachment);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot read %1: %2").arg(attachment, f.errorString()));
        file = f.readAll();
    }
    const QByteArray boundary =
        "=_Quillon_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QByteArray m;
    m += "From: " + mailbox(fromName, from) + "\r\n";
    m += "To: " + to.toLatin1() + "\r\n";
    m += "Subject: " + headerText(subject) + "\r\n";
    m += "Date: " + rfc2822Date(date) + "\r\n";
    // The domain is everything after the first '@'. A sender with no '@' gets a fixed domain in
    // the Message-ID instead.
    const QString domain = from.section(u'@', 1);
    m += "Message-ID: <" + QByteArray::number(date.toMSecsSinceEpoch()) + '.' +
         QByteArray::number(QRandomGenerator::global()->generate(), 16) + '@' +
         (domain.isEmpty() ? QByteArray("quillon") : domain.toLatin1()) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a message in MIME format.\r\n\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    m += quotedPrintable(body) + "\r\n";
    if (!attachment.isEmpty()) {
        const QString name =
            attachmentName.isEmpty() ? attachment.section(u'/', -1) : attachmentName;
        const QByteArray type = QMimeDatabase().mimeTypeForFile(attachment).name().toLatin1();
        QString quoted = name;
        // Quotes and backslashes are stripped so the name cannot end the quoted parameter early.
        quoted.remove(u'"').remove(u'\\');
        const QByteArray filename =
            isAscii(quoted) ? '"' + quoted.toLatin1() + '"' : '"' + headerText(quoted) + '"';
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + type + "; name=" + filename + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=" + filename + "\r\n\r\n";
        m += base64Lines(file);
    }
    // The trailing "--" closes the multipart body.
    m += "--" + boundary + "--\r\n";
    return m;
}
