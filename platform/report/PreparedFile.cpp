/*
 * Turns a PreparedReport into versioned XML and reads such XML back, refusing anything outside the
 * format or its size limits. Writing goes through preparedReportXml: the root's attributes, then
 * one page element per page, with a single Writer visited over every item so that its picture
 * cache spans all pages. Reading goes from readPreparedFile through parsePreparedReport to
 * PreparedReader, which uses XmlInput's helpers and builds m_report, counting items across all
 * pages. Reader failures come from preparedError and name the file, line and column.
 * writePreparedFile goes through QSaveFile, so a failed write leaves an existing file as it was.
 */
#include "platform/report/PreparedFile.h"

#include "platform/report/ReportError.h"
#include "platform/report/XmlInput.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <utility>

namespace report {

namespace {

// Written by preparedReportXml and required as the document element by read.
const char *const rootName = "preparedReport";

// A file from outside must not take the memory of the program: these bounds
// are far above what the program's own reports reach (a year of invoices is
// a few hundred pages).
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
// Checked before each page is added: the 10000th page is accepted, the 10001st fails.
constexpr std::size_t maxPages = 10000;
// Checked before each item of a page is read.
constexpr std::size_t maxItemsOnPage = 20000;
// Counted over the whole file; incremented before the test, so the 500000th item passes and the
// 500001st fails.
constexpr qint64 maxItems = 500000;
// Counted in UTF-16 units, after the whole element text has been read.
constexpr qsizetype maxTextLength = 100000;
constexpr qsizetype maxNameLength = 1000;

// Line and column 0 are used for the size check, made before any XML is parsed.
ReportError preparedError(const QString &fileName, int line, int column, const QString &detail)
{
    return ReportError(QStringLiteral("Hiba: %1: %2")
                           .arg(placeText(QStringLiteral("előkészített jelentés"), fileName, line, column), detail));
}

// ---- writing ----

QString number(double value)
{
    // The shortest text that reads back as the same double, e.g. 0.2 is written as "0.2", not as a
    // long expansion.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool xmlCarries(char32_t c)
{
    // The characters of XML 1.0: surrogate code points and U+FFFE and U+FFFF are excluded.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// XML cannot carry control characters other than tab and line breaks, nor
// broken UTF-16, not even as character references: they are left out. (A
// damaged table may hold them; they print as nothing.)
QString carriable(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (!c.isSurrogate() && xmlCarries(c.unicode())) {
            result += c;
        }
    }
    return result;
}

// Element text, with carriage returns as references: a reader turns a bare
// one into a line feed.
void writeContent(QXmlStreamWriter &xml, const QString &text)
{
    // Filtered first, so that the carriage-return split below sees only what is written.
    const QString content = carriable(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        // Each carriage return ends a run: "a\r\nb" is written as "a", the reference &#13; and
        // "\nb", so the reader gets the CR back instead of a line feed.
        if (content.at(i) == QLatin1Char('\r')) {
            xml.writeCharacters(content.mid(start, i - start));
            xml.writeEntityReference(QStringLiteral("#13"));
            start = i + 1;
        }
    }
    // The run after the last carriage return, or the whole text when there is none.
    xml.writeCharacters(content.mid(start));
}

void writeRect(QXmlStreamWriter &xml, const QRectF &rect)
{
    xml.writeAttribute(QStringLiteral("x"), number(rect.x()));
    xml.writeAttribute(QStringLiteral("y"), number(rect.y()));
    xml.writeAttribute(QStringLiteral("width"), number(rect.width()));
    xml.writeAttribute(QStringLiteral("height"), number(rect.height()));
}

QString frameSides(const FrameStyle &frame)
{
    // Four sides give "all"; otherwise the set sides in a fixed order separated by spaces, or an
    // empty string when none is set.
    if (frame.left && frame.top && frame.right && frame.bottom)
        return QStringLiteral("all");
    QStringList sides;
    if (frame.left)
        sides << QStringLiteral("left");
    if (frame.top)
        sides << QStringLiteral("top");
    if (frame.right)
        sides << QStringLiteral("right");
    if (frame.bottom)
        sides << QStringLiteral("bottom");
    return sides.join(QLatin1Char(' '));
}

class Writer
{
public:
    // Keeps a reference to the stream, so the Writer must not outlive it.
    explicit Writer(QXmlStreamWriter &xml) : m_xml(xml) {}

    void operator()(const TextItem &item)
    {
        m_xml.writeStartElement(QStringLiteral("text"));
        writeRect(m_xml, item.rect);
        // Attribute values obey the same character rules as element text.
        m_xml.writeAttribute(QStringLiteral("font-family"), carriable(item.font.family));
        m_xml.writeAttribute(QStringLiteral("font-size"), number(item.font.pointSize));
        // Bold, italic and wrap are written only when true.
        if (item.font.bold)
            m_xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (item.font.italic)
            m_xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
        // Left and top alignment write no attribute; horizontal centre is tested before right,
        // vertical centre before bottom, so only one of each pair is recorded.
        if (item.alignment.testFlag(Qt::AlignHCenter))
            m_xml.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
        else if (item.alignment.testFlag(Qt::AlignRight))
            m_xml.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        if (item.alignment.testFlag(Qt::AlignVCenter))
            m_xml.writeAttribute(QStringLiteral("valign"), QStringLiteral("middle"));
        else if (item.alignment.testFlag(Qt::AlignBottom))
            m_xml.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
        if (item.wordWrap)
            m_xml.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
        // Frame width is written only when at least one side is set.
        if (item.frame.any()) {
            m_xml.writeAttribute(QStringLiteral("frame"), frameSides(item.frame));
            m_xml.writeAttribute(QStringLiteral("frame-width"), number(item.frame.width));
        }
        // Content follows all attributes, because QXmlStreamWriter accepts attributes only before
        // content.
        writeContent(m_xml, item.text);
        m_xml.writeEndElement();
    }

    void operator()(const LineItem &item)
    {
        m_xml.writeStartElement(QStringLiteral("line"));
        // End points in millimetres on the sheet, not a rectangle.
        m_xml.writeAttribute(QStringLiteral("x1"), number(item.from.x()));
        m_xml.writeAttribute(QStringLiteral("y1"), number(item.from.y()));
        m_xml.writeAttribute(QStringLiteral("x2"), number(item.to.x()));
        m_xml.writeAttribute(QStringLiteral("y2"), number(item.to.y()));
        m_xml.writeAttribute(QStringLiteral("line-width"), number(item.width));
        m_xml.writeEndElement();
    }

    void operator()(const RectItem &item)
    {
        m_xml.writeStartElement(QStringLiteral("rect"));
        writeRect(m_xml, item.rect);
        m_xml.writeAttribute(QStringLiteral("line-width"), number(item.width));
        m_xml.writeEndElement();
    }

    void operator()(const PictureItem &item)
    {
        // A null image leaves no element, so the file can hold fewer items on a page than the page
        // in memory.
        if (item.image.isNull())
            return; // paints nothing
        m_xml.writeStartElement(QStringLiteral("picture"));
        writeRect(m_xml, item.rect);
        if (!item.keepAspect)
            m_xml.writeAttribute(QStringLiteral("keep-aspect"), QStringLiteral("false"));
        // The same picture on every page is encoded once.
        const qint64 key = item.image.cacheKey();
        // Keyed by QImage::cacheKey, which shared copies of one image have in common; images
        // loaded separately have different keys and are encoded each time.
        auto found = m_encoded.constFind(key);
        if (found == m_encoded.cend()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            item.image.save(&buffer, "PNG");
            // insert returns an iterator to the new entry, so found points at the text on both
            // paths.
            found = m_encoded.insert(key, lines(png.toBase64()));
        }
        m_xml.writeCharacters(*found);
        m_xml.writeEndElement();
    }

private:
    // Base64 text in lines of 76 characters.
    static QString lines(const QByteArray &base64)
    {
        // Starts and ends with a line break so the encoding stands on its own lines, e.g. 100
        // characters give a break, 76, a break, 24, a break.
        QString result(QLatin1Char('\n'));
        for (qsizetype start = 0; start < base64.size(); start += 76)
            result += QLatin1String(base64.mid(start, 76)) + QLatin1Char('\n');
        return result;
    }

    QXmlStreamWriter &m_xml;
    // PNG base64 text by image cache key, for as long as the Writer lives.
    QHash<qint64, QString> m_encoded;
};

// ---- reading ----

class PreparedReader : public XmlInput
{
public:
    PreparedReader(const QByteArray &xml, const QString &fileName)
        : XmlInput(xml,
                   [fileName](int line, int column, const QString &detail) {
                       // Captures the file name by value, so every XmlInput failure names the
                       // file.
                       return preparedError(fileName, line, column, detail);
                   }),
          m_fileName(fileName)
    {
    }

    PreparedReport read()
    {
        // m_report is moved out afterwards, so each reader is read once.
        readDocument(rootName, [this] { readRoot(); });
        return std::move(m_report);
    }

private:
    void readRoot()
    {
        checkAttributes({"version", "name", "size", "orientation"});
        if (!has("version"))
            fail(QStringLiteral("hiányzik a(z) „version” tulajdonság a(z) „%1” elemből").arg(QLatin1String(rootName)));
        // The echoed version is cut to 100 characters to keep the message short.
        if (text("version") != QLatin1String("1"))
            fail(QStringLiteral("ismeretlen fájlváltozat: „%1”").arg(text("version").left(100)));
        // Without a name attribute, the file's name without its directory.
        m_report.name = text("name", QFileInfo(m_fileName).fileName());
        if (m_report.name.size() > maxNameLength)
            fail(QStringLiteral("a jelentés neve túl hosszú"));
        m_report.orientation = paperOrientation();
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("page"))
                fail(QStringLiteral("ismeretlen elem: „%1”").arg(m_xml.name()));
            // Tested before the page is read, against the pages already accepted.
            if (m_report.pages.size() >= maxPages)
                fail(QStringLiteral("túl sok oldal: legfeljebb %1 lehet").arg(maxPages));
            m_report.pages.push_back(readPage());
        }
        // A report read here always has at least one page.
        if (m_report.pages.empty())
            fail(QStringLiteral("nincs benne egyetlen oldal sem"));
    }

    PreparedPage readPage()
    {
        // A page takes no attributes.
        checkAttributes({});
        PreparedPage page;
        while (nextChild()) {
            if (page.items.size() >= maxItemsOnPage)
                fail(QStringLiteral("túl sok elem egy oldalon: legfeljebb %1 lehet").arg(maxItemsOnPage));
            if (++m_items > maxItems)
                fail(QStringLiteral("túl sok elem a fájlban: legfeljebb %1 lehet").arg(maxItems));
            // Read before the child is parsed, while the stream still stands on its start element.
            const auto name = m_xml.name();
            if (name == QLatin1String("text"))
                page.items.emplace_back(readText());
            else if (name == QLatin1String("line"))
                page.items.emplace_back(readLine());
            else if (name == QLatin1String("rect"))
                page.items.emplace_back(readRect());
            else if (name == QLatin1String("picture"))
                page.items.emplace_back(readPicture());
            else
                fail(QStringLiteral("ismeretlen elem: „%1”").arg(name));
        }
        return page;
    }

    TextItem readText()
    {
        // The same set the Writer can write for a text item.
        checkAttributes({"x", "y", "width", "height", "font-family", "font-size", "bold", "italic", "align", "valign",
                         "wrap", "frame", "frame-width"});
        TextItem item;
        item.rect = bounds();
        item.font = font();
        item.frame = frame();
        item.alignment = alignment();
        item.wordWrap = flag("wrap", false);
        // Read after the attributes, since reading the content moves the stream past the start
        // element.
        item.text = elementText();
        if (item.text.size() > maxTextLength)
            fail(QStringLiteral("túl hosszú szöveg: legfeljebb %1 karakter lehet").arg(maxTextLength));
        return item;
    }

    LineItem readLine()
    {
        checkAttributes({"x1", "y1", "x2", "y2", "line-width"});
        LineItem item;
        item.from = QPointF(requiredNumber("x1"), requiredNumber("y1"));
        item.to = QPointF(requiredNumber("x2"), requiredNumber("y2"));
        // Optional: 0.2 mm when absent, and between 0 and 20.
        item.width = number("line-width", item.width, 0, 20);
        skipEmpty();
        return item;
    }

    RectItem readRect()
    {
        checkAttributes({"x", "y", "width", "height", "line-width"});
        RectItem item;
        item.rect = bounds();
        item.width = number("line-width", item.width, 0, 20);
        skipEmpty();
        return item;
    }

    // Pictures stand in the file as their own bytes: a prepared report names
    // no other file.
    PictureItem readPicture()
    {
        checkAttributes({"x", "y", "width", "height", "keep-aspect"});
        PictureItem item;
        item.rect = bounds();
        // True when absent, matching the Writer, which writes it only when false.
        item.keepAspect = flag("keep-aspect", true);
        const QString content = elementText();
        // Whitespace-only content counts as missing.
        if (content.trimmed().isEmpty())
            fail(QStringLiteral("a kép tartalma (PNG vagy JPEG, base64 szövegként) hiányzik"));
        // A picture on every page is decoded once and shared.
        item.image = decodePicture(base64Content(content));
        return item;
    }

    QString m_fileName;
    PreparedReport m_report;
    qint64 m_items = 0;
};

} // namespace

QByteArray preparedReportXml(const PreparedReport &report)
{
    QByteArray result;
    // Writes into the byte array as UTF-8.
    QXmlStreamWriter xml(&result);
    xml.setAutoFormatting(true);
    // One space per nesting level.
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QLatin1String(rootName));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), carriable(report.name));
    // Always A4, matching PreparedReport::pageLayout.
    xml.writeAttribute(QStringLiteral("size"), QStringLiteral("A4"));
    // Any orientation other than landscape is written as portrait.
    xml.writeAttribute(QStringLiteral("orientation"), report.orientation == QPageLayout::Landscape
                                                          ? QStringLiteral("landscape")
                                                          : QStringLiteral("portrait"));
    // One Writer for the whole document, so a picture repeated on every page is encoded once.
    Writer writer(xml);
    for (const PreparedPage &page : report.pages) {
        xml.writeStartElement(QStringLiteral("page"));
        for (const PageItem &item : page.items)
            std::visit(writer, item);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return result;
}

void writePreparedFile(const PreparedReport &report, const QString &fileName)
{
    // QSaveFile writes aside and replaces the target only on commit; a throw before commit
    // discards what was written.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(fileName, file.errorString()));
    const QByteArray xml = preparedReportXml(report);
    // A short write is an error as well as a failed commit.
    if (file.write(xml) != xml.size() || !file.commit())
        throw ReportError(QStringLiteral("A(z) „%1” fájl írása nem sikerült: %2").arg(fileName, file.errorString()));
}

PreparedReport parsePreparedReport(const QByteArray &xml, const QString &fileName)
{
    // Refused before any parsing, with no line or column.
    if (xml.size() > maxFileBytes)
        throw preparedError(fileName, 0, 0, QStringLiteral("a fájl túl nagy"));
    return PreparedReader(xml, fileName).read();
}

PreparedReport readPreparedFile(const QString &fileName)
{
    // Rejects a missing path and a directory alike.
    const QFileInfo info(fileName);
    if (!info.isFile())
        throw ReportError(QStringLiteral("A(z) „%1” előkészített jelentés nem található.").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("A(z) „%1” előkészített jelentés nem olvasható: %2").arg(fileName, file.errorString()));
    // Checked before reading, so an oversize file is never loaded; the message gives the limit as
    // 64 MB.
    if (file.size() > maxFileBytes) {
        throw ReportError(QStringLiteral("A(z) „%1” előkészített jelentés túl nagy: legfeljebb %2 MB lehet.")
                              .arg(fileName)
                              .arg(maxFileBytes / (1024 * 1024)));
    }
    // The read is capped at the limit; a file that grew after the check arrives cut short and
    // fails as broken XML.
    return parsePreparedReport(file.read(maxFileBytes), fileName);
}

} // namespace report
