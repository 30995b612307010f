/*
 * Reads this workstation's point-of-sale settings and writes raw control bytes to a device around
 * a receipt. Read gathers five trimmed values from one settings group. Send turns a comma list of
 * decimal codes into bytes with ParseCodes, then opens the device, trying again while it stays
 * unopenable, and writes and flushes the bytes.
 */
#include "invoicing/PosDevices.h"

#include "core/Exceptions.h"
#include "core/Settings.h"

#include <QFile>
#include <QStringList>
#include <QThread>

TPosSettings TPosSettings::Read() {
    const auto value = [](const char* name) {
        return Settings::readString(Key, QString::fromLatin1(name)).trimmed();
    };
    TPosSettings s;
    // Only an exact "T" after trimming turns point of sale on, so "t" or "True" reads as off.
    s.PointOfSale = value("POS") == QLatin1String("T");
    s.BeforePrintDevice = value("Before Print Device");
    s.BeforePrintCodes = value("Before Print");
    s.AfterPrintDevice = value("After Print Device");
    s.AfterPrintCodes = value("After Print");
    return s;
}

QByteArray PosDevices::ParseCodes(const QString& codes) {
    QByteArray bytes;
    for (const QString& item : codes.split(u',')) {
        const QString code = item.trimmed();
        if (code.isEmpty())
            continue;
        bool ok = false;
        const int value = code.toInt(&ok);
        // For example, "27, 300" throws on 300, and "1.5" or "1A" fail toInt.
        if (!ok || value < 0 || value > 255)
            throw Exception(QStringLiteral("Invalid device code %1!").arg(code));
        bytes.append(char(value));
    }
    return bytes;
}

void PosDevices::Send(const QString& device, const QString& codes,
                      const std::function<bool(int retry)>& waitMore) {
    if (device.trimmed().isEmpty() || codes.trimmed().isEmpty())
        return;
    // The codes are parsed before the device is opened, so a bad code throws without touching the
    // device.
    const QByteArray bytes = ParseCodes(codes);
    QFile file(device.trimmed());
    for (int retry = 1; !file.open(QIODevice::WriteOnly); ++retry) {
        // Without waitMore, retries 1 through kRetries each sleep kRetryMs, which is 1800 times
        // 100 ms, about three minutes. Retry 1801 then throws.
        const bool again = waitMore ? waitMore(retry) : retry <= kRetries;
        if (!again)
            throw Exception(QStringLiteral("Cannot write to device %1: %2")
                                .arg(device.trimmed(), file.errorString()));
        if (!waitMore)
            QThread::msleep(kRetryMs);
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // The reason is taken before close so the message reports the write or flush failure.
    const QString reason = file.errorString();
    file.close();
    if (!written)
        throw Exception(
            QStringLiteral("Cannot write to device %1: %2").arg(device.trimmed(), reason));
}
