// Every data-aware text box of the program, and every cell editor of its
// editable grids, takes no more text than its field keeps, counted in bytes
// (an accented letter takes two): what the user sees is what is stored. The
// boxes and grid columns are found in each window as it opens, and each limit
// comes from the field object the box or column is bound to, so a box added
// to a window later is checked as well.

#include "AppTestSupport.h"
#include "ShellWindowsSupport.h"

#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ui/GuiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

// No blank in it: the stored text drops trailing blanks.
const QString kAccented = QStringLiteral("Szőlősgazdák-Értékesítő-és-Beszerző-Szövetkezete-ÁRVÍZTŰRŐ-tükörfúrógép-");

// The longest text of accented letters that a box takes: as many bytes as its
// field keeps (a plain letter fills a byte left over), and no more characters
// than the box's own limit allows.
QString atTheLimit(int bytes, int characters)
{
    QString text;
    int used = 0;
    for (qsizetype i = 0; text.size() < characters && used < bytes; ++i) {
        QChar c = kAccented.at(i % kAccented.size());
        if (used + QString(c).toUtf8().size() > bytes)
            c = QLatin1Char('a');
        text += c;
        used += static_cast<int>(QString(c).toUtf8().size());
    }
    return text;
}

// Types into every data-aware text box of `window`, at and past its limit,
// and checks that the box shows what its field then keeps. The focus stays
// where it is, so no window's own check of a box being left gets involved.
void checkEveryBox(QWidget &window)
{
    bool anyBox = false;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        auto *control = dynamic_cast<ui::FieldControl *>(widget);
        auto *combo = qobject_cast<QComboBox *>(widget);
        QLineEdit *box = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(widget);
        if (!control || !box || box->isReadOnly() || !widget->isVisible() || !widget->isEnabled())
            continue;
        const dbase::Field *field = control->field();
        QVERIFY2(field, qPrintable(widget->objectName() + QStringLiteral(" is bound to no field")));
        anyBox = true;
        const int capacity = field->textCapacity();
        if (capacity == 0)
            continue; // a number, a date: no text to cut
        const QString limit = atTheLimit(capacity, box->maxLength());
        for (const QString &typed : QStringList{limit, limit + QStringLiteral("őŰá")}) {
            const QString where = QStringLiteral("%1 (%2, %3 bytes), %4 typed")
                                      .arg(widget->objectName(), field->fieldName())
                                      .arg(capacity)
                                      .arg(typed.size());
            box->selectAll();
            testsupport::typeText(box, typed);
            QVERIFY2(box->text() == limit, qPrintable(where + QStringLiteral(": the box shows „") + box->text() + "”"));
            const QString before = field->asString();
            try {
                control->writePending();
            } catch (const format::ConversionError &) {
                // A box with a rule of its own (a date kept as text) refuses
                // the letters; what it showed kept to the bytes all the same.
                control->discardPending();
                QVERIFY2(field->asString() == before, qPrintable(where + QStringLiteral(": refused, yet written")));
                continue;
            }
            QVERIFY2(field->asString() == limit,
                     qPrintable(where + QStringLiteral(": the field keeps „") + field->asString() + "”"));
        }
    }
    QVERIFY2(anyBox, "the window has no data-aware text box");
}

// The same for every cell editor of the window's editable grids, column by
// column, in the grid's current row.
void checkEveryGridCell(QWidget &window)
{
    for (ui::DBGrid *grid : window.findChildren<ui::DBGrid *>()) {
        if (grid->isReadOnly() || !grid->isVisible() || !grid->table() || !grid->table()->isActive())
            continue;
        QVERIFY2(grid->model()->rowCount() > 0, qPrintable(grid->objectName() + QStringLiteral(" shows no row")));
        const int row = std::max(grid->currentIndex().row(), 0);
        for (int column = 0; column < grid->columns().size(); ++column) {
            const ui::GridColumn &shown = grid->columns().at(column);
            const dbase::Field *field = grid->table()->findField(shown.fieldName);
            if (shown.readOnly || !field || field->textCapacity() == 0)
                continue;
            const int capacity = field->textCapacity();
            const QString limit = atTheLimit(capacity, std::numeric_limits<int>::max());
            for (const QString &typed : QStringList{limit, limit + QStringLiteral("őŰá")}) {
                const QString where = QStringLiteral("%1 column %2 (%3, %4 bytes), %5 typed")
                                          .arg(grid->objectName())
                                          .arg(column)
                                          .arg(field->fieldName())
                                          .arg(capacity)
                                          .arg(typed.size());
                const QModelIndex cell = grid->model()->index(row, column);
                grid->setCurrentIndex(cell);
                grid->edit(cell);
                auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
                QLineEdit *editor = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(QApplication::focusWidget());
                QVERIFY2(editor && grid->isEditing(), qPrintable(where + QStringLiteral(": no cell editor")));
                editor->selectAll();
                testsupport::typeText(editor, typed);
                QVERIFY2(editor->text() == limit,
                         qPrintable(where + QStringLiteral(": the editor shows „") + editor->text() + "”"));
                grid->writePending();
                QVERIFY2(field->asString() == limit,
                         qPrintable(where + QStringLiteral(": the field keeps „") + field->asString() + "”"));
            }
        }
    }
}

// Runs `inner` on the next window that opens over `outer` after a click on
// `button` there.
void through(QWidget &outer, const QString &button, const std::function<void(QWidget &)> &inner)
{
    auto next = testsupport::whenModal(inner);
    testsupport::clickButton(&outer, button);
    QVERIFY(next.handled());
}

} // namespace

class TestTextBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dbase::DbfFile::setSyncWrites(false); }

    void everyBoxKeepsToItsFieldsBytes_data()
    {
        QTest::addColumn<QString>("command"); // of the main window
        QTest::addColumn<QString>("inside");  // a button of that window that opens the one checked, or ""
        QTest::addColumn<QString>("leave");   // the checked window's button that leaves it, or "" for its close box

        QTest::newRow("settings form") << "BitBtn2" << "" << "";
        QTest::newRow("calendar") << "MenuItem4" << "" << "";
        QTest::newRow("VTSZ register") << "MenuItem8" << "" << "";
        QTest::newRow("town register") << "MenuItem7" << "" << "";
        QTest::newRow("product card") << "MenuItem5" << "BitBtn1" << "btmegszakitas";
        QTest::newRow("customer card") << "MenuItem6" << "BitBtn1" << "btmegse";
        QTest::newRow("invoice register") << "Button5" << "" << "";
        QTest::newRow("foreign-currency invoice register") << "BitBtn6" << "" << "";
        QTest::newRow("invoice entry") << "Button5" << "BitBtn2" << "BitBtn2";
        QTest::newRow("foreign-currency invoice entry") << "BitBtn6" << "BitBtn2" << "BitBtn2";
    }
    void everyBoxKeepsToItsFieldsBytes()
    {
        QFETCH(QString, command);
        QFETCH(QString, inside);
        QFETCH(QString, leave);
        const apptest::StartedShell shell;
        const auto check = [&leave](QWidget &window) {
            checkEveryBox(window);
            checkEveryGridCell(window);
            if (leave.isEmpty())
                window.close();
            else
                testsupport::clickButton(&window, leave);
        };
        auto shown = testsupport::whenModal([&](QWidget &window) {
            if (inside.isEmpty()) {
                check(window);
                return;
            }
            through(window, inside, check);
            window.close();
        });
        apptest::trigger(command);
        QVERIFY(shown.handled());
        for (const auto &record : ui::MessageBox::shown())
            QVERIFY2(record.kind != ui::MessageBox::Kind::ErrorReport, qPrintable(record.text));
    }
};

QTEST_MAIN(TestTextBoxes)
#include "tst_textboxes.moc"
