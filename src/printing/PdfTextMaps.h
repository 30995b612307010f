#pragma once

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QVector>

namespace report {

// A glyph a font draws for a text. Qt's PDF writer gives each embedded font a
// ToUnicode map built from the font's BMP characters only, so the glyph of a
// character above U+FFFF (an emoji) is left without text and its space glyph
// is mapped to a tab. These are the glyphs that need their text given back.
struct TGlyphText {
    QRawFont font;
    quint32 glyph = 0;
    QString text;
};

// Adds to `glyphs` the glyphs that drawing `text` in `font` takes for its
// characters above U+FFFF and for the space, from whichever font draws them
// (the font itself or a fallback); each font and glyph once.
void CollectGlyphTexts(const QString& text, const QFont& font, QVector<TGlyphText>& glyphs);

// Completes the ToUnicode maps of the embedded TrueType fonts of a PDF that
// Qt wrote: a glyph without text, or with a control character for text, gets
// the text of the glyph in `glyphs` it is a copy of (the same font, outline
// and advance). The changed maps are appended as an incremental update, so
// the bytes Qt wrote stay as they are and the cross-reference table stays
// right. A PDF needing no change, or one this reader does not follow, comes
// back as it was.
QByteArray CompletePdfTextMaps(const QByteArray& pdf, const QVector<TGlyphText>& glyphs);

} // namespace report
