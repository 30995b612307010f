// The screenshot mode of the program, run as the built program.
#include "DataFileFixture.h"
#include "app/Program.h"
#include "core/FirstSuperUser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Runs the built program in screenshot mode on a fresh data file with one super user, then checks
// that it wrote exactly one loadable picture per expected name.
TEST(Screenshots, WritesOnePicturePerRegisteredWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = testsupport::copyTemplate(dir.path(), "shots.gdb");
    CreateFirstSuperUser(file, "shooter", "pw");
    // The password is handed over in a file, so the run needs no typed input.
    const QString pwFile = dir.path() + "/pw";
    {
        QFile f(pwFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pw\n");
    }

    const QString out = dir.path() + "/shots";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(testsupport::binDir() + "/quillon",
            {"--screenshots", out, file, "--user", "shooter", "--password-file", pwFile});
    ASSERT_TRUE(p.waitForStarted());
    // A timeout of -1 waits for as long as the program takes to picture every window.
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(output);
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(output);

    // The program registers the same windows as this one.
    TProgram program;
    // Three pictures come from outside the repositories; the rest are named by repository prefix
    // and window name, so a list window named X gives List-X.png.
    QSet<QString> expected{"Main.png", "Preview.png", "Modal-ReportExplorer.png"};
    const std::pair<const char*, TWindowRepository*> kinds[] = {
        {"List-", &program.Windows.ListWindows},
        {"Record-", &program.Windows.RecordWindows},
        {"Single-", &program.Windows.SingleRecordWindows},
        {"Other-", &program.Windows.OtherWindows},
    };
    for (const auto& [prefix, repository] : kinds)
        for (const QString& name : repository->Names())
            expected.insert(prefix + name + ".png");

    const QStringList written = QDir(out).entryList({"*.png"}, QDir::Files);
    // Comparing sets catches both a window with no picture and a picture with no window, whatever
    // order the directory lists them in.
    EXPECT_EQ(QSet<QString>(written.begin(), written.end()), expected);
    for (const QString& name : written) {
        const QImage image(out + '/' + name);
        EXPECT_FALSE(image.isNull()) << qPrintable(name);
        // A file that does not load as an image, or one no wider than 100 pixels, fails with its
        // name.
        EXPECT_GT(image.width(), 100) << qPrintable(name);
    }
}

} // namespace
