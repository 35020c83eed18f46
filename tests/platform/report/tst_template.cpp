// Reading templates: malformed and missing ones give a clear error naming
// the file and the line; a template can reach no file but a picture next to
// it in the data folder.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Preparer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using report::ReportError;

namespace {

QByteArray pngBytes(const QSize &size, const char *format = "PNG")
{
    // A solid 32-bit image of the given size. Its contents only need to decode back to the same
    // size.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The same helper yields PNG, JPEG or BMP bytes, depending on format.
    image.save(&buffer, format);
    return bytes;
}

QByteArray pictureTemplate(const QByteArray &pictureElement)
{
    return "<report>\n<band type=\"title\" height=\"30\">\n" + pictureElement + "\n</band>\n</report>\n";
}

// The error that loading `name` from the working folder gives.
QString loadError(const QString &name)
{
    report::Report report;
    try {
        // Any exception other than ReportError passes through to the test.
        report.loadFromFile(name);
    } catch (const ReportError &error) {
        return error.message();
    }
    // A load that succeeds yields an empty message, so the contains() checks in the callers fail.
    return {};
}

} // namespace

class TemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("line");

        QTest::newRow("empty file") << QByteArray() << "hibás XML" << 1;
        QTest::newRow("not XML") << QByteArray("Ez nem sablon.") << "hibás XML" << 1;
        QTest::newRow("cut off") << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n") << "hibás XML" << 3;
        QTest::newRow("wrong root") << QByteArray("<lista/>") << "a gyökérelem neve „report”" << 1;
        // A report element without version is accepted. Only an unknown value is refused.
        QTest::newRow("unknown version") << QByteArray("<report version=\"2\"/>") << "ismeretlen sablonváltozat: „2”" << 1;
        QTest::newRow("unknown element") << QByteArray("<report>\n<kep/>\n</report>") << "ismeretlen elem: „kep”" << 2;
        QTest::newRow("unknown attribute")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"5\" height=\"5\" color=\"red\"/>\n</band>\n</report>")
            << "a(z) „text” elemnek nincs „color” tulajdonsága" << 3;
        QTest::newRow("band without height") << QByteArray("<report>\n<band type=\"title\"/>\n</report>")
                                             << "hiányzik a(z) „height” tulajdonság" << 2;
        QTest::newRow("unknown band type") << QByteArray("<report>\n\n<band type=\"fejlec\" height=\"5\"/>\n</report>")
                                           << "ismeretlen sávtípus: „fejlec”" << 3;
        QTest::newRow("number that is none")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n<line x1=\"0\" y1=\"0\" x2=\"sok\" y2=\"0\"/>\n</band>\n</report>")
            << "a(z) „x2” tulajdonság értéke („sok”) nem" << 3;
        QTest::newRow("detail without master") << QByteArray("<report>\n<band type=\"detailData\" dataset=\"t\" height=\"5\"/>\n</report>")
                                               << "csak fő adatsávval" << 2;
        QTest::newRow("data band without data set") << QByteArray("<report>\n<band type=\"masterData\" height=\"5\"/>\n</report>")
                                                    << "adathalmazát („dataset”)" << 2;
        QTest::newRow("two titles")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\"/>\n<band type=\"title\" height=\"5\"/>\n</report>")
            << "ebből a sávtípusból csak egy lehet" << 3;
        QTest::newRow("group footer without header")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"groupFooter\" group=\"ho\" height=\"5\"/>\n</report>")
            << "a(z) „ho” csoportnak nincs feje" << 3;
        QTest::newRow("group header without expression")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"groupHeader\" group=\"ho\" height=\"5\"/>\n</report>")
            << "csoportosító kifejezést" << 3;
        QTest::newRow("detail header without its detail")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"detailData\" dataset=\"u\" height=\"5\"/>\n<band type=\"detailHeader\" dataset=\"v\" height=\"5\"/>\n</report>")
            << "a(z) „v” adathalmaznak nincs részletező sávja" << 4;
        QTest::newRow("two details over one data set")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"detailData\" dataset=\"u\" height=\"5\"/>\n<band type=\"detailData\" dataset=\"U\" height=\"5\"/>\n</report>")
            << "a(z) „U” adathalmaznak már van részletező sávja" << 4;
        QTest::newRow("two headers of one detail")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"detailData\" dataset=\"u\" height=\"5\"/>\n<band type=\"detailHeader\" dataset=\"u\" height=\"5\"/>\n<band type=\"detailHeader\" dataset=\"u\" height=\"5\"/>\n</report>")
            << "a(z) „u” részletező sávnak már van feje" << 5;
        QTest::newRow("detail header without a data set")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"detailHeader\" height=\"5\"/>\n</report>")
            << "adathalmazát („dataset”)" << 3;
        QTest::newRow("rows on a detail band")
            << QByteArray("<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\"/>\n<band type=\"detailData\" dataset=\"u\" rows=\"current\" height=\"5\"/>\n</report>")
            << "a „rows” tulajdonság csak a fő adatsávé" << 3;
        QTest::newRow("unclosed bracket in a text")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">Összesen: [SUM(t.A)</text>\n</band>\n</report>")
            << "lezáratlan „[”" << 3;
        QTest::newRow("bad expression in a text")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n\n<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">[LEFT(t.A, )]</text>\n</band>\n</report>")
            << "a(z) „LEFT(t.A, )” kifejezés hibás a(z) 11. karakternél" << 4;
        QTest::newRow("bad condition")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\" condition=\"t.A = \"/>\n</report>")
            << "kifejezés hibás" << 2;
        QTest::newRow("band taller than the page")
            << QByteArray("<report>\n<page margin-top=\"10\" margin-bottom=\"10\"/>\n<band type=\"pageHeader\" height=\"20\"/>\n<band type=\"title\" height=\"260\"/>\n</report>")
            << "a sáv (260 mm) nem fér el a lapon (257 mm hely van)" << 4;
        QTest::newRow("growing text in the page footer")
            << QByteArray("<report>\n<band type=\"pageFooter\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"5\" height=\"5\" grow=\"true\">[PAGE]</text>\n</band>\n</report>")
            << "az oldalláb szövegei nem nőhetnek („grow”)" << 2;
        QTest::newRow("grow that is no yes or no")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"5\" height=\"5\" grow=\"nagyon\"/>\n</band>\n</report>")
            << "a(z) „grow” tulajdonság értéke („nagyon”) nem true vagy false" << 3;
        QTest::newRow("margins fill the page") << QByteArray("<report>\n<page margin-left=\"105\" margin-right=\"105\"/>\n</report>")
                                               << "a margók nem hagynak helyet" << 2;
        QTest::newRow("other paper") << QByteArray("<report>\n<page size=\"A3\"/>\n</report>") << "csak A4-es papírméret" << 2;
        // Display formats: a width or a length that could only exhaust the
        // memory, and a format that does not parse, also inside an expression.
        const auto formatted = [](const QByteArray &format, const QByteArray &content = "[t.A]") {
            return QByteArray("<report>\n<band type=\"title\" height=\"5\">\n\n<text x=\"0\" y=\"0\" width=\"5\" "
                              "height=\"5\" format=\"" + format + "\">" + content + "</text>\n</band>\n</report>");
        };
        QTest::newRow("display format too wide") << formatted("%900000000N") << "legfeljebb 255 lehet" << 4;
        QTest::newRow("display format wider than the integers")
            << formatted("%99999999999999999999.2N") << "legfeljebb 255 lehet" << 4;
        QTest::newRow("display format with too many decimals") << formatted("%.300f") << "legfeljebb 255 lehet" << 4;
        // 101 characters, one past the length limit of 100 named in the message.
        QTest::newRow("display format too long") << formatted(QByteArray(101, '0')) << "túl hosszú: legfeljebb 100"
                                                 << 4;
        QTest::newRow("display format that does not parse") << formatted("%") << "Hibás formátum: „%”" << 4;
        // Formats given inside FORMAT in an expression are checked at load time too, like the
        // format attribute.
        QTest::newRow("format in an expression too wide")
            << formatted("0.00", "[FORMAT(t.A, '%900000000N')]") << "legfeljebb 255 lehet" << 4;
        QTest::newRow("format in an expression that does not parse")
            << formatted("0.00", "Összesen: [FORMAT(t.A, '%9.2')]") << "Hibás formátum: „%9.2”" << 4;
        QTest::newRow("text in a line element")
            << QByteArray("<report>\n<band type=\"title\" height=\"5\">\n<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">vonal</line>\n</band>\n</report>")
            << "váratlan szöveg" << 3;
    }

    void malformed()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, detail);
        QFETCH(int, line);
        testsupport::DataFolder folder;
        // Each row's bytes are written as is to the same file name, so the message must name
        // hibas.lrf and the row's line.
        reporttest::writeFile(QStringLiteral("hibas.lrf"), xml);
        const QString message = loadError(QStringLiteral("hibas.lrf"));
        QVERIFY2(message.contains(detail), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("„hibas.lrf” jelentéssablon, %1. sor").arg(line)), qPrintable(message));
    }

    void missingTemplate()
    {
        testsupport::DataFolder folder;
        const QString message = loadError(QStringLiteral("szamlak.lrf"));
        QVERIFY2(message.contains(QStringLiteral("A(z) „szamlak.lrf” jelentéssablon nem található")), qPrintable(message));
        // The message carries the full path in the data folder as well as the plain name.
        QVERIFY2(message.contains(folder.file(QStringLiteral("szamlak.lrf"))), qPrintable(message));
    }

    // A failed load leaves no earlier template behind to be printed by mistake.
    void failedLoadDropsTheEarlierTemplate()
    {
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("jo.lrf"), "<report><band type=\"title\" height=\"5\"/></report>");
        report::Report report;
        report.loadFromFile(QStringLiteral("jo.lrf"));
        // A first, valid load and preparation, so there is a result the failed load must clear.
        report.prepareReport();
        QVERIFY(report.preparedReport());
        QVERIFY_THROWS_EXCEPTION(ReportError, report.loadFromFile(QStringLiteral("nincs.lrf")));
        QVERIFY(!report.preparedReport());
        QVERIFY(report.fileName().isEmpty());
        // With no template left, preparing fails rather than repeating the old report.
        QVERIFY_THROWS_EXCEPTION(ReportError, report.prepareReport());
    }

    // The XML reader never reaches out: a document type declaration, which
    // could name files as entities, is refused before anything is read.
    void noEntitiesFromFiles()
    {
        testsupport::DataFolder folder;
        // The content of this file must never appear in the message, which would happen if the
        // entity were expanded.
        reporttest::writeFile(QStringLiteral("titok.txt"), "TITKOS-ADAT");
        reporttest::writeFile(QStringLiteral("dtd.lrf"),
                              "<?xml version=\"1.0\"?>\n<!DOCTYPE report [<!ENTITY titok SYSTEM \"titok.txt\">]>\n"
                              "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"50\" "
                              "height=\"5\">&titok;</text></band></report>\n");
        const QString message = loadError(QStringLiteral("dtd.lrf"));
        QVERIFY2(message.contains(QStringLiteral("dokumentumtípus-deklarációt")), qPrintable(message));
        QVERIFY(!message.contains(QStringLiteral("TITKOS")));
    }

    // Nothing in a text can run or read anything: there is no such function.
    void noFunctionReachesOut_data()
    {
        QTest::addColumn<QString>("text");
        // Each row calls a function the expression language does not know. The test also checks
        // that the file betores was not created, which any command that did run would do.
        QTest::newRow("process") << "[SYSTEM('touch betores')]";
        QTest::newRow("shell") << "[EXEC('sh', '-c', 'touch betores')]";
        QTest::newRow("file") << "[LOADFILE('/etc/passwd')]";
        QTest::newRow("include") << "[INCLUDE('titok.txt')]";
    }

    void noFunctionReachesOut()
    {
        QFETCH(QString, text);
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("rossz.lrf"), "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" "
                                                           "width=\"50\" height=\"5\">" + text.toUtf8() + "</text></band></report>");
        const QString message = loadError(QStringLiteral("rossz.lrf"));
        QVERIFY2(message.contains(QStringLiteral("ismeretlen függvény")), qPrintable(message));
        // The name is relative, so it is looked up in the data folder the template was loaded
        // from.
        QVERIFY(!QFile::exists(QStringLiteral("betores")));
    }

    // A picture is a plain file name next to the template, inside the data
    // folder; every way out of the folder is refused.
    void pictureOutsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail");
        // kint.png really exists one level up in parent, so this case is refused for its form, not
        // for a missing file.
        QTest::newRow("parent folder") << "../kint.png" << "nem tartalmazhat mappát";
        QTest::newRow("parent folder, backslash") << "..\\kint.png" << "nem tartalmazhat mappát";
        QTest::newRow("absolute path") << "ABSOLUTE" << "nem tartalmazhat mappát";
        QTest::newRow("subfolder") << "al/bent.png" << "nem tartalmazhat mappát";
        QTest::newRow("link out of the folder") << "link.png" << "az adatmappán kívülre mutat";
        // A link to a folder, named like a picture. It is reported as not found in the data
        // folder.
        QTest::newRow("link to a folder") << "mappa.png" << "nem található az adatmappában";
        QTest::newRow("missing") << "nincs.png" << "a(z) „nincs.png” képfájl nem található";
        QTest::newRow("not a picture") << "szoveg.png" << "csak PNG vagy JPEG";
        // A real image that decodes, yet BMP is refused because only PNG and JPEG are accepted.
        QTest::newRow("other picture format") << "kep.bmp" << "csak PNG vagy JPEG";
    }

    void pictureOutsideTheDataFolder()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        // A second folder entirely outside the data folder. Its kint.png is the target of the
        // absolute path and of link.png.
        testsupport::DataFolder outside;
        reporttest::writeFile(outside.file(QStringLiteral("kint.png")), pngBytes(QSize(4, 4)));
        testsupport::DataFolder parent;
        // adat is created in parent's folder and then entered below. It becomes the data folder,
        // with parent one level above it.
        QVERIFY(QDir().mkdir(QStringLiteral("adat")));
        reporttest::writeFile(parent.file(QStringLiteral("kint.png")), pngBytes(QSize(4, 4)));
        QDir::setCurrent(parent.file(QStringLiteral("adat")));
        QVERIFY(QDir().mkdir(QStringLiteral("al")));
        reporttest::writeFile(QStringLiteral("al/bent.png"), pngBytes(QSize(4, 4)));
        // A symbolic link inside the data folder that points at the outside file. It is caught by
        // where it leads, not by its name.
        QVERIFY(QFile::link(outside.file(QStringLiteral("kint.png")), QStringLiteral("link.png")));
        QVERIFY(QFile::link(parent.path(), QStringLiteral("mappa.png")));
        reporttest::writeFile(QStringLiteral("szoveg.png"), "nem kép");
        reporttest::writeFile(QStringLiteral("kep.bmp"), pngBytes(QSize(4, 4), "BMP"));
        // The absolute path is only known at run time, so the data row carries a marker that is
        // replaced here.
        if (file == QLatin1String("ABSOLUTE"))
            file = outside.file(QStringLiteral("kint.png"));

        reporttest::writeFile(QStringLiteral("kep.lrf"),
                              pictureTemplate("<picture x=\"0\" y=\"0\" width=\"20\" height=\"20\" file=\"" + file.toUtf8() + "\"/>"));
        const QString message = loadError(QStringLiteral("kep.lrf"));
        QVERIFY2(message.contains(detail), qPrintable(message));
        // Every case is refused while the template loads and is reported at the picture's line, 3.
        QVERIFY2(message.contains(QStringLiteral("„kep.lrf” jelentéssablon, 3. sor")), qPrintable(message));
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("element");
        // A file name in the template resolves next to the template in the data folder, where
        // logo.png was written.
        QTest::newRow("file next to the template") << QByteArray("<picture x=\"0\" y=\"0\" width=\"20\" height=\"20\" file=\"logo.png\"/>");
        // Base64 content may be surrounded by newlines and spaces.
        QTest::newRow("embedded PNG") << QByteArray("<picture x=\"0\" y=\"0\" width=\"20\" height=\"20\">\n  "
                                                    + pngBytes(QSize(7, 3)).toBase64() + "\n</picture>");
        QTest::newRow("embedded JPEG") << QByteArray("<picture x=\"0\" y=\"0\" width=\"20\" height=\"20\">"
                                                     + pngBytes(QSize(7, 3), "JPEG").toBase64() + "</picture>");
    }

    void pictures()
    {
        QFETCH(QByteArray, element);
        testsupport::DataFolder folder;
        reporttest::writeFile(QStringLiteral("logo.png"), pngBytes(QSize(7, 3)));
        reporttest::writeFile(QStringLiteral("kep.lrf"), pictureTemplate(element));
        // loadTemplate is called directly to inspect the parsed objects, with the data folder as
        // base for file names.
        const report::Template parsed = report::loadTemplate(folder.path(), QStringLiteral("kep.lrf"));
        const auto &picture = std::get<report::PictureObject>(parsed.bands.front().objects.front().content);
        // The decoded image keeps its own pixel size, 7 × 3, while its rect is the 20 × 20 given
        // in the template.
        QCOMPARE(picture.image.size(), QSize(7, 3));
        QCOMPARE(picture.rect, QRectF(0, 0, 20, 20));
    }

    // One picture many times over is decoded once and shared, however large.
    void repeatedPictureDecodedOnce()
    {
        testsupport::DataFolder folder;
        // 5600 × 5600 pixels, so 40 separately decoded copies would take far more memory than one.
        reporttest::writeFile(QStringLiteral("nagy.png"), reporttest::largePng(QSize(5600, 5600)));
        QByteArray pictures;
        for (int i = 0; i < 40; ++i)
            pictures += "<picture x=\"0\" y=\"0\" width=\"20\" height=\"20\" file=\"nagy.png\"/>\n";
        reporttest::writeFile(QStringLiteral("kepek.lrf"), pictureTemplate(pictures));
        const report::Template parsed = report::loadTemplate(folder.path(), QStringLiteral("kepek.lrf"));
        const auto &objects = parsed.bands.front().objects;
        QCOMPARE(objects.size(), std::size_t(40));
        const QImage &first = std::get<report::PictureObject>(objects.front().content).image;
        QCOMPARE(first.size(), QSize(5600, 5600));
        // Equal constBits for all 40 objects means one shared pixel buffer, not just equal
        // content.
        for (const report::ReportObject &object : objects)
            QCOMPARE(std::get<report::PictureObject>(object.content).image.constBits(), first.constBits());
    }

    // The different pictures of a template together have a bound, as those
    // of a prepared report: the one that passes it is named with its line.
    void picturesTogetherTooLarge_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("files") << false;
        QTest::newRow("embedded") << true;
    }

    void picturesTogetherTooLarge()
    {
        QFETCH(bool, embedded);
        testsupport::DataFolder folder;
        QByteArray pictures;
        for (int i = 0; i < 3; ++i) {
            // Each picture gets a different second argument. The test relies on the three counting
            // as separate pictures rather than one shared image.
            const QByteArray png = reporttest::largePng(QSize(5000, 5000), i);
            const QByteArray name = "kep" + QByteArray::number(i) + ".png";
            reporttest::writeFile(QString::fromLatin1(name), png);
            pictures += "<picture x=\"0\" y=\"0\" width=\"20\" height=\"20\"";
            // Both ways of supplying the same three pictures must hit the same bound at the same
            // line.
            if (embedded)
                pictures += ">" + png.toBase64() + "</picture>\n";
            else
                pictures += " file=\"" + name + "\"/>\n";
        }
        reporttest::writeFile(QStringLiteral("kepek.lrf"), pictureTemplate(pictures));
        const QString message = loadError(QStringLiteral("kepek.lrf"));
        QVERIFY2(message.contains(QStringLiteral("a képek együtt túl nagyok")), qPrintable(message));
        // The third picture, on the fifth line, passes the bound.
        QVERIFY2(message.contains(QStringLiteral("„kepek.lrf” jelentéssablon, 5. sor")), qPrintable(message));
    }

    // A format that only the data brings to a text, or that a value does not
    // fit, is an error of the template at the line of its text.
    void formatErrorsWhilePreparing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("detail");
        QTest::newRow("format from the data") << QByteArray("<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">"
                                                            "[FORMAT(t.B, t.F)]</text>")
                                              << "Hibás formátum: „%”";
        QTest::newRow("too wide a format from the data")
            << QByteArray("<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[FORMAT(t.B, t.W)]</text>")
            << "legfeljebb 255 lehet";
        QTest::newRow("a fraction under %d") << QByteArray("<text x=\"0\" y=\"0\" width=\"50\" height=\"5\" "
                                                           "format=\"%d\">Darab: [t.B]</text>")
                                             << "nem érvényes egész szám";
    }

    void formatErrorsWhilePreparing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, detail);
        const QByteArray xml = "<report>\n<band type=\"masterData\" dataset=\"t\" height=\"5\">\n\n" + text
                               + "\n</band>\n</report>\n";
        // The template itself parses. These formats are only known from the data or fail on a
        // value, so the error comes while preparing.
        const report::Template parsed = report::parseTemplate(xml, QStringLiteral("adat.lrf"), QString());
        report::MemoryDataSet rows({QStringLiteral("B"), QStringLiteral("F"), QStringLiteral("W")});
        // B is 1.5, which %d cannot show as a whole number. F is a format that does not parse, and
        // W is one far too wide.
        rows.appendRow({1.5, QStringLiteral("%"), QStringLiteral("%900000000N")});
        const report::DataSetMap dataSets{{QStringLiteral("t"), &rows}};
        try {
            // Preparing must throw. Reaching the next line means no error was raised.
            report::prepareReport(parsed, dataSets, {}, QDate(2012, 6, 20));
            QFAIL("no error");
        } catch (const ReportError &error) {
            // The message must begin with the template name and the line of the text, 4, not just
            // contain them.
            QVERIFY2(error.message().startsWith(QStringLiteral("Hiba: „adat.lrf” jelentéssablon, 4. sor")),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(detail), qPrintable(error.message()));
        }
    }

    void badPictures_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("detail");
        QTest::newRow("neither file nor content") << QByteArray("<picture x=\"0\" y=\"0\" width=\"9\" height=\"9\"/>") << "meg kell adni a fájlját";
        // logo.png exists, so this row fails for naming both a file and content, not for a missing
        // file.
        QTest::newRow("both file and content") << QByteArray("<picture x=\"0\" y=\"0\" width=\"9\" height=\"9\" file=\"logo.png\">AAAA</picture>")
                                               << "nem mindkettőből";
        QTest::newRow("not base64") << QByteArray("<picture x=\"0\" y=\"0\" width=\"9\" height=\"9\">nem*base64!</picture>")
                                    << "nem érvényes base64";
        // Only the first 40 bytes of a valid PNG, so the base64 is valid but the image does not
        // decode.
        QTest::newRow("damaged PNG") << QByteArray("<picture x=\"0\" y=\"0\" width=\"9\" height=\"9\">"
                                                   + pngBytes(QSize(7, 3)).left(40).toBase64() + "</picture>")
                                     << "a kép";
    }

    void badPictures()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, detail);
        testsupport::DataFolder folder;
        // The file is written for the row that names it, so each row fails for its own reason.
        reporttest::writeFile(QStringLiteral("logo.png"), pngBytes(QSize(7, 3)));
        reporttest::writeFile(QStringLiteral("kep.lrf"), pictureTemplate(element));
        const QString message = loadError(QStringLiteral("kep.lrf"));
        QVERIFY2(message.contains(detail), qPrintable(message));
    }
};

QTEST_MAIN(TemplateTest)
#include "tst_template.moc"
