/*
 * Prints a sale's receipt with device codes sent before and after it. PrintReceipt reads the
 * workstation settings, sends the before codes, prints directly and sends the after codes. Device
 * exceptions are caught and collected, so the print and the later send still run, and are then
 * shown in one message naming the saved sale.
 */
#include "invoicing/windows/ReceiptPrinting.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "invoicing/PosDevices.h"
#include "printing/windows/PrintCommands.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace {

// Sends the codes, waiting for a busy device behind a progress dialog with
// Cancel; the window keeps painting meanwhile.
void sendCodes(QWidget* window, const QString& device, const QString& codes) {
    // The progress dialog is created only on the first retry, so a device that is ready at once
    // shows nothing.
    std::unique_ptr<QProgressDialog> wait;
    PosDevices::Send(device, codes, [&](int retry) {
        if (!wait) {
            wait = std::make_unique<QProgressDialog>(
                QStringLiteral("Waiting for device %1 ...").arg(device), QStringLiteral("Cancel"),
                0, PosDevices::kRetries, window);
            wait->setWindowTitle(QStringLiteral("Cash Sales"));
            wait->setWindowModality(Qt::WindowModal);
            wait->setMinimumDuration(0);
        }
        wait->setValue(retry);
        // A local event loop waits kRetryMs while the window keeps painting. Retrying stops once
        // Cancel is pressed or retry passes kRetries.
        QEventLoop pause;
        QTimer::singleShot(PosDevices::kRetryMs, &pause, &QEventLoop::quit);
        pause.exec();
        return !wait->wasCanceled() && retry <= PosDevices::kRetries;
    });
}

} // namespace

bool PrintReceipt(QWidget* window, TPrintCommands& print, const QString& saleRef) {
    QStringList failures;
    const TPosSettings settings = TPosSettings::Read();
    const auto send = [&](const QString& device, const QString& codes) {
        try {
            sendCodes(window, device, codes);
        } catch (const Exception& e) {
            failures << e.message();
        }
    };
    send(settings.BeforePrintDevice, settings.BeforePrintCodes);
    const bool printed = print.PrintDirect(); // a failure is shown by itself
    send(settings.AfterPrintDevice, settings.AfterPrintCodes);
    if (!failures.isEmpty())
        userPrompt().error(QStringLiteral("Sale %1 is saved, but:\n%2")
                               .arg(saleRef, failures.join(QLatin1Char('\n'))));
    // True only when the print succeeded and neither device send failed.
    return printed && failures.isEmpty();
}
