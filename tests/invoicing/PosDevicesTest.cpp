// The codes a point-of-sale workstation writes to its receipt printer and
// cash drawer: how they are read, where they go, and a device that does not
// open.
#include "invoicing/PosDevices.h"
#include "core/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PosDevices, CodesAreDecimalCharacterCodes) {
    const struct {
        const char* codes;
        QByteArray bytes;
    } cases[] = {{"27,112,0,25,250", QByteArray("\x1b\x70\x00\x19\xfa", 5)},
                 {" 27, ,112,", QByteArray("\x1b\x70", 2)},
                 {"", QByteArray()}};
    for (const auto& c : cases)
        EXPECT_EQ(PosDevices::ParseCodes(c.codes), c.bytes) << c.codes;
    for (const char* bad : {"256", "-1", "27;112", "ESC"}) {
        try {
            PosDevices::ParseCodes(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith("Invalid device code "))
                << e.message().toStdString();
        }
    }
}

TEST(PosDevices, CodesGoToTheDeviceOnlyWhenBothAreSet) {
    QTemporaryDir dir;
    const QString device = dir.filePath("COM1");
    PosDevices::Send(device, "27,112,0,25,250");
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\x1b\x70\x00\x19\xfa", 5));

    PosDevices::Send("", "27,112");
    PosDevices::Send(dir.filePath("LPT1"), " ");
    EXPECT_FALSE(QFile::exists(dir.filePath("LPT1")));
}

// A device that does not open is tried again while the waiter says so, and
// then refused by name; nothing is written.
TEST(PosDevices, ADeviceThatDoesNotOpenIsRetriedUntilTheWaitEnds) {
    QTemporaryDir dir;
    const QString device = dir.filePath("no/such/port");
    int retries = 0;
    try {
        PosDevices::Send(device, "27,112", [&](int retry) {
            retries = retry;
            return retry < 3;
        });
        ADD_FAILURE() << "sent";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot write to device " + device + ": "))
            << e.message().toStdString();
    }
    EXPECT_EQ(retries, 3);
}

} // namespace
