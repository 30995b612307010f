#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The point-of-sale settings of this workstation (settings group
// "4.0/Cash Sales"; a missing value reads as empty): whether its cash-sale
// window is the point-of-sale window, and the codes written to a device (a
// printer, a serial port, a file) before the receipt prints and after it
// (typically opening the cash drawer).
struct TPosSettings {
    bool PointOfSale = false;  // "POS" is "T"
    QString BeforePrintDevice; // "Before Print Device"
    QString BeforePrintCodes;  // "Before Print"
    QString AfterPrintDevice;  // "After Print Device"
    QString AfterPrintCodes;   // "After Print"

    static TPosSettings Read();
    static inline const QString Key =
        QStringLiteral("\\Software\\Velmora\\Quillon\\4.0\\Cash Sales");
};

namespace PosDevices {

// Decimal character codes separated by commas, each one byte: "27,112,0"
// gives the bytes 27, 112 and 0; empty items are skipped. A code that is no
// number from 0 to 255 is refused ("Invalid device code x!").
QByteArray ParseCodes(const QString& codes);

// How often and how long an unopened device is tried again.
constexpr int kRetryMs = 100;
constexpr int kRetries = 1800;

// Writes the codes to the device, flushed and closed; nothing when the
// device name or the codes are empty. A device that cannot be opened is
// tried again while waitMore(retry) (numbered from 1) says so; waitMore
// waits the pause itself (a window keeps painting and offers Cancel
// meanwhile). Given up, or cancelled: "Cannot write to device <name>:
// <reason>". Without waitMore, every kRetryMs up to kRetries times.
void Send(const QString& device, const QString& codes,
          const std::function<bool(int retry)>& waitMore = {});

} // namespace PosDevices
