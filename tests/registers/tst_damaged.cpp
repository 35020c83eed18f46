// A product whose stored price and memo are damaged, met in the product
// register and its card: both are shown empty and each is reported once,
// naming the table, the record and the field, however often the grid
// repaints; a change made in the card keeps the damaged bytes.

#include "data/TableDefinitions.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/MessageBox.h"
#include "registers/ucikkimp.h"
#include "tests/registers/RegisterTestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QFile>
#include <QTest>

using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;

namespace {

// A bare file name, so it is found in the working folder, which StartedProgram sets to the data
// folder.
const QString kTable = QStringLiteral("cikktorzs.dbf");

// Where one field of one record lies in the table file, and how many bytes it takes.
struct StoredField
{
    qint64 offset = 0; // in the file
    int width = 0;
};

// The position is the header length, plus whole records before recno, plus the field's offset in
// its record. For example, with a header of 161 bytes, records of 50 bytes and a field offset of
// 20, record 2 starts the field at 161 + 50 + 20 = 231. If the raw file cannot be opened, it
// returns offset 0 and width 0.
StoredField storedField(int recno, const QByteArray &name)
{
    const auto file = dbase::DbfFile::open(kTable);
    const dbase::FieldDescriptor &field = file->fields().at(file->fieldIndex(name));
    QFile raw(kTable);
    if (!raw.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = raw.read(12);
    // Header bytes 8 and 9 hold the header length, low byte first.
    const int headerLength = quint8(header[8]) | quint8(header[9]) << 8;
    return {headerLength + qint64(recno - 1) * file->recordLength() + field.offset, field.width};
}

// Overwrites a field in place, bypassing the table component. The bytes are padded with blanks, or
// cut, to the field's width. A failed QVERIFY returns from this helper only.
void damage(int recno, const QByteArray &name, const QByteArray &bytes)
{
    const StoredField field = storedField(recno, name);
    QFile raw(kTable);
    QVERIFY(raw.open(QIODevice::ReadWrite));
    QVERIFY(raw.seek(field.offset));
    raw.write(bytes.leftJustified(field.width, ' ', true));
}

// The raw bytes of a field as they lie in the file, without any decoding.
QByteArray stored(int recno, const QByteArray &name)
{
    const StoredField field = storedField(recno, name);
    QFile raw(kTable);
    if (!raw.open(QIODevice::ReadOnly) || !raw.seek(field.offset))
        return {};
    return raw.read(field.width);
}

// Only error reports are counted; messages of other kinds are skipped.
QStringList errorReports()
{
    QStringList texts;
    for (const auto &record : ui::MessageBox::shown()) {
        if (record.kind == Kind::ErrorReport)
            texts.append(record.text);
    }
    return texts;
}

} // namespace

class TestDamagedValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registertest::initTestCase(); }

    void shownEmptyReportedOnceAndKept()
    {
        // Contains a letter, so it is no number.
        const QByteArray price = "    12x4.5";
        const QByteArray memo = "0000009999"; // far past the end of the memo file
        // The table is filled through the table component and closed before damage() writes to the
        // file. This runs before any window has opened the table.
        registertest::StartedProgram program([&] {
            dbase::Table table;
            data::setUpTable(table, data::tables::productRegister());
            table.open();
            for (const char *name : {"alma", "körte"}) {
                table.append();
                // alma gets 00001 and körte 00002, so körte is record 2, the damaged one.
                table.fieldByName(QStringLiteral("KOD"))->setAsString(name[0] == 'a' ? QStringLiteral("00001") : QStringLiteral("00002"));
                table.fieldByName(QStringLiteral("NEV"))->setAsString(QString::fromUtf8(name));
                table.fieldByName(QStringLiteral("AFA"))->setAsString(QStringLiteral("27"));
                table.fieldByName(QStringLiteral("ELADAR"))->setAsFloat(100);
                table.fieldByName(QStringLiteral("INFORMACIO"))->setAsString(QStringLiteral("jegyzet"));
                table.post();
            }
            table.close();
            damage(2, "ELADAR", price);
            damage(2, "INFORMACIO", memo);
        });
        // Kept so the end of the test can show that saving the card wrote these bytes back
        // unchanged.
        const QByteArray damagedPrice = stored(2, "ELADAR");
        const QByteArray damagedMemo = stored(2, "INFORMACIO");
        QVERIFY(damagedPrice.startsWith(price));
        // More answers than the two reports expected. Extra reports are answered and recorded, and
        // the count check below catches them.
        for (int i = 0; i < 6; ++i)
            ui::MessageBox::setNextAnswer(Answer::GoOn);

        registertest::inModal(*fforaktar, [&] {
            // Makes körte current, so the memo box shows its damaged memo.
            fforaktar->table1->last();
            // Repeated repaints must not repeat the report of a damaged value.
            for (int paint = 0; paint < 3; ++paint) {
                fforaktar->DBGrid1->viewport()->repaint();
                QTest::qWait(20);
            }
            QCOMPARE(fforaktar->DBGrid1->cellText(1, 1), QStringLiteral("körte"));
            QCOMPARE(fforaktar->DBGrid1->cellText(1, 4), QString());
            // The undamaged price is shown in the Hungarian format set by initTestCase.
            QCOMPARE(fforaktar->DBGrid1->cellText(0, 4), QStringLiteral("100,00"));
            QCOMPARE(fforaktar->DBMemo1->toPlainText(), QString());

            auto card = testsupport::whenModal([&](QWidget &window) {
                auto &shown = static_cast<Tfcikkimp &>(window);
                QCOMPARE(shown.Editeladar->text(), QString());
                QCOMPARE(shown.DBMemo1->toPlainText(), QString());
                shown.EditNEV->setFocus();
                shown.EditNEV->selectAll();
                testsupport::typeText(shown.EditNEV, QStringLiteral("körte új"));
                // Stores the card with the new name only; the damaged price and memo boxes stay
                // empty.
                testsupport::clickButton(&shown, QStringLiteral("btenter"));
            });
            // Opens the card for the current record.
            testsupport::clickButton(fforaktar, QStringLiteral("button2"));
            QTest::qWait(20);
        });
        QTest::qWait(20);

        const QStringList reports = errorReports();
        // One report for the price and one for the memo, however often they were shown.
        QCOMPARE(reports.size(), 2);
        for (const QByteArray field : {QByteArray("ELADAR"), QByteArray("INFORMACIO")}) {
            const auto it = std::find_if(reports.begin(), reports.end(),
                                         [&](const QString &text) { return text.contains(QLatin1String(field)); });
            QVERIFY2(it != reports.end(), field.constData());
            // Each report names the table file and the record number.
            QVERIFY2(it->contains(kTable) && it->contains(QStringLiteral("2. rekord")), qPrintable(*it));
        }
        // The name change reached the file.
        QCOMPARE(stored(2, "NEV").trimmed(), QStringLiteral("körte új").toUtf8());
        // The stored bytes of the damaged fields were not overwritten with empty values.
        QCOMPARE(stored(2, "ELADAR"), damagedPrice);
        QCOMPARE(stored(2, "INFORMACIO"), damagedMemo);
        // The price of record 1 is stored in its file form, with a point and eight decimals.
        QCOMPARE(stored(1, "ELADAR").trimmed(), QByteArray("100.00000000"));
    }
};

QTEST_MAIN(TestDamagedValues)
#include "tst_damaged.moc"
