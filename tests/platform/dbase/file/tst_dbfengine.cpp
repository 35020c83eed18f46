// The dBase file engine on its own: values, keys and their order, cursors,
// shared and exclusive opens, and what it does with damaged or stale files.

#include "TableBuilder.h"

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/KeyExpression.h"
#include "platform/dbase/file/RecordCodec.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>
#include <QTest>

using namespace dbase;
using namespace dbase::testing;

namespace {

// Overwrites bytes in place at a byte offset, leaving the file's length alone unless the write
// runs past the end; a failed check returns from this helper only, and QTest still records the
// failure against the running test.
void patch(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Truncates or extends a file by path, so the engine later meets a table, memo file or index
// shorter than its headers promise.
void resize(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.resize(size));
}

// Gives the record numbers in the order a full walk of the tag yields them, as computed by the
// shared test support.
QList<quint32> order(const std::shared_ptr<DbfFile> &file, int tag)
{
    return tagOrder(file, tag);
}

// Record numbers sorted the way a freshly built tag lists them: by key,
// equal keys by record number.
QList<quint32> expectedOrder(const std::shared_ptr<DbfFile> &file, int tag)
{
    QList<quint32> recnos;
    for (quint32 r = 1; r <= file->recordCount(); ++r)
        recnos.append(r);
    const bool descending = file->tag(tag).descending;
    // stable_sort keeps equal keys in ascending record-number order: keys B, A, B on records 1 to
    // 3 give 2, 1, 3. For a descending tag only the key comparison flips, so equal keys still
    // ascend by record number.
    std::stable_sort(recnos.begin(), recnos.end(), [&](quint32 a, quint32 b) {
        const int c = file->compareKeys(tag, file->keyFor(tag, file->readRecord(a)), file->keyFor(tag, file->readRecord(b)));
        return descending ? c > 0 : c < 0;
    });
    return recnos;
}

// Creates the sample table from the shared field and tag definitions, then appends records 1 to
// records, each with its own memo in MEGJ; with records 0 the files exist but hold no rows.
QString makeSample(const testsupport::DataFolder &folder, int records, const QString &name = QStringLiteral("minta.dbf"))
{
    const QString path = folder.file(name);
    DbfFile::create(path, sampleFields(), sampleTags());
    const auto file = DbfFile::open(path);
    for (int i = 1; i <= records; ++i)
        file->append(sampleRecord(*file, i), {{file->fieldIndex("MEGJ"), sampleMemo(i)}});
    return path;
}

// Starts from the engine's blank record and fills only the first field, so every other field stays
// blank; tests use it for one-field tables and to give a sample record a new first field with the
// rest emptied.
QByteArray nameRecord(const DbfFile &file, QByteArrayView name)
{
    QByteArray image = file.blankRecord();
    codec::setText(image, file.fields()[0], name);
    return image;
}

} // namespace

class TestDbfEngine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so every table in this class is written with sync writes
    // turned off.
    void initTestCase() { DbfFile::setSyncWrites(false); }

    // --- values --------------------------------------------------------------------

    void textIsCutByBytesNeverInsideACharacter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("stored");
        // Each row gives the UTF-8 input, the field width in bytes and the bytes expected in the
        // field. Bankkártya is eleven bytes because á takes two, so width 10 drops the final a; in
        // abá the á would need bytes three and four, so only ab fits and the third byte is a pad
        // space.
        QTest::newRow("accented letter takes two bytes") << QByteArray("Bankkártya") << 10 << QByteArray("Bankkárty");
        QTest::newRow("cut would split á") << QByteArray("abá") << 3 << QByteArray("ab ");
        QTest::newRow("cut would split a three-byte €") << QByteArray("a€") << 3 << QByteArray("a  ");
        QTest::newRow("fits") << QByteArray("Őr") << 4 << QByteArray("Őr ");
    }

    void textIsCutByBytesNeverInsideACharacter()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, width);
        QFETCH(QByteArray, stored);
        // The descriptor is name, type, width, decimals and offset; offset 1 leaves byte 0 of the
        // image, filled with x, outside the field, so a write past either edge shows in the
        // comparison.
        const FieldDescriptor field{"NEV", FieldType::Character, width, 0, 1};
        QByteArray image(1 + width, 'x');
        codec::setText(image, field, value);
        // The field is padded with spaces to its full width, while reading it back trims them.
        QCOMPARE(image.mid(1), stored.leftJustified(width, ' '));
        QCOMPARE(codec::text(image, field), stored.trimmed());
    }

    void numbersAreStoredRightAlignedWithTheirDecimals_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("stored");
        // The first four rows fit: the value is right-aligned with exactly the field's decimals,
        // and -0.001 rounds to zero at two decimals, which is stored without a minus sign.
        QTest::newRow("float field") << 18 << 8 << -0.125 << QByteArray("       -0.12500000");
        QTest::newRow("integer") << 9 << 0 << 42.0 << QByteArray("       42");
        QTest::newRow("no negative zero") << 6 << 2 << -0.001 << QByteArray("  0.00");
        QTest::newRow("fills the width") << 4 << 0 << -999.0 << QByteArray("-999");
        // Wider than the field: decimals go from the right, as the other
        // implementation stores them.
        QTest::newRow("gives up decimals") << 18 << 8 << 33206057232.67 << QByteArray("33206057232.669998");
        // These rows keep the whole part and drop decimal digits from the right, cutting rather
        // than rounding: 12345678.19 needs eleven characters at two decimals, width 10 leaves room
        // for one, so 12345678.1; a nine-digit whole part leaves only the point.
        QTest::newRow("cut, not rounded") << 10 << 2 << 12345678.19 << QByteArray("12345678.1");
        QTest::newRow("negative, cut") << 10 << 2 << -1234567.891 << QByteArray("-1234567.8");
        QTest::newRow("only the point left") << 10 << 2 << 123456789.987 << QByteArray("123456789.");
    }

    void numbersAreStoredRightAlignedWithTheirDecimals()
    {
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QByteArray, stored);
        const FieldDescriptor field{"N", FieldType::Numeric, width, decimals, 1};
        QByteArray image(1 + width, ' ');
        codec::setNumber(image, field, value);
        QCOMPARE(image.mid(1), stored);
        // Reading back must give exactly what the stored text parses to, so a cut value reads as
        // the cut number, not the value that was written.
        QCOMPARE(*codec::number(image, field), QByteArray(stored).trimmed().toDouble());
    }

    void valuesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        // In each row the whole part, with its sign, cannot fit even with every decimal dropped:
        // -99999 needs six characters in a width of five.
        QTest::newRow("integer too long") << 4 << 0 << 12345.0;
        QTest::newRow("the sign does not fit") << 5 << 0 << -99999.0;
        QTest::newRow("whole part wider than the field") << 10 << 2 << 33206057232.67;
        QTest::newRow("whole part fills the field and more") << 6 << 3 << 1234567.5;
    }

    void valuesThatDoNotFitAreRefused()
    {
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(double, value);
        const FieldDescriptor field{"ERTEK", FieldType::Numeric, width, decimals, 1};
        QByteArray image(1 + width, ' ');
        // Refusal is by exception; the integer setter is checked as well when the field has no
        // decimals.
        QVERIFY_THROWS_EXCEPTION(DbaseError, codec::setNumber(image, field, value));
        if (decimals == 0)
            QVERIFY_THROWS_EXCEPTION(DbaseError, codec::setInteger(image, field, qint64(value)));
        // The image still holds only the spaces it started with, so a refused write leaves nothing
        // partial in the record.
        QCOMPARE(image, QByteArray(1 + width, ' '));
    }

    void blankAndOddValuesRead_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("read");
        // Rows give the field type, its stored bytes and the expected read, with the text null for
        // an absent value; each field is exactly as wide as its stored bytes.
        QTest::newRow("blank number") << 'N' << QByteArray("     ") << "null";
        QTest::newRow("big integer") << 'N' << QByteArray("5000000001") << "5000000001";
        // Integer reads drop the fraction toward zero, so -2.75 reads as -2, not -3; 5000000001
        // checks a value wider than 32 bits.
        QTest::newRow("fraction dropped toward zero") << 'N' << QByteArray("  -2.75") << "-2";
        QTest::newRow("logical T") << 'L' << QByteArray("T") << "true";
        QTest::newRow("logical n") << 'L' << QByteArray("n") << "false";
        QTest::newRow("logical unset") << 'L' << QByteArray("?") << "null";
        QTest::newRow("date") << 'D' << QByteArray("20240229") << "2024-02-29";
        // 2023 has no 29 February, so an impossible date reads as absent rather than being moved
        // to a nearby day.
        QTest::newRow("impossible date") << 'D' << QByteArray("20230229") << "null";
        QTest::newRow("blank date") << 'D' << QByteArray("        ") << "null";
    }

    void blankAndOddValuesRead()
    {
        QFETCH(char, type);
        QFETCH(QByteArray, stored);
        QFETCH(QString, read);
        const FieldDescriptor field{"F", FieldType(type), int(stored.size()), 0, 1};
        // The leading space fills byte 0, so the stored bytes start at offset 1 as the descriptor
        // says.
        const QByteArray image = ' ' + stored;
        // Starts as null, so a read that yields no value leaves the expected text for blank, unset
        // or impossible input.
        QString got = QStringLiteral("null");
        if (type == 'N') {
            if (const auto v = codec::integer(image, field))
                got = QString::number(*v);
        } else if (type == 'L') {
            if (const auto v = codec::logical(image, field))
                got = *v ? QStringLiteral("true") : QStringLiteral("false");
        } else if (const auto v = codec::date(image, field)) {
            got = v->toString(Qt::ISODate);
        }
        QCOMPARE(got, read);
    }

    // --- keys ----------------------------------------------------------------------

    void numericKeysHaveTheDBaseIVLayout_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("key");
        // Rows give only the leading bytes of each key; the test pads them with zero bytes to
        // twelve, so the 0 row expects two bytes followed by ten zero bytes.
        QTest::newRow("0") << 0.0 << QByteArray::fromHex("3401");
        QTest::newRow("1") << 1.0 << QByteArray::fromHex("350910");
        QTest::newRow("-1") << -1.0 << QByteArray::fromHex("358910");
        QTest::newRow("20") << 20.0 << QByteArray::fromHex("360920");
        QTest::newRow("0.1") << 0.1 << QByteArray::fromHex("340910");
        QTest::newRow("0.001") << 0.001 << QByteArray::fromHex("320910");
        QTest::newRow("-0.25") << -0.25 << QByteArray::fromHex("348925");
        QTest::newRow("123.5") << 123.5 << QByteArray::fromHex("37111235");
        QTest::newRow("12345") << 12345.0 << QByteArray::fromHex("3919123450");
        QTest::newRow("1e7") << 1e7 << QByteArray::fromHex("3C0910");
        QTest::newRow("1e-8") << 1e-8 << QByteArray::fromHex("2D0910");
        QTest::newRow("sixteen digits") << 123456789.12345678 << QByteArray::fromHex("3D41123456789123456 7").replace(' ', "");
        // Values not exact in binary, as the other implementation keys them.
        QTest::newRow("0.7") << 0.7 << QByteArray::fromHex("340970");
        QTest::newRow("-0.7") << -0.7 << QByteArray::fromHex("348970");
        QTest::newRow("5.3") << 5.3 << QByteArray::fromHex("350953");
        QTest::newRow("1.15") << 1.15 << QByteArray::fromHex("35111150");
        QTest::newRow("99999.99") << 99999.99 << QByteArray::fromHex("394199999990");
        // These rows fix the exact digits for values a double cannot hold exactly, so any change
        // in how digits are drawn from the double shows up here.
        QTest::newRow("34.8") << 34.8 << QByteArray::fromHex("36413479999999999999");
        QTest::newRow("9.38") << 9.38 << QByteArray::fromHex("35419380000000000001");
        QTest::newRow("8.06, rounded twice") << 8.06 << QByteArray::fromHex("35418060000000000001");
        QTest::newRow("1234.56") << 1234.56 << QByteArray::fromHex("38411234559999999999");
        QTest::newRow("33206057232.67") << 33206057232.67 << QByteArray::fromHex("3F413320605723266999");
        QTest::newRow("below fifteen decimals") << 4e-16 << QByteArray::fromHex("3401");
    }

    void numericKeysHaveTheDBaseIVLayout()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, key);
        // The engine's key is compared as hex with the row padded to twelve bytes, so a key of
        // another length fails as surely as one with different bytes.
        QCOMPARE(detail::numericKey(value).toHex(), key.leftJustified(12, '\0').toHex());
    }

    void numericKeysOrderLikeTheirNumbers()
    {
        // The values are listed in ascending numeric order, across the sign change, tiny
        // magnitudes and values wider than 32 bits.
        const QList<double> values = {-5e9, -123.5, -1, -0.25, -1e-8, 0, 1e-8, 0.001, 0.1, 1, 7, 20, 123.5, 12345, 2147483648.0, 5000000001.0};
        for (int i = 0; i < values.size(); ++i)
            for (int j = 0; j < values.size(); ++j) {
                const int c = detail::compareNumericKeys(detail::numericKey(values[i]), detail::numericKey(values[j]));
                // Checks every ordered pair, each value against itself included: the comparison's
                // sign must match the order of the list positions, and zero must come only on the
                // diagonal.
                QVERIFY2((c < 0) == (i < j) && (c == 0) == (i == j), qPrintable(QStringLiteral("%1 vs %2").arg(values[i]).arg(values[j])));
            }
    }

    void characterTagsFollowTheLanguageDriver_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArrayList>("sorted");
        // Each row is a language driver byte and the names in the order that driver's tag must
        // walk them; the two drivers put the same kind of names in different orders.
        QTest::newRow("0x58") << 0x58
                              << QByteArrayList{" Szóköz", "alma", "Alma", "ALMA", "űrhajó", "Őrült Ürüm",
                                                "árvíztűrő tükörfúrógép", "Étel", "Öntöző", "Ügyfél",
                                                "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "Bankkártya", "ecet", "Kész", "zab", "Zsák"};
        QTest::newRow("0x57") << 0x57
                              << QByteArrayList{" Szóköz", "ALMA", "Alma", "Bankkártya", "Kész", "Zsák", "alma", "ecet",
                                                "zab", "Ága", "Étel", "Ö", "Ü", "á", "ú", "Ő"};
    }

    void characterTagsFollowTheLanguageDriver()
    {
        QFETCH(int, language);
        QFETCH(QByteArrayList, sorted);
        testsupport::DataFolder folder;
        const QString path = folder.file("nevek.dbf");
        // The last argument of create is the language driver, which chooses the collation of the
        // NEV tag.
        DbfFile::create(path, {{"NEV", FieldType::Character, 40, 0}}, {{"NEV", "NEV", false, false}}, quint8(language));
        const auto file = DbfFile::open(path);
        // Reversing and then rotating by five gives an insertion order that is neither sorted nor
        // reverse sorted, so the walk proves the tag sorts instead of keeping input order.
        QByteArrayList shuffled = sorted;
        std::reverse(shuffled.begin(), shuffled.end());
        std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
        for (const QByteArray &name : shuffled)
            file->append(nameRecord(*file, name));
        QByteArrayList walked;
        for (const quint32 recno : order(file, 0))
            walked.append(codec::text(file->readRecord(recno), file->fields()[0]));
        // The trimmed text of each record, taken in tag order, must equal the expected list
        // exactly.
        QCOMPARE(walked, sorted);
    }

    void upperKeysFoldOnlyWhatDBaseFolds()
    {
        testsupport::DataFolder folder;
        const QString path = folder.file("u.dbf");
        DbfFile::create(path, {{"NEV", FieldType::Character, 12, 0}}, {{"UNEV", "upper(nev)", false, false}});
        const auto file = DbfFile::open(path);
        // The expression is stored upper-cased although it was given in lower case.
        QCOMPARE(file->tag(0).expression, QByteArray("UPPER(NEV)"));
        // Keys take the field's full 12-byte width with trailing spaces; the expected byte strings
        // pin which bytes the fold changes and which it leaves as stored.
        QCOMPARE(file->keyFor(0, nameRecord(*file, "árvíz€")), QByteArray("\xC3\xA1RV\xC3\xADZ\xC2\x82\xAC  "));
        QCOMPARE(file->keyFor(0, nameRecord(*file, QByteArray("a\xE1\xF7\xFFz"))), QByteArray("A\xC1\xF7YZ       "));
    }

    void blankDateIsKeyedAsDayZero()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 0);
        const auto file = DbfFile::open(path);
        const int kodnev = file->tagIndex("KODNEV");
        // Only the first field and field 1 are set, so the record's date field is blank.
        QByteArray image = nameRecord(*file, "K0001");
        codec::setText(image, file->fields()[1], "Alma");
        // The KODNEV key joins the 10-byte first field, the 8-byte date and the field 1 text, so
        // its first 22 bytes are 10 + 8 + 4: K0001 with five pad spaces, then 18991230 for the
        // blank date, then Alma.
        QCOMPARE(file->keyFor(kodnev, image).left(22), QByteArray("K0001     18991230Alma"));
        codec::setDate(image, file->fields()[7], QDate(2024, 2, 29));
        QCOMPARE(file->keyFor(kodnev, image).left(22), QByteArray("K0001     20240229Alma"));
    }

    void equalKeysKeepTheOrderInWhichRecordsGotThem()
    {
        testsupport::DataFolder folder;
        const QString path = folder.file("d.dbf");
        DbfFile::create(path, {{"KOD", FieldType::Character, 4, 0}, {"X", FieldType::Character, 2, 0}},
                        {{"KOD", "KOD", false, false}});
        const auto file = DbfFile::open(path);
        // Records 1 to 5 get B, A, B, A, B, so the A group is records 2 and 4 and the B group is
        // 1, 3 and 5.
        for (const char *kod : {"B", "A", "B", "A", "B"})
            file->append(nameRecord(*file, kod));
        QCOMPARE(order(file, 0), (QList<quint32>{2, 4, 1, 3, 5}));
        // An edited key goes after its new equals...
        file->update(1, nameRecord(*file, "A"));
        // Record 1 moves from B to A and lands after 2 and 4, which already held A; the walk is
        // the same list as before.
        QCOMPARE(order(file, 0), (QList<quint32>{2, 4, 1, 3, 5}));
        file->update(2, nameRecord(*file, "B"));
        // Record 2 becoming B puts it after 3 and 5 at the end of the B group, not back in
        // record-number order.
        QCOMPARE(order(file, 0), (QList<quint32>{4, 1, 3, 5, 2}));
        // ...and an edit that leaves the key alone does not move the record.
        QByteArray image = file->readRecord(3);
        codec::setText(image, file->fields()[1], "zz");
        // Only field 1 changed, so record 3 keeps its place between 1 and 5.
        file->update(3, image);
        QCOMPARE(order(file, 0), (QList<quint32>{4, 1, 3, 5, 2}));
        // Deleted records keep their keys.
        file->setDeleted(5, true);
        QCOMPARE(order(file, 0), (QList<quint32>{4, 1, 3, 5, 2}));
    }

    // Edits that empty whole leaves, the rightmost ones included, leave a
    // tree that both readers walk the same way.
    void editsThatEmptyPagesKeepTheTreeWhole()
    {
        testsupport::DataFolder folder;
        const QString path = folder.file("lapok.dbf");
        DbfFile::create(path, {{"KOD", FieldType::Character, 30, 0}}, {{"KOD", "KOD", false, false}});
        const auto file = DbfFile::open(path);
        // Builds a four-character key from the prefix and the number padded to three digits:
        // kod('A', 7) is A007 and kod('0', 0) is 0000.
        const auto kod = [](char prefix, int i) { return QByteArray(prefix + QByteArray::number(i).rightJustified(3, '0')); };
        for (int i = 0; i < 400; ++i)
            file->append(nameRecord(*file, kod('A', i)));
        QList<quint32> expected;
        // Records 201 to 390 keep their A keys and form the middle of the walk.
        for (int i = 200; i < 390; ++i)
            expected.append(quint32(i + 1));
        for (int i = 0; i < 200; ++i) // the lowest keys go to the far end
            file->update(quint32(i + 1), nameRecord(*file, kod('Z', i)));
        for (int i = 399; i >= 390; --i) // the highest keys go to the front
            file->update(quint32(i + 1), nameRecord(*file, kod('0', 399 - i)));
        QList<quint32> front;
        for (int i = 399; i >= 390; --i)
            front.append(quint32(i + 1));
        for (int i = 0; i < 200; ++i)
            expected.append(quint32(i + 1));
        QCOMPARE(order(file, 0), front + expected);
        TagCursor cursor(file, 0);
        // The last entry is record 200, whose key Z199 is the highest.
        QVERIFY(cursor.last());
        QCOMPARE(cursor.recno(), 200u);
        // A2 is only a prefix; the first key at or after it is A200, held by record 201, since
        // every lower A key was moved away.
        QVERIFY(cursor.seek("A2"));
        QCOMPARE(cursor.recno(), 201u);
        // Runs only when the external dump's path is configured; its KOD list must begin with the
        // same records as this engine's walk.
        if (!testsupport::dbfdumpPath().isEmpty()) {
            const QByteArray theirs = testsupport::runDbfdump(path);
            QVERIFY(theirs.contains("\"KOD\": [400, 399"));
        }
    }

    void tagDefinitionsAreChecked_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("complaint");
        // Each row gives a tag expression and a fragment the error message must contain.
        QTest::newRow("date field directly") << QByteArray("DATUM") << "dátummezőre (DATUM)";
        QTest::newRow("unknown field") << QByteArray("UPPER(NINCS)") << "nincs NINCS nevű mező";
        QTest::newRow("numeric in a concatenation") << QByteArray("KOD+DARAB") << "számmező";
        QTest::newRow("unknown function") << QByteArray("LOWER(KOD)") << "UPPER(mező)";
    }

    void tagDefinitionsAreChecked()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, complaint);
        testsupport::DataFolder folder;
        const QString path = folder.file("rossz.dbf");
        try {
            DbfFile::create(path, sampleFields(), {{"T", expression, false, false}});
            // create must throw, so reaching this line fails the row.
            QFAIL("a tag that cannot be written was accepted");
        } catch (const DbaseError &error) {
            // The message starts with the table's file name, so it tells which table was refused.
            QVERIFY2(error.message().startsWith(QStringLiteral("rossz.dbf: ")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(complaint), qPrintable(error.message()));
        }
        // A refused definition leaves no table file behind.
        QVERIFY(!QFile::exists(path));
    }

    void companionNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("index");
        // In these rows the companion extensions are upper case only where the whole path is, so
        // System.DBF still gets .dbt and .mdx; a name with no extension gets one appended, and the
        // dot in a folder name is not taken for one.
        QTest::newRow("mixed case") << "/adat/System.DBF" << "/adat/System.dbt" << "/adat/System.mdx";
        QTest::newRow("whole path upper case") << "/ADAT/SYSTEM.DBF" << "/ADAT/SYSTEM.DBT" << "/ADAT/SYSTEM.MDX";
        QTest::newRow("lower case") << "/adat/cikktorzs.dbf" << "/adat/cikktorzs.dbt" << "/adat/cikktorzs.mdx";
        QTest::newRow("dot in a folder") << "/a.b/tabla" << "/a.b/tabla.dbt" << "/a.b/tabla.mdx";
    }

    void companionNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, memo);
        QFETCH(QString, index);
        QCOMPARE(DbfFile::memoPathFor(table), memo);
        QCOMPARE(DbfFile::indexPathFor(table), index);
    }

    // --- cursors -------------------------------------------------------------------

    void seekFindsPrefixesInTheTagsCollation()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 400);
        const auto file = DbfFile::open(path);
        // The tag is found although its name is asked for in lower case.
        const int nev = file->tagIndex("nev");
        QVERIFY(nev >= 0);
        TagCursor cursor(file, nev);
        // seek lands on the first key at or after the prefix; the entry before must not share the
        // prefix, which proves the cursor stands on the first ALMA key.
        QVERIFY(cursor.seek("ALM"));
        QVERIFY(cursor.key().startsWith("ALMA"));
        QVERIFY(cursor.prior());
        QVERIFY(!cursor.key().startsWith("ALM"));
        QVERIFY(cursor.seek("\xC3\x89TEL")); // ÉTEL
        QVERIFY(cursor.key().startsWith("\xC3\x89TEL"));
        // An empty prefix matches every key, so seek lands on the first entry of the walk.
        QVERIFY(cursor.seek(""));
        QCOMPARE(cursor.recno(), order(file, nev).front());
        QVERIFY(!cursor.seek("\x9E")); // after every key
        // A seek that finds nothing leaves the cursor invalid rather than on the last entry.
        QVERIFY(!cursor.isValid());
        // Numeric tag: whole keys.
        const int darab = file->tagIndex("DARAB");
        TagCursor numbers(file, darab);
        // A numeric tag is sought with a whole twelve-byte key from numericKey: seeking zero lands
        // on the first record whose field 2 is not negative, and the entry before holds a negative
        // one.
        QVERIFY(numbers.seek(detail::numericKey(0)));
        QVERIFY(codec::integer(file->readRecord(numbers.recno()), file->fields()[2]).value_or(0) >= 0);
        QVERIFY(numbers.prior());
        QVERIFY(codec::integer(file->readRecord(numbers.recno()), file->fields()[2]).value_or(0) < 0);
    }

    void cursorKeepsItsPlaceWhileOthersWrite()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 300);
        const auto mine = DbfFile::open(path);
        const auto theirs = DbfFile::open(path);
        // Opening the same path twice returns the same shared object, so a write through either
        // holder is seen through both.
        QCOMPARE(mine.get(), theirs.get()); // one object per file
        const int kod = mine->tagIndex("KOD");
        TagCursor cursor(mine, kod);
        // seekRecord puts the cursor on record 150's own entry, found by its current key.
        QVERIFY(cursor.seekRecord(150));
        const QByteArray key = cursor.key();
        // Many records before and after it, through the other holder.
        for (int i = 1; i <= 200; ++i)
            theirs->append(sampleRecord(*theirs, i));
        // After 200 appends around its key, the cursor is still on record 150 with the same key.
        QCOMPARE(cursor.recno(), 150u);
        QCOMPARE(cursor.key(), key);
        QVERIFY(cursor.next());
        // The next entry may be one of the new records with an equal key, so only at-or-after is
        // required.
        QVERIFY(mine->compareKeys(kod, cursor.key(), key) >= 0);
        QVERIFY(cursor.prior());
        QCOMPARE(cursor.recno(), 150u);
        // Its record's key changes elsewhere: the cursor lands where the old key was.
        theirs->update(150, nameRecord(*theirs, "ZZZZ"));
        QVERIFY(cursor.isValid());
        // The cursor stays valid and sits at or after the old key, not at the record's new ZZZZ
        // position.
        QVERIFY(mine->compareKeys(kod, cursor.key(), key) >= 0);
        // Edits leave equal keys out of record order, so the walk is compared with the helper that
        // checks only ascending keys and a full count.
        QCOMPARE(order(mine, kod), expectedOrderAfterEdits(mine, kod));
        // After zap the table is empty, the cursor loses its place and first finds nothing.
        theirs->zap();
        QVERIFY(!cursor.isValid());
        QVERIFY(!cursor.first());
    }

    void exclusiveOpenExcludesEveryOtherHolder()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 3);
        {
            const auto shared = DbfFile::open(path);
            // A shared holder exists inside this block, so an exclusive open throws.
            QVERIFY_THROWS_EXCEPTION(DbaseError, DbfFile::open(path, true));
        }
        {
            const auto exclusive = DbfFile::open(path, true);
            // While the table is held exclusively, any second open throws, including one through a
            // path spelled with /./ that names the same file.
            QVERIFY_THROWS_EXCEPTION(DbaseError, DbfFile::open(path));
            QVERIFY_THROWS_EXCEPTION(DbaseError, DbfFile::open(folder.path() + "/./minta.dbf"));
        }
        // Both blocks have ended and dropped their holders, so a plain open succeeds again.
        QVERIFY(DbfFile::open(path) != nullptr);
    }

    // --- memos ---------------------------------------------------------------------

    // A tree of many more pages than the engine keeps in memory: pages
    // dropped and read again, changed while held or not, keep the order.
    void largeTreesStayInOrderPastThePageCache()
    {
        testsupport::DataFolder folder;
        const QString path = folder.file("nagy.dbf");
        DbfFile::create(path, {{"NEV", FieldType::Character, 100, 0}}, {{"NEV", "NEV", false, false}});
        auto file = DbfFile::open(path);
        // The fixed seed makes the sequence of updated records the same on every run.
        QRandomGenerator random(14);
        // Each name once, in no order: equal keys would keep their own order.
        qint64 names = 0;
        // Each call advances the sequence: the first gives 1 * 104729 % 1000003 = 104729, so
        // 0104729-nev; the tenth gives 1047290 % 1000003 = 47287, so 0047287-nev.
        const auto name = [&] { return QByteArray(QByteArray::number(++names * 104729 % 1000003).rightJustified(7, '0') + "-nev"); };
        constexpr int records = 3000;
        for (int i = 0; i < records; ++i)
            file->append(nameRecord(*file, name()));
        // 1500 updates of random records, each to a fresh name, move keys across the whole tree; a
        // record may be picked more than once.
        for (int i = 0; i < 1500; ++i)
            file->update(quint32(random.bounded(records) + 1), nameRecord(*file, name()));
        QVERIFY(QFileInfo(DbfFile::indexPathFor(path)).size() > 500 * 1024); // pages: several hundred
        // The expected order comes from the keys themselves, so it is the order a fresh build
        // would give.
        const QList<quint32> expected = expectedOrder(file, 0);
        QCOMPARE(order(file, 0), expected);
        TagCursor cursor(file, 0);
        // For rows 0, 1, 777, 1500 and the last, seeking a record's full key must land on a record
        // with exactly that key.
        for (const int row : {0, 1, 777, 1500, records - 1}) {
            const QByteArray key = file->keyFor(0, file->readRecord(expected[row]));
            QVERIFY(cursor.seek(key));
            QCOMPARE(file->keyFor(0, file->readRecord(cursor.recno())), key);
        }
        // The test's holder is dropped and the table opened again; the reopen must find nothing to
        // rebuild and walk the same order.
        file.reset();
        file = DbfFile::open(path);
        // A non-empty reason means the engine rejected the index; it is printed if the check
        // fails.
        QVERIFY2(file->indexRebuildReason().isEmpty(), qPrintable(file->indexRebuildReason()));
        QCOMPARE(order(file, 0), expected);
    }

    // Memos read one after another come through a read of the blocks
    // ahead: what was written meanwhile, or after the table was emptied,
    // is what a later walk reads.
    void memosReadInFileOrderSeeLaterWrites()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 0);
        const auto file = DbfFile::open(path);
        const int megj = file->fieldIndex("MEGJ");
        QList<QByteArray> memos;
        // Memo lengths run from one to seven copies of the sample text by i % 7, so memos of
        // different sizes lie side by side.
        const auto append = [&](const QByteArray &prefix, int count) {
            for (int i = 0; i < count; ++i) {
                memos.append(prefix + QByteArray::number(i) + ": " + sampleMemo(i).repeated(1 + i % 7));
                file->append(file->blankRecord(), {{megj, memos.last()}});
            }
        };
        // Reads every record's memo in record-number order.
        const auto readAll = [&] {
            QList<QByteArray> read;
            for (quint32 recno = 1; recno <= file->recordCount(); ++recno)
                read.append(file->readMemo(file->readRecord(recno), megj));
            return read;
        };
        append("első ", 60);
        QCOMPARE(readAll(), memos);
        // Records 4, 5 and 41 get longer memos and more appends follow, so anything read ahead
        // earlier would now be stale.
        for (const int i : {3, 4, 40}) {
            memos[i] = "új " + memos[i];
            file->update(quint32(i + 1), file->readRecord(quint32(i + 1)), {{megj, memos[i]}});
        }
        append("második ", 5);
        QCOMPARE(readAll(), memos);
        // Emptied and filled again: the blocks are new, whichever is read first.
        file->zap();
        memos.clear();
        // After zap, reading records 60, 50 and 1 first, out of order, must still give the new
        // text.
        append("harmadik ", 60);
        for (const quint32 recno : {60u, 50u, 1u})
            QCOMPARE(file->readMemo(file->readRecord(recno), megj), memos[recno - 1]);
        QCOMPARE(readAll(), memos);
    }

    void memoChangesNeverTouchOtherMemos()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 0);
        const auto file = DbfFile::open(path);
        const int megj = file->fieldIndex("megj");
        // Three copies of a long sample memo make a text that spans several blocks.
        const QByteArray longText = sampleMemo(1500).repeated(3);
        file->append(file->blankRecord(), {{megj, "első"}});
        file->append(file->blankRecord(), {{megj, longText}});
        // Record 1's memo grows past its old size, and record 2's memo must come through
        // untouched.
        file->update(1, file->readRecord(1), {{megj, longText + "+"}});
        QCOMPARE(file->readMemo(file->readRecord(1), megj), longText + "+");
        QCOMPARE(file->readMemo(file->readRecord(2), megj), longText);
        // An empty memo blanks the pointer field and reads back as empty.
        file->update(2, file->readRecord(2), {{megj, QByteArray()}});
        QVERIFY(codec::isBlank(file->readRecord(2), file->fields()[megj]));
        QCOMPARE(file->readMemo(file->readRecord(2), megj), QByteArray());
        // Space-padded pointers, as other writers store them, read too.
        QByteArray image = file->readRecord(1);
        const FieldDescriptor &f = file->fields()[megj];
        // Rewrites the pointer digits right-justified in spaces: a pointer read as 3 becomes nine
        // spaces and a 3.
        image.replace(f.offset, f.width, image.mid(f.offset, f.width).trimmed().toInt() == 0 ? QByteArray() : QByteArray::number(image.mid(f.offset, f.width).toInt()).rightJustified(10, ' '));
        QCOMPARE(file->readMemo(image, megj), longText + "+");
    }

    void memoPointerPastTheEndIsAnError()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 12);
        const auto file = DbfFile::open(path);
        const int megj = file->fieldIndex("MEGJ");
        QByteArray image = file->readRecord(10);
        const FieldDescriptor &f = file->fields()[megj];
        // A pointer far beyond the memo file's end must throw rather than read.
        image.replace(f.offset, f.width, "0000099999");
        try {
            file->readMemo(image, megj);
            QFAIL("no error");
        } catch (const DbaseError &error) {
            // The message names the memo file, and its complaint text is pinned here.
            QVERIFY2(error.message().startsWith("minta.dbt: a memóhivatkozás a fájl végén túl mutat"), qPrintable(error.message()));
        }
        // Digits followed by letters are refused as well.
        image.replace(f.offset, f.width, "12ab      ");
        QVERIFY_THROWS_EXCEPTION(DbaseError, file->readMemo(image, megj));
    }

    void damagedMemoFilesGiveAClearError_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("atOpen");
        // The damage column picks the change made to the memo file; atOpen says whether the open
        // itself must throw.
        QTest::newRow("header cut short") << "header" << true;
        QTest::newRow("memo cut short") << "cut" << false;
        QTest::newRow("block length past the end") << "length" << false;
        QTest::newRow("block length below its own header") << "small" << false;
    }

    void damagedMemoFilesGiveAClearError()
    {
        QFETCH(QString, damage);
        QFETCH(bool, atOpen);
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 10); // record 10 has a two-block memo
        const QString dbt = DbfFile::memoPathFor(path);
        const qint64 size = QFileInfo(dbt).size();
        // header leaves only 10 bytes so the open fails at once; cut removes 500 bytes from the
        // end, inside record 10's memo; length and small write a four-byte value 1024 bytes before
        // the end, four bytes in.
        if (damage == "header")
            resize(dbt, 10);
        else if (damage == "cut")
            resize(dbt, size - 500); // inside the memo's text
        else
            patch(dbt, size - 1024 + 4, damage == "length" ? QByteArray("\xff\xff\x00\x00", 4) : QByteArray("\x03\x00\x00\x00", 4));
        try {
            const auto file = DbfFile::open(path);
            // For a header row the open should already have thrown, so reaching this line fails
            // it.
            QVERIFY(!atOpen);
            file->readMemo(file->readRecord(10), file->fieldIndex("MEGJ"));
            QFAIL("a damaged memo read without an error");
        } catch (const DbaseError &error) {
            // Every damage is reported with the memo file's name first.
            QVERIFY2(error.message().startsWith("minta.dbt: "), qPrintable(error.message()));
        }
    }

    // --- damaged and stale files ---------------------------------------------------------

    void damagedTablesGiveAClearError_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("newSize");
        QTest::addColumn<QString>("complaint");
        // Fields start at 32; KOD's width byte is at 32 + 16.
        QTest::newRow("zero width") << qint64(48) << QByteArray(1, '\0') << qint64(-1) << "szélessége nulla";
        // Record length 5 in bytes 10 and 11 no longer matches the fields' widths.
        QTest::newRow("record length mismatch") << qint64(10) << QByteArray("\x05\x00", 2) << qint64(-1) << "rekordhossz";
        QTest::newRow("unknown type") << qint64(32 + 11) << QByteArray("X") << qint64(-1) << "ismeretlen mezőtípus";
        QTest::newRow("not a dBase file") << qint64(0) << QByteArray("\x30") << qint64(-1) << "ismeretlen fájltípus";
        // A header length of 0x7fff in bytes 8 and 9 is more than the file holds.
        QTest::newRow("header longer than file") << qint64(8) << QByteArray("\xff\x7f", 2) << qint64(-1) << "rövidebb a fejlécnél";
        // The byte after eight 32-byte field descriptors, where the test expects the terminator,
        // is overwritten.
        QTest::newRow("no field terminator") << qint64(32 + 8 * 32) << QByteArray("A") << qint64(-1) << "mezőleírás";
        // The truncation rows patch nothing and only cut the file: to 150 bytes past the end of
        // that header, or to 20 bytes, inside the 32-byte header.
        QTest::newRow("truncated records") << qint64(0) << QByteArray() << qint64(32 + 8 * 32 + 1 + 150) << "csonka";
        QTest::newRow("truncated header") << qint64(0) << QByteArray() << qint64(20) << "túl rövid";
        // The seventh descriptor's width byte is set to 4.
        QTest::newRow("memo field of odd width") << qint64(32 + 6 * 32 + 16) << QByteArray("\x04") << qint64(-1) << "memómező";
    }

    void damagedTablesGiveAClearError()
    {
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, newSize);
        QFETCH(QString, complaint);
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 5);
        // An empty bytes column means no patch, and newSize -1 means no resize.
        if (!bytes.isEmpty())
            patch(path, offset, bytes);
        if (newSize >= 0)
            resize(path, newSize);
        try {
            DbfFile::open(path);
            QFAIL("a damaged table opened");
        } catch (const DbaseError &error) {
            // Every refusal names the table file first and carries the row's complaint fragment.
            QVERIFY2(error.message().startsWith("minta.dbf: "), qPrintable(error.message()));
            QVERIFY2(error.message().contains(complaint), qPrintable(error.message()));
        }
    }

    void missingFileIsNamed()
    {
        testsupport::DataFolder folder;
        try {
            DbfFile::open(folder.file("cikktorzs.dbf"));
            QFAIL("no error");
        } catch (const DbaseError &error) {
            // The whole message is pinned: the file name, then the not-found text.
            QCOMPARE(error.message(), QStringLiteral("cikktorzs.dbf: a fájl nem található"));
        }
    }

    void staleIndexIsRebuiltAtOpen_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("definitions"); // the opening component lists the tags
        // In rows marked false the open gets no tag definitions, yet must still end with as many
        // tags as the sample defines.
        QTest::newRow("records appended to the table alone") << "append" << true;
        QTest::newRow("record past the count behind an interrupted write") << "flag" << true;
        QTest::newRow("record changed behind the index") << "edit" << false;
        QTest::newRow("tag root outside the file") << "root" << true;
        QTest::newRow("garbage pages") << "garbage" << true;
        QTest::newRow("index cut short") << "truncate" << true;
        QTest::newRow("index missing") << "missing" << true;
        QTest::newRow("a leaf reached twice") << "shared" << true;
        QTest::newRow("a middle leaf names record 999") << "recno999" << false;
        QTest::newRow("a middle leaf names another record") << "recnoOther" << false;
        QTest::newRow("two keys swapped in a leaf") << "swapped" << false;
        QTest::newRow("last page missing") << "lastPage" << false;
    }

    void staleIndexIsRebuiltAtOpen()
    {
        QFETCH(QString, damage);
        QFETCH(bool, definitions);
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 500);
        const QString mdx = DbfFile::indexPathFor(path);
        // The index is read once before any damage, so offsets and entries can be copied from its
        // original bytes.
        const QByteArray index = testsupport::readFile(mdx);
        const auto u32 = [&](qint64 at) { return qFromLittleEndian<quint32>(index.constData() + at); };
        // The KOD tag (the first): its root is an inner page over 16-byte entries.
        const qint64 root = qint64(u32(0x800)) * 512;
        // The root's second entry, 8 + 16 bytes in, starts with the page number of a leaf in the
        // middle of the tree.
        const qint64 middleLeaf = qint64(u32(root + 8 + 16)) * 512;
        // Entries in that leaf are 16 bytes after an 8-byte page header: the record number in the
        // first four bytes, the key after it.
        const auto entry = [&](int slot) { return middleLeaf + 8 + slot * 16; };
        if (damage == "append") {
            // What another program that ignores the index would do.
            QFile dbf(path);
            QVERIFY(dbf.open(QIODevice::ReadWrite));
            const QByteArray header = dbf.read(12);
            const int headerLength = quint8(header[8]) | quint8(header[9]) << 8;
            const int recordLength = quint8(header[10]) | quint8(header[11]) << 8;
            // Copies the first record, gives it the key A0000 in bytes 1 to 5, and writes two
            // copies after record 500, followed by the end-of-file byte.
            QByteArray record = dbf.seek(headerLength) ? dbf.read(recordLength) : QByteArray();
            record.replace(1, 5, "A0000");
            dbf.seek(headerLength + 500 * recordLength);
            dbf.write(record + record + '\x1A');
            dbf.seek(4);
            dbf.write(QByteArray("\xF6\x01\x00\x00", 4)); // 502
        } else if (damage == "flag") {
            // The record reached the disk, the count and the index did not.
            patch(path, 0x0E, "\x01");
            const QByteArray bytes = testsupport::readFile(path);
            const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
            // The last record sits just before the trailing end-of-file byte.
            QByteArray record = bytes.mid(bytes.size() - 1 - recordLength, recordLength);
            record.replace(1, 5, "A0000");
            patch(path, bytes.size() - 1, record + '\x1A');
        } else if (damage == "edit") {
            QFile dbf(path);
            QVERIFY(dbf.open(QIODevice::ReadWrite));
            const QByteArray header = dbf.read(12);
            const int headerLength = quint8(header[8]) | quint8(header[9]) << 8;
            const int recordLength = quint8(header[10]) | quint8(header[11]) << 8;
            // Byte 1 of record 250 starts the first field; its first four bytes become ZZZZ while
            // the index stays unchanged.
            dbf.seek(headerLength + 249 * recordLength + 1);
            dbf.write("ZZZZ");
        } else if (damage == "root") {
            // The root page number becomes 65536, far past the index's end.
            patch(mdx, 0x800, QByteArray("\x00\x00\x01\x00", 4));
        } else if (damage == "garbage") {
            // Fills 8 KiB from offset 0x1000 with a fixed byte pattern, so the damage is the same
            // on every run.
            QByteArray junk(8192, '\0');
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 7919) >> 3);
            patch(mdx, 0x1000, junk);
        } else if (damage == "truncate") {
            // Cuts the index to 0x1200 bytes.
            resize(mdx, 0x1200);
        } else if (damage == "shared") {
            // The root's count, in its first four bytes, must be at least two, since the first
            // entry's page pointer is copied over the second's so one leaf is reached twice.
            QVERIFY(u32(root) > 1);
            patch(mdx, root + 8 + 16, index.mid(root + 8, 4));
        } else if (damage == "recno999") {
            // Record number 999 does not exist in a table of 500 records.
            patch(mdx, entry(3), QByteArray("\xE7\x03\x00\x00", 4));
        } else if (damage == "recnoOther") {
            // Entry 3 takes entry 4's record number, so one record is listed twice and another not
            // at all.
            patch(mdx, entry(3), index.mid(entry(4), 4));
        } else if (damage == "swapped") {
            // The first and the last entry of the leaf: their keys differ.
            const int count = int(u32(middleLeaf));
            QVERIFY(index.mid(entry(0) + 4, 10) != index.mid(entry(count - 1) + 4, 10));
            patch(mdx, entry(0), index.mid(entry(count - 1), 16));
            patch(mdx, entry(count - 1), index.mid(entry(0), 16));
        } else if (damage == "lastPage") {
            // Drops the last 1024 bytes of the index.
            resize(mdx, index.size() - 1024);
        } else if (damage == "missing") {
            QVERIFY(QFile::remove(mdx));
        }
        // false asks for a shared open; the tag definitions are passed only in rows that have
        // them.
        const auto file = DbfFile::open(path, false, definitions ? sampleTags() : TagDefs());
        // The damage in every row must be noticed and reported as a rebuild reason.
        QVERIFY2(!file->indexRebuildReason().isEmpty(), "the damage went unnoticed");
        QCOMPARE(file->tagCount(), int(sampleTags().size()));
        for (int t = 0; t < file->tagCount(); ++t)
            QCOMPARE(order(file, t), expectedOrder(file, t));
        // After the rebuild the table can be written, and the next append must appear in the first
        // tag's walk.
        QVERIFY(file->isWritable());
        file->append(sampleRecord(*file, 7));
        QCOMPARE(order(file, 0).size(), qsizetype(file->recordCount()));
    }

    // A header count lower than the records in the file: every whole record
    // is read, as other readers read them, and the next append goes after
    // the last of them instead of over one.
    void lowHeaderCountLosesNothing_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<bool>("flag");
        // Each row sets the header count below 320, with or without byte 0x0E set.
        QTest::newRow("320 records, count 300") << 300u << false;
        QTest::newRow("count zero") << 0u << false;
        QTest::newRow("count low and the flag set") << 310u << true;
    }

    void lowHeaderCountLosesNothing()
    {
        QFETCH(quint32, count);
        QFETCH(bool, flag);
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 320);
        QList<QByteArray> before;
        {
            const auto file = DbfFile::open(path);
            for (quint32 r = 1; r <= 320; ++r)
                before.append(file->readRecord(r));
        }
        QByteArray bytes(4, '\0');
        // The count in bytes 4 to 7 is little-endian.
        qToLittleEndian<quint32>(count, bytes.data());
        patch(path, 4, bytes);
        if (flag)
            patch(path, 0x0E, "\x01");
        {
            const auto file = DbfFile::open(path);
            // All 320 records are read although the header says fewer, every page is checked, and
            // the next record number is 321.
            QCOMPARE(file->recordCount(), 320u);
            QVERIFY(file->indexFullyChecked());
            QCOMPARE(file->append(sampleRecord(*file, 321)), 321u);
            for (quint32 r = 1; r <= 320; ++r)
                QCOMPARE(file->readRecord(r), before[int(r - 1)]);
            for (int t = 0; t < file->tagCount(); ++t)
                QCOMPARE(order(file, t), expectedOrder(file, t));
        }
        const QByteArray written = testsupport::readFile(path);
        // Closing wrote the true count back, and the file still ends with the end-of-file byte.
        QCOMPARE(qFromLittleEndian<quint32>(written.constData() + 4), 321u);
        QCOMPARE(written.back(), '\x1A');
        if (!testsupport::dbfdumpPath().isEmpty()) {
            // When the external dump is configured, it must see 321 records too.
            const QJsonObject theirs = QJsonDocument::fromJson(testsupport::runDbfdump(path)).object();
            QCOMPARE(theirs.value("record_count").toInt(), 321);
        }
    }

    // Killed in the middle of an append: the flag is set, whole records (and
    // part of one) lie behind the count. The next open reads the whole ones
    // as every reader does, cuts the partial one and rebuilds the index.
    void interruptedAppendIsRepairedAtOpen()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 20);
        const QByteArray original = testsupport::readFile(path);
        // The record length is little-endian in bytes 10 and 11.
        const int recordLength = quint8(original[10]) | quint8(original[11]) << 8;
        const qint64 complete = original.size();
        // The last record sits just before the trailing end-of-file byte.
        const QByteArray last = original.mid(complete - 1 - recordLength, recordLength);
        patch(path, 0x0E, "\x01");
        // Writing from the end-of-file byte leaves two whole copies of record 20 and 37 bytes of a
        // third, with no end-of-file byte after them.
        patch(path, complete - 1, last + last + last.left(37));
        {
            const auto file = DbfFile::open(path);
            // 20 records plus the two whole copies make 22, and record 22 reads as the copy.
            QCOMPARE(file->recordCount(), 22u);
            QCOMPARE(file->readRecord(22), last);
            QVERIFY(!file->indexRebuildReason().isEmpty());
            for (int t = 0; t < file->tagCount(); ++t)
                QCOMPARE(order(file, t), expectedOrder(file, t));
        }
        const QByteArray bytes = testsupport::readFile(path);
        // The 37 partial bytes are gone: the original size, which held one end-of-file byte, plus
        // two records.
        QCOMPARE(bytes.size(), complete + 2 * recordLength);
        QCOMPARE(bytes.back(), '\x1A');
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 22u);
        QCOMPARE(bytes.at(0x0E), '\0'); // cleared by the close
    }

    // A count past the records without the flag is no interrupted write of
    // ours: damage, refused with a clear error (see damagedTablesGiveAClearError);
    // with the flag it is what a power loss leaves, and the count is lowered.
    void countPastTheRecordsIsLoweredAfterAnInterruptedWrite()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 10);
        // The count becomes 11, one more than the ten records, and byte 0x0E is set.
        patch(path, 4, QByteArray("\x0B\x00\x00\x00", 4));
        patch(path, 0x0E, "\x01");
        {
            const auto file = DbfFile::open(path);
            // The count is lowered to 10, so the next append is record 11, not 12.
            QCOMPARE(file->recordCount(), 10u);
            QCOMPARE(file->append(sampleRecord(*file, 11)), 11u);
            QCOMPARE(order(file, 0), expectedOrder(file, 0));
        }
        // Closing writes the count 11 back to bytes 4 to 7.
        QCOMPARE(qFromLittleEndian<quint32>(testsupport::readFile(path).constData() + 4), 11u);
    }

    // The rule that keeps the usual open quick: a table closed cleanly by
    // this program opens with a sample of each tag; a table that anything
    // else may have touched since opens with every page of every tag read.
    void everyPageIsCheckedUnlessTheFilesAreAsLeft_data()
    {
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("fullCheck");
        // Rows say what happened between the clean close and this open, and whether the open must
        // check every page.
        QTest::newRow("closed cleanly") << "nothing" << false;
        QTest::newRow("opened and closed again") << "reopened" << false;
        QTest::newRow("a record written by another program") << "write" << true;
        QTest::newRow("the index written by another program") << "index" << true;
        QTest::newRow("copied to another folder") << "copy" << true;
        QTest::newRow("killed while the table was being written") << "flag" << true;
    }

    void everyPageIsCheckedUnlessTheFilesAreAsLeft()
    {
        QFETCH(QString, since);
        QFETCH(bool, fullCheck);
        testsupport::DataFolder folder;
        QString path = makeSample(folder, 200);
        if (since == "reopened") {
            // The returned holder is dropped at once, so the table is closed cleanly again.
            DbfFile::open(path);
        } else if (since == "write") {
            const QByteArray bytes = testsupport::readFile(path);
            patch(path, 100, bytes.mid(100, 1)); // the same byte: only the time changes
        } else if (since == "index") {
            const QByteArray bytes = testsupport::readFile(DbfFile::indexPathFor(path));
            // Rewrites one index byte at 4096 with its own value, so only the index's time
            // changes.
            patch(DbfFile::indexPathFor(path), 4096, bytes.mid(4096, 1));
        } else if (since == "copy") {
            QVERIFY(QDir(folder.path()).mkdir("masolat"));
            // Copies the table, memo and index into a subfolder, and the test opens the copies.
            for (const QString &file : {path, DbfFile::memoPathFor(path), DbfFile::indexPathFor(path)})
                QVERIFY(QFile::copy(file, folder.file("masolat/" + QFileInfo(file).fileName())));
            path = folder.file("masolat/minta.dbf");
        } else if (since == "flag") {
            patch(path, 0x0E, "\x01");
        }
        {
            const auto file = DbfFile::open(path);
            // None of these changes damages the index, so nothing is rebuilt; only the rows marked
            // true must check every page.
            QCOMPARE(file->indexFullyChecked(), fullCheck);
            QVERIFY2(file->indexRebuildReason().isEmpty(), qPrintable(file->indexRebuildReason()));
        }
        // Found sound and closed cleanly: trusted from now on.
        QVERIFY(!DbfFile::open(path)->indexFullyChecked());
    }

    void rebuiltIndexIsTrustedAfterwards()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 50);
        // The first tag's root is set past the index's end, so the first open must rebuild.
        patch(DbfFile::indexPathFor(path), 0x800, QByteArray("\x00\x00\x01\x00", 4));
        // The holder is temporary, so the table closes after the check and the rebuilt index stays
        // on disk.
        QVERIFY(!DbfFile::open(path)->indexRebuildReason().isEmpty());
        const auto file = DbfFile::open(path);
        QVERIFY(file->indexRebuildReason().isEmpty());
        // The second open finds the index as it was left, so it neither rebuilds nor checks every
        // page.
        QVERIFY(!file->indexFullyChecked());
    }

    // The record's old key is not where the index keeps it (the record was
    // changed behind this program's back after the open): the update must
    // not leave the record in its tag twice.
    void updateWhoseOldKeyIsMissingLeavesNoDuplicate()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 120);
        const auto file = DbfFile::open(path);
        // A second QFile writes straight into the table while the engine holds it open.
        QFile dbf(path);
        QVERIFY(dbf.open(QIODevice::ReadWrite));
        const QByteArray header = dbf.read(12);
        const int headerLength = quint8(header[8]) | quint8(header[9]) << 8;
        const int recordLength = quint8(header[10]) | quint8(header[11]) << 8;
        // Byte 1 of record 7 begins the first field, which becomes ZZZZZ behind the engine.
        dbf.seek(headerLength + 6 * recordLength + 1);
        dbf.write("ZZZZZ");
        dbf.close();
        QByteArray image = file->readRecord(7);
        // The update gives record 7 the first field A0007 and a new name in field 1, replacing
        // whatever key the engine expects for it.
        codec::setText(image, file->fields()[0], "A0007");
        codec::setText(image, file->fields()[1], "Új név");
        file->update(7, image);
        // tagMismatch reports any difference between a tag and its records; for every tag it must
        // be empty.
        for (int t = 0; t < file->tagCount(); ++t)
            QVERIFY2(tagMismatch(file, t).isEmpty(), qPrintable(tagMismatch(file, t)));
    }

    void missingIndexWithoutDefinitionsOpensWithoutTags()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 5);
        // The index is removed and no tag definitions are given to the open.
        QVERIFY(QFile::remove(DbfFile::indexPathFor(path)));
        {
            const auto file = DbfFile::open(path);
            QCOMPARE(file->tagCount(), 0);
            // The table still opens for writing, with no tags.
            QVERIFY(file->isWritable());
        }
        QCOMPARE(testsupport::readFile(path).at(0x1C), '\0'); // no index announced any more
    }

    // --- read-only tables -------------------------------------------------------------------

    void tablesOfUnknownOrderAreReadOnly()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 5);
        patch(path, 0x1D, "\x64"); // a cp852 driver
        const auto file = DbfFile::open(path);
        // The table still opens and reads, but any write through it throws.
        QVERIFY(!file->isWritable());
        QCOMPARE(file->recordCount(), 5u);
        try {
            file->append(file->blankRecord());
            QFAIL("a read-only table was written");
        } catch (const DbaseError &error) {
            // The append error is pinned in full.
            QCOMPARE(error.message(), QStringLiteral("minta.dbf: a tábla csak olvasható"));
        }
        // Marking a record deleted and zap are refused the same way.
        QVERIFY_THROWS_EXCEPTION(DbaseError, file->setDeleted(1, true));
        QVERIFY_THROWS_EXCEPTION(DbaseError, file->zap());
    }

    // A table first opened by a reader that must not change it, then by a
    // writer: the writer gets a table it can write, repaired as a writer's
    // open repairs it, and the reader's view follows.
    void readerFirstThenWriter()
    {
        testsupport::DataFolder folder;
        const QString path = makeSample(folder, 40);
        // Byte 0x0E is set and the first tag's root is put past the index's end, so there is
        // damage for a writer's open to repair.
        patch(path, 0x0E, "\x01");
        patch(DbfFile::indexPathFor(path), 0x800, QByteArray("\x00\x00\x01\x00", 4));
        const QByteArray untouched = testsupport::readFile(DbfFile::indexPathFor(path));
        // The fourth argument opens as a reader that must not change the files: the damage is
        // found and reported, but neither file is touched.
        const auto reader = DbfFile::open(path, false, {}, true);
        QVERIFY(!reader->isWritable());
        QVERIFY(!reader->indexRebuildReason().isEmpty());
        QCOMPARE(testsupport::readFile(DbfFile::indexPathFor(path)), untouched);
        QCOMPARE(testsupport::readFile(path).at(0x0E), '\x01');
        TagCursor cursor(reader, 0);
        // The reader's cursor stands on record 20 before the writer opens.
        QVERIFY(cursor.seekRecord(20));
        const auto writer = DbfFile::open(path);
        // The writer gets the same object as the reader, which becomes writable, with the index
        // rebuilt on disk.
        QCOMPARE(writer.get(), reader.get());
        QVERIFY(writer->isWritable());
        QVERIFY(testsupport::readFile(DbfFile::indexPathFor(path)) != untouched); // rebuilt on the disk
        // The cursor opened through the reader keeps its record across the rebuild.
        QCOMPARE(cursor.recno(), 20u);
        // The next append is record 41, after the 40 sample records.
        QCOMPARE(writer->append(sampleRecord(*writer, 41)), 41u);
        for (int t = 0; t < writer->tagCount(); ++t)
            QCOMPARE(order(writer, t), expectedOrder(writer, t));
    }

private:
    // Returns the tag's walk when its keys never descend and it covers every record, otherwise an
    // empty list, so the caller's comparison with the walk fails on any out-of-order or missing
    // entry.
    static QList<quint32> expectedOrderAfterEdits(const std::shared_ptr<DbfFile> &file, int tag)
    {
        // After edits equal keys are not in record order; only the keys must ascend.
        QList<quint32> walked = order(file, tag);
        // Compares each neighbouring pair; one pair whose earlier key is greater ends the check.
        for (qsizetype i = 1; i < walked.size(); ++i)
            if (file->compareKeys(tag, file->keyFor(tag, file->readRecord(walked[i - 1])),
                                  file->keyFor(tag, file->readRecord(walked[i]))) > 0)
                return {};
        return walked.size() == qsizetype(file->recordCount()) ? walked : QList<quint32>{};
    }
};

// Builds a main without a GUI application that runs every private slot of the class.
QTEST_GUILESS_MAIN(TestDbfEngine)
#include "tst_dbfengine.moc"
