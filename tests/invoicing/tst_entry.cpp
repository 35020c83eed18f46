#include <QTest>
class TestEntry : public QObject { Q_OBJECT };
QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
