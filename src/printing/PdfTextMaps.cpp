/*
 * Lets text drawn with characters outside the basic plane, and spaces, be copied and searched in
 * PDFs written by Qt. CollectGlyphTexts runs on each drawn string and records which glyph of which
 * raw font drew each such character. CompletePdfTextMaps later reads the finished PDF with a
 * minimal reader and looks at every Type0 Identity-H font's embedded subset and ToUnicode CMap. It
 * matches each unmapped glyph to a recorded one by font name table, advance and outline, then
 * appends an incremental update carrying the rewritten CMaps. When anything cannot be read, the
 * PDF comes back unchanged.
 */
#include "printing/PdfTextMaps.h"

#include <QGlyphRun>
#include <QMap>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <optional>

namespace report {

void CollectGlyphTexts(const QString& text, const QFont& font, QVector<TGlyphText>& glyphs) {
    // Only surrogate pairs and spaces are collected; every other character is left alone.
    QStringList wanted;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            wanted << text.mid(i, 2);
            ++i;
        } else if (text[i] == u' ') {
            wanted << QStringLiteral(" ");
        }
    }
    wanted.removeDuplicates();
    if (wanted.isEmpty())
        return;
    // The text is laid out on a single line as wide as its character count, so its glyph runs show
    // which glyphs were actually drawn.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setNumColumns(int(text.size()));
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> drawn = run.glyphIndexes();
        for (const QString& c : wanted) {
            // Glyph 0 is the missing glyph, and a glyph not drawn in this run belongs to another
            // font, so both are skipped.
            const QVector<quint32> ids = raw.glyphIndexesForString(c);
            if (ids.isEmpty() || ids[0] == 0 || !drawn.contains(ids[0]))
                continue;
            // Entries persist across calls, so a glyph is added only once for each font and text.
            bool known = false;
            for (const TGlyphText& g : glyphs)
                known = known || (g.glyph == ids[0] && g.text == c && g.font == raw);
            if (!known)
                glyphs.push_back({raw, ids[0], c});
        }
    }
}

namespace {

// PDF whitespace, including NUL.
bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Just enough of a PDF reader for the files Qt's writer makes: one classic
// cross-reference table, dictionaries, and streams that are plain or Flate.
class TPdfReader {
public:
    // Holds a reference to the bytes, so the array must outlive the reader.
    explicit TPdfReader(const QByteArray& pdf) : pdf_(pdf) {}

    // Reads the last "startxref" offset, then each "first count" subsection of 20-byte-style
    // entries up to "trailer". Only in-use entries are kept, as object number to offset.
    bool ReadXref() {
        const qsizetype at = pdf_.lastIndexOf("startxref");
        if (at < 0)
            return false;
        // 9 is the length of "startxref".
        qsizetype pos = at + 9;
        const std::optional<qint64> xref = integerAt(pos);
        if (!xref || *xref <= 0 || *xref >= pdf_.size())
            return false;
        xrefOffset_ = *xref;
        pos = xrefOffset_;
        if (!keywordAt(pos, "xref"))
            return false;
        for (;;) {
            skipSpace(pos);
            if (keywordAt(pos, "trailer"))
                break;
            const std::optional<qint64> first = integerAt(pos), count = integerAt(pos);
            // A count above size/18 cannot fit in the file, so it is refused before the entry loop
            // runs.
            if (!first || !count || *first < 0 || *count < 0 || *count > pdf_.size() / 18)
                return false;
            for (qint64 i = 0; i < *count; ++i) {
                const std::optional<qint64> offset = integerAt(pos), gen = integerAt(pos);
                skipSpace(pos);
                if (!offset || !gen || pos >= pdf_.size())
                    return false;
                if (pdf_[pos] == 'n')
                    offsets_[int(*first + i)] = *offset;
                else if (pdf_[pos] != 'f')
                    return false;
                ++pos;
            }
        }
        const std::optional<QByteArray> trailer = dictAt(pos);
        // Only a single cross-reference section is read, and streams are read as stored. Files
        // with an earlier section or with encryption are therefore refused.
        if (!trailer || trailer->contains("/Prev") || trailer->contains("/Encrypt"))
            return false;
        trailer_ = *trailer;
        return true;
    }

    qint64 XrefOffset() const { return xrefOffset_; }
    const QByteArray& Trailer() const { return trailer_; }
    QList<int> Objects() const { return offsets_.keys(); }

    std::optional<QByteArray> Dict(int num) const {
        qsizetype pos = 0;
        if (!objectStart(num, pos))
            return {};
        return dictAt(pos);
    }

    // The decoded data of a stream object.
    std::optional<QByteArray> Stream(int num) const {
        qsizetype pos = 0;
        if (!objectStart(num, pos))
            return {};
        const std::optional<QByteArray> dict = dictAt(pos);
        if (!dict || !keywordAt(pos, "stream"))
            return {};
        // The "stream" keyword must be followed by CRLF or LF; a lone CR is refused.
        if (pos < pdf_.size() && pdf_[pos] == '\r')
            ++pos;
        if (pos >= pdf_.size() || pdf_[pos] != '\n')
            return {};
        ++pos;
        std::optional<qint64> length;
        // Length may be an indirect object, whose body is read as a bare integer, or a direct
        // number.
        if (const std::optional<int> ref = Ref(*dict, "Length")) {
            qsizetype lpos = 0;
            if (objectStart(*ref, lpos))
                length = integerAt(lpos);
        } else {
            static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
            const QRegularExpressionMatch m = direct.match(QString::fromLatin1(*dict));
            if (m.hasMatch())
                length = m.captured(1).toLongLong();
        }
        if (!length || *length < 0 || pos + *length > pdf_.size())
            return {};
        const QByteArray raw = pdf_.mid(pos, *length);
        if (!dict->contains("/Filter"))
            return raw;
        static const QRegularExpression flate(
            QStringLiteral("/Filter\\s*(\\[\\s*)?/FlateDecode\\s*(\\]|/|>>|$)"));
        // Only a lone FlateDecode with no parameters is decoded; any other filter yields nothing.
        if (!flate.match(QString::fromLatin1(*dict)).hasMatch() || dict->contains("/DecodeParms"))
            return {};
        // qUncompress reads zlib data behind a length hint, which it grows as
        // the data needs.
        QByteArray hinted(4, '\0');
        // qUncompress expects a 4-byte big-endian size ahead of the zlib data.
        qToBigEndian(quint32(raw.size() * 4), hinted.data());
        const QByteArray data = qUncompress(hinted + raw);
        // Empty output from non-empty input counts as a failure; an empty stream decodes to empty.
        if (data.isEmpty() && !raw.isEmpty())
            return {};
        return data;
    }

    // The object a key of a dictionary refers to ("/Key 12 0 R").
    static std::optional<int> Ref(const QByteArray& dict, const QString& key) {
        // Only generation-0 references are matched.
        const QRegularExpression re(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(key));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(dict));
        if (!m.hasMatch())
            return {};
        return m.captured(1).toInt();
    }

private:
    // Checks that the "num gen obj" header at the recorded offset names the same object, and
    // leaves pos after "obj".
    bool objectStart(int num, qsizetype& pos) const {
        const auto it = offsets_.constFind(num);
        if (it == offsets_.constEnd())
            return false;
        pos = *it;
        const std::optional<qint64> n = integerAt(pos), gen = integerAt(pos);
        return n && *n == num && gen && keywordAt(pos, "obj");
    }

    // A comment runs from % to the end of its line.
    void skipSpace(qsizetype& pos) const {
        while (pos < pdf_.size()) {
            if (isSpace(pdf_[pos])) {
                ++pos;
            } else if (pdf_[pos] == '%') {
                while (pos < pdf_.size() && pdf_[pos] != '\n' && pdf_[pos] != '\r')
                    ++pos;
            } else {
                break;
            }
        }
    }

    bool keywordAt(qsizetype& pos, const char* word) const {
        skipSpace(pos);
        const QByteArray w(word);
        if (pdf_.mid(pos, w.size()) != w)
            return false;
        pos += w.size();
        return true;
    }

    // Unsigned digits only, at most 12 of them, so the value always fits in qint64. "-5" yields
    // nothing.
    std::optional<qint64> integerAt(qsizetype& pos) const {
        skipSpace(pos);
        const qsizetype start = pos;
        while (pos < pdf_.size() && pdf_[pos] >= '0' && pdf_[pos] <= '9' && pos - start < 12)
            ++pos;
        if (pos == start)
            return {};
        return pdf_.mid(start, pos - start).toLongLong();
    }

    // The dictionary at pos, "<<" to its ">>", past strings and nested ones.
    std::optional<QByteArray> dictAt(qsizetype& pos) const {
        skipSpace(pos);
        if (pdf_.mid(pos, 2) != "<<")
            return {};
        const qsizetype start = pos;
        int depth = 0;
        while (pos < pdf_.size()) {
            const char c = pdf_[pos];
            // depth counts nested "<<" and the dictionary ends when it drops back to zero.
            if (c == '<' && pos + 1 < pdf_.size() && pdf_[pos + 1] == '<') {
                ++depth;
                pos += 2;
            } else if (c == '>' && pos + 1 < pdf_.size() && pdf_[pos + 1] == '>') {
                pos += 2;
                if (--depth == 0)
                    return pdf_.mid(start, pos - start);
            } else if (c == '<') {
                while (pos < pdf_.size() && pdf_[pos] != '>')
                    ++pos;
                ++pos;
            } else if (c == '(') {
                int parens = 0;
                for (; pos < pdf_.size(); ++pos) {
                    if (pdf_[pos] == '\\')
                        ++pos;
                    else if (pdf_[pos] == '(')
                        ++parens;
                    else if (pdf_[pos] == ')' && --parens == 0)
                        break;
                }
                ++pos;
            } else {
                ++pos;
            }
        }
        // A dictionary left unclosed at the end of the file yields nothing.
        return {};
    }

    const QByteArray& pdf_;
    QMap<int, qint64> offsets_;
    qint64 xrefOffset_ = 0;
    QByteArray trailer_;
};

// Reads the bytes as a big-endian number: <01 2A> gives 298. Past four bytes the high bytes shift
// out.
quint32 bigEndian(const QByteArray& bytes) {
    quint32 v = 0;
    for (char b : bytes)
        v = (v << 8) | quint8(b);
    return v;
}

// Pairs of bytes become UTF-16BE code units, and an odd trailing byte is dropped.
QString utf16(const QByteArray& bytes) {
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s.append(QChar(char16_t(quint8(bytes[i]) << 8 | quint8(bytes[i + 1]))));
    return s;
}

// A ToUnicode CMap's bfchar and bfrange entries: code to text.
std::optional<QMap<quint32, QString>> readCMap(const QByteArray& cmap) {
    // Splits the CMap into tokens: hex strings with their brackets, "[" and "]", and words. "<<"
    // becomes two "<" tokens.
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < cmap.size();) {
        const char c = cmap[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '<' && (i + 1 >= cmap.size() || cmap[i + 1] != '<')) {
            const qsizetype end = cmap.indexOf('>', i);
            if (end < 0)
                return {};
            tokens << cmap.mid(i, end + 1 - i);
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens << QByteArray(1, c);
            ++i;
        } else {
            const qsizetype start = i;
            while (i < cmap.size() && !isSpace(cmap[i]) && cmap[i] != '<' && cmap[i] != '[' &&
                   cmap[i] != ']')
                ++i;
            // Guarantees progress on a character that cannot start a word, such as the first "<"
            // of "<<".
            if (i == start)
                ++i;
            tokens << cmap.mid(start, i - start);
        }
    }
    auto hex = [](const QByteArray& t) -> std::optional<QByteArray> {
        if (t.size() < 2 || t.front() != '<' || t.back() != '>')
            return {};
        return QByteArray::fromHex(t.mid(1, t.size() - 2));
    };
    QMap<quint32, QString> map;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "beginbfchar") {
            // bfchar entries are pairs: source code, then destination text.
            for (++i; i + 1 < tokens.size() && tokens[i] != "endbfchar"; i += 2) {
                const auto src = hex(tokens[i]), dst = hex(tokens[i + 1]);
                if (!src || !dst)
                    return {};
                map[bigEndian(*src)] = utf16(*dst);
            }
        } else if (tokens[i] == "beginbfrange") {
            // A bfrange entry is a low and a high code followed by either an array or a single
            // destination.
            for (++i; i + 2 < tokens.size() && tokens[i] != "endbfrange";) {
                const auto lo = hex(tokens[i]), hi = hex(tokens[i + 1]);
                // Reversed ranges, and ranges wider than 0xFFFF codes, are refused, which bounds
                // the loop below.
                if (!lo || !hi || bigEndian(*hi) < bigEndian(*lo) ||
                    bigEndian(*hi) - bigEndian(*lo) > 0xFFFF)
                    return {};
                const quint32 first = bigEndian(*lo), last = bigEndian(*hi);
                if (tokens[i + 2] == "[") {
                    i += 3;
                    // In the array form each destination takes the next code; more destinations
                    // than the range holds is a failure.
                    for (quint32 code = first; i < tokens.size() && tokens[i] != "]"; ++i, ++code) {
                        const auto dst = hex(tokens[i]);
                        if (!dst || code > last)
                            return {};
                        map[code] = utf16(*dst);
                    }
                    ++i;
                } else {
                    const auto dst = hex(tokens[i + 2]);
                    if (!dst)
                        return {};
                    QString text = utf16(*dst);
                    // In the single form the last UTF-16 unit rises by one per code: <0003> <0005>
                    // <0041> maps 3, 4 and 5 to A, B and C.
                    for (quint32 code = first; code <= last; ++code) {
                        map[code] = text;
                        if (!text.isEmpty())
                            text.back() = QChar(char16_t(text.back().unicode() + 1));
                    }
                    i += 3;
                }
            }
        }
    }
    return map;
}

// Writes the whole map back as a two-byte-code CMap, in bfchar blocks of at most 100 entries, the
// limit a CMap block allows.
QByteArray writeCMap(const QMap<quint32, QString>& map) {
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    const QList<quint32> codes = map.keys();
    for (qsizetype at = 0; at < codes.size(); at += 100) {
        const qsizetype n = qMin<qsizetype>(100, codes.size() - at);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = at; i < at + n; ++i) {
            QByteArray text;
            for (QChar c : map.value(codes[i]))
                text += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
            out += '<' + QByteArray::number(codes[i], 16).rightJustified(4, '0').toUpper() + "> <" +
                   text + ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

// Whether two outlines, in font units, are the same: Qt's writer stores the
// outline it read rather than the font's bytes, so the points of the subset
// may be off by a rounding.
bool sameOutline(const QPainterPath& a, const QPainterPath& b, qreal tolerance) {
    // Paths with different element counts differ without a pointwise check.
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element p = a.elementAt(i), q = b.elementAt(i);
        if (p.type != q.type || qAbs(p.x - q.x) > tolerance || qAbs(p.y - q.y) > tolerance)
            return false;
    }
    return true;
}

// A recorded glyph as measured at a pixel size equal to units per em.
struct TCandidate {
    QByteArray fontName; // the font's name table, to tell fonts apart
    QPainterPath outline;
    qreal advance = 0;
    QString text;
};

// Returns -1 when the font gives no advance.
qreal advanceOf(const QRawFont& font, quint32 glyph) {
    const QList<QPointF> a = font.advancesForGlyphIndexes(QList<quint32>{glyph});
    return a.isEmpty() ? -1 : a.first().x();
}

} // namespace

// With no recorded glyphs, or an unreadable cross-reference table, the input is returned as is.
QByteArray CompletePdfTextMaps(const QByteArray& pdf, const QVector<TGlyphText>& glyphs) {
    if (glyphs.isEmpty())
        return pdf;
    TPdfReader reader(pdf);
    if (!reader.ReadXref())
        return pdf;

    // Fonts compared at their own size in font units, where the subset,
    // which keeps its font's head and hmtx, advances the same.
    QVector<TCandidate> candidates;
    for (const TGlyphText& g : glyphs) {
        QRawFont font = g.font;
        // At this pixel size, paths and advances are in font units. The subset is set the same way
        // further on, so the two can be compared.
        font.setPixelSize(font.unitsPerEm());
        candidates.push_back(
            {font.fontTable("name"), font.pathForGlyph(g.glyph), advanceOf(font, g.glyph), g.text});
    }

    static const QRegularExpression type0(QStringLiteral("/Subtype\\s*/Type0\\b"));
    static const QRegularExpression descendant(
        QStringLiteral("/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R"));
    static const QRegularExpression identity(QStringLiteral("/Encoding\\s*/Identity-H\\b"));
    QMap<int, QByteArray> updates; // ToUnicode object number -> its new CMap
    // Only Type0 fonts with Identity-H encoding are considered.
    for (int num : reader.Objects()) {
        const std::optional<QByteArray> font = reader.Dict(num);
        if (!font || !type0.match(QString::fromLatin1(*font)).hasMatch() ||
            !identity.match(QString::fromLatin1(*font)).hasMatch())
            continue;
        const std::optional<int> toUnicode = TPdfReader::Ref(*font, QStringLiteral("ToUnicode"));
        const QRegularExpressionMatch d = descendant.match(QString::fromLatin1(*font));
        // A ToUnicode map shared by several fonts is rewritten once, for the first font that
        // changes it.
        if (!toUnicode || !d.hasMatch() || updates.contains(*toUnicode))
            continue;
        const std::optional<QByteArray> cidFont = reader.Dict(d.captured(1).toInt());
        if (!cidFont)
            continue;
        // Follows the chain from descendant font to FontDescriptor to FontFile2; a missing link
        // skips the font.
        const std::optional<int> descriptorRef =
            TPdfReader::Ref(*cidFont, QStringLiteral("FontDescriptor"));
        const std::optional<QByteArray> descriptor =
            descriptorRef ? reader.Dict(*descriptorRef) : std::nullopt;
        const std::optional<int> fileRef =
            descriptor ? TPdfReader::Ref(*descriptor, QStringLiteral("FontFile2")) : std::nullopt;
        const std::optional<QByteArray> fontFile = fileRef ? reader.Stream(*fileRef) : std::nullopt;
        const std::optional<QByteArray> cmapData = reader.Stream(*toUnicode);
        if (!fontFile || !cmapData)
            continue;
        std::optional<QMap<quint32, QString>> cmap = readCMap(*cmapData);
        // The size given here is replaced on the next line.
        QRawFont subset(*fontFile, 16, QFont::PreferNoHinting);
        if (!cmap || !subset.isValid())
            continue;
        subset.setPixelSize(subset.unitsPerEm());
        const QByteArray maxp = subset.fontTable("maxp"), name = subset.fontTable("name");
        if (maxp.size() < 6)
            continue;
        // The glyph count is the big-endian 16-bit value at offset 4 of the maxp table.
        const quint16 glyphCount = qFromBigEndian<quint16>(maxp.constData() + 4);
        // Rounding to whole units moves a curve's control points up to 2/3 unit.
        const qreal tolerance = qMax(qreal(1), subset.unitsPerEm() / 1000);
        bool changed = false;
        // Each CID is used directly as a glyph index of the subset. Glyph 0 is skipped.
        for (quint32 cid = 1; cid < glyphCount; ++cid) {
            const auto it = cmap->constFind(cid);
            // A code counts as unmapped when it is absent, empty, or a single control character.
            const bool lacking = it == cmap->constEnd() || it->isEmpty() ||
                                 (it->size() == 1 && it->front().unicode() < 0x20);
            if (!lacking)
                continue;
            const QPainterPath outline = subset.pathForGlyph(cid);
            const qreal advance = advanceOf(subset, cid);
            // The first candidate with the same name table, an advance within tolerance and a
            // matching outline supplies the text.
            for (const TCandidate& c : candidates) {
                if (c.fontName == name && qAbs(c.advance - advance) < tolerance &&
                    sameOutline(c.outline, outline, tolerance)) {
                    (*cmap)[cid] = c.text;
                    changed = true;
                    break;
                }
            }
        }
        if (changed)
            updates.insert(*toUnicode, writeCMap(*cmap));
    }
    if (updates.isEmpty())
        return pdf;

    // An incremental update: the new maps under their object numbers, a
    // cross-reference section for them and a trailer pointing back at Qt's.
    QByteArray out = pdf;
    // Ensures the appended objects start on a line of their own.
    if (!out.endsWith('\n'))
        out += '\n';
    QMap<int, qint64> written;
    for (auto it = updates.cbegin(); it != updates.cend(); ++it) {
        // Each object's byte offset is recorded for the new cross-reference section.
        written[it.key()] = out.size();
        out += QByteArray::number(it.key()) + " 0 obj\n<<\n/Length " +
               QByteArray::number(it.value().size()) + "\n>>\nstream\n" + it.value() +
               "\nendstream\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n";
    // One subsection per object, "num 1", with a 10-digit offset and generation 0, matching the "0
    // obj" headers above.
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        out += QByteArray::number(it.key()) + " 1\n" +
               QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
    // Qt's trailer is reused as it stands: its closing ">>" is removed, then /Prev to the original
    // cross-reference table is added and the dictionary is closed again.
    QByteArray trailer = reader.Trailer();
    trailer.chop(2); // its closing ">>"
    out += "trailer\n" + trailer + "/Prev " + QByteArray::number(reader.XrefOffset()) +
           "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace report
