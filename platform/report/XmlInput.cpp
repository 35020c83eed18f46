/*
 * Reads a template's XML through one QXmlStreamReader. readDocument finds the root element and
 * hands control to a callback, which walks child elements with nextChild, skipEmpty and
 * elementText. The callback reads the current element's attributes with text, number, flag and the
 * style readers, so these must be called while the reader stands on that start element. Every
 * fault goes through fail or failAt, which throw whatever the ErrorMaker builds, so reading stops
 * at the first fault. decodePicture caches images by their bytes and keeps a pixel total across
 * all pictures of one input.
 */
#include "platform/report/XmlInput.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace report {

XmlInput::XmlInput(const QByteArray &xml, ErrorMaker makeError) : m_xml(xml), m_makeError(std::move(makeError))
{
}

// readRoot must consume the root through its end element. checkXml runs after the loop, so
// malformed XML reports the reader's error rather than "empty file".
void XmlInput::readDocument(const char *rootName, const std::function<void()> &readRoot)
{
    bool sawRoot = false;
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // A DTD is refused wherever the reader meets it at this level.
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("a fájl nem tartalmazhat dokumentumtípus-deklarációt (DTD)"));
        if (token == QXmlStreamReader::StartElement) {
            if (m_xml.name() != QLatin1String(rootName)) {
                fail(QStringLiteral("a gyökérelem neve „%1” kell legyen, nem „%2”")
                         .arg(QLatin1String(rootName), m_xml.name()));
            }
            sawRoot = true;
            readRoot();
        }
    }
    checkXml();
    if (!sawRoot)
        fail(QStringLiteral("a fájl üres"));
}

void XmlInput::fail(const QString &detail) const
{
    throw m_makeError(int(m_xml.lineNumber()), int(m_xml.columnNumber()), detail);
}

// Column 0 is for faults found after the reader has moved past them, such as stray text.
void XmlInput::failAt(int line, const QString &detail) const
{
    throw m_makeError(line, 0, detail);
}

int XmlInput::textLine() const
{
    // The reader stands after the text, whose line breaks it has counted;
    // the line wanted is that of the text's first non-blank character.
    const QStringView text = m_xml.text();
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return int(m_xml.lineNumber() - text.mid(start).count(QLatin1Char('\n')));
}

void XmlInput::checkXml() const
{
    if (m_xml.hasError())
        fail(QStringLiteral("hibás XML: %1").arg(m_xml.errorString()));
}

// Attributes are matched by local name and reported by qualified name. An empty list refuses every
// attribute.
void XmlInput::checkAttributes(std::initializer_list<const char *> allowed) const
{
    for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
        bool known = false;
        for (const char *name : allowed)
            known = known || attribute.name() == QLatin1String(name);
        if (!known) {
            fail(QStringLiteral("a(z) „%1” elemnek nincs „%2” tulajdonsága").arg(m_xml.name(), attribute.qualifiedName()));
        }
    }
}

bool XmlInput::has(const char *name) const
{
    return m_xml.attributes().hasAttribute(QLatin1String(name));
}

QString XmlInput::text(const char *name, const QString &fallback) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    // Only an absent attribute gives the fallback; a present but empty one gives an empty text.
    return attributes.hasAttribute(QLatin1String(name)) ? attributes.value(QLatin1String(name)).toString() : fallback;
}

double XmlInput::number(const char *name, double fallback, double minimum, double maximum) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const double value = text(name).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < minimum || value > maximum) {
        fail(QStringLiteral("a(z) „%1” tulajdonság értéke („%2”) nem %3 és %4 közötti szám")
                 .arg(QLatin1String(name), text(name).left(100))
                 .arg(minimum)
                 .arg(maximum));
    }
    return value;
}

double XmlInput::requiredNumber(const char *name, double minimum) const
{
    if (!has(name))
        fail(QStringLiteral("hiányzik a(z) „%1” tulajdonság a(z) „%2” elemből").arg(QLatin1String(name), m_xml.name()));
    // The fallback 0 is never used, because presence was checked just above.
    return number(name, 0, minimum);
}

bool XmlInput::flag(const char *name, bool fallback) const
{
    if (!has(name))
        return fallback;
    // Matching is case-insensitive after trimming, so " TRUE " is accepted, but an empty value
    // fails.
    const QString value = text(name).trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("igen"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("nem"))
        return false;
    fail(QStringLiteral("a(z) „%1” tulajdonság értéke („%2”) nem true vagy false").arg(QLatin1String(name), value.left(100)));
}

QPageLayout::Orientation XmlInput::paperOrientation() const
{
    // The size attribute may be left out; when given, it must be A4 in any case. The orientation
    // check is case-sensitive and defaults to portrait.
    if (has("size") && text("size").compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("csak A4-es papírméret lehet, nem „%1”").arg(text("size").left(100)));
    const QString orientation = text("orientation", QStringLiteral("portrait"));
    if (orientation == QLatin1String("portrait"))
        return QPageLayout::Portrait;
    if (orientation != QLatin1String("landscape"))
        fail(QStringLiteral("az „orientation” értéke portrait vagy landscape lehet, nem „%1”").arg(orientation.left(100)));
    return QPageLayout::Landscape;
}

QRectF XmlInput::bounds() const
{
    // Width and height may be 0 but not negative.
    return QRectF(requiredNumber("x"), requiredNumber("y"), requiredNumber("width", 0), requiredNumber("height", 0));
}

FontStyle XmlInput::font() const
{
    FontStyle font;
    font.family = text("font-family", font.family);
    if (font.family.size() > 200)
        fail(QStringLiteral("a betűtípus neve túl hosszú"));
    font.pointSize = number("font-size", font.pointSize, 1, 200);
    font.bold = flag("bold", false);
    font.italic = flag("italic", false);
    return font;
}

FrameStyle XmlInput::frame() const
{
    FrameStyle frame;
    frame.width = number("frame-width", frame.width, 0, 20);
    // Sides are separated by blanks or commas and may repeat. A missing attribute splits into no
    // sides, which leaves every side off.
    const QStringList sides = text("frame").split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    for (const QString &side : sides) {
        if (side == QLatin1String("all")) {
            frame.left = frame.top = frame.right = frame.bottom = true;
        } else if (side == QLatin1String("left")) {
            frame.left = true;
        } else if (side == QLatin1String("top")) {
            frame.top = true;
        } else if (side == QLatin1String("right")) {
            frame.right = true;
        } else if (side == QLatin1String("bottom")) {
            frame.bottom = true;
        } else {
            fail(QStringLiteral("ismeretlen keretoldal: „%1” (all, left, top, right, bottom)").arg(side.left(100)));
        }
    }
    return frame;
}

Qt::Alignment XmlInput::alignment() const
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    const QString align = text("align", QStringLiteral("left"));
    // Both attributes are case-sensitive, and each defaults to left or top when absent.
    if (align == QLatin1String("center"))
        horizontal = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        horizontal = Qt::AlignRight;
    else if (align != QLatin1String("left"))
        fail(QStringLiteral("az „align” értéke left, center vagy right lehet, nem „%1”").arg(align.left(100)));
    Qt::Alignment vertical = Qt::AlignTop;
    const QString valign = text("valign", QStringLiteral("top"));
    if (valign == QLatin1String("middle"))
        vertical = Qt::AlignVCenter;
    else if (valign == QLatin1String("bottom"))
        vertical = Qt::AlignBottom;
    else if (valign != QLatin1String("top"))
        fail(QStringLiteral("a „valign” értéke top, middle vagy bottom lehet, nem „%1”").arg(valign.left(100)));
    return horizontal | vertical;
}

bool XmlInput::nextChild()
{
    // Skips comments and whitespace. It returns true on a child's start tag and false at the
    // current element's end, so a caller loops until false.
    for (;;) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::Characters:
            if (!m_xml.isWhitespace())
                failAt(textLine(), QStringLiteral("váratlan szöveg"));
            break;
        default:
            // Reader errors also land here; checkXml runs first, so they report the reader's
            // message instead of "unexpected content".
            checkXml();
            fail(QStringLiteral("váratlan tartalom"));
        }
    }
}

void XmlInput::skipEmpty()
{
    // Consumes everything up to this element's end tag, allowing only comments, whitespace and
    // anything else that is neither an element nor text.
    while (m_xml.readNext() != QXmlStreamReader::EndElement) {
        checkXml();
        if (m_xml.isStartElement())
            fail(QStringLiteral("váratlan „%1” elem").arg(m_xml.name()));
        if (m_xml.isCharacters() && !m_xml.isWhitespace())
            failAt(textLine(), QStringLiteral("váratlan szöveg"));
    }
}

QString XmlInput::elementText()
{
    QString result;
    // Joins every piece of character data, whitespace included and untrimmed. Comments between
    // pieces are skipped, so "a<!--x-->b" gives "ab".
    while (m_xml.readNext() != QXmlStreamReader::EndElement) {
        checkXml();
        if (m_xml.isStartElement())
            fail(QStringLiteral("váratlan „%1” elem").arg(m_xml.name()));
        if (m_xml.isCharacters())
            result += m_xml.text();
    }
    return result;
}

QByteArray XmlInput::base64Content(const QString &content) const
{
    // Line breaks and indentation may stand anywhere in the base64 text.
    QByteArray compact;
    compact.reserve(content.size());
    for (const QChar c : content) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7f)
            fail(QStringLiteral("a beágyazott kép nem érvényes base64 szöveg"));
        compact.append(char(c.unicode()));
    }
    // Every 3 bytes take 4 base64 characters, so this bound is checked before decoding. For
    // instance, a limit of 3000 bytes allows 4004 characters.
    if (compact.size() > (maxPictureBytes / 3 + 1) * 4)
        fail(QStringLiteral("a beágyazott kép túl nagy"));
    // With AbortOnBase64DecodingErrors, any character outside the alphabet yields no result rather
    // than partial bytes.
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        fail(QStringLiteral("a beágyazott kép nem érvényes base64 szöveg"));
    return std::move(*decoded);
}

QImage XmlInput::decodePicture(const QByteArray &bytes)
{
    // Identical bytes decode once, and a repeat does not add to the pixel total.
    const auto found = m_pictures.constFind(bytes);
    if (found != m_pictures.cend())
        return *found;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is judged from the content, not from a file name.
    const QByteArray kind = QImageReader::imageFormat(&buffer);
    if (kind != "png" && kind != "jpeg")
        fail(QStringLiteral("a kép csak PNG vagy JPEG lehet"));
    QImageReader reader(&buffer, kind);
    // The size comes from the image header before decoding, so an oversized image is refused
    // without being read.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxPicturePixels || size.height() > maxPicturePixels)
        fail(QStringLiteral("a kép mérete érvénytelen vagy túl nagy"));
    // The total grows across every call, so many pictures together can exceed the limit even when
    // each one is small.
    m_picturePixels += qint64(size.width()) * size.height();
    if (m_picturePixels > maxPicturePixelsInAll)
        fail(QStringLiteral("a képek együtt túl nagyok (legfeljebb %1 millió képpont lehet)")
                 .arg(maxPicturePixelsInAll / (1024 * 1024)));
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("a kép nem olvasható: %1").arg(reader.errorString()));
    // Only images that decoded are cached.
    m_pictures.insert(bytes, image);
    return image;
}

} // namespace report
