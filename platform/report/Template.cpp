/*
 * Reads a report template from XML into a Template. TemplateReader walks the report element, its
 * single page element and its bands with their text, line, rect and picture objects. As it goes,
 * it checks each element's allowed attributes and parses every condition, grouping and bracketed
 * text expression. Then validate() applies the rules that compare bands with one another. Failures
 * become ReportErrors naming the template file and line. loadTemplate reads the file under a size
 * bound and passes the template's folder on, because picture files are looked up there. The
 * Template helpers later let the preparer find bands by type, pair group headers with footers and
 * collect every expression.
 */
#include "platform/report/Template.h"

#include "platform/report/XmlInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace report {

namespace {

// Templates are small; these bounds keep a damaged or hostile file from
// taking the memory of the program.
constexpr qint64 maxTemplateBytes = 16 * 1024 * 1024;

// Paper is A4 in millimetres. Orientation only transposes it, so landscape is 297 × 210.
const QSizeF a4Portrait(210, 297);

struct BandName
{
    const char *name;
    BandType type;
};

// Maps the "type" attribute to a BandType. The names are matched case-sensitively.
constexpr BandName bandNames[] = {
    {"pageHeader", BandType::PageHeader}, {"pageFooter", BandType::PageFooter},
    {"title", BandType::Title},           {"summary", BandType::Summary},
    {"masterData", BandType::MasterData}, {"detailData", BandType::DetailData},
    {"detailHeader", BandType::DetailHeader}, {"groupHeader", BandType::GroupHeader},
    {"groupFooter", BandType::GroupFooter},
};

class TemplateReader : public XmlInput
{
public:
    // The callback wraps each position XmlInput reports into a Place for this file, so each fail
    // of the reader comes out as a template error.
    TemplateReader(const QByteArray &xml, const QString &fileName, const QString &folder)
        : XmlInput(xml,
                   [fileName](int line, int column, const QString &detail) {
                       return templateError(Place{fileName, line, column}, detail);
                   }),
          m_folder(folder)
    {
        m_template.fileName = fileName;
    }

    Template read()
    {
        readDocument("report", [this] { readReport(); });
        // Runs only after the whole document is read, because its rules compare bands that may
        // stand in any order.
        validate();
        return std::move(m_template);
    }

private:
    std::optional<Expression> expression(const char *name) const
    {
        if (!has(name))
            return std::nullopt;
        // The expression's place carries the line the XML reader is on, which is the element whose
        // attribute is read. The column is left 0.
        return Expression::parse(text(name), Place{m_template.fileName, int(m_xml.lineNumber()), 0});
    }

    void readReport()
    {
        checkAttributes({"version"});
        // A missing version is accepted; any present value other than "1" is rejected.
        if (has("version") && text("version") != QLatin1String("1"))
            fail(QStringLiteral("ismeretlen sablonváltozat: „%1”").arg(text("version")));
        bool sawPage = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page")) {
                // A second page element fails. With none, the PageSetup's defaults stand.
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
        checkXml();
    }

    void readPage()
    {
        checkAttributes({"size", "orientation", "margin-left", "margin-top", "margin-right", "margin-bottom"});
        PageSetup &page = m_template.page;
        // Orientation is read first because the margin bounds follow the turned size: in landscape
        // the width is 297, so margin-left may go up to 297.
        page.orientation = paperOrientation();
        const QSizeF size = page.pageSize();
        page.marginLeft = number("margin-left", page.marginLeft, 0, size.width());
        page.marginTop = number("margin-top", page.marginTop, 0, size.height());
        page.marginRight = number("margin-right", page.marginRight, 0, size.width());
        page.marginBottom = number("margin-bottom", page.marginBottom, 0, size.height());
        // Each margin is within the page alone, but opposite pairs must leave room: left 105 plus
        // right 105 on a 210 mm portrait width fails.
        if (page.marginLeft + page.marginRight >= size.width() || page.marginTop + page.marginBottom >= size.height())
            fail(QStringLiteral("a margók nem hagynak helyet a lapon"));
        skipEmpty();
    }

    void readBand()
    {
        checkAttributes({"type", "height", "dataset", "rows", "condition", "group", "expression"});
        Band band;
        // The line is kept for validate's messages, which are produced after the reader has moved
        // on.
        band.line = int(m_xml.lineNumber());
        const QString type = text("type");
        bool known = false;
        // There is no break; the names in the table are distinct, so at most one matches.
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

        // A detail header counts as a data band here because it names the data set of the detail
        // band it heads. validate checks that such a detail band exists.
        const bool isData = band.type == BandType::MasterData || band.type == BandType::DetailData
                            || band.type == BandType::DetailHeader;
        if (isData) {
            band.dataSet = text("dataset").trimmed();
            if (band.dataSet.isEmpty())
                fail(QStringLiteral("az adatsávnak meg kell adni az adathalmazát („dataset”)"));
        } else if (has("dataset")) {
            fail(QStringLiteral("„dataset” csak adatsávnak adható"));
        }
        // "rows" defaults to "all". Traces: "current" on masterData sets currentRowOnly; "current"
        // on detailData fails; an explicit "all" on a title fails because the attribute itself is
        // only allowed on masterData.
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
        // Only the group header carries the grouping expression. The footer is tied to it through
        // the group name alone.
        if (band.type == BandType::GroupHeader) {
            band.groupBy = expression("expression");
            if (!band.groupBy)
                fail(QStringLiteral("a csoportfejnek meg kell adni a csoportosító kifejezést („expression”)"));
        } else if (has("expression")) {
            fail(QStringLiteral("„expression” csak csoportfejnek adható"));
        }

        // Each child element becomes one object, kept in document order.
        while (m_xml.readNextStartElement())
            band.objects.push_back(readObject());
        checkXml();
        m_template.bands.push_back(std::move(band));
    }

    ReportObject readObject()
    {
        ReportObject object;
        const auto name = m_xml.name();
        if (name == QLatin1String("text")) {
            checkAttributes({"x", "y", "width", "height", "format", "align", "valign", "wrap", "grow", "font-family",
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
            rect.rect = bounds();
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

    TextObject readText()
    {
        TextObject object;
        // The line is taken before elementText reads the body, so the parts' place names the
        // element's own line.
        const int line = int(m_xml.lineNumber());
        object.rect = bounds();
        object.displayFormat = text("format");
        // Checking the format at load time lets a bad format fail with the template's place, not
        // later during preparation.
        if (const QString error = displayFormatError(object.displayFormat); !error.isEmpty())
            fail(error);
        object.wordWrap = flag("wrap", false);
        object.grow = flag("grow", false);
        object.font = font();
        object.frame = frame();
        object.alignment = alignment();
        object.parts = parseText(elementText(), Place{m_template.fileName, line, 0});
        return object;
    }

    PictureObject readPicture()
    {
        PictureObject picture;
        picture.rect = bounds();
        // keep-aspect defaults to true, unlike wrap and grow.
        picture.keepAspect = flag("keep-aspect", true);
        const QString file = text("file");
        const QString embedded = elementText().trimmed();
        // Exactly one source is allowed: the file attribute or a base64 body. Both or neither
        // fail.
        if (!file.isEmpty() && !embedded.isEmpty())
            fail(QStringLiteral("a kép vagy fájlból, vagy a sablonba ágyazva adható meg, nem mindkettőből"));
        if (file.isEmpty() && embedded.isEmpty())
            fail(QStringLiteral("a képnek meg kell adni a fájlját („file”) vagy a base64 tartalmát"));
        picture.image = decodePicture(file.isEmpty() ? base64Content(embedded) : readPictureFile(file));
        return picture;
    }

    // Only a plain file name next to the template: no folders, no way out of
    // the data folder, also not through a symbolic link.
    QByteArray readPictureFile(const QString &name) const
    {
        // Separators, "." and "..", and NUL are refused before any path is built from the name.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
            || name == QLatin1String("..") || name.contains(QChar(0))) {
            fail(QStringLiteral("a kép fájlneve („%1”) nem tartalmazhat mappát: csak a sablon mellett álló fájl "
                                "használható")
                     .arg(name));
        }
        // Both the folder and the file are canonicalized, which resolves symbolic links. A link in
        // the folder pointing elsewhere gets a canonical path whose parent differs, and the check
        // below refuses it.
        const QString folder = QFileInfo(m_folder).canonicalFilePath();
        const QFileInfo info(QDir(m_folder).filePath(name));
        const QString canonical = info.canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist, so this also covers a missing
        // file.
        if (folder.isEmpty() || canonical.isEmpty() || !info.isFile())
            fail(QStringLiteral("a(z) „%1” képfájl nem található az adatmappában").arg(name));
        if (QFileInfo(canonical).absolutePath() != folder)
            fail(QStringLiteral("a(z) „%1” képfájl az adatmappán kívülre mutat").arg(name));
        QFile pictureFile(canonical);
        if (!pictureFile.open(QIODevice::ReadOnly))
            fail(QStringLiteral("a(z) „%1” képfájl nem olvasható: %2").arg(name, pictureFile.errorString()));
        // The size is checked after opening, and the read below is capped at the same bound.
        if (pictureFile.size() > maxPictureBytes)
            fail(QStringLiteral("a(z) „%1” képfájl túl nagy").arg(name));
        return pictureFile.read(maxPictureBytes);
    }

    void validate() const
    {
        // The counts per type serve both the at-most-once rule and the later check that a
        // masterData band exists.
        QHash<BandType, int> counts;
        QSet<QString> headers;
        QSet<QString> footers;
        QSet<QString> details;
        QSet<QString> detailHeaders;
        for (const Band &band : m_template.bands) {
            const int count = ++counts[band.type];
            // Page header and footer, title, summary and masterData may appear once. Group bands
            // and detail bands and headers may repeat, limited by the per-name checks.
            const bool single = band.type != BandType::GroupHeader && band.type != BandType::GroupFooter
                                && band.type != BandType::DetailData && band.type != BandType::DetailHeader;
            if (single && count > 1)
                failAt(band.line, QStringLiteral("ebből a sávtípusból csak egy lehet"));
            // Data set names compare lowercased, so "Tetel" and "tetel" count as the same detail.
            const QString dataSet = band.dataSet.toLower();
            if (band.type == BandType::DetailData) {
                if (details.contains(dataSet))
                    failAt(band.line, QStringLiteral("a(z) „%1” adathalmaznak már van részletező sávja").arg(band.dataSet));
                details.insert(dataSet);
            }
            if (band.type == BandType::DetailHeader) {
                if (detailHeaders.contains(dataSet))
                    failAt(band.line, QStringLiteral("a(z) „%1” részletező sávnak már van feje").arg(band.dataSet));
                detailHeaders.insert(dataSet);
            }
            if (band.type == BandType::GroupHeader) {
                if (headers.contains(band.groupName.toLower()))
                    failAt(band.line, QStringLiteral("a(z) „%1” csoportnak már van feje").arg(band.groupName));
                headers.insert(band.groupName.toLower());
            }
        }
        // A second pass, because a detail header or group footer may come before the band it
        // refers to. The first pass has already collected every detail data set and group header.
        for (const Band &band : m_template.bands) {
            if ((band.type == BandType::DetailData || band.type == BandType::DetailHeader
                 || band.type == BandType::GroupHeader)
                && !counts.value(BandType::MasterData))
                failAt(band.line, QStringLiteral("ez a sáv csak fő adatsávval („masterData”) együtt használható"));
            if (band.type == BandType::DetailHeader && !details.contains(band.dataSet.toLower()))
                failAt(band.line, QStringLiteral("a(z) „%1” adathalmaznak nincs részletező sávja („detailData”)")
                                      .arg(band.dataSet));
            // The page footer's place at the foot of the page is known before
            // the page is filled.
            if (band.type == BandType::PageFooter && band.grows())
                failAt(band.line, QStringLiteral("az oldalláb szövegei nem nőhetnek („grow”)"));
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
        // Example: portrait 297 with 10 mm top and bottom margins, a 20 mm header and a 15 mm
        // footer leaves 242 mm. A 243 mm band then fails.
        double room = page.pageSize().height() - page.marginTop - page.marginBottom;
        for (const BandType fixed : {BandType::PageHeader, BandType::PageFooter}) {
            if (const Band *band = m_template.band(fixed))
                room -= band->height;
        }
        if (room < 0)
            failAt(0, QStringLiteral("az oldalfej és az oldalláb nem fér el a lapon"));
        for (const Band &band : m_template.bands) {
            // The 1e-9 slack keeps a band that exactly fills the room from failing on rounding.
            if (band.type != BandType::PageHeader && band.type != BandType::PageFooter && band.height > room + 1e-9)
                failAt(band.line, QStringLiteral("a sáv (%1 mm) nem fér el a lapon (%2 mm hely van)")
                                      .arg(band.height)
                                      .arg(room));
        }
    }

    QString m_folder;
    Template m_template;
};

} // namespace

QSizeF PageSetup::pageSize() const
{
    return orientation == QPageLayout::Landscape ? a4Portrait.transposed() : a4Portrait;
}

// Returns the first match. For the types that validate allows only once, that is the only one.
const Band *Template::band(BandType type) const
{
    for (const Band &candidate : bands) {
        if (candidate.type == type)
            return &candidate;
    }
    return nullptr;
}

std::vector<const Band *> Template::bandsOf(BandType type) const
{
    std::vector<const Band *> result;
    for (const Band &candidate : bands) {
        if (candidate.type == type)
            result.push_back(&candidate);
    }
    return result;
}

// Gives one Group per header, in template order. The footer stays null when the group has none,
// and names match case-insensitively as in validate.
std::vector<Group> Template::groups() const
{
    std::vector<Group> result;
    for (const Band &header : bands) {
        if (header.type != BandType::GroupHeader)
            continue;
        Group group{&header, nullptr};
        for (const Band &footer : bands) {
            // There is no break; validate allows at most one footer per group, so the first match
            // is also the last.
            if (footer.type == BandType::GroupFooter && footer.groupName.compare(header.groupName, Qt::CaseInsensitive) == 0)
                group.footer = &footer;
        }
        result.push_back(group);
    }
    return result;
}

// Order: the band's condition, its group expression, then each object's condition followed by its
// text parts' expressions. The pointers point into this Band.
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

bool Band::grows() const
{
    // The band grows when any of its text objects has grow set; other object kinds never grow.
    return std::any_of(objects.begin(), objects.end(), [](const ReportObject &object) {
        const auto *text = std::get_if<TextObject>(&object.content);
        return text && text->grow;
    });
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

// Splits text into literal runs and bracketed expressions. For example, "Sum: [a] Ft" gives the
// literal "Sum: ", the expression "a" and the literal " Ft". A "]" outside any expression stays
// literal.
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
        // Reached when the brackets never balance or a quote never closes. The message quotes at
        // most the first 200 characters.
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
    // Checking isFile before opening makes a folder or a missing path report "not found" rather
    // than an open error.
    if (!QFileInfo(path).isFile())
        throw ReportError(QStringLiteral("A(z) „%1” jelentéssablon nem található (%2).").arg(fileName, path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("A(z) „%1” jelentéssablon nem olvasható: %2").arg(fileName, file.errorString()));
    // The size is checked first, and the read is capped at the same bound.
    if (file.size() > maxTemplateBytes)
        throw ReportError(QStringLiteral("A(z) „%1” jelentéssablon túl nagy.").arg(fileName));
    // The folder passed on is the template's own absolute folder, where readPictureFile looks for
    // pictures.
    return parseTemplate(file.read(maxTemplateBytes), fileName, QFileInfo(path).absolutePath());
}

} // namespace report
