#include <QTest>
class TestStockCard : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestStockCard)
#include "tst_stockcard.moc"
