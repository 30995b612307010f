// A printed PDF's text layer holds what its pages show: characters above
// U+FFFF (emoji, drawn by the font or by a fallback font), Greek and Chinese,
// spaces as spaces; and the file stays valid for a strict checker. Both for
// WritePdf and for a PDF a printer wrote of the pages. A PDF the completion
// cannot read comes back untouched.
#include "printing/ReportEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

struct TRun {
    int code = -1;
    QString out;
};

TRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

QJsonObject text(const QString& t, double y, const QJsonObject& font = {}) {
    QJsonObject o{{"type", "text"}, {"text", t}, {"x", 0}, {"y", y}, {"w", 180}, {"h", 6}};
    if (!font.isEmpty())
        o["font"] = font;
    return o;
}

// Every text the ToUnicode maps of a PDF give a glyph, read from qpdf's
// rewrite of the file, which takes in any update and leaves streams plain.
QStringList mappedTexts(const QString& pdf, const QString& plain) {
    if (run("qpdf", {"--qdf", "--object-streams=disable", pdf, plain}).code != 0)
        return {};
    QFile f(plain);
    f.open(QIODevice::ReadOnly);
    const QString all = QString::fromLatin1(f.readAll());
    static const QRegularExpression block(QStringLiteral("beginbf(char|range)(.*?)endbf\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    auto utf16 = [](const QString& hex) {
        QString s;
        for (int i = 0; i + 4 <= hex.size(); i += 4)
            s.append(QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16))));
        return s;
    };
    QStringList texts;
    for (const QRegularExpressionMatch& b : block.globalMatch(all)) {
        int n = 0; // place in the entry: bfchar <code> <text>, bfrange <lo> <hi> <text>|[...]
        const int codes = b.captured(1) == u"char" ? 1 : 2;
        bool inArray = false;
        for (const QRegularExpressionMatch& t : token.globalMatch(b.captured(2))) {
            if (t.captured(0) == u"[" || t.captured(0) == u"]") {
                inArray = t.captured(0) == u"[";
                n = inArray ? n : 0;
            } else if (inArray || n == codes) {
                texts << utf16(t.captured(1));
                n = inArray ? n : 0;
            } else {
                ++n;
            }
        }
    }
    return texts;
}

} // namespace

TEST(PdfText, EveryCharacterShownIsInTheTextLayerOfAValidFile) {
    // DejaVu Sans draws U+1F600 itself; DejaVu Serif has no emoji, so they
    // come from a fallback font; Chinese comes from a CJK fallback font.
    const QStringList lines{
        QString::fromUtf8(
            "Sans smile \xF0\x9F\x98\x80 \xCE\xB1\xCE\xB2\xCE\xB3 \xE4\xB8\xAD\xE6\x96\x87 end"),
        QString::fromUtf8("Serif wink \xF0\x9F\x98\x89 and \xF0\x9F\x98\x80\xF0\x9F\x98\x80 end"),
        QString::fromUtf8("Bold \xF0\x9F\x98\x80 \xCE\xA9 done"),
    };
    const QJsonObject layout{
        {"page", QJsonObject{{"size", "A4"}}},
        {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 10}}},
        {"title",
         QJsonObject{
             {"height", 40},
             {"items", QJsonArray{text(lines[0], 0),
                                  text(lines[1], 10, QJsonObject{{"family", "DejaVu Serif"}}),
                                  text(lines[2], 20, QJsonObject{{"bold", true}})}}}}};
    const TReportDocument doc = TReportEngine::Run(
        TReportTemplate::Parse(QStringLiteral("Characters"), QJsonDocument(layout).toJson()), {});
    // Written by WritePdf, and painted by Qt's PDF engine as a printer with a
    // PDF file for output does, then completed.
    QTemporaryDir dir;
    const QString written = dir.filePath("written.pdf"), printed = dir.filePath("printed.pdf");
    doc.WritePdf(written);
    {
        QPdfWriter writer(printed);
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        doc.PaintPage(painter, 0, writer.resolution(), writer.resolution());
    }
    doc.CompletePdfFile(printed, 0, 0);

    for (const QString& pdf : {written, printed}) {
        SCOPED_TRACE(pdf.toStdString());
        const TRun check = run("qpdf", {"--check", pdf});
        EXPECT_EQ(check.code, 0) << check.out.toStdString();
        EXPECT_FALSE(check.out.contains("WARNING")) << check.out.toStdString();

        const TRun extracted = run("pdftotext", {"-raw", pdf, "-"});
        ASSERT_EQ(extracted.code, 0) << extracted.out.toStdString();
        for (const QString& line : lines)
            EXPECT_TRUE(extracted.out.contains(line)) << line.toStdString() << "\nnot in:\n"
                                                      << extracted.out.toStdString();

        // The maps themselves: each emoji is there, and no glyph reads as a
        // control character (Qt's maps give the space glyph a tab).
        const QStringList texts = mappedTexts(pdf, dir.filePath("plain.pdf"));
        ASSERT_FALSE(texts.isEmpty());
        for (const char* emoji : {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x89"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(emoji))) << emoji;
        EXPECT_TRUE(texts.contains(QStringLiteral(" ")));
        for (const QString& t : texts)
            EXPECT_FALSE(t.size() == 1 && t[0].unicode() > 0 && t[0].unicode() < 0x20)
                << "a glyph maps to U+" << QString::number(t[0].unicode(), 16).toStdString();
    }
}

TEST(PdfText, APdfTheMapsCannotBeReadInComesBackAsItWas) {
    const QJsonObject layout{
        {"page", QJsonObject{{"size", "A4"}}},
        {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 10}}},
        {"title",
         QJsonObject{{"height", 10},
                     {"items", QJsonArray{text(QString::fromUtf8("Smile \xF0\x9F\x98\x80"), 0)}}}}};
    const TReportDocument doc = TReportEngine::Run(
        TReportTemplate::Parse(QStringLiteral("Damaged"), QJsonDocument(layout).toJson()), {});
    QTemporaryDir dir;
    doc.WritePdf(dir.filePath("smile.pdf"));
    QFile f(dir.filePath("smile.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    const qsizetype xref = pdf.lastIndexOf("startxref");
    ASSERT_GT(xref, 0);

    QByteArray wrongXref = pdf;
    wrongXref.insert(xref + 10, "7");
    QByteArray noObjects = pdf;
    noObjects.replace(" 0 obj", " 0 job");
    const QList<QByteArray> damaged{QByteArray(), pdf.left(pdf.size() / 2), wrongXref, noObjects,
                                    pdf.left(xref) + "startxref\n0\n%%EOF\n"};
    for (const QByteArray& bytes : damaged)
        EXPECT_EQ(doc.CompletePdfText(bytes, 0, 0), bytes);
}
