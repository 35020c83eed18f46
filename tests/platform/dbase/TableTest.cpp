/*
 * Exercises the dbase Table component end to end against real .dbf, .dbt and .mdx files in a fresh
 * data folder for each test. The anonymous-namespace helpers build tables the way windows declare
 * them, append records, and read the order two ways: through the component (walking, or row by row
 * as a grid does) and straight from the file through DbfFile and TagCursor. Tests then compare the
 * two, so the component's cursor, filter, tag and locate logic are checked against what the index
 * and records actually hold. Other helpers overwrite raw field bytes to imitate damage or foreign
 * writers. initTestCase fixes the locale and date format that the expected display strings assume.
 */
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"
#include "platform/format/Formats.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace dbase;

namespace {

// Column layout shared by most tests: a 5-wide KOD, a 50-wide NEV, a 9-wide integer AFA, an
// 18-wide ELADAR with 8 decimals, and one column each of logical, memo and date type. Tests that
// patch raw bytes rely on these widths.
const FieldDefs kProductFields = {
    {"KOD", FieldType::Character, 5, 0},
    {"NEV", FieldType::Character, 50, 0},
    {"AFA", FieldType::Numeric, 9, 0},
    {"ELADAR", FieldType::Numeric, 18, 8},
    {"AKTIV", FieldType::Logical, 1, 0},
    {"INFORMACIO", FieldType::Memo, 10, 0},
    {"TELJESITVE", FieldType::Date, 8, 0},
};

// Tags created with a new index file, in this order; tagNames() is expected to return exactly KOD,
// NEV, UNEV. UNEV indexes UPPER(NEV), so its order ignores case where the NEV tag does not.
const TagDefs kProductTags = {
    {"KOD", "KOD", false, false},
    {"NEV", "NEV", false, false},
    {"UNEV", "UPPER(NEV)", false, false},
};

// A component the way windows declare one: data folder given just before open.
std::unique_ptr<Table> makeTable(const QString &name = QStringLiteral("cikk.dbf"), const FieldDefs &fields = kProductFields,
                                 const TagDefs &tags = kProductTags, OpenMode mode = OpenMode::AutoCreate)
{
    // Nothing is opened here: the caller may still change the index name, filter, field objects or
    // exclusivity before calling open().
    auto table = std::make_unique<Table>();
    table->setTableName(name);
    table->setOpenMode(mode);
    table->setStoredDefs(fields);
    table->setIndexDefs(tags);
    // The hook runs at open time and sets a relative path, so the files land in the process's
    // current directory. The tests treat that directory as the data folder and check files through
    // m_folder.
    table->beforeOpen = [](Table &t) { t.setFilePath(QStringLiteral(".\\")); };
    return table;
}

// Appends and posts one record. The posted record stays current, which later steps rely on: for
// example, edit() right after it changes this record. AKTIV, INFORMACIO and TELJESITVE are left as
// the append made them.
void addProduct(Table &table, const QString &code, const QString &name, int afa = 27, double price = 0)
{
    table.append();
    table.fieldByName(QStringLiteral("KOD"))->setAsString(code);
    table.fieldByName(QStringLiteral("NEV"))->setAsString(name);
    table.fieldByName(QStringLiteral("AFA"))->setAsInteger(afa);
    table.fieldByName(QStringLiteral("ELADAR"))->setAsFloat(price);
    table.post();
}

// Collects one field's text in the current order, honouring any filter and master link. It leaves
// the cursor on the last record with eof() set, not on a blank row, so a following edit or field
// read applies to the last record.
QStringList walk(Table &table, const QString &field = QStringLiteral("KOD"))
{
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values.append(table.fieldByName(field)->asString());
    return values;
}

// The records an order must show, straight from the files: the live records
// in the tag's order (record order for -1) that `keep` accepts.
QList<int> indexOrder(const Table &table, int tag, const std::function<bool(QByteArrayView)> &keep = {})
{
    // Reads through the shared DbfFile rather than the component, so the result does not depend on
    // the cursor, buffers or row cache being tested.
    const std::shared_ptr<DbfFile> file = table.file();
    QList<int> recnos;
    const auto take = [&](quint32 recno) {
        const QByteArray image = file->readRecord(recno);
        if (!DbfFile::isDeleted(image) && (!keep || keep(image)))
            recnos.append(int(recno));
    };
    // With no tag, the physical order is used: record numbers 1..recordCount(), skipping deleted
    // ones.
    if (tag < 0) {
        for (quint32 recno = 1; recno <= file->recordCount(); ++recno)
            take(recno);
        return recnos;
    }
    // TagCursor walks the tag's keys in index order. Records whose image is marked deleted or that
    // `keep` rejects are left out, mirroring what a filtered, tag-ordered component should show.
    TagCursor cursor(file, tag);
    for (bool more = cursor.first(); more; more = cursor.next())
        take(cursor.recno());
    return recnos;
}

// The order as a grid reads it, row by row, and as a walk goes through it.
QList<int> rowsOf(const Table &table)
{
    // Uses the grid path: rowCount() builds the row list, and withRow positions on each row only
    // for the duration of the callback.
    QList<int> recnos;
    for (int row = 0; row < table.rowCount(); ++row)
        table.withRow(row, [&] { recnos.append(table.recNo()); });
    return recnos;
}

// Uses the navigation path instead of rows, so the two results can be compared against the same
// expected list. Like walk, it moves the table's cursor.
QList<int> walkOf(Table &table)
{
    QList<int> recnos;
    for (table.first(); !table.eof(); table.next())
        recnos.append(table.recNo());
    return recnos;
}

// Overwrites stored bytes of field `name` of record `recno`, as damage would.
void damageField(const QString &dbfPath, int recno, const QByteArray &name, const QByteArray &bytes)
{
    // The descriptor and lengths are read first, and the DbfFile and read-only handle are closed
    // at the end of the inner block, before the file is reopened for writing.
    FieldDescriptor field;
    int headerLength = 0;
    int recordLength = 0;
    {
        const auto file = DbfFile::open(dbfPath);
        field = file->fields().at(file->fieldIndex(name));
        recordLength = file->recordLength();
        QFile raw(dbfPath);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray header = raw.read(12);
        // The dBase header stores its own length as a little-endian 16-bit value in bytes 8 and 9.
        headerLength = quint8(header[8]) | quint8(header[9]) << 8;
    }
    QFile raw(dbfPath);
    QVERIFY(raw.open(QIODevice::ReadWrite));
    // Byte position of the field in record `recno`: header length, plus (recno - 1) whole records,
    // plus the field's offset inside the record. Record 2 of a table with a 200-byte header and
    // 100-byte records, for a field at offset 30, starts at 200 + 100 + 30 = 330.
    QVERIFY(raw.seek(headerLength + qint64(recno - 1) * recordLength + field.offset));
    // The damage is padded with spaces to the field width, or cut to it, so exactly `width` bytes
    // are replaced. A 10-byte damage in the 18-wide ELADAR leaves 8 trailing spaces.
    QCOMPARE(raw.write(bytes.leftJustified(field.width, ' ', true)), qint64(field.width));
}

// Returns the field's raw stored bytes. Tests use this to prove a post left a damaged value
// untouched.
QByteArray storedBytes(const QString &dbfPath, int recno, const QByteArray &name)
{
    const auto file = DbfFile::open(dbfPath);
    const FieldDescriptor &field = file->fields().at(file->fieldIndex(name));
    // readRecord returns the whole record image; mid() cuts the field out using the descriptor's
    // offset and width.
    return file->readRecord(quint32(recno)).mid(field.offset, field.width);
}

} // namespace

// Qt Test class. Each private slot is a test, and each *_data slot supplies the rows for the test
// of the same name.
class TableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. Expected strings below assume a decimal comma and dates shaped
    // yyyy.mm.dd, which these settings provide.
    void initTestCase()
    {
        // Turned off for the whole run. Tests only reopen files within the same process, so
        // nothing here depends on when the operating system flushes writes.
        DbfFile::setSyncWrites(false);
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        // The "2024.03.04" written into the date field in damagedValuesFailTheirField is parsed
        // with this short date format.
        format::DateSettings settings;
        settings.shortDateFormat = QStringLiteral("yyyy.mm.dd");
        format::setDateSettings(settings);
    }

    // Qt Test calls init and cleanup around every test function and every data row, so each row
    // starts in an empty folder. Resetting in cleanup removes whatever the row created.
    void init() { m_folder = std::make_unique<testsupport::DataFolder>(); }
    void cleanup() { m_folder.reset(); }

    // Only Normal mode refuses a missing file; AutoCreate and Temporary both create it.
    void openModes_data()
    {
        QTest::addColumn<OpenMode>("mode");
        QTest::addColumn<bool>("creates");
        QTest::newRow("auto-create") << OpenMode::AutoCreate << true;
        QTest::newRow("temporary") << OpenMode::Temporary << true;
        QTest::newRow("normal") << OpenMode::Normal << false;
    }

    // The Normal row expects a DbaseError naming the file, no file left behind, and an inactive
    // table. The creating rows expect an empty, open table whose .dbf, .dbt and .mdx all exist.
    void openModes()
    {
        QFETCH(OpenMode, mode);
        QFETCH(bool, creates);
        auto table = makeTable(QStringLiteral("uj.dbf"), kProductFields, kProductTags, mode);
        // Nothing may be created on a failed open, so the missing-file check below runs after the
        // exception.
        if (!creates) {
            try {
                table->open();
                QFAIL("a normal-mode component opened a missing file");
            } catch (const DbaseError &error) {
                QVERIFY(error.message().contains(QStringLiteral("uj.dbf")));
            }
            QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("uj.dbf"))));
            QVERIFY(!table->isActive());
            return;
        }
        // A newly created table is empty, with bof() and eof() both set.
        table->open();
        QVERIFY(table->isActive());
        QVERIFY(table->isEmpty());
        QVERIFY(table->eof() && table->bof());
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("uj.dbf"))));
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("uj.dbt"))));
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("uj.mdx"))));
        // The tags come from kProductTags, in the order listed.
        QCOMPARE(table->tagNames(), (QStringList{QStringLiteral("KOD"), QStringLiteral("NEV"), QStringLiteral("UNEV")}));
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("Alma"));
        table->close();
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("uj.dbf"))));

        // Opening an existing file never changes its tags, whatever the component lists.
        auto other = makeTable(QStringLiteral("uj.dbf"), kProductFields, {{"MAS", "NEV", false, false}}, mode);
        // The second component lists a single tag, MAS, but the file's three tags stay, and the
        // record added through the first component is still there.
        other->open();
        QCOMPARE(other->tagNames().size(), 3);
        QCOMPARE(walk(*other), QStringList{QStringLiteral("00001")});
    }

    // The folder set in beforeOpen decides where the file is created; nothing appears in the
    // current directory itself.
    void dataFolderRule()
    {
        // Created relative to the current directory, which makeTable's path and m_folder also
        // refer to.
        QVERIFY(QDir().mkdir(QStringLiteral("forras")));
        Table table;
        table.setTableName(QStringLiteral("varosok.dbf"));
        table.setStoredDefs({{"KOD", FieldType::Character, 4, 0}});
        // A relative subfolder. The check below finds varosok.dbf under forras.
        table.beforeOpen = [](Table &t) { t.setFilePath(QStringLiteral(".\\forras")); };
        table.open();
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("forras/varosok.dbf"))));
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("varosok.dbf"))));
    }

    // An empty tag list creates no .mdx at all.
    void noTagListMeansNoIndex()
    {
        // The empty braces are an empty TagDefs.
        auto table = makeTable(QStringLiteral("naptar1.dbf"), kProductFields, {});
        table->open();
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("naptar1.mdx"))));
        addProduct(*table, QStringLiteral("B"), QStringLiteral("b"));
        addProduct(*table, QStringLiteral("A"), QStringLiteral("a"));
        // Selecting a tag that does not exist leaves record order in place, without an error: B,
        // then A, as appended.
        table->setIndexName(QStringLiteral("kod"));
        QCOMPARE(walk(*table), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    }

    // Changing or clearing the index keeps the same record current and moves only its row.
    void tagSelectionKeepsCurrentRecord()
    {
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00003"), QStringLiteral("Cékla"));
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("alma"));
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("Banán"));
        table->first();
        table->next(); // 00001 in record order
        // Tag names are matched regardless of case: "kod" selects the KOD tag. In KOD order, 00001
        // is the first row.
        table->setIndexName(QStringLiteral("kod"));
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00001"));
        QCOMPARE(table->currentRow(), 0);
        // An unknown name falls back to record order, still on 00001. The walk afterwards shows
        // the physical order 00003, 00001, 00002.
        table->setIndexName(QStringLiteral("NiNcS"));
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00001"));
        QCOMPARE(walk(*table), (QStringList{QStringLiteral("00003"), QStringLiteral("00001"), QStringLiteral("00002")}));
        table->setIndexName(QStringLiteral("NEV"));
        // Order of the file's collation: lower case before upper case, letter by letter.
        QCOMPARE(walk(*table), (QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")}));
    }

    // An index file lost from the data folder comes back from the component's
    // own tag list, so the register still finds its records in order.
    void missingIndexIsRebuiltFromTheComponentsTags()
    {
        {
            // Created in an inner block, so the table is destroyed and closed before its index
            // file is deleted below.
            auto table = makeTable();
            table->open();
            addProduct(*table, QStringLiteral("00002"), QStringLiteral("b"));
            addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"));
        }
        // Only the index file is removed; the .dbf and its two records stay.
        QVERIFY(QFile::remove(m_folder->file(QStringLiteral("cikk.mdx"))));
        auto table = makeTable();
        // The tag is chosen before open, so the rebuilt index must already contain the KOD tag
        // when open() selects it.
        table->setIndexName(QStringLiteral("kod"));
        table->open();
        QCOMPARE(table->tagNames().size(), 3);
        QCOMPARE(walk(*table), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
        // locate runs through the rebuilt index as well. The empty braces give default locate
        // options.
        QVERIFY(table->locate(QStringLiteral("KOD"), QStringLiteral("00002"), {}));
    }

    // Declares explicit field objects instead of taking every stored column. A field object can be
    // narrower than its column, can use a different kind, or can name no column at all.
    void fieldObjects()
    {
        {
            // Creates the files with kProductFields and closes them at the end of the block, so
            // the next component opens an existing file.
            auto creator = makeTable();
            creator->open();
        }
        Table table;
        table.setTableName(QStringLiteral("cikk.dbf"));
        table.beforeOpen = [](Table &t) { t.setFilePath(QStringLiteral(".\\")); };
        // Each addField returns a Field pointer owned by the table. The widths are the field
        // objects' own: NEV gets 10 bytes over a 50-byte column.
        Field *kod = table.addField(QStringLiteral("KOD"), Field::Kind::Text, 5);
        Field *nev = table.addField(QStringLiteral("NEV"), Field::Kind::Text, 10);
        Field *afa = table.addField(QStringLiteral("AFA"), Field::Kind::Text, 2);
        Field *ar = table.addField(QStringLiteral("ELADAR"), Field::Kind::Currency);
        Field *aktiv = table.addField(QStringLiteral("AKTIV"), Field::Kind::Logical);
        // ID matches no stored column, so it stays unbound after open.
        Field *id = table.addField(QStringLiteral("ID"), Field::Kind::Integer);
        table.open();
        // An unbound field reads as null, and writes to it are ignored without an error, as the
        // steps below check.
        QVERIFY(!id->isBound());

        // A fresh append shows a Text field over a number column as null, a Currency field as 0,
        // and a Logical field as false.
        table.append();
        QVERIFY(afa->isNull());
        QCOMPARE(ar->asFloat(), 0.0);
        QCOMPARE(aktiv->asBoolean(), false);
        kod->setAsString(QStringLiteral("A0001"));
        nev->setAsString(QStringLiteral("Bankkártya"));
        afa->setAsString(QStringLiteral("27"));
        ar->setAsFloat(1000);
        // Nothing is stored and no error is raised: the ID column does not exist.
        id->setAsInteger(42); // nothing stored, no error
        table.post();

        // The 10-byte limit drops the last letter. "Bankkártya" takes 11 bytes because á takes
        // two, so only "Bankkárty" fits.
        QCOMPARE(nev->asString(), QStringLiteral("Bankkárty"));
        QCOMPARE(nev->asBytes().size(), 10);
        QCOMPARE(afa->asString(), QStringLiteral("27"));
        // The write to the unbound ID field left it null, and null reads as 0.
        QVERIFY(id->isNull());
        QCOMPARE(id->asInteger(), 0);

        // The stored column keeps the number; another component reads it as one.
        auto plain = makeTable();
        plain->open();
        // A component using the stored definitions sees AFA as the integer 27, so the Text field
        // object wrote a number into the number column.
        QCOMPARE(plain->fieldByName(QStringLiteral("AFA"))->asInteger(), 27);
        QCOMPARE(plain->fieldByName(QStringLiteral("NEV"))->asString(), QStringLiteral("Bankkárty"));
        QCOMPARE(plain->fieldByName(QStringLiteral("ELADAR"))->asFloat(), 1000.0);
    }

    // Each row gives a field width in bytes, the text written, and what is kept. The cut happens
    // at a character boundary.
    void textIsCutWithoutSplittingCharacters_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // Bankk (5 bytes) plus á (2 bytes) would need 7 bytes. At width 6 the whole á is dropped
        // rather than half of it.
        QTest::newRow("accent takes two bytes") << 10 << QStringLiteral("Bankkártya") << QStringLiteral("Bankkárty");
        QTest::newRow("cut would split á") << 6 << QStringLiteral("Bankkártya") << QStringLiteral("Bankk");
        QTest::newRow("fits") << 11 << QStringLiteral("Bankkártya") << QStringLiteral("Bankkártya");
        // € takes three bytes, so "ab€" needs 5 bytes. Only "ab" fits in 4, and the c after the €
        // is lost too.
        QTest::newRow("three-byte character") << 4 << QStringLiteral("ab€c") << QStringLiteral("ab");
    }

    // The creator only makes the file; the test component declares just NEV, at the row's width,
    // and reads back what post stored.
    void textIsCutWithoutSplittingCharacters()
    {
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // Closed explicitly before the second component opens the same file.
        auto creator = makeTable();
        creator->open();
        creator->close();
        Table table;
        table.setTableName(QStringLiteral("cikk.dbf"));
        // Only NEV is declared. The other columns of the appended record keep what append gave
        // them.
        Field *nev = table.addField(QStringLiteral("NEV"), Field::Kind::Text, width);
        table.open();
        table.append();
        nev->setAsString(text);
        table.post();
        QCOMPARE(nev->asString(), stored);
    }

    // A number column never receives text (another dBase reader takes it
    // for a number): a text field object bound to one refuses it with the
    // conversion error, and the column keeps its value.
    void textIntoNumberColumnIsRefused()
    {
        {
            auto creator = makeTable();
            creator->open();
            addProduct(*creator, QStringLiteral("00001"), QStringLiteral("Alma"), 27);
        }
        Table table;
        table.setTableName(QStringLiteral("cikk.dbf"));
        Field *afa = table.addField(QStringLiteral("AFA"), Field::Kind::Text, 2);
        table.open();
        // edit() works on the single record, whose AFA holds 27.
        table.edit();
        // "x" cannot become a number, so the write throws ConversionError and the buffered value
        // stays "27".
        QVERIFY_THROWS_EXCEPTION(format::ConversionError, afa->setAsString(QStringLiteral("x")));
        QCOMPARE(afa->asString(), QStringLiteral("27"));
        // Spaces around the digits are accepted, and the column then holds the number 5.
        afa->setAsString(QStringLiteral(" 5 "));
        table.post();
        QCOMPARE(afa->asInteger(), 5);
    }

    // Text that another program left in a number column reads back as it
    // stands; reading it as a number fails.
    void textAlreadyInANumberColumnReadsBack()
    {
        {
            auto creator = makeTable();
            creator->open();
            addProduct(*creator, QStringLiteral("00001"), QStringLiteral("Alma"), 99);
        }
        // Opened by bare name; this resolves to the data folder because makeTable's ".\\" path
        // points at the same current directory.
        QFile file(QStringLiteral("cikk.dbf"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // AFA is 9 wide and holds 99 right-aligned, so these nine bytes are that column's stored
        // value.
        const qsizetype at = bytes.indexOf("       99");
        QVERIFY(at > 0);
        // The same nine bytes now hold a letter, right-aligned in place of the number.
        bytes.replace(at, 9, "        x");
        file.seek(0);
        file.write(bytes);
        file.close();

        Table table;
        table.setTableName(QStringLiteral("cikk.dbf"));
        Field *afa = table.addField(QStringLiteral("AFA"), Field::Kind::Text, 2);
        table.open();
        // Read as text, the foreign bytes come back trimmed as "x". Reading them as an integer
        // throws.
        QCOMPARE(afa->asString(), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(format::ConversionError, afa->asInteger());
    }

    // What a text written through a field keeps, in bytes.
    void textCapacity_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("declared"); // 0: the column's own width
        QTest::addColumn<int>("capacity");
        // Capacity is the smaller of the field object's width and a character column's width: 50
        // when declared 0, 20 when narrower, and 5 when a 16-wide field sits over the 5-wide KOD.
        QTest::newRow("the column's width") << "NEV" << 0 << 50;
        QTest::newRow("a narrower field object") << "NEV" << 20 << 20;
        QTest::newRow("a wider field object") << "KOD" << 16 << 5;
        QTest::newRow("a number column") << "AFA" << 2 << 0;
        QTest::newRow("a memo") << "INFORMACIO" << 0 << 0;
        QTest::newRow("a date column") << "TELJESITVE" << 12 << 0;
        QTest::newRow("no such column") << "ID" << 10 << 0;
    }
    // Checks textCapacity() before and after open, for each row's field and kind.
    void textCapacity()
    {
        QFETCH(QString, field);
        QFETCH(int, declared);
        QFETCH(int, capacity);
        {
            auto creator = makeTable();
            creator->open();
        }
        Table table;
        table.setTableName(QStringLiteral("cikk.dbf"));
        // INFORMACIO needs a Memo field object, and every other row uses Text. The declared width
        // of 0 means the column's own width.
        Field *object = table.addField(field, field == QLatin1String("INFORMACIO") ? Field::Kind::Memo : Field::Kind::Text,
                                       declared);
        // With no file open, nothing is bound, so the capacity is 0.
        QCOMPARE(object->textCapacity(), 0); // not open yet
        table.open();
        QCOMPARE(object->textCapacity(), capacity);
    }

    // Ending an edit as leaving the record does: a change is stored, a new
    // record nobody wrote into is dropped.
    void checkBrowseModeStoresOnlyAChange()
    {
        // Edits an existing record and posts it; then appends a record and leaves it untouched,
        // which must be dropped.
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("Alma"));
        table->edit();
        table->fieldByName(QStringLiteral("NEV"))->setAsString(QStringLiteral("Körte"));
        // An edit with a change is posted, and the state returns to Browse.
        table->checkBrowseMode();
        QCOMPARE(table->state(), DataSetState::Browse);
        // The appended record has no field writes, so checkBrowseMode discards it rather than
        // storing an empty record. Only one record is found after reopening.
        table->append();
        table->checkBrowseMode();
        QCOMPARE(table->state(), DataSetState::Browse);
        table->checkBrowseMode(); // browsing: nothing happens
        table->close();
        table->checkBrowseMode(); // closed: nothing happens
        table->open();
        QCOMPARE(walk(*table, QStringLiteral("NEV")), QStringList{QStringLiteral("Körte")});
    }

    // edit() on an empty table starts an insert. On a table with records it starts an edit, and a
    // second edit() changes nothing.
    void editOnEmptyTableAppends()
    {
        auto table = makeTable();
        table->open();
        // No record exists yet, so the state is Insert, not Edit.
        table->edit();
        QCOMPARE(table->state(), DataSetState::Insert);
        table->fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("00001"));
        table->post();
        QCOMPARE(table->recordCount(), 1);
        // Now a record exists, so edit() really edits. cancel() below leaves the count at 1.
        table->edit();
        QCOMPARE(table->state(), DataSetState::Edit);
        table->edit(); // already editing: nothing happens
        QCOMPARE(table->state(), DataSetState::Edit);
        table->cancel();
        QCOMPARE(table->recordCount(), 1);
    }

    // Works in KOD order. The row list shows a pending append before post, and cancel() takes it
    // away again.
    void appendCancelPostAndDelete()
    {
        auto table = makeTable();
        table->setIndexName(QStringLiteral("kod"));
        table->open();
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("b"));
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"));
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00001"));

        // The unposted row already counts in rowCount(): 3 here, back to 2 after cancel().
        table->append();
        table->fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("00009"));
        QCOMPARE(table->rowCount(), 3);
        table->cancel();
        // After cancel, the cursor returns to the record that was current before append.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00001"));

        // last() sets eof() while staying on the last record, so deleteRecord removes 00002.
        table->last();
        QVERIFY(table->eof());
        // After this delete only 00001 remains. The second delete empties the table, and a third
        // throws because there is no record.
        table->deleteRecord();
        QCOMPARE(walk(*table), QStringList{QStringLiteral("00001")});
        table->deleteRecord();
        QVERIFY(table->isEmpty());
        // Deleting with no current record is an error, not a no-op.
        QVERIFY_THROWS_EXCEPTION(DbaseError, table->deleteRecord());
    }

    // Deleting record after record keeps the order and the cursor right:
    // the next record becomes current, the last one's predecessor at the end.
    void deletingRecordAfterRecord()
    {
        auto table = makeTable();
        table->setIndexName(QStringLiteral("kod"));
        table->open();
        QStringList expected;
        // Codes are appended from 00030 down to 00001, so KOD order is the reverse of record
        // order.
        for (int i = 30; i >= 1; --i)
            addProduct(*table, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("n"));
        for (int i = 1; i <= 30; ++i)
            expected.append(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        table->first();
        // Ten next() calls from the first row put the cursor on row 10, which holds 00011.
        for (int i = 0; i < 10; ++i)
            table->next();
        // Each delete takes out row 10, and the next code moves into row 10 and becomes current:
        // 00011, then 00012, up to 00015.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), expected.at(10));
            table->deleteRecord();
            expected.removeAt(10);
            // The cursor stays on row 10 throughout, showing the following record.
            QCOMPARE(table->currentRow(), 10);
        }
        // Deleting the last row makes its predecessor current, with eof() still set.
        table->last();
        table->deleteRecord();
        expected.removeLast();
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), expected.last());
        QVERIFY(table->eof());
        QCOMPARE(walk(*table), expected);
        table->first();
        while (!table->isEmpty())
            table->deleteRecord();
        QCOMPARE(table->recordCount(), 0);
        QVERIFY(table->eof() && table->bof());
    }

    // Controls bind their fields when the table opens; an open made while they
    // are switched off is announced when they are switched on again.
    void openedWhileControlsDisabled()
    {
        // Checks that opened() and closed() are held back while controls are disabled and sent
        // once on enableControls().
        auto table = makeTable();
        QSignalSpy opened(table.get(), &Table::opened);
        QSignalSpy closed(table.get(), &Table::closed);
        // Disabled before open, so the open below emits nothing yet.
        table->disableControls();
        table->open();
        QCOMPARE(opened.count(), 0);
        table->enableControls();
        QCOMPARE(opened.count(), 1);
        // A close done while disabled is also announced when controls are enabled again.
        table->disableControls();
        table->close();
        table->enableControls();
        QCOMPARE(closed.count(), 1);
        // A disable/enable pair with no open or close in between sends no further opened().
        table->disableControls();
        table->enableControls();
        QCOMPARE(opened.count(), 1);
    }

    // On 00001..00003 in record order, first() sets bof() and prior() at the first row keeps it.
    // Stepping past the end sets eof() but stays on record 3.
    void navigationFlags()
    {
        auto table = makeTable();
        table->open();
        for (int i = 1; i <= 3; ++i)
            addProduct(*table, QStringLiteral("0000%1").arg(i), QStringLiteral("n"));
        table->first();
        QVERIFY(table->bof() && !table->eof());
        // There is no row before the first one; bof() is set and the record does not change.
        table->prior();
        QVERIFY(table->bof());
        table->next();
        table->next();
        QVERIFY(!table->eof());
        // This third next() starts on the last record, so it only sets eof().
        table->next();
        QVERIFY(table->eof());
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00003"));
        QCOMPARE(table->recNo(), 3);
    }

    // Moving away from an edited record posts it, including a memo change. Moving away from an
    // appended record that was never written drops it.
    void movingPostsAModifiedRecord()
    {
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"));
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("b"));
        table->first();
        // The change is to the memo column, whose text is kept in the .dbt file.
        table->edit();
        table->fieldByName(QStringLiteral("INFORMACIO"))->setAsString(QStringLiteral("jegyzet"));
        // next() posts the pending edit before moving, so the state is Browse afterwards.
        table->next();
        QCOMPARE(table->state(), DataSetState::Browse);
        table->first();
        QCOMPARE(table->fieldByName(QStringLiteral("INFORMACIO"))->asString(), QStringLiteral("jegyzet"));

        // An appended record nobody filled in is dropped.
        table->append();
        // Moving from the blank append discards it, so the count stays at 2.
        table->first();
        QCOMPARE(table->recordCount(), 2);
    }

    // close() drops an unposted edit, and reopening shows the stored name "a".
    void closeDropsPendingChanges()
    {
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"));
        table->edit();
        table->fieldByName(QStringLiteral("NEV"))->setAsString(QStringLiteral("változott"));
        // Closed while in Edit, without post or checkBrowseMode.
        table->close();
        table->open();
        QCOMPARE(table->fieldByName(QStringLiteral("NEV"))->asString(), QStringLiteral("a"));
    }

    // emptyTable() removes every record but keeps the file open and its three tags working.
    void emptyTableKeepsFileAndTags()
    {
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"));
        // Records are removed, but tagNames() still lists three tags, and a record added
        // afterwards is found through the KOD tag.
        table->emptyTable();
        QVERIFY(table->isEmpty());
        QCOMPARE(table->tagNames().size(), 3);
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("b"));
        table->setIndexName(QStringLiteral("kod"));
        QCOMPARE(walk(*table), QStringList{QStringLiteral("00002")});
    }

    // Every locate case is run in three orders: record order (empty tag), the NEV tag and the UNEV
    // tag. The expected record is the first matching code in that order.
    void locate_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("partial");
        // Several codes can match; locate must return the one that comes first in the current
        // order, so the test picks it from a walk.
        QTest::addColumn<QStringList>("matching"); // codes that match; the first of them in the order wins

        const QStringList all = {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                                 QStringLiteral("00004"), QStringLiteral("00005")};
        // t labels the rows. An empty tag string selects record order in locate().
        for (const QString &tag : {QString(), QStringLiteral("nev"), QStringLiteral("unev")}) {
            const QByteArray t = tag.isEmpty() ? QByteArray("record order") : tag.toUtf8();
            const auto row = [&t](const char *what) -> QTestData & { return QTest::newRow(QByteArray(t + ": " + what).constData()); };
            // Case-insensitive partial match: "ár" matches the name beginning with Á.
            row("accented prefix, other case") << tag << QStringLiteral("ár") << true << true << QStringList{QStringLiteral("00002")};
            row("accented prefix, exact case") << tag << QStringLiteral("ár") << false << true << QStringList{};
            row("capitals all through") << tag << QStringLiteral("ÁRVÍZT") << true << true << QStringList{QStringLiteral("00002")};
            row("whole value") << tag << QStringLiteral("alma") << false << false << QStringList{QStringLiteral("00004")};
            // Both ALMA (00003) and alma (00004) match. Which one wins depends on the order: 00003
            // in record order, while the NEV tag puts lower case first.
            row("whole value, any case") << tag << QStringLiteral("ALMA") << true << false << QStringList{QStringLiteral("00003"), QStringLiteral("00004")};
            row("prefix is not the whole value") << tag << QStringLiteral("alm") << true << false << QStringList{};
            // An empty partial key matches every record, so the first row of the order is the
            // answer.
            row("empty key, partial") << tag << QString() << true << true << all;
            row("no match") << tag << QStringLiteral("zz") << true << true << QStringList{};
            // A 60-character key cannot match a 50-byte column.
            row("longer than the field") << tag << QString(60, QLatin1Char('a')) << true << true << QStringList{};
        }
    }

    // Five names with accents and mixed case. The cursor is moved to 00005 first, so a failed
    // locate can be seen leaving it there.
    void locate()
    {
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, partial);
        QFETCH(QStringList, matching);
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("Zsák"));
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("Árvíztűrő tükörfúrógép"));
        addProduct(*table, QStringLiteral("00003"), QStringLiteral("ALMA"));
        addProduct(*table, QStringLiteral("00004"), QStringLiteral("alma"));
        addProduct(*table, QStringLiteral("00005"), QStringLiteral("Kész"));
        table->setIndexName(tag);
        QString expected;
        // The expected answer is the first code in the walked order that appears in the row's
        // matching list, or empty if none does.
        for (const QString &code : walk(*table)) {
            if (matching.contains(code)) {
                expected = code;
                break;
            }
        }
        // Puts the cursor on 00005 with an exact KOD match.
        table->locate(QStringLiteral("KOD"), QStringLiteral("00005"), {});
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00005"));

        // The braces give the case-insensitive and partial flags from the row.
        const bool found = table->locate(QStringLiteral("NEV"), key, {caseInsensitive, partial});
        QCOMPARE(found, !expected.isEmpty());
        // A failed locate leaves the cursor where it was.
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), found ? expected : QStringLiteral("00005"));
    }

    // Through a tag, locate must land where a walk of the same order would.
    void locateThroughTagAgreesWithWalk()
    {
        auto table = makeTable();
        table->open();
        const QStringList syllables = {QStringLiteral("a"), QStringLiteral("Á"), QStringLiteral("á"), QStringLiteral("b"),
                                       QStringLiteral("B"), QStringLiteral("ő"), QStringLiteral("Ő"), QStringLiteral("ű"),
                                       QStringLiteral("Ű"), QStringLiteral("e"), QStringLiteral("É"), QStringLiteral(" ")};
        // A fixed seed keeps the names, deletions and probe keys the same on every run.
        QRandomGenerator random(20261212);
        table->disableControls();
        // Controls are off while records are added, so the 600 appends emit no recordMoved.
        for (int i = 0; i < 600; ++i) {
            QString name;
            const int length = 1 + random.bounded(5);
            for (int j = 0; j < length; ++j)
                name += syllables.at(random.bounded(syllables.size()));
            // 7919 and 600 have no common factor, so i * 7919 % 600 gives each code from 0 to 599
            // exactly once, scattered against the append order. For example, i = 1 gives code
            // 00119.
            addProduct(*table, QStringLiteral("%1").arg(i * 7919 % 600, 5, 10, QLatin1Char('0')), name);
            // About one record in ten is deleted right after it is posted; deleteRecord removes
            // the current record, which is the one just appended.
            if (random.bounded(10) == 0)
                table->deleteRecord();
        }
        table->enableControls();
        // Through the name's own tags, and through them while another order
        // is current; walked, and once a grid has asked for the rows.
        const auto probe = [&] {
            // The walked (KOD, NEV) pairs in the current order are the reference for every probe.
            QList<QPair<QString, QString>> ordered;
            for (table->first(); !table->eof(); table->next())
                ordered.append({table->fieldByName(QStringLiteral("KOD"))->asString(), table->fieldByName(QStringLiteral("NEV"))->asString()});
            // Keys have 0 to 3 syllables. An empty key matches every name, so it must land on the
            // first row.
            for (int probes = 0; probes < 150; ++probes) {
                QString key;
                const int length = random.bounded(4);
                for (int j = 0; j < length; ++j)
                    key += syllables.at(random.bounded(syllables.size()));
                QString expected;
                for (const auto &[kod, nev] : ordered) {
                    // Same rule as locate with flags {true, true}: the first walked name starting
                    // with the key, ignoring case.
                    if (nev.startsWith(key, Qt::CaseInsensitive)) {
                        expected = kod;
                        break;
                    }
                }
                const bool found = table->locate(QStringLiteral("NEV"), key, {true, true});
                QCOMPARE(found, !expected.isEmpty());
                if (found)
                    QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), expected);
            }
        };
        // Probes the two name tags, an unrelated tag, and record order. Each is probed once while
        // walked and once again after rowCount() has built the grid's rows.
        for (const QString &tag : {QStringLiteral("nev"), QStringLiteral("unev"), QStringLiteral("kod"), QString()}) {
            table->setIndexName(tag);
            probe();
            // Only called to build the rows; the count itself is not checked.
            table->rowCount();
            probe();
        }
    }

    // Every order keeps showing what the index and the records hold while
    // records are appended, changed (their key moving them) and deleted
    // anywhere in it: read row by row as a grid does once it asked for the
    // rows, or walked with first and next.
    void ordersFollowEveryChange_data()
    {
        // Rows cover every tag, with and without the AFA = 27 filter, compared either through rows
        // or through a walk: 4 × 2 × 2 = 16 rows.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("rows");
        for (const char *tag : {"", "kod", "nev", "unev"}) {
            for (const char *filter : {"", "AFA = 27"}) {
                for (const bool rows : {false, true}) {
                    QTest::addRow("%s%s%s, %s", *tag ? tag : "record order", *filter ? ", " : "", filter,
                                  rows ? "rows" : "walked")
                        << QString::fromLatin1(tag) << QString::fromLatin1(filter) << rows;
                }
            }
        }
    }

    // A writer changes records, a second component (shown) with the same tag and filter is
    // compared with the file after each step, and a third, unfiltered component reaches the
    // records the filter hides.
    void ordersFollowEveryChange()
    {
        QFETCH(QString, tag);
        QFETCH(QString, filter);
        QFETCH(bool, rows);
        const QStringList names = {QStringLiteral("alma"), QStringLiteral("Alma"), QStringLiteral("árvíz"),
                                   QStringLiteral("Ötvös"), QStringLiteral("zab"), QStringLiteral("körte"),
                                   QStringLiteral("ALMA"), QStringLiteral("bab")};
        QRandomGenerator random(4242);
        const auto code = [&] { return QStringLiteral("%1").arg(random.bounded(60), 5, 10, QLatin1Char('0')); };
        const auto name = [&] { return names.at(random.bounded(names.size())); };
        const auto rate = [&] { return random.bounded(2) == 0 ? 27 : 5; };

        // The writer uses the same order and filter as shown, so a record it can position on is
        // one that shown also lists.
        auto writer = makeTable();
        writer->setIndexName(tag);
        writer->setFilter(filter);
        writer->setFiltered(true);
        writer->open();
        writer->disableControls();
        // Codes are drawn from 0..59 across 80 records, so equal KOD keys are common. Names also
        // repeat in several cases.
        for (int i = 0; i < 80; ++i)
            addProduct(*writer, code(), name(), rate());
        // Opened after the 80 appends, so it starts from a file that already has records.
        auto shown = makeTable();
        shown->setIndexName(tag);
        shown->setFilter(filter);
        shown->setFiltered(true);
        shown->open();
        // -1 means record order for indexOrder.
        const int tagIndex = tag.isEmpty() ? -1 : shown->file()->tagIndex(tag.toUtf8());
        const FieldDescriptor afa = shown->file()->fields().at(shown->file()->fieldIndex("AFA"));
        // The expected list comes from the files: the tag's order, without deleted records, and
        // with AFA = 27 when the filter is on. codec::integer reads the column from the raw record
        // image.
        const auto expected = [&] {
            return indexOrder(*shown, tagIndex, [&](QByteArrayView image) {
                return filter.isEmpty() || codec::integer(image, afa) == 27;
            });
        };
        // In rows mode, the row list is built before any change, so the later comparisons test
        // that it keeps up with each change.
        if (rows)
            QCOMPARE(rowsOf(*shown), expected());

        // Records outside the filter are changed through a component without it.
        auto plain = makeTable();
        // No filter, so it can go to records that the writer cannot show.
        plain->open();
        plain->disableControls();
        for (int step = 0; step < 80; ++step) {
            // All live record numbers in record order, from which a target record is chosen.
            const QList<int> all = indexOrder(*shown, -1);
            const QList<int> before = expected();
            // 0 changes NEV, 1 changes KOD, 2 changes AFA, 3 appends, and 4 deletes. An empty
            // table always appends.
            const int operation = random.bounded(5);
            Table *changer = writer.get();
            // changer stays the writer for appends; the record chosen for another operation
            // decides it below.
            if (operation == 3 || all.isEmpty()) {
                addProduct(*writer, code(), name(), rate());
            } else {
                const int recno = all.at(random.bounded(all.size()));
                // A record outside the writer's filtered order is reached through plain; the
                // writer and shown still have to reflect the change.
                changer = before.contains(recno) ? writer.get() : plain.get();
                // Positions by record number, independent of the current order.
                changer->gotoBookmark(Bookmark(recno));
                if (operation == 4) {
                    changer->deleteRecord();
                } else {
                    changer->edit();
                    if (operation == 0)
                        changer->fieldByName(QStringLiteral("NEV"))->setAsString(name());
                    else if (operation == 1)
                        changer->fieldByName(QStringLiteral("KOD"))->setAsString(code());
                    else
                        changer->fieldByName(QStringLiteral("AFA"))->setAsInteger(rate());
                    changer->post();
                }
            }
            // Expected after the change. shown must match it exactly without being refreshed or
            // reopened.
            const QList<int> order = expected();
            QCOMPARE(rows ? rowsOf(*shown) : walkOf(*shown), order);
            // The component that wrote goes on from the record's new place.
            const int place = order.indexOf(writer->recNo());
            // Only when the writer made a change and still shows the record: next() must move to
            // the row after the record's new position, or set eof() if it is now last.
            if (changer == writer.get() && operation != 4 && place >= 0) {
                writer->next();
                if (place + 1 < order.size())
                    QCOMPARE(writer->recNo(), order.at(place + 1));
                else
                    QVERIFY(writer->eof());
            }
        }
        // A walked run never built rows; building them now checks that rows made after all the
        // changes also match.
        if (!rows)
            QCOMPARE(rowsOf(*shown), expected()); // built after all those changes
    }

    // Locate through a tag that is not the current order answers with the
    // first match of the current order; among equal keys the tag decides
    // (a changed key goes after its equals).
    void locateDecidesByTheCurrentOrder_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("recno");
        for (const bool rows : {false, true}) {
            const char *how = rows ? "rows" : "walked";
            // In KOD order, records 1 and 2 share code 00001 after the edit in the test. Record 2
            // comes first because record 1's key was changed, so "alma" lands on 2.
            QTest::addRow("kod order, equal codes, %s", how) << "kod" << rows << "alma" << 2;
            QTest::addRow("record order, %s", how) << "" << rows << "alma" << 1;
            QTest::addRow("name order, %s", how) << "nev" << rows << "alma" << 1;
            QTest::addRow("upper name order, %s", how) << "unev" << rows << "ALMA" << 1;
            QTest::addRow("kod order, one match, %s", how) << "kod" << rows << "KÖR" << 3;
            QTest::addRow("kod order, no match, %s", how) << "kod" << rows << "szilva" << 0;
        }
    }

    // Three records, then record 1's KOD is changed from 00002 to 00001 so that it ties with
    // record 2. The tag from the row is then selected.
    void locateDecidesByTheCurrentOrder()
    {
        QFETCH(QString, tag);
        QFETCH(bool, rows);
        QFETCH(QString, key);
        QFETCH(int, recno);
        auto table = makeTable();
        table->open();
        // Record 1 starts with code 00002.
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("alma piros"));
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("alma zöld"));
        addProduct(*table, QStringLiteral("00003"), QStringLiteral("körte"));
        // first() in record order is record 1; its code becomes 00001.
        table->first();
        table->edit();
        table->fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("00001"));
        table->post();
        table->setIndexName(tag);
        if (rows)
            QCOMPARE(table->rowCount(), 3);
        // Starting from record 3 shows that locate searches the whole order, not forward from the
        // cursor, and stays on 3 when nothing matches.
        table->gotoBookmark(3);
        const bool found = table->locate(QStringLiteral("NEV"), key, {true, true});
        QCOMPARE(found, recno != 0);
        QCOMPARE(table->recNo(), found ? recno : 3);
    }

    // Many candidates, over several blocks of the built order: the first
    // of them in the current order is the answer, wherever it lies.
    void locateAmongManyCandidatesTakesTheFirstRow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("recno");
        // Even records are named alma and odd ones körte. KOD order runs from record 1200 down, so
        // the first alma is 1200 and the first körte is 1199.
        QTest::newRow("every second record") << "alma" << 1200;
        QTest::newRow("the others") << "körte" << 1199;
        // Names starting "alma 7" are the even records 7, 70..78 and 700..798. Backwards, the
        // highest of them, 798, comes first.
        QTest::newRow("a few in several blocks") << "alma 7" << 798;
        QTest::newRow("none") << "szilva" << 0;
    }

    // 1200 records with the cursor at 600 in the middle. The answer can lie on either side of it.
    void locateAmongManyCandidatesTakesTheFirstRow()
    {
        QFETCH(QString, key);
        QFETCH(int, recno);
        auto table = makeTable();
        table->open();
        {
            // Kept alive only for the scope of the 1200 appends.
            const Table::Batch batch;
            // Codes fall as record numbers rise: the code order runs backwards.
            for (int i = 1; i <= 1200; ++i)
                addProduct(*table, QStringLiteral("%1").arg(2000 - i, 5, 10, QLatin1Char('0')),
                           (i % 2 == 0 ? QStringLiteral("alma %1") : QStringLiteral("körte %1")).arg(i));
        }
        // KOD order, with 1200 rows built before locate runs.
        table->setIndexName(QStringLiteral("kod"));
        QCOMPARE(table->rowCount(), 1200);
        // Record 600 is the starting position, and it stays current when nothing matches.
        table->gotoBookmark(600);
        const bool found = table->locate(QStringLiteral("NEV"), key, {true, true});
        QCOMPARE(found, recno != 0);
        QCOMPARE(table->recNo(), found ? recno : 600);
    }

    // Stored number text reads back as the number it says and shows in the
    // general form, whatever shape other programs wrote it in.
    void storedNumbersReadExactly_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        // ELADAR is 18 wide with 8 decimals. Each row's bytes are written over record 1's price.
        // The shown text uses a decimal comma and at most 15 significant digits.
        QTest::newRow("as written here") << QByteArray("     1234.56000000") << "1234,56";
        QTest::newRow("negative fraction") << QByteArray("      -0.50000000") << "-0,5";
        QTest::newRow("negative zero") << QByteArray("      -0.00000000") << "0";
        // Sixteen significant digits are rounded to fifteen for display: 12345678.1234568.
        QTest::newRow("sixteen digits") << QByteArray(" 12345678.12345678") << "12345678,1234568";
        // Rounded to fifteen significant digits, 99999999.99999999 becomes 100000000.
        QTest::newRow("more than a mantissa") << QByteArray(" 99999999.99999999") << "100000000";
        // 0.000001 is shown with an exponent as 1E-6.
        QTest::newRow("small") << QByteArray("       0.00000100") << "1E-6";
        QTest::newRow("no integer digits") << QByteArray("               .5") << "0,5";
        QTest::newRow("no fraction digits") << QByteArray("               5.") << "5";
        QTest::newRow("plus sign") << QByteArray("               +3") << "3";
        QTest::newRow("exponent") << QByteArray("            1.5e3") << "1500";
        QTest::newRow("left-aligned") << QByteArray("0.1               ") << "0,1";
        QTest::newRow("zeros of the whole part") << QByteArray("      100.00000000") << "100";
        QTest::newRow("whole number without a point") << QByteArray("              1000") << "1000";
        QTest::newRow("exponent ending in zero") << QByteArray("           1.5e10") << "15000000000";
        QTest::newRow("zeros only") << QByteArray("        0.00000000") << "0";
    }

    // Writes one record, overwrites its ELADAR bytes, then reopens and reads it.
    void storedNumbersReadExactly()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        {
            auto table = makeTable();
            table->open();
            addProduct(*table, QStringLiteral("00001"), QStringLiteral("alma"));
        }
        const QString path = m_folder->file(QStringLiteral("cikk.dbf"));
        // Record 1 is the only record.
        damageField(path, 1, "ELADAR", stored);
        auto table = makeTable();
        table->open();
        const Field *price = table->fieldByName(QStringLiteral("ELADAR"));
        QCOMPARE(price->asFloat(), stored.trimmed().toDouble());
        QCOMPARE(price->asString(), shown);
    }

    // A value whose stored bytes cannot be what its field holds is not read
    // as empty or 0: reading it fails with an error naming the table, the
    // record and the field, the rest of the record reads as before, and the
    // bytes stay until the field itself is written.
    void damagedValuesFailTheirField_data()
    {
        // Each row damages record 2's column in a different way and gives a valid value to write
        // over the damage.
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("damage"); // empty: a memo block of zero bytes
        QTest::addColumn<QString>("value");     // what the user writes over it
        // 10 bytes, padded with spaces to ELADAR's 18. The value written later uses the decimal
        // comma.
        QTest::newRow("letters in a number") << QByteArray("ELADAR") << QByteArray("    12x4.5") << "12,5";
        QTest::newRow("overflow stars in a number") << QByteArray("ELADAR") << QByteArray("**********") << "3";
        QTest::newRow("memo pointer past the memo file") << QByteArray("INFORMACIO") << QByteArray("0000009999") << "új";
        QTest::newRow("memo pointer of letters") << QByteArray("INFORMACIO") << QByteArray("abcdefghij") << "új";
        // The empty damage is built in the test: a 512-byte block of zero bytes appended to the
        // memo file, with record 2's pointer aimed at it.
        QTest::newRow("memo block of zero bytes") << QByteArray("INFORMACIO") << QByteArray() << "új";
        QTest::newRow("date of letters") << QByteArray("TELJESITVE") << QByteArray("2024ab01") << "2024.03.04";
    }

    // Record 2 gets a memo and a date so that every damaged column first held a valid value.
    // Record 1 stays intact.
    void damagedValuesFailTheirField()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, damage);
        QFETCH(QString, value);
        {
            auto table = makeTable();
            table->open();
            // Prices 10 and 5 give ELADAR real stored numbers to damage.
            addProduct(*table, QStringLiteral("00001"), QStringLiteral("alma"), 27, 10);
            addProduct(*table, QStringLiteral("00002"), QStringLiteral("körte"), 27, 5);
            // addProduct leaves record 2 current, so the memo and date are written into record 2.
            table->edit();
            table->fieldByName(QStringLiteral("INFORMACIO"))->setAsString(QStringLiteral("jegyzet"));
            table->fieldByName(QStringLiteral("TELJESITVE"))->setAsDate(QDate(2024, 1, 2));
            table->post();
        }
        const QString path = m_folder->file(QStringLiteral("cikk.dbf"));
        // The memo file's current size, counted in 512-byte blocks, is the block number of the
        // block appended next. It is written as ten digits, the width of INFORMACIO.
        if (damage.isEmpty()) {
            QFile memo(m_folder->file(QStringLiteral("cikk.dbt")));
            QVERIFY(memo.open(QIODevice::ReadWrite | QIODevice::Append));
            damage = QByteArray::number(memo.size() / 512).rightJustified(10, '0');
            memo.write(QByteArray(512, '\0'));
        }
        // Only record 2's field is damaged.
        damageField(path, 2, field, damage);
        // Kept to prove that an unrelated post does not rewrite the damaged bytes.
        const QByteArray damaged = storedBytes(path, 2, field);

        // Explicit field objects for the columns used here. AFA and AKTIV have none.
        auto table = makeTable();
        table->addField(QStringLiteral("KOD"), Field::Kind::Text, 5);
        table->addField(QStringLiteral("NEV"), Field::Kind::Text, 50);
        table->addField(QStringLiteral("ELADAR"), Field::Kind::Float);
        table->addField(QStringLiteral("INFORMACIO"), Field::Kind::Memo);
        table->addField(QStringLiteral("TELJESITVE"), Field::Kind::Date);
        // MUTAT copies the target's text during field calculation, so damage met inside the
        // calculation can be observed.
        Field *shown = table->addCalculatedField(QStringLiteral("MUTAT"), Field::Kind::Text, 60);
        Field *target = table->fieldByName(QString::fromLatin1(field));
        // target is found by the row's column name.
        table->onCalcFields = [&](Table &) { shown->setAsString(target->asString()); };
        table->open();
        // The walk reaches both records without failing, and it ends on record 2, the damaged one.
        QCOMPARE(walk(*table), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
        QVERIFY(!target->isNull());
        try {
            target->asString();
            QFAIL("a damaged value was read");
        } catch (const DamagedValueError &error) {
            for (const QString &part : {QStringLiteral("cikk.dbf"), QStringLiteral("2. rekord"), QString::fromLatin1(field)})
                QVERIFY2(error.message().contains(part), qPrintable(error.message()));
        }
        // Display text fails on the damage just as asString does.
        QVERIFY_THROWS_EXCEPTION(DamagedValueError, target->displayText());
        // The calculation threw inside onCalcFields, so MUTAT stayed null instead of holding text.
        QVERIFY(shown->isNull()); // the calculation met the damage
        QCOMPARE(table->fieldByName(QStringLiteral("NEV"))->asString(), QStringLiteral("körte"));

        // Posting a change to NEV only must leave the damaged field's bytes exactly as they were.
        table->edit();
        table->fieldByName(QStringLiteral("NEV"))->setAsString(QStringLiteral("szilva"));
        table->post();
        // The damaged bytes are still stored.
        QCOMPARE(storedBytes(path, 2, field), damaged);

        // Writing the damaged field itself replaces the damage, and the earlier NEV change stays.
        table->edit();
        target->setAsString(value);
        table->post();
        QCOMPARE(target->asString(), value);
        QCOMPARE(table->fieldByName(QStringLiteral("NEV"))->asString(), QStringLiteral("szilva"));
    }

    // Each row gives a filter text and the codes expected in record order. Records 00001 and 00003
    // have AFA 27, and only 00003 has AKTIV set.
    void filterExpression_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("codes");
        // A number comparison.
        QTest::newRow("number") << QStringLiteral("AFA = 27") << QStringList{QStringLiteral("00001"), QStringLiteral("00003")};
        // Field names match regardless of case, <> means not equal, and text can be quoted with
        // single quotes.
        QTest::newRow("text and") << QStringLiteral("afa<>27 and NEV='b'") << QStringList{QStringLiteral("00002")};
        // Double and single quotes are both accepted, together with NOT, OR and parentheses.
        QTest::newRow("not, parentheses") << QStringLiteral("NOT (KOD = \"00001\" OR KOD = '00002')") << QStringList{QStringLiteral("00003")};
        QTest::newRow("logical") << QStringLiteral("AKTIV = .T.") << QStringList{QStringLiteral("00003")};
        QTest::newRow("empty text: no filter") << QString() << QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")};
    }

    // Three records with AFA 27, 5 and 27. AKTIV is set on the third. Turning the filter off
    // brings all three back.
    void filterExpression()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, codes);
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"), 27);
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("b"), 5);
        addProduct(*table, QStringLiteral("00003"), QStringLiteral("c"), 27);
        // edit() applies to record 3, which addProduct left current.
        table->edit();
        table->fieldByName(QStringLiteral("AKTIV"))->setAsBoolean(true);
        table->post();
        table->setFilter(filter);
        table->setFiltered(true);
        QCOMPARE(walk(*table), codes);
        // The filter text is kept, but it no longer applies once setFiltered(false) is called.
        table->setFiltered(false);
        QCOMPARE(walk(*table).size(), 3);
    }

    // Each row is a filter that cannot be applied: an unknown field, an unclosed quote or
    // parenthesis, a number compared with text, or extra words after the expression.
    void badFilterIsAClearError_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("unknown field") << QStringLiteral("NINCS = 1");
        QTest::newRow("missing quote") << QStringLiteral("NEV = 'a");
        QTest::newRow("missing parenthesis") << QStringLiteral("(AFA = 1");
        QTest::newRow("type mismatch") << QStringLiteral("AFA = 'x'");
        QTest::newRow("trailing words") << QStringLiteral("AFA = 1 2");
    }

    // setFilter only stores the text. The error is raised when filtering is switched on.
    void badFilterIsAClearError()
    {
        QFETCH(QString, filter);
        auto table = makeTable();
        table->open();
        table->setFilter(filter);
        // Checked on an open table, where the filter is applied at once.
        QVERIFY_THROWS_EXCEPTION(DbaseError, table->setFiltered(true));
    }

    // Lines are limited to those whose KOD matches the current header's KOD, through the lines'
    // kod tag, and they follow each move of the header.
    void masterLink()
    {
        auto headers = makeTable(QStringLiteral("fej.dbf"));
        headers->open();
        addProduct(*headers, QStringLiteral("2012-"), QStringLiteral("első"));
        addProduct(*headers, QStringLiteral("2013-"), QStringLiteral("második"));
        auto lines = makeTable(QStringLiteral("tetel.dbf"));
        lines->open();
        addProduct(*lines, QStringLiteral("2013-"), QStringLiteral("x"));
        addProduct(*lines, QStringLiteral("2012-"), QStringLiteral("y"));
        addProduct(*lines, QStringLiteral("2013-"), QStringLiteral("z"));
        // Master table, the field read from it, and the lines' tag used for matching.
        lines->setMasterLink(headers.get(), QStringLiteral("KOD"), QStringLiteral("kod"));
        headers->first();
        QCOMPARE(walk(*lines, QStringLiteral("NEV")), QStringList{QStringLiteral("y")});
        headers->next();
        QCOMPARE(walk(*lines, QStringLiteral("NEV")), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
        // The new header's code 2014- is posted and becomes current. No line has that code, so the
        // lines become empty.
        headers->append();
        headers->fieldByName(QStringLiteral("KOD"))->setAsString(QStringLiteral("2014-"));
        headers->post();
        QVERIFY(lines->isEmpty());
    }

    // The calculated field is computed for the current record, and withRow computes it for any row
    // without disturbing the current record.
    void calculatedFieldsForEveryRowPresented()
    {
        auto table = makeTable();
        // Declared before the stored fields. The stored field objects declared next include every
        // field addProduct writes.
        Field *gross = table->addCalculatedField(QStringLiteral("brutto"), Field::Kind::Currency);
        table->addField(QStringLiteral("KOD"), Field::Kind::Text, 5);
        table->addField(QStringLiteral("AFA"), Field::Kind::Text, 2);
        table->addField(QStringLiteral("ELADAR"), Field::Kind::Float);
        table->addField(QStringLiteral("NEV"), Field::Kind::Text, 50);
        int calls = 0;
        // Gross = ELADAR / 100 × (AFA + 100). For 1000 at 27 this is 10 × 127 = 1270; for 200 at 5
        // it is 2 × 105 = 210. Records with an empty AFA are skipped.
        table->onCalcFields = [&calls, gross](Table &t) {
            ++calls;
            if (!t.fieldByName(QStringLiteral("AFA"))->asString().isEmpty())
                gross->setAsFloat(t.fieldByName(QStringLiteral("ELADAR"))->asFloat() / 100
                                  * (t.fieldByName(QStringLiteral("AFA"))->asInteger() + 100));
        };
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"), 27, 1000);
        addProduct(*table, QStringLiteral("00002"), QStringLiteral("b"), 5, 200);
        table->first();
        // Computed for record 1 when first() makes it current.
        QCOMPARE(gross->asFloat(), 1270.0);
        calls = 0;
        double seen = 0;
        // Row 1 is record 2, so 210. The calc handler runs for that row.
        table->withRow(1, [&] { seen = gross->asFloat(); });
        QCOMPARE(seen, 210.0);
        QVERIFY(calls > 0);
        QCOMPARE(gross->asFloat(), 1270.0); // the current record is untouched
        QCOMPARE(gross->displayText(), QStringLiteral("1270"));
        gross->setDisplayFormat(QStringLiteral("0.00"));
        // The display format changes only the text: 1270 becomes 1270,00 with the Hungarian
        // decimal comma.
        QCOMPARE(gross->displayText(), QStringLiteral("1270,00"));
    }

    // Precision counts significant digits in the display text: 1234567.891 keeps 8 digits as
    // 1234567,9, while 127.508 fits unchanged.
    void displayWithSignificantDigits_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("8 digits, fraction cut") << 8 << 1234567.891 << QStringLiteral("1234567,9");
        QTest::newRow("8 digits, short") << 8 << 127.508 << QStringLiteral("127,508");
        QTest::newRow("2 digits, a count") << 2 << 3.0 << QStringLiteral("3");
        QTest::newRow("4 digits") << 4 << 2.5 << QStringLiteral("2,5");
        QTest::newRow("default: 15 digits") << 15 << 1234567.891 << QStringLiteral("1234567,891");
    }

    // The value is posted into ELADAR and then shown at the row's precision; asFloat still returns
    // the full value.
    void displayWithSignificantDigits()
    {
        QFETCH(int, precision);
        QFETCH(double, value);
        QFETCH(QString, shown);
        auto table = makeTable();
        table->open();
        addProduct(*table, QStringLiteral("00001"), QStringLiteral("a"), 27, value);
        Field *price = table->fieldByName(QStringLiteral("ELADAR"));
        // Set after the value is posted; only displayText() is affected.
        price->setPrecision(precision);
        QCOMPARE(price->displayText(), shown);
        QCOMPARE(price->asFloat(), value); // only the display is shortened
    }

    // A bookmark taken on 00002 leads back to it. Moves made while controls are disabled emit
    // recordMoved only after enableControls().
    void bookmarksAndControls()
    {
        auto table = makeTable();
        table->open();
        for (int i = 1; i <= 3; ++i)
            addProduct(*table, QStringLiteral("0000%1").arg(i), QStringLiteral("n"));
        table->first();
        table->next();
        const Bookmark mark = table->bookmark();
        QSignalSpy moved(table.get(), &Table::recordMoved);
        // The moves to the last and first rows below send nothing while disabled.
        table->disableControls();
        table->last();
        table->first();
        QCOMPARE(moved.count(), 0);
        table->gotoBookmark(mark);
        table->enableControls();
        // At least one recordMoved after enabling. The exact count is not fixed here.
        QVERIFY(moved.count() >= 1);
        QCOMPARE(table->fieldByName(QStringLiteral("KOD"))->asString(), QStringLiteral("00002"));
    }

    // Two components on the same file see each other's changes. An exclusive component can open
    // only when no other is open, and it then blocks the others.
    void componentsShareOneFile()
    {
        auto a = makeTable();
        auto b = makeTable();
        a->open();
        b->open();
        // b is told about a's append through dataSetChanged, without reopening.
        QSignalSpy changed(b.get(), &Table::dataSetChanged);
        addProduct(*a, QStringLiteral("00001"), QStringLiteral("a"));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(walk(*b), QStringList{QStringLiteral("00001")});
        b->first();
        b->edit();
        b->fieldByName(QStringLiteral("NEV"))->setAsString(QStringLiteral("b"));
        b->post();
        // a picks up b's change to the shared record after refresh().
        a->refresh();
        QCOMPARE(a->fieldByName(QStringLiteral("NEV"))->asString(), QStringLiteral("b"));

        // Fails while a and b are open, then succeeds after both close. a's reopen then fails.
        auto exclusive = makeTable();
        exclusive->setExclusive(true);
        QVERIFY_THROWS_EXCEPTION(DbaseError, exclusive->open());
        a->close();
        b->close();
        exclusive->open();
        QVERIFY_THROWS_EXCEPTION(DbaseError, a->open());
    }

    // A DataSource starts on the table it is given, and replacing its data set emits
    // dataSetReplaced once.
    void dataSourceFollowsItsTable()
    {
        auto table = makeTable();
        DataSource source(table.get(), nullptr);
        QCOMPARE(source.dataSet(), table.get());
        QSignalSpy replaced(&source, &DataSource::dataSetReplaced);
        // Clearing the data set counts as a replacement.
        source.setDataSet(nullptr);
        QCOMPARE(replaced.count(), 1);
        table.reset();
        QVERIFY(source.dataSet() == nullptr);
    }

private:
    // Recreated by init() and destroyed by cleanup() for every test and data row.
    std::unique_ptr<testsupport::DataFolder> m_folder;
};

// Runs the tests without a GUI application object; the tables need only a core event loop and
// signals.
QTEST_GUILESS_MAIN(TableTest)
#include "TableTest.moc"
