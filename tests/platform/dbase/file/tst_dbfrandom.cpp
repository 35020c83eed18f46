// Long random sequences of appends, changes, deletions and an emptying,
// checked after every step against a plain in-memory model of the table and
// of every tag's order, and at the end through the other reader (dbfdump).

#include "DumpJson.h"

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

using namespace dbase;

namespace {

// In-memory copy of what the file should hold. It is built only from the Driver's own writes,
// never from walking the file's tags.
struct Model
{
    // Record images as read back after each write, so they hold the file's own encoding of every
    // field, with the deletion byte at index 0.
    QList<QByteArray> images;         // by record number - 1
    QList<QByteArray> memos;
    // For each tag, the record numbers in the order a cursor must walk them; deleted records stay
    // in these lists.
    QList<QList<quint32>> orders;     // per tag
};

// Drives one open table with random writes from a seeded generator and mirrors each write in a
// Model, which check() then compares with the file. step() and check() draw from the same
// generator, so a seed fixes the whole run.
class Driver
{
public:
    // The model starts empty, so the file must hold no records yet; one empty order list is made
    // per tag.
    Driver(std::shared_ptr<DbfFile> file, quint32 seed) : m_file(std::move(file)), m_random(seed)
    {
        m_model.orders.resize(m_file->tagCount());
    }

    // Keeps the model, so the caller can swap in a reopened handle to the same table; passing
    // nullptr releases this handle.
    void setFile(std::shared_ptr<DbfFile> file) { m_file = std::move(file); }
    const Model &model() const { return m_model; }

    // An empty 'from' gives a blank record with every field set; otherwise 'from' is copied and a
    // random subset of its fields is rewritten. Fields 0 to 3 are taken by position.
    QByteArray randomRecord(const QByteArray &from)
    {
        static const QByteArrayList words = {"alma", "Alma", "ALMA", "árvíz", "Árvíz", "ÁRVÍZ", "őz", "Őz", "ütő",
                                             "Ütő", "zab", "Zab", " sz", "ecet", "Ecet", "űr", "é", "E"};
        QByteArray image = from.isEmpty() ? m_file->blankRecord() : from;
        const auto &f = m_file->fields();
        // Each of the four low bits selects one field. For example, 5 (binary 0101) rewrites the
        // code and the number but keeps the name and date, and 0 leaves the record unchanged.
        const int what = from.isEmpty() ? 0xF : int(m_random.bounded(16));
        // Only 40 codes exist, so equal keys are common in every tag that starts with the code.
        if (what & 1)
            codec::setText(image, f[0], QByteArray("K" + QByteArray::number(m_random.bounded(40))));
        if (what & 2) {
            // The word list mixes case and accented letters, so the tag orders depend on how keys
            // built from such text compare.
            QByteArray name = words[m_random.bounded(words.size())];
            // One name in three gets a second word and one in four a trailing digit from 0 to 2,
            // which adds near-equal keys.
            if (m_random.bounded(3) == 0)
                name += ' ' + words[m_random.bounded(words.size())];
            if (m_random.bounded(4) == 0)
                name += QByteArray::number(m_random.bounded(3));
            codec::setText(image, f[1], name);
        }
        if (what & 4) {
            // One time in eight the number is cleared; otherwise it is drawn from -50 to 50.
            if (m_random.bounded(8) == 0)
                codec::clear(image, f[2]);
            else
                codec::setInteger(image, f[2], qint64(m_random.bounded(101)) - 50);
        }
        if (what & 8) {
            // One time in six the date is cleared; otherwise it is one of 20 consecutive days.
            if (m_random.bounded(6) == 0)
                codec::clear(image, f[3]);
            else
                codec::setDate(image, f[3], QDate(2024, 1, 1).addDays(m_random.bounded(20)));
        }
        return image;
    }

    QByteArray randomMemo()
    {
        // One memo in five is empty by choice; the rest are 0 to 1399 bytes cut from a repeated
        // sentence.
        const int size = m_random.bounded(5) == 0 ? 0 : int(m_random.bounded(1400));
        QByteArray text;
        while (text.size() < size)
            text += "Öt szép szűz lány őrült írót nyúz. ";
        return text.left(size);
    }

    // One random write, applied to the file and the model alike.
    QString step()
    {
        const int memoField = m_file->fieldIndex("MEGJ");
        const quint32 count = quint32(m_model.images.size());
        const int choice = int(m_random.bounded(100));
        // Half the steps append, 38 in 100 update and 12 in 100 toggle deletion. An empty table
        // always appends, since there is no record to pick.
        if (choice < 50 || count == 0) {
            const QByteArray image = randomRecord({});
            const QByteArray memo = randomMemo();
            const quint32 recno = m_file->append(image, {{memoField, memo}});
            // An append must get the next record number, or the model's indexing by recno - 1
            // breaks.
            if (recno != count + 1)
                return QStringLiteral("append gave record %1").arg(recno);
            // The image is read back rather than taken from 'image', so later comparisons see the
            // file's stored form.
            m_model.images.append(m_file->readRecord(recno));
            m_model.memos.append(memo);
            for (int t = 0; t < m_file->tagCount(); ++t)
                placeAfterEquals(t, recno);
            return QStringLiteral("append %1").arg(recno);
        }
        const quint32 recno = 1 + m_random.bounded(count);
        if (choice < 88) {
            // This copy is taken before the model is overwritten, because the key comparison below
            // needs the old key.
            const QByteArray old = m_model.images[recno - 1];
            const QByteArray image = randomRecord(old);
            QList<MemoChange> memos;
            // Half the updates also rewrite the memo; otherwise the old memo must survive the
            // update unchanged.
            if (m_random.bounded(2) == 0) {
                memos.append({memoField, randomMemo()});
                m_model.memos[recno - 1] = memos.front().text;
            }
            m_file->update(recno, image, memos);
            // This must come before placeAfterEquals, which reads the key from the model image.
            m_model.images[recno - 1] = m_file->readRecord(recno);
            for (int t = 0; t < m_file->tagCount(); ++t) {
                // A record whose key did not change keeps its place, even among equal keys; only a
                // changed key moves it to after its new equals.
                if (m_file->keyFor(t, old) == m_file->keyFor(t, image))
                    continue;
                // The record is removed first, so the search below never compares against the
                // record itself.
                m_model.orders[t].removeOne(recno);
                placeAfterEquals(t, recno);
            }
            return QStringLiteral("update %1").arg(recno);
        }
        // Holds the new state: true when the record was not deleted, so each pick toggles the
        // flag.
        const bool deleted = !DbfFile::isDeleted(m_model.images[recno - 1]);
        m_file->setDeleted(recno, deleted);
        // Only the flag byte changes in the model, so the whole-image comparison in check() needs
        // setDeleted to leave every other byte as it was. Tag orders are untouched, because
        // deleted records stay in every walk.
        m_model.images[recno - 1][0] = deleted ? '*' : ' ';
        return QStringLiteral("delete %1 %2").arg(recno).arg(deleted);
    }

    void zap()
    {
        m_file->zap();
        m_model = Model{};
        m_model.orders.resize(m_file->tagCount());
    }

    // Empty when the file agrees with the model.
    QString check(bool everything)
    {
        if (m_file->recordCount() != quint32(m_model.images.size()))
            return QStringLiteral("record count %1, model %2").arg(m_file->recordCount()).arg(m_model.images.size());
        // Each tag is walked with a fresh cursor, forward and then backward, and both walks must
        // equal the model's order exactly, including the order among equal keys.
        for (int t = 0; t < m_file->tagCount(); ++t) {
            QList<quint32> walked;
            TagCursor cursor(m_file, t);
            for (bool more = cursor.first(); more; more = cursor.next())
                walked.append(cursor.recno());
            if (walked != m_model.orders[t])
                return QStringLiteral("tag %1 order differs").arg(QString::fromLatin1(m_file->tag(t).name));
            QList<quint32> backwards;
            for (bool more = cursor.last(); more; more = cursor.prior())
                backwards.prepend(cursor.recno());
            if (backwards != walked)
                return QStringLiteral("tag %1 walked backwards differs").arg(QString::fromLatin1(m_file->tag(t).name));
        }
        const int memoField = m_file->fieldIndex("MEGJ");
        // A quick check samples at most three random records; 'everything' compares every record
        // and memo in turn.
        const int samples = everything ? int(m_model.images.size()) : qMin(3, int(m_model.images.size()));
        for (int i = 0; i < samples; ++i) {
            // This draws from the same generator as step(), so the checks also shape the later
            // random writes.
            const quint32 recno = everything ? quint32(i + 1) : 1 + m_random.bounded(quint32(m_model.images.size()));
            const QByteArray image = m_file->readRecord(recno);
            if (image != m_model.images[recno - 1])
                return QStringLiteral("record %1 differs").arg(recno);
            if (m_file->readMemo(image, memoField) != m_model.memos[recno - 1])
                return QStringLiteral("memo of record %1 differs").arg(recno);
        }
        return {};
    }

private:
    // Where a record that gets a key goes: after every equal key.
    void placeAfterEquals(int t, quint32 recno)
    {
        const QByteArray key = m_file->keyFor(t, m_model.images[recno - 1]);
        const bool descending = m_file->tag(t).descending;
        QList<quint32> &order = m_model.orders[t];
        // upper_bound yields the first entry whose key sorts strictly after 'key', so equal keys
        // stay in front. With keys K1, K2, K2, K3, a new K2 goes in at index 3. The list must
        // already be sorted by this same comparison.
        const auto at = std::upper_bound(order.begin(), order.end(), key, [&](const QByteArray &k, quint32 other) {
            const int c = m_file->compareKeys(t, k, m_file->keyFor(t, m_model.images[other - 1]));
            // Descending tags flip the comparison, so the list runs from largest key to smallest.
            return descending ? c > 0 : c < 0;
        });
        order.insert(at, recno);
    }

    std::shared_ptr<DbfFile> m_file;
    QRandomGenerator m_random;
    Model m_model;
};

} // namespace

class TestDbfRandom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DbfFile::setSyncWrites(false); }

    // Three seeds over two language bytes, which are passed to create.
    void randomWritesKeepEveryTagInOrder_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("language");
        QTest::newRow("seed 1, 0x58") << 1u << 0x58;
        QTest::newRow("seed 2, 0x58") << 2u << 0x58;
        QTest::newRow("seed 3, 0x57") << 3u << 0x57;
    }

    void randomWritesKeepEveryTagInOrder()
    {
        QFETCH(quint32, seed);
        QFETCH(int, language);
        testsupport::DataFolder folder;
        const QString path = folder.file("veletlen.dbf");
        // randomRecord and the MEGJ lookup rely on these field positions. SZAMCSOKK indexes the
        // same expression as SZAM with the third flag set, and placeAfterEquals treats that tag as
        // descending.
        DbfFile::create(path,
                        {{"KOD", FieldType::Character, 6, 0},
                         {"NEV", FieldType::Character, 20, 0},
                         {"SZAM", FieldType::Numeric, 7, 0},
                         {"DATUM", FieldType::Date, 8, 0},
                         {"MEGJ", FieldType::Memo, 10, 0}},
                        {{"KOD", "KOD", false, false},
                         {"NEV", "UPPER(NEV)", false, false},
                         {"SZAM", "SZAM", false, false},
                         {"KODNEV", "KOD+DTOS(DATUM)+NEV", false, false},
                         {"SZAMCSOKK", "SZAM", true, false}},
                        quint8(language));
        // The table was just created with no records, as the Driver's empty model requires.
        Driver driver(DbfFile::open(path), seed);
        // Zapping at step 533 and reopening at steps 500, 1000 and 1500 put the emptying and the
        // reopens between runs of random writes.
        constexpr int steps = 1600;
        for (int i = 1; i <= steps; ++i) {
            const QString what = driver.step();
            const QString problem = driver.check(false);
            // A failure names the step number and the write that broke agreement.
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(what, problem)));
            if (i == steps / 3) {
                driver.zap();
                // After the zap, the full check must find no records and empty tag walks.
                QVERIFY(driver.check(true).isEmpty());
            }
            if (i % 500 == 0) {
                // Closed and opened again, the index is trusted as it stands.
                driver.setFile(nullptr);
                const auto reopened = DbfFile::open(path);
                QVERIFY2(reopened->indexRebuildReason().isEmpty(), qPrintable(reopened->indexRebuildReason()));
                driver.setFile(reopened);
            }
        }
        const QString problem = driver.check(true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The 1067 steps after the zap append about half the time, so more than 300 records must
        // remain for the final comparison.
        QVERIFY(driver.model().images.size() > 300);

        // Without the dbfdump reader the cross-check is skipped, unless the support settings
        // require it.
        if (testsupport::dbfdumpPath().isEmpty()) {
            if (testsupport::sharedRequired())
                QFAIL("the reference dumper dbfdump is required here but not built");
            return;
        }
        const QJsonObject theirs = QJsonDocument::fromJson(testsupport::runDbfdump(path)).object();
        // dbfdump's JSON is compared with the engine's own dump of the same file, and any
        // difference text fails the test.
        const QString difference = testing::compareDumps(theirs, testing::engineDump(path));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_GUILESS_MAIN(TestDbfRandom)
#include "tst_dbfrandom.moc"
