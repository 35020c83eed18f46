// The prepared-report file (.lrp): pages saved from a preview come back item
// for item; a damaged or hostile file is refused with the file and the place.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTest>

using report::PreparedReport;
using report::ReportError;

namespace {

// Draws a transparent picture of the given size with one stroke of semi-transparent pixels and
// encodes it in `format`. For QSize(40, 9), column x is painted in row x % 9, so the stroke
// restarts at the top every nine columns. For a height of 1, every pixel lands in row 0. `x % 256`
// keeps the blue channel in range for widths beyond 255.
QByteArray pictureBytes(const QSize &size, const char *format = "PNG")
{
    // ARGB32 keeps the alpha of 180 in the pixels, and compareReports converts both sides to this
    // format before comparing.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, x % size.height(), QColor(200, 30, x % 256, 180));
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so after `save` the array holds the encoded file.
    // The BMP row of malformed_data uses this to get a format the reader refuses.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every kind of item and every text setting, on several pages, each with the
// same picture.
QByteArray everyItemTemplate(const QByteArray &orientation)
{
    // The page header band holds one item of each kind: text with font, alignment, wrap and frame
    // settings, an empty framed text, a line, a zero-width rect and a picture. The masterData band
    // prints one text per szamlak row, so the header and its picture repeat on every page.
    // `orientation` is inserted into the attribute as given.
    return "<report>\n<page orientation=\"" + orientation + "\" margin-left=\"13.3\" margin-top=\"11\"/>\n"
           "<band type=\"pageHeader\" height=\"30\">\n"
           "  <text x=\"0\" y=\"0\" width=\"90.25\" height=\"8\" font-size=\"14.5\" bold=\"true\">Fejléc ŐŰ</text>\n"
           "  <text x=\"90\" y=\"0\" width=\"60\" height=\"12\" italic=\"true\" align=\"right\" valign=\"bottom\" "
           "font-family=\"DejaVu Serif\">[kibocsato.NEV]</text>\n"
           "  <text x=\"0\" y=\"12\" width=\"40\" height=\"12\" wrap=\"true\" align=\"center\" valign=\"middle\" "
           "frame=\"left bottom\" frame-width=\"0.35\">Hosszú szöveg, amely több sorba törik</text>\n"
           "  <text x=\"40\" y=\"12\" width=\"40\" height=\"6\" frame=\"all\"/>\n"
           "  <line x1=\"0\" y1=\"29.5\" x2=\"150\" y2=\"29.5\" line-width=\"0.3\"/>\n"
           "  <rect x=\"150\" y=\"0\" width=\"30\" height=\"28\" line-width=\"0\"/>\n"
           "  <picture x=\"151\" y=\"1\" width=\"28\" height=\"26\" keep-aspect=\"false\">"
           + pictureBytes(QSize(40, 9)).toBase64() + "</picture>\n"
           "</band>\n"
           "<band type=\"masterData\" dataset=\"szamlak\" height=\"40\">\n"
           "  <text x=\"0\" y=\"0\" width=\"100\" height=\"6\">[szamlak.KOD] – [szamlak.AVNEV1]</text>\n"
           "</band>\n"
           "</report>\n";
}

// Compares every item of two prepared reports, field by field.
void compareReports(const PreparedReport &actual, const PreparedReport &expected)
{
    // QCOMPARE returns from this helper on failure, so the indexed loops below only run once the
    // page and item counts have matched. The caller must check QTest::currentTestFailed() itself.
    QCOMPARE(actual.name, expected.name);
    QCOMPARE(actual.orientation, expected.orientation);
    QCOMPARE(actual.pages.size(), expected.pages.size());
    for (std::size_t page = 0; page < expected.pages.size(); ++page) {
        const auto &items = actual.pages[page].items;
        const auto &wanted = expected.pages[page].items;
        QCOMPARE(items.size(), wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            // Matching the variant index first means a mismatch returns before std::get below
            // could throw on the wrong alternative.
            QCOMPARE(items[i].index(), wanted[i].index());
            if (const auto *text = std::get_if<report::TextItem>(&wanted[i])) {
                const auto &got = std::get<report::TextItem>(items[i]);
                QCOMPARE(got.rect, text->rect);
                QCOMPARE(got.text, text->text);
                QCOMPARE(got.font.family, text->font.family);
                QCOMPARE(got.font.pointSize, text->font.pointSize);
                QCOMPARE(got.font.bold, text->font.bold);
                QCOMPARE(got.font.italic, text->font.italic);
                QCOMPARE(got.alignment, text->alignment);
                QCOMPARE(got.wordWrap, text->wordWrap);
                // The frame width is only compared when some side is drawn. An unframed text may
                // come back with any width without failing.
                QCOMPARE(got.frame.any(), text->frame.any());
                QCOMPARE(got.frame.left, text->frame.left);
                QCOMPARE(got.frame.top, text->frame.top);
                QCOMPARE(got.frame.right, text->frame.right);
                QCOMPARE(got.frame.bottom, text->frame.bottom);
                if (text->frame.any())
                    QCOMPARE(got.frame.width, text->frame.width);
            } else if (const auto *line = std::get_if<report::LineItem>(&wanted[i])) {
                const auto &got = std::get<report::LineItem>(items[i]);
                QCOMPARE(got.from, line->from);
                QCOMPARE(got.to, line->to);
                QCOMPARE(got.width, line->width);
            } else if (const auto *rect = std::get_if<report::RectItem>(&wanted[i])) {
                const auto &got = std::get<report::RectItem>(items[i]);
                QCOMPARE(got.rect, rect->rect);
                QCOMPARE(got.width, rect->width);
            } else if (const auto *picture = std::get_if<report::PictureItem>(&wanted[i])) {
                const auto &got = std::get<report::PictureItem>(items[i]);
                QCOMPARE(got.rect, picture->rect);
                QCOMPARE(got.keepAspect, picture->keepAspect);
                // Both images are brought to one format, so the comparison is by pixels and not by
                // whichever format the decoder chose.
                QCOMPARE(got.image.convertToFormat(QImage::Format_ARGB32),
                         picture->image.convertToFormat(QImage::Format_ARGB32));
            }
        }
    }
}

// A prepared report of one page with one text item.
PreparedReport oneText(const QString &text)
{
    // One page with one text item at (10, 20), 30 by 6, with every other field left at its
    // default. Only `text` varies between the rows of texts().
    PreparedReport prepared;
    prepared.name = QStringLiteral("egy.lrf");
    report::TextItem item;
    item.rect = QRectF(10, 20, 30, 6);
    item.text = text;
    prepared.pages.emplace_back();
    prepared.pages.front().items.emplace_back(item);
    return prepared;
}

// Returns the ReportError message, or an empty string when reading succeeds. Exceptions of other
// types pass through, and a successfully read report is discarded.
QString readError(const QString &fileName)
{
    try {
        report::readPreparedFile(fileName);
    } catch (const ReportError &error) {
        return error.message();
    }
    return {};
}

const QByteArray fileStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<preparedReport version=\"1\" name=\"lista.lrf\" size=\"A4\" orientation=\"portrait\">\n"
                             "<page>\n";
// The leading newline puts the closing tags on lines of their own after the item, so the item's
// line number is not shared with them.
const QByteArray fileEnd = "\n</page>\n</preparedReport>\n";

// A file whose fourth line is `item`.
QByteArray withItem(const QByteArray &item)
{
    return fileStart + item + fileEnd;
}

// A picture with a fixed 10 by 10 rect, whose element content is `content` as given (normally
// base64).
QByteArray pictureItem(const QByteArray &content)
{
    return withItem("<picture x=\"0\" y=\"0\" width=\"10\" height=\"10\">" + content + "</picture>");
}

} // namespace

class PreparedFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Sets the C locale as the default, so any default-locale formatting or parsing uses a decimal
    // point for values such as 13.3 whatever the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // What the engine prepared comes back from its file item for item, and
    // the picture that stands on every page is one picture again.
    void roundTrip_data()
    {
        // Each row runs roundTrip() once, so both orientations are written and read back.
        QTest::addColumn<QByteArray>("orientation");
        QTest::newRow("portrait") << QByteArray("portrait");
        QTest::newRow("landscape") << QByteArray("landscape");
    }

    void roundTrip()
    {
        QFETCH(QByteArray, orientation);
        // The folder lives for the whole case; the files below are written and read by relative
        // name while it exists.
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("minden.lrf"), everyItemTemplate(orientation));
        report::MemoryDataSet invoices{{QStringLiteral("KOD"), QStringLiteral("AVNEV1")}};
        // Customer names carry <, & and quotes, so writing must escape them for the read to give
        // back the same text.
        for (int serial = 1; serial <= 15; ++serial)
            invoices.appendRow({QStringLiteral("2024-%1").arg(serial), QStringLiteral("Vevő <%1> & \"társa\"").arg(serial)});
        report::MemoryDataSet issuer{{QStringLiteral("NEV")}};
        issuer.appendRow({QStringLiteral("Példa Ödön Kft.")});
        report::Report source;
        source.addDataSet(QStringLiteral("szamlak"), &invoices);
        source.addDataSet(QStringLiteral("kibocsato"), &issuer);
        // Both data sets are registered before the template is loaded and prepared.
        source.loadFromFile(QStringLiteral("minden.lrf"));
        source.prepareReport();
        // A reference into `source`, which stays alive until the end of the case.
        const PreparedReport &prepared = *source.preparedReport();
        // At least three pages are needed so that picture(2) below has a page to look at.
        QVERIFY(prepared.pages.size() >= 3);

        report::writePreparedFile(prepared, QStringLiteral("mentett.lrp"));
        const PreparedReport loaded = report::readPreparedFile(QStringLiteral("mentett.lrp"));
        compareReports(loaded, prepared);
        // A failure inside compareReports only returned from that helper, so stop here before
        // indexing into pages that may not exist.
        if (QTest::currentTestFailed())
            return;
        // Returns the cacheKey of the first picture on the page, or -1 when the page has none.
        // Implicitly shared QImage copies report the same key, so equal keys mean one decoded
        // image is shared.
        const auto picture = [&](std::size_t page) {
            for (const report::PageItem &item : loaded.pages[page].items) {
                if (const auto *found = std::get_if<report::PictureItem>(&item))
                    return found->image.cacheKey();
            }
            return qint64(-1);
        };
        // Without this check, two pages lacking a picture would both give -1 and pass the
        // comparison below.
        QVERIFY(picture(0) != -1);
        QCOMPARE(picture(2), picture(0));

        // What was read is written the same way again.
        QCOMPARE(report::preparedReportXml(loaded), report::preparedReportXml(prepared));
    }

    // Texts keep their blanks, line breaks and every character that XML can
    // carry; control characters, which XML cannot carry, are left out.
    void texts_data()
    {
        // `text` goes into the writer, and `expected` is what the reader must hand back.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks around") << "  két szóköz  " << "  két szóköz  ";
        QTest::newRow("only blanks") << "   " << "   ";
        QTest::newRow("line feeds") << "első sor\nmásodik sor\n" << "első sor\nmásodik sor\n";
        QTest::newRow("carriage returns") << "CR+LF\r\nCR\rvége" << "CR+LF\r\nCR\rvége";
        QTest::newRow("tab") << "a\tb" << "a\tb";
        QTest::newRow("markup characters") << "<b>&amp;</b> \"'\" ]]>" << "<b>&amp;</b> \"'\" ]]>";
        QTest::newRow("accents") << "Árvíztűrő tükörfúrógép ŐŰ" << "Árvíztűrő tükörfúrógép ŐŰ";
        // A four-byte UTF-8 sequence, which QString holds as a surrogate pair, so both halves must
        // survive together.
        QTest::newRow("beyond 16 bits") << QString::fromUtf8("mosoly \xF0\x9F\x98\x80") << QString::fromUtf8("mosoly \xF0\x9F\x98\x80");
        // The literal is split after each escape so that \x01 and \x1f do not swallow the
        // following b and c as hex digits.
        QTest::newRow("control characters") << QString::fromLatin1("a\x01" "b\x1f" "c\x0c") << "abc";
        // A lone high surrogate with no low half after it is dropped, leaving "xy".
        QTest::newRow("broken UTF-16") << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y")) << "xy";
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The round trip runs in memory through the XML text, with no file written or read.
        const PreparedReport loaded = report::parsePreparedReport(report::preparedReportXml(oneText(text)),
                                                                  QStringLiteral("szoveg.lrp"));
        QCOMPARE(std::get<report::TextItem>(loaded.pages.at(0).items.at(0)).text, expected);
    }

    // A file from outside: anything but the format, or beyond its limits,
    // is refused with the file and the line.
    void malformed_data()
    {
        // `detail` is a substring the message must contain, and `line` is the line number it must
        // name.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("line");

        const int itemLine = 4; // of withItem()
        const QByteArray text = "<text x=\"0\" y=\"0\" width=\"10\" height=\"5\"";
        QTest::newRow("empty file") << QByteArray() << "hibás XML" << 1;
        QTest::newRow("not XML") << QByteArray("Ez nem jelentés.") << "hibás XML" << 1;
        QTest::newRow("cut off") << QByteArray(fileStart + "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>\n")
                                 << "hibás XML" << 5;
        // Well-formed XML with a different root element is refused by the root's name.
        QTest::newRow("a template") << QByteArray("<report>\n</report>") << "a gyökérelem neve „preparedReport”" << 1;
        QTest::newRow("document type declaration")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE preparedReport [<!ENTITY titok SYSTEM \"/etc/passwd\">]>\n"
                          "<preparedReport version=\"1\"><page><text x=\"0\" y=\"0\" width=\"9\" height=\"9\">&titok;"
                          "</text></page></preparedReport>")
            << "dokumentumtípus-deklarációt" << 2;
        QTest::newRow("no version") << QByteArray("<preparedReport>\n<page/>\n</preparedReport>")
                                    << "hiányzik a(z) „version” tulajdonság" << 1;
        QTest::newRow("unknown version") << QByteArray("<preparedReport version=\"2\">\n<page/>\n</preparedReport>")
                                         << "ismeretlen fájlváltozat: „2”" << 1;
        QTest::newRow("other paper") << QByteArray("<preparedReport version=\"1\" size=\"A3\">\n<page/>\n</preparedReport>")
                                     << "csak A4-es papírméret" << 1;
        QTest::newRow("unknown orientation")
            << QByteArray("<preparedReport version=\"1\" orientation=\"fekvo\">\n<page/>\n</preparedReport>")
            << "az „orientation” értéke portrait vagy landscape" << 1;
        QTest::newRow("no page") << QByteArray("<preparedReport version=\"1\">\n</preparedReport>")
                                 << "nincs benne egyetlen oldal sem" << 2;
        QTest::newRow("attribute on a page") << QByteArray("<preparedReport version=\"1\">\n<page number=\"1\"/>\n</preparedReport>")
                                             << "a(z) „page” elemnek nincs „number” tulajdonsága" << 2;
        QTest::newRow("unknown element") << withItem("<kor x=\"1\"/>") << "ismeretlen elem: „kor”" << itemLine;
        // The literal 4 is the same line as itemLine.
        QTest::newRow("text between items") << withItem("csak úgy") << "váratlan szöveg" << 4;
        QTest::newRow("unknown attribute") << withItem(text + " color=\"red\">a</text>")
                                           << "a(z) „text” elemnek nincs „color” tulajdonsága" << itemLine;
        QTest::newRow("missing place") << withItem("<text y=\"0\" width=\"10\" height=\"5\">a</text>")
                                       << "hiányzik a(z) „x” tulajdonság a(z) „text” elemből" << itemLine;
        // 1e9 parses as a number but lies outside the accepted range; only the start of the
        // message is matched, so the limit itself is not pinned here.
        QTest::newRow("far off the page") << withItem("<line x1=\"1e9\" y1=\"0\" x2=\"1\" y2=\"1\"/>")
                                          << "a(z) „x1” tulajdonság értéke („1e9”) nem" << itemLine;
        QTest::newRow("not a number") << withItem("<rect x=\"0\" y=\"sok\" width=\"1\" height=\"1\"/>")
                                      << "a(z) „y” tulajdonság értéke („sok”) nem" << itemLine;
        QTest::newRow("not a finite number") << withItem("<rect x=\"0\" y=\"0\" width=\"inf\" height=\"1\"/>")
                                             << "a(z) „width” tulajdonság értéke („inf”) nem" << itemLine;
        QTest::newRow("negative size") << withItem("<rect x=\"0\" y=\"0\" width=\"-1\" height=\"1\"/>")
                                       << "a(z) „width” tulajdonság értéke („-1”) nem" << itemLine;
        QTest::newRow("font too small") << withItem(text + " font-size=\"0\">a</text>") << "„font-size”" << itemLine;
        QTest::newRow("unknown alignment") << withItem(text + " align=\"közép\">a</text>") << "az „align” értéke" << itemLine;
        QTest::newRow("unknown frame side") << withItem(text + " frame=\"bal\">a</text>") << "ismeretlen keretoldal: „bal”" << itemLine;
        QTest::newRow("not a flag") << withItem(text + " bold=\"talán\">a</text>") << "nem true vagy false" << itemLine;
        QTest::newRow("element in a text") << withItem(text + ">a<b>b</b></text>") << "váratlan „b” elem" << itemLine;
        QTest::newRow("text in a line") << withItem("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">vonal</line>")
                                        << "váratlan szöveg" << itemLine;
        QTest::newRow("picture from a file")
            << withItem("<picture x=\"0\" y=\"0\" width=\"10\" height=\"10\" file=\"logo.png\"/>")
            << "a(z) „picture” elemnek nincs „file” tulajdonsága" << itemLine;
        // Content of blanks only counts as no picture.
        QTest::newRow("picture without content") << pictureItem("  ") << "a kép tartalma" << itemLine;
        QTest::newRow("picture not base64") << pictureItem("nem*base64!") << "nem érvényes base64" << itemLine;
        QTest::newRow("picture neither PNG nor JPEG") << pictureItem(pictureBytes(QSize(4, 4), "BMP").toBase64())
                                                      << "a kép csak PNG vagy JPEG lehet" << itemLine;
        // The first 60 bytes of a valid PNG give a truncated file. Only a short prefix is matched,
        // so any picture error message passes.
        QTest::newRow("damaged picture") << pictureItem(pictureBytes(QSize(40, 9)).left(60).toBase64()) << "a kép" << itemLine;
        // One pixel high keeps the file small, so only the width can cause the refusal.
        QTest::newRow("picture too wide") << pictureItem(pictureBytes(QSize(8001, 1)).toBase64())
                                          << "a kép mérete érvénytelen vagy túl nagy" << itemLine;
        // `i` makes the three large pictures differ, as the row name requires. Each sits on its
        // own line, and the error names itemLine + 2, the third picture, where the total first
        // goes too far.
        QByteArray pictures;
        for (int i = 0; i < 3; ++i)
            pictures += "<picture x=\"0\" y=\"0\" width=\"10\" height=\"10\">"
                        + reporttest::largePng(QSize(5000, 5000), i).toBase64() + "</picture>\n";
        QTest::newRow("different pictures together too large") << withItem(pictures) << "a képek együtt túl nagyok"
                                                                << itemLine + 2;

        QByteArray manyPages = "<preparedReport version=\"1\">";
        for (int page = 0; page <= 10000; ++page)
            manyPages += "\n<page/>";
        QTest::newRow("too many pages") << QByteArray(manyPages + "\n</preparedReport>") << "túl sok oldal: legfeljebb 10000"
                                        << 10002;
        // 20001 lines, one past the limit. Line k sits on line itemLine + k, so the last one, k =
        // 20000, is where the error is reported.
        QByteArray manyItems;
        for (int item = 0; item <= 20000; ++item)
            manyItems += "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>\n";
        QTest::newRow("too many items on a page") << withItem(manyItems) << "túl sok elem egy oldalon: legfeljebb 20000"
                                                  << itemLine + 20000;
        // 100001 characters, one past the 100000 limit.
        QTest::newRow("text too long") << withItem(text + ">" + QByteArray(100001, 'x') + "</text>")
                                       << "túl hosszú szöveg: legfeljebb 100000 karakter" << itemLine;
    }

    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, detail);
        QFETCH(int, line);
        testsupport::DataFolder folder;
        // Written to disk so the case goes through readPreparedFile and its file handling, not
        // just the parser.
        reporttest::writeFile(QStringLiteral("hibas.lrp"), bytes);
        const QString message = readError(QStringLiteral("hibas.lrp"));
        // The detail may appear anywhere in the message.
        QVERIFY2(message.contains(detail), qPrintable(message));
        QVERIFY2(message.startsWith(QStringLiteral("Hiba: „hibas.lrp” előkészített jelentés, %1. sor").arg(line)),
                 qPrintable(message));
        // The DOCTYPE row names a system file in its entity, and this guards every row against
        // text from such a file appearing in the message.
        QVERIFY(!message.contains(QStringLiteral("root:")));
    }

    void fileErrors()
    {
        testsupport::DataFolder folder;
        // A name with no file behind it gives the not-found message.
        QString message = readError(QStringLiteral("nincs.lrp"));
        QVERIFY2(message.contains(QStringLiteral("A(z) „nincs.lrp” előkészített jelentés nem található")), qPrintable(message));

        // 64 × 1024 × 1024 + 1 = 67,108,865 bytes, one byte past 64 MiB, so the file is refused by
        // its size alone.
        QFile big(QStringLiteral("nagy.lrp"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(64 * 1024 * 1024 + 1)); // sparse: no time or disk spent
        big.close();
        message = readError(QStringLiteral("nagy.lrp"));
        QVERIFY2(message.contains(QStringLiteral("„nagy.lrp” előkészített jelentés túl nagy")), qPrintable(message));

        // Writing into a folder path that does not exist must throw ReportError; reaching QFAIL
        // means nothing was thrown.
        try {
            report::writePreparedFile(oneText(QStringLiteral("a")), folder.file(QStringLiteral("nincs/ilyen/mappa.lrp")));
            QFAIL("writing into a missing folder reported no error");
        } catch (const ReportError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("mappa.lrp” fájl nem írható")), qPrintable(error.message()));
        }
    }
};

// QTEST_MAIN provides main(), creates the application object and runs the private slots as test
// functions, feeding each one from its _data rows.
QTEST_MAIN(PreparedFileTest)
#include "tst_prepared.moc"
