// The invoice lists' header table: never creates mszkifej.dbf, reads the
// headers in stored order, and takes a filter set before it opens.

#include "data/Layouts.h"
#include "data/TableDefinitions.h"
#include "data/Unyomtatasok.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/DbfFile.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QTest>

// Each slot builds its own testsupport::DataFolder, so no slot sees another's files; initTestCase
// runs once before all of them.
class TestNyomtatasok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void missingHeadersFail();
    void emptyHeaders();
    void storedOrderAndFilter_data();
    void storedOrderAndFilter();
    void fieldObjects();
};

namespace {

// Headers appended by an invoice register, out of number order.
void writeHeaders(const QList<QPair<const char *, const char *>> &headers)
{
    // Uses the invoice header definition with the kod tag selected, so opening it here creates
    // mszkifej.dbf. Records are appended in the order given, which becomes their stored order.
    dbase::Table table;
    data::setUpTable(table, data::tables::withIndex(data::tables::invoiceHeaders(false), QStringLiteral("kod")));
    table.open();
    for (const auto &[kod, lezarva] : headers) {
        table.append();
        table.fieldByName(QStringLiteral("KOD"))->setAsString(QString::fromLatin1(kod));
        table.fieldByName(QStringLiteral("LEZARVA"))->setAsString(QString::fromLatin1(lezarva));
        table.post();
    }
    table.close();
}

} // namespace

void TestNyomtatasok::initTestCase()
{
    dbase::DbfFile::setSyncWrites(false);
}

void TestNyomtatasok::missingHeadersFail()
{
    testsupport::DataFolder folder;
    Tnyomtatasok module;
    // Constructing the module leaves the table closed; only open() touches the file.
    QVERIFY(!module.tmszkifej->isActive());
    // The fresh folder has no mszkifej.dbf, so open() throws DbaseError instead of creating it.
    QVERIFY_THROWS_EXCEPTION(dbase::DbaseError, module.tmszkifej->open());
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("mszkifej.dbf"))));
}

void TestNyomtatasok::emptyHeaders()
{
    testsupport::DataFolder folder;
    // An empty list still creates the file, with its layout and no records.
    writeHeaders({});
    Tnyomtatasok module;
    module.tmszkifej->open();
    QVERIFY(module.tmszkifej->isEmpty());
    QCOMPARE(module.tmszkifej->rowCount(), 0);
    // With no current record, the KOD field object reads as null.
    QVERIFY(module.tmszkifejKOD->isNull());
}

void TestNyomtatasok::storedOrderAndFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QStringList>("expected");

    // This is the order writeHeaders stores. It is not sorted by KOD, so a walk in tag order would
    // give a different list.
    const QStringList stored{"2012-00003", "2012-00001", "2012-00002"};
    QTest::newRow("no filter: stored order") << QString() << false << stored;
    // Filter text alone changes nothing while filtered is false.
    QTest::newRow("filter text, switched off") << "LEZARVA = 'L'" << false << stored;
    // With the filter on, 2012-00001, whose LEZARVA is empty, drops out; the other two keep their
    // stored order.
    QTest::newRow("filter switched on") << "LEZARVA = 'L'" << true << QStringList{"2012-00003", "2012-00002"};
}

void TestNyomtatasok::storedOrderAndFilter()
{
    QFETCH(QString, filter);
    QFETCH(bool, filtered);
    QFETCH(QStringList, expected);

    testsupport::DataFolder folder;
    writeHeaders({{"2012-00003", "L"}, {"2012-00001", ""}, {"2012-00002", "L"}});

    Tnyomtatasok module;
    // Both settings go in while the table is still closed; open() then applies them.
    module.tmszkifej->setFilter(filter);
    module.tmszkifej->setFiltered(filtered);
    module.tmszkifej->open();
    QStringList walked;
    for (module.tmszkifej->first(); !module.tmszkifej->eof(); module.tmszkifej->next())
        walked << module.tmszkifejKOD->asString();
    QCOMPARE(walked, expected);
}

void TestNyomtatasok::fieldObjects()
{
    // Every stored header column but ALAP27, typed as stored.
    testsupport::DataFolder folder;
    writeHeaders({{"2012-00001", ""}});
    Tnyomtatasok module;
    QStringList listed;
    // fields() already lists the field objects before open, in layout order.
    for (const dbase::Field *field : module.tmszkifej->fields())
        listed << field->fieldName();
    QStringList stored;
    for (const auto &def : data::layout::mszkifej())
        stored << QString::fromLatin1(def.name);
    stored.removeAll(QStringLiteral("ALAP27"));
    QCOMPARE(listed, stored);
    // Kinds follow the stored column types even before the file is opened.
    QCOMPARE(module.tmszkifejTELJESITVE->kind(), dbase::Field::Kind::Date);
    QCOMPARE(module.tmszkifejSZAMLFT->kind(), dbase::Field::Kind::Float);

    module.tmszkifej->open();
    QCOMPARE(module.tmszkifejKOD->asString(), QStringLiteral("2012-00001"));
    QVERIFY(module.tmszkifejTELJESITVE->isNull());
    // ALAP27 stays out even after open, though the file stores that column.
    QVERIFY(!module.tmszkifej->findField(QStringLiteral("ALAP27")));
}

QTEST_GUILESS_MAIN(TestNyomtatasok)
#include "tst_nyomtatasok.moc"
