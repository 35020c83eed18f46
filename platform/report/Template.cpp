#include "platform/report/Template.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>

namespace report {

namespace {

// Templates are small; these bounds keep a damaged or hostile file from
// taking the memory of the program.
constexpr qint64 maxTemplateBytes = 16 * 1024 * 1024;
constexpr qint64 maxPictureBytes = 16 * 1024 * 1024;
constexpr int maxPicturePixels = 8000; // per side
constexpr double maxMillimetres = 10000;

const QSizeF a4Portrait(210, 297);

struct BandName
{
    const char *name;
    BandType type;
};

constexpr BandName bandNames[] = {
    {"pageHeader", BandType::PageHeader}, {"pageFooter", BandType::PageFooter},
    {"title", BandType::Title},           {"summary", BandType::Summary},
    {"masterData", BandType::MasterData}, {"detailData", BandType::DetailData},
    {"groupHeader", BandType::GroupHeader}, {"groupFooter", BandType::GroupFooter},
};

class TemplateReader
{
public:
    TemplateReader(const QByteArray &xml, const QString &fileName, const QString &folder)
        : m_xml(xml), m_folder(folder)
    {
        m_template.fileName = fileName;
    }

    Template read()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("a sablon nem tartalmazhat dokumentumtípus-deklarációt (DTD)"));
            if (token == QXmlStreamReader::StartElement) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("a gyökérelem neve „report” kell legyen, nem „%1”").arg(m_xml.name()));
                readReport();
            }
        }
        if (m_xml.hasError())
            fail(xmlErrorText());
        if (!m_sawRoot)
            fail(QStringLiteral("a sablon üres"));
        validate();
        return std::move(m_template);
    }

private:
    Place place() const
    {
        return Place{m_template.fileName, int(m_xml.lineNumber()), int(m_xml.columnNumber())};
    }

    [[noreturn]] void fail(const QString &detail) const
    {
        throw templateError(place(), detail);
    }

    [[noreturn]] void failAt(int line, const QString &detail) const
    {
        throw templateError(Place{m_template.fileName, line, 0}, detail);
    }

    QString xmlErrorText() const
    {
        return QStringLiteral("hibás XML: %1").arg(m_xml.errorString());
    }

    void checkAttributes(std::initializer_list<const char *> allowed)
    {
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            bool known = false;
            for (const char *name : allowed)
                known = known || attribute.name() == QLatin1String(name);
            if (!known) {
                fail(QStringLiteral("a(z) „%1” elemnek nincs „%2” tulajdonsága")
                         .arg(m_xml.name(), attribute.qualifiedName()));
            }
        }
    }

    bool has(const char *name) const
    {
        return m_xml.attributes().hasAttribute(QLatin1String(name));
    }

    QString text(const char *name, const QString &fallback = QString()) const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        return attributes.hasAttribute(QLatin1String(name)) ? attributes.value(QLatin1String(name)).toString()
                                                            : fallback;
    }

    double number(const char *name, double fallback, double minimum = -maxMillimetres,
                  double maximum = maxMillimetres) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = text(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < minimum || value > maximum) {
            fail(QStringLiteral("a(z) „%1” tulajdonság értéke („%2”) nem %3 és %4 közötti szám")
                     .arg(QLatin1String(name), text(name))
                     .arg(minimum)
                     .arg(maximum));
        }
        return value;
    }

    double requiredNumber(const char *name, double minimum = -maxMillimetres) const
    {
        if (!has(name))
            fail(QStringLiteral("hiányzik a(z) „%1” tulajdonság a(z) „%2” elemből").arg(QLatin1String(name), m_xml.name()));
        return number(name, 0, minimum);
    }

    bool flag(const char *name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString value = text(name).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("igen"))
            return true;
        if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("nem"))
            return false;
        fail(QStringLiteral("a(z) „%1” tulajdonság értéke („%2”) nem true vagy false").arg(QLatin1String(name), value));
    }

    std::optional<Expression> expression(const char *name) const
    {
        if (!has(name))
            return std::nullopt;
        return Expression::parse(text(name), Place{m_template.fileName, int(m_xml.lineNumber()), 0});
    }

    // Elements without content of their own; comments and blanks are allowed.
    void skipEmpty()
    {
        while (m_xml.readNext() != QXmlStreamReader::EndElement) {
            if (m_xml.hasError())
                fail(xmlErrorText());
            if (m_xml.isStartElement())
                fail(QStringLiteral("váratlan „%1” elem").arg(m_xml.name()));
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(QStringLiteral("váratlan szöveg"));
        }
    }

    // The text content of an element that has no child elements.
    QString elementText()
    {
        QString result;
        while (m_xml.readNext() != QXmlStreamReader::EndElement) {
            if (m_xml.hasError())
                fail(xmlErrorText());
            if (m_xml.isStartElement())
                fail(QStringLiteral("váratlan „%1” elem").arg(m_xml.name()));
            if (m_xml.isCharacters())
                result += m_xml.text();
        }
        return result;
    }

    void readReport()
    {
        m_sawRoot = true;
        checkAttributes({"version"});
        if (has("version") && text("version") != QLatin1String("1"))
            fail(QStringLiteral("ismeretlen sablonváltozat: „%1”").arg(text("version")));
        bool sawPage = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page")) {
                if (sawPage)
                    fail(QStringLiteral("a „page” elem csak egyszer szerepelhet"));
                sawPage = true;
                readPage();
            } else if (m_xml.name() == QLatin1String("band")) {
                readBand();
            } else {
                fail(QStringLiteral("ismeretlen elem: „%1”").arg(m_xml.name()));
            }
        }
        if (m_xml.hasError())
            fail(xmlErrorText());
    }

    void readPage()
    {
        checkAttributes({"size", "orientation", "margin-left", "margin-top", "margin-right", "margin-bottom"});
        if (has("size") && text("size").compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("csak A4-es papírméret lehet, nem „%1”").arg(text("size")));
        PageSetup &page = m_template.page;
        const QString orientation = text("orientation", QStringLiteral("portrait"));
        if (orientation == QLatin1String("portrait"))
            page.orientation = QPageLayout::Portrait;
        else if (orientation == QLatin1String("landscape"))
            page.orientation = QPageLayout::Landscape;
        else
            fail(QStringLiteral("az „orientation” értéke portrait vagy landscape lehet, nem „%1”").arg(orientation));
        const QSizeF size = page.pageSize();
        page.marginLeft = number("margin-left", page.marginLeft, 0, size.width());
        page.marginTop = number("margin-top", page.marginTop, 0, size.height());
        page.marginRight = number("margin-right", page.marginRight, 0, size.width());
        page.marginBottom = number("margin-bottom", page.marginBottom, 0, size.height());
        if (page.marginLeft + page.marginRight >= size.width() || page.marginTop + page.marginBottom >= size.height())
            fail(QStringLiteral("a margók nem hagynak helyet a lapon"));
        skipEmpty();
    }

    void readBand()
    {
        checkAttributes({"type", "height", "dataset", "rows", "condition", "group", "expression"});
        Band band;
        band.line = int(m_xml.lineNumber());
        const QString type = text("type");
        bool known = false;
        for (const BandName &candidate : bandNames) {
            if (type == QLatin1String(candidate.name)) {
                band.type = candidate.type;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("ismeretlen sávtípus: „%1”").arg(type));
        band.height = requiredNumber("height", 0);
        band.condition = expression("condition");

        const bool isData = band.type == BandType::MasterData || band.type == BandType::DetailData;
        if (isData) {
            band.dataSet = text("dataset").trimmed();
            if (band.dataSet.isEmpty())
                fail(QStringLiteral("az adatsávnak meg kell adni az adathalmazát („dataset”)"));
        } else if (has("dataset")) {
            fail(QStringLiteral("„dataset” csak adatsávnak adható"));
        }
        const QString rows = text("rows", QStringLiteral("all"));
        if (rows == QLatin1String("current") && band.type == BandType::MasterData)
            band.currentRowOnly = true;
        else if (rows != QLatin1String("all") || (has("rows") && band.type != BandType::MasterData))
            fail(QStringLiteral("a „rows” tulajdonság csak a fő adatsávé, és értéke all vagy current lehet"));

        const bool isGroup = band.type == BandType::GroupHeader || band.type == BandType::GroupFooter;
        if (isGroup) {
            band.groupName = text("group").trimmed();
            if (band.groupName.isEmpty())
                fail(QStringLiteral("a csoportsávnak meg kell adni a csoport nevét („group”)"));
        } else if (has("group")) {
            fail(QStringLiteral("„group” csak csoportsávnak adható"));
        }
        if (band.type == BandType::GroupHeader) {
            band.groupBy = expression("expression");
            if (!band.groupBy)
                fail(QStringLiteral("a csoportfejnek meg kell adni a csoportosító kifejezést („expression”)"));
        } else if (has("expression")) {
            fail(QStringLiteral("„expression” csak csoportfejnek adható"));
        }

        while (m_xml.readNextStartElement())
            band.objects.push_back(readObject());
        if (m_xml.hasError())
            fail(xmlErrorText());
        m_template.bands.push_back(std::move(band));
    }

    ReportObject readObject()
    {
        ReportObject object;
        const auto name = m_xml.name();
        if (name == QLatin1String("text")) {
            checkAttributes({"x", "y", "width", "height", "format", "align", "valign", "wrap", "font-family",
                             "font-size", "bold", "italic", "frame", "frame-width", "condition"});
            object.condition = expression("condition");
            object.content = readText();
        } else if (name == QLatin1String("line")) {
            checkAttributes({"x1", "y1", "x2", "y2", "line-width", "condition"});
            object.condition = expression("condition");
            LineObject line;
            line.from = QPointF(requiredNumber("x1"), requiredNumber("y1"));
            line.to = QPointF(requiredNumber("x2"), requiredNumber("y2"));
            line.width = number("line-width", line.width, 0, 20);
            skipEmpty();
            object.content = line;
        } else if (name == QLatin1String("rect")) {
            checkAttributes({"x", "y", "width", "height", "line-width", "condition"});
            object.condition = expression("condition");
            RectObject rect;
            rect.rect = readRect();
            rect.width = number("line-width", rect.width, 0, 20);
            skipEmpty();
            object.content = rect;
        } else if (name == QLatin1String("picture")) {
            checkAttributes({"x", "y", "width", "height", "file", "keep-aspect", "condition"});
            object.condition = expression("condition");
            object.content = readPicture();
        } else {
            fail(QStringLiteral("ismeretlen elem: „%1”").arg(name));
        }
        return object;
    }

    QRectF readRect() const
    {
        return QRectF(requiredNumber("x"), requiredNumber("y"), requiredNumber("width", 0), requiredNumber("height", 0));
    }

    TextObject readText()
    {
        TextObject object;
        const int line = int(m_xml.lineNumber());
        object.rect = readRect();
        object.displayFormat = text("format");
        object.wordWrap = flag("wrap", false);
        object.font.family = text("font-family", object.font.family);
        object.font.pointSize = number("font-size", object.font.pointSize, 1, 200);
        object.font.bold = flag("bold", false);
        object.font.italic = flag("italic", false);
        object.frame = readFrame();

        Qt::Alignment horizontal = Qt::AlignLeft;
        const QString align = text("align", QStringLiteral("left"));
        if (align == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (align != QLatin1String("left"))
            fail(QStringLiteral("az „align” értéke left, center vagy right lehet, nem „%1”").arg(align));
        Qt::Alignment vertical = Qt::AlignTop;
        const QString valign = text("valign", QStringLiteral("top"));
        if (valign == QLatin1String("middle"))
            vertical = Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else if (valign != QLatin1String("top"))
            fail(QStringLiteral("a „valign” értéke top, middle vagy bottom lehet, nem „%1”").arg(valign));
        object.alignment = horizontal | vertical;

        object.parts = parseText(elementText(), Place{m_template.fileName, line, 0});
        return object;
    }

    FrameStyle readFrame() const
    {
        FrameStyle frame;
        frame.width = number("frame-width", frame.width, 0, 20);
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
                fail(QStringLiteral("ismeretlen keretoldal: „%1” (all, left, top, right, bottom)").arg(side));
            }
        }
        return frame;
    }

    PictureObject readPicture()
    {
        PictureObject picture;
        picture.rect = readRect();
        picture.keepAspect = flag("keep-aspect", true);
        const QString file = text("file");
        const QString embedded = elementText().simplified().remove(QLatin1Char(' '));
        QByteArray bytes;
        if (!file.isEmpty() && !embedded.isEmpty())
            fail(QStringLiteral("a kép vagy fájlból, vagy a sablonba ágyazva adható meg, nem mindkettőből"));
        if (!file.isEmpty()) {
            bytes = readPictureFile(file);
        } else if (!embedded.isEmpty()) {
            auto decoded = QByteArray::fromBase64Encoding(embedded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(QStringLiteral("a beágyazott kép nem érvényes base64 szöveg"));
            bytes = std::move(*decoded);
        } else {
            fail(QStringLiteral("a képnek meg kell adni a fájlját („file”) vagy a base64 tartalmát"));
        }
        picture.image = decodePicture(bytes);
        return picture;
    }

    // Only a plain file name next to the template: no folders, no way out of
    // the data folder, also not through a symbolic link.
    QByteArray readPictureFile(const QString &name) const
    {
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
            || name == QLatin1String("..") || name.contains(QChar(0))) {
            fail(QStringLiteral("a kép fájlneve („%1”) nem tartalmazhat mappát: csak a sablon mellett álló fájl "
                                "használható")
                     .arg(name));
        }
        const QString folder = QFileInfo(m_folder).canonicalFilePath();
        const QFileInfo info(QDir(m_folder).filePath(name));
        const QString canonical = info.canonicalFilePath();
        if (folder.isEmpty() || canonical.isEmpty() || !info.isFile())
            fail(QStringLiteral("a(z) „%1” képfájl nem található az adatmappában").arg(name));
        if (QFileInfo(canonical).absolutePath() != folder)
            fail(QStringLiteral("a(z) „%1” képfájl az adatmappán kívülre mutat").arg(name));
        QFile pictureFile(canonical);
        if (!pictureFile.open(QIODevice::ReadOnly))
            fail(QStringLiteral("a(z) „%1” képfájl nem olvasható: %2").arg(name, pictureFile.errorString()));
        if (pictureFile.size() > maxPictureBytes)
            fail(QStringLiteral("a(z) „%1” képfájl túl nagy").arg(name));
        return pictureFile.read(maxPictureBytes);
    }

    QImage decodePicture(const QByteArray &bytes) const
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray kind = QImageReader::imageFormat(&buffer);
        if (kind != "png" && kind != "jpeg")
            fail(QStringLiteral("a kép csak PNG vagy JPEG lehet"));
        QImageReader reader(&buffer, kind);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > maxPicturePixels || size.height() > maxPicturePixels)
            fail(QStringLiteral("a kép mérete érvénytelen vagy túl nagy"));
        QImage image = reader.read();
        if (image.isNull())
            fail(QStringLiteral("a kép nem olvasható: %1").arg(reader.errorString()));
        return image;
    }

    void validate() const
    {
        QHash<BandType, int> counts;
        QSet<QString> headers;
        QSet<QString> footers;
        for (const Band &band : m_template.bands) {
            const int count = ++counts[band.type];
            const bool single = band.type != BandType::GroupHeader && band.type != BandType::GroupFooter;
            if (single && count > 1)
                failAt(band.line, QStringLiteral("ebből a sávtípusból csak egy lehet"));
            if (band.type == BandType::GroupHeader) {
                if (headers.contains(band.groupName.toLower()))
                    failAt(band.line, QStringLiteral("a(z) „%1” csoportnak már van feje").arg(band.groupName));
                headers.insert(band.groupName.toLower());
            }
        }
        for (const Band &band : m_template.bands) {
            if ((band.type == BandType::DetailData || band.type == BandType::GroupHeader) && !counts.value(BandType::MasterData))
                failAt(band.line, QStringLiteral("ez a sáv csak fő adatsávval („masterData”) együtt használható"));
            if (band.type == BandType::GroupFooter) {
                if (!headers.contains(band.groupName.toLower()))
                    failAt(band.line, QStringLiteral("a(z) „%1” csoportnak nincs feje").arg(band.groupName));
                if (footers.contains(band.groupName.toLower()))
                    failAt(band.line, QStringLiteral("a(z) „%1” csoportnak már van lába").arg(band.groupName));
                footers.insert(band.groupName.toLower());
            }
        }
        // Every band must fit on a page between the page header and footer,
        // or no page break could ever make room for it.
        const PageSetup &page = m_template.page;
        double room = page.pageSize().height() - page.marginTop - page.marginBottom;
        for (const BandType fixed : {BandType::PageHeader, BandType::PageFooter}) {
            if (const Band *band = m_template.band(fixed))
                room -= band->height;
        }
        if (room < 0)
            failAt(0, QStringLiteral("az oldalfej és az oldalláb nem fér el a lapon"));
        for (const Band &band : m_template.bands) {
            if (band.type != BandType::PageHeader && band.type != BandType::PageFooter && band.height > room + 1e-9)
                failAt(band.line, QStringLiteral("a sáv (%1 mm) nem fér el a lapon (%2 mm hely van)")
                                      .arg(band.height)
                                      .arg(room));
        }
    }

    QXmlStreamReader m_xml;
    QString m_folder;
    Template m_template;
    bool m_sawRoot = false;
};

} // namespace

QSizeF PageSetup::pageSize() const
{
    return orientation == QPageLayout::Landscape ? a4Portrait.transposed() : a4Portrait;
}

const Band *Template::band(BandType type) const
{
    for (const Band &candidate : bands) {
        if (candidate.type == type)
            return &candidate;
    }
    return nullptr;
}

std::vector<Group> Template::groups() const
{
    std::vector<Group> result;
    for (const Band &header : bands) {
        if (header.type != BandType::GroupHeader)
            continue;
        Group group{&header, nullptr};
        for (const Band &footer : bands) {
            if (footer.type == BandType::GroupFooter && footer.groupName.compare(header.groupName, Qt::CaseInsensitive) == 0)
                group.footer = &footer;
        }
        result.push_back(group);
    }
    return result;
}

std::vector<const Expression *> Band::expressions() const
{
    std::vector<const Expression *> result;
    const auto add = [&](const std::optional<Expression> &expression) {
        if (expression)
            result.push_back(&*expression);
    };
    add(condition);
    add(groupBy);
    for (const ReportObject &object : objects) {
        add(object.condition);
        if (const auto *text = std::get_if<TextObject>(&object.content)) {
            for (const TextPart &part : text->parts)
                add(part.expression);
        }
    }
    return result;
}

std::vector<const Expression *> Template::expressions() const
{
    std::vector<const Expression *> result;
    for (const Band &band : bands) {
        const std::vector<const Expression *> own = band.expressions();
        result.insert(result.end(), own.begin(), own.end());
    }
    return result;
}

std::vector<TextPart> parseText(const QString &text, const Place &place)
{
    std::vector<TextPart> parts;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('[')) {
            literal += text.at(i++);
            continue;
        }
        // Find the matching bracket; brackets inside quotes do not count.
        int depth = 0;
        QChar quote;
        qsizetype end = i;
        for (; end < text.size(); ++end) {
            const QChar c = text.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (end >= text.size())
            throw templateError(place, QStringLiteral("a(z) „%1” szövegben lezáratlan „[”").arg(text.left(200)));
        if (!literal.isEmpty())
            parts.push_back(TextPart{std::exchange(literal, QString()), std::nullopt});
        parts.push_back(TextPart{QString(), Expression::parse(text.mid(i + 1, end - i - 1), place)});
        i = end + 1;
    }
    if (!literal.isEmpty())
        parts.push_back(TextPart{literal, std::nullopt});
    return parts;
}

Template parseTemplate(const QByteArray &xml, const QString &fileName, const QString &folder)
{
    return TemplateReader(xml, fileName, folder).read();
}

Template loadTemplate(const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw ReportError(QStringLiteral("A(z) „%1” jelentéssablon nem található (%2).").arg(fileName, path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("A(z) „%1” jelentéssablon nem olvasható: %2").arg(fileName, file.errorString()));
    if (file.size() > maxTemplateBytes)
        throw ReportError(QStringLiteral("A(z) „%1” jelentéssablon túl nagy.").arg(fileName));
    return parseTemplate(file.read(maxTemplateBytes), fileName, QFileInfo(path).absolutePath());
}

} // namespace report
