/*
 * Tests the ui key layer: the character a key event types, onKeyPress handlers that can see,
 * change or drop a typed character, enterChain moving the focus on Enter, and onExit handlers run
 * when the focus leaves a control. init() builds a fresh Tkeys window through ui::createForm,
 * which fills the global fkeys, and waits until it is active so that key events reach its focused
 * control. cleanup() resets m_form, so the handlers one test installs do not carry over to the
 * next. Each test reaches the controls only through fkeys, and ui::MessageBox is cleared first so
 * message checks count only that test's boxes.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ui/GuiTest.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// A window with the kinds of controls that carry key and exit handlers.
class Tkeys : public ui::Form
{
    Q_OBJECT

public:
    // Each control gets an object name equal to its member name, so helpers and message checks can
    // find it by name as well as through the member.
    explicit Tkeys(QWidget *parent) : ui::Form(parent)
    {
        auto *layout = new QVBoxLayout(this);
        // The lambda returns the widget with the pointer type it was given, so each member keeps
        // its concrete type without a cast.
        const auto add = [&](auto *widget, const char *name) {
            widget->setObjectName(QLatin1String(name));
            layout->addWidget(widget);
            return widget;
        };
        EditKOD = add(new QLineEdit(this), "EditKOD");
        EditNEV = add(new QLineEdit(this), "EditNEV");
        DBCafa = add(new QComboBox(this), "DBCafa");
        // Editable with NoInsert: typed text stays in the line edit and never becomes a list item,
        // which comboBoxHandlersSeeItsLineEdit checks by the count staying 3.
        DBCafa->setEditable(true);
        DBCafa->setInsertPolicy(QComboBox::NoInsert);
        DBCafa->addItems({QStringLiteral("27"), QStringLiteral("5"), QStringLiteral("0")});
        Bbtitj = add(new QPushButton(QStringLiteral(">"), this), "Bbtitj");
        DBMemo1 = add(new QPlainTextEdit(this), "DBMemo1");
        btenter = add(new QPushButton(QStringLiteral("Kész"), this), "btenter");
    }

    QLineEdit *EditKOD;
    QLineEdit *EditNEV;
    QComboBox *DBCafa;
    QPushButton *Bbtitj;
    QPlainTextEdit *DBMemo1;
    QPushButton *btenter;
};

// Filled by ui::createForm in init() and used by every test.
Tkeys *fkeys = nullptr;

// Builds a KeyPress event without sending it, so typedCharacter can be checked with no widget
// involved.
QKeyEvent keyEvent(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

} // namespace

class TestKeys : public QObject
{
    Q_OBJECT

    ui::OwnedForm<Tkeys> m_form{fkeys, nullptr};

private Q_SLOTS:
    void init()
    {
        ui::MessageBox::clear();
        m_form = ui::createForm(fkeys);
        fkeys->show();
        // Key events are delivered only to an active window, so each test waits here before
        // typing.
        QVERIFY(QTest::qWaitForWindowActive(fkeys));
    }
    void cleanup() { m_form.reset(); }

    // The expected character comes from the event's text, not its key code: in "double acute" the
    // key is 0x150 but the text "ő" gives 0x151. Keys that type nothing (arrows, F2, Shift alone)
    // give 0, as do Tab and Delete even though their text is "\t" and "\x7f", while Enter on the
    // keypad still gives 13.
    void typedCharacter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("character"); // 0: types none
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << 0 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r" << int(Qt::KeypadModifier) << 13;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b" << 0 << 27;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << 0 << 8;
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << 0 << int('a');
        QTest::newRow("capital accented") << int(Qt::Key_Aacute) << "Á" << int(Qt::ShiftModifier) << 0xC1;
        QTest::newRow("double acute") << 0x150 << "ő" << 0 << 0x151;
        QTest::newRow("digit") << int(Qt::Key_1) << "1" << 0 << int('1');
        QTest::newRow("blank") << int(Qt::Key_Space) << " " << 0 << int(' ');
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << "\x03" << int(Qt::ControlModifier) << 3;
        QTest::newRow("arrow") << int(Qt::Key_Left) << "" << 0 << 0;
        QTest::newRow("page key") << int(Qt::Key_PageDown) << "" << 0 << 0;
        QTest::newRow("function key") << int(Qt::Key_F2) << "" << 0 << 0;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << "\t" << 0 << 0;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << "\x7f" << 0 << 0;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << "" << int(Qt::ShiftModifier) << 0;
    }
    void typedCharacter()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, character);
        const QKeyEvent event = keyEvent(key, text, Qt::KeyboardModifiers(modifiers));
        // A null QChar, meaning no typed character, compares as 0.
        QCOMPARE(int(ui::typedCharacter(event).unicode()), character);
    }

    void handlerSeesAccentedTyping()
    {
        QString seen;
        // The handler only reads the key, so the accented text must arrive both in the handler and
        // in the control unchanged.
        ui::onKeyPress(fkeys->EditNEV, [&](QChar &key) { seen += key; });
        const QString text = QStringLiteral("Árvíztűrő tükörfúrógép");
        testsupport::typeText(fkeys->EditNEV, text);
        QCOMPARE(seen, text);
        QCOMPARE(fkeys->EditNEV->text(), text);
    }

    void handlerConsumesChangesOrPasses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("passed") << "abc" << "abc";
        QTest::newRow("x consumed") << "axbx" << "ab";
        QTest::newRow("ö changed to 0") << "12ö4ö" << "12040";
        QTest::newRow("accented letters pass") << "őűx" << "őű";
    }
    // Setting the key to a null QChar drops it, setting another character types that instead.
    // Traced: "12ö4ö" becomes "12040"; in "őűx" only x is dropped, since ő (0x151) and ű are not ö
    // (0xF6).
    void handlerConsumesChangesOrPasses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ui::onKeyPress(fkeys->EditKOD, [](QChar &key) {
            if (key == QLatin1Char('x'))
                key = QChar();
            else if (key == QChar(0xF6)) // ö
                key = QLatin1Char('0');
        });
        testsupport::typeText(fkeys->EditKOD, typed);
        QCOMPARE(fkeys->EditKOD->text(), expected);
    }

    // Only the two letters reach the handler. The cursor ends at 2: Left 1, Right 2, Home 0, End
    // 2, and PageUp does not move it in a single-line edit.
    void navigationKeysReachNoHandler()
    {
        int calls = 0;
        ui::onKeyPress(fkeys->EditKOD, [&](QChar &) { ++calls; });
        testsupport::typeText(fkeys->EditKOD, QStringLiteral("ab"));
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp})
            testsupport::pressKey(fkeys->EditKOD, key);
        QCOMPARE(calls, 2);
        // ... and they still do their own work.
        QCOMPARE(fkeys->EditKOD->cursorPosition(), 2);
    }

    void enterChainMovesTheFocusAndPassesTheKey()
    {
        // Six controls in the chain, so five Enters walk the focus from EditKOD to btenter.
        ui::enterChain({fkeys->EditKOD, fkeys->EditNEV, fkeys->DBCafa, fkeys->Bbtitj, fkeys->DBMemo1, fkeys->btenter});
        int returns = 0;
        // Only the first Enter falls while EditKOD has focus, so one returnPressed shows the key
        // reached the control as well as moving the focus.
        connect(fkeys->EditKOD, &QLineEdit::returnPressed, this, [&] { ++returns; });
        int buttonClicks = 0;
        connect(fkeys->Bbtitj, &QPushButton::clicked, this, [&] { ++buttonClicks; });

        fkeys->EditKOD->setFocus();
        const QList<QWidget *> expected{fkeys->EditNEV, fkeys->DBCafa, fkeys->Bbtitj, fkeys->DBMemo1, fkeys->btenter};
        for (QWidget *next : expected) {
            testsupport::pressEnter();
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(returns, 1);      // the key went on to the control
        QCOMPARE(buttonClicks, 0); // Enter on the ">" button only moves on
        // At the end of the chain Enter presses the button that ends it.
        int doneClicks = 0;
        connect(fkeys->btenter, &QPushButton::clicked, this, [&] { ++doneClicks; });
        testsupport::pressEnter();
        QCOMPARE(doneClicks, 1);
        // The Enter pressed while DBMemo1 had the focus also went into it as a newline before the
        // focus moved on.
        QCOMPARE(fkeys->DBMemo1->toPlainText(), QStringLiteral("\n"));
        // Other keys are the controls' own.
        fkeys->EditKOD->setFocus();
        // With no target widget given, the keys go to EditKOD, which has the focus.
        testsupport::typeText(QStringLiteral("12"));
        QCOMPARE(QApplication::focusWidget(), fkeys->EditKOD);
        QCOMPARE(fkeys->EditKOD->text(), QStringLiteral("12"));
    }

    void comboBoxHandlersSeeItsLineEdit()
    {
        QString seen;
        int exits = 0;
        // The handler is installed on the combo box, yet it receives the keys typed into its line
        // edit.
        ui::onKeyPress(fkeys->DBCafa, [&](QChar &key) { seen += key; });
        ui::onExit(fkeys->DBCafa, [&] { ++exits; });
        fkeys->DBCafa->setFocus();
        // Clearing first removes the initial item text, so currentText holds only the typed "12".
        fkeys->DBCafa->lineEdit()->clear();
        testsupport::typeText(fkeys->DBCafa, QStringLiteral("12"));
        QCOMPARE(seen, QStringLiteral("12"));
        QCOMPARE(fkeys->DBCafa->currentText(), QStringLiteral("12"));
        QCOMPARE(fkeys->DBCafa->count(), 3); // typed text is not added to the list
        fkeys->DBCafa->showPopup(); // the list popping up is no exit
        fkeys->DBCafa->hidePopup();
        QCOMPARE(exits, 0);
        // Tab takes the focus out of the combo box, which is its one exit.
        testsupport::pressKey(nullptr, Qt::Key_Tab);
        QCOMPARE(exits, 1);
    }

    // how picks the way the focus leaves EditKOD: 0 Tab, 1 mouse click on EditNEV, 2 setFocus from
    // code.
    void exitRunsWhenTheFocusMovesWithinTheWindow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Tab") << 0;
        QTest::newRow("click") << 1;
        QTest::newRow("code") << 2;
    }
    // Tab lands on EditNEV because Qt's default tab order follows the order the controls were
    // created in.
    void exitRunsWhenTheFocusMovesWithinTheWindow()
    {
        QFETCH(int, how);
        int exits = 0;
        ui::onExit(fkeys->EditKOD, [&] { ++exits; });
        fkeys->EditKOD->setFocus();
        QCOMPARE(exits, 0);
        if (how == 0)
            testsupport::pressKey(fkeys->EditKOD, Qt::Key_Tab);
        else if (how == 1)
            QTest::mouseClick(fkeys->EditNEV, Qt::LeftButton);
        else
            fkeys->EditNEV->setFocus();
        QCOMPARE(QApplication::focusWidget(), fkeys->EditNEV);
        QCOMPARE(exits, 1);
    }

    void exitCheckWithMessageKeepsTheFocus()
    {
        // The name must not be left empty: a message, and the focus goes back.
        int exits = 0;
        // The handler puts the focus back on EditNEV whenever the name is empty, after showing the
        // message.
        ui::onExit(fkeys->EditNEV, [&] {
            ++exits;
            if (fkeys->EditNEV->text().isEmpty()) {
                ui::MessageBox::information(QStringLiteral("A megnevezés kitöltése kötelezö.  "));
                fkeys->EditNEV->setFocus();
            }
        });
        ui::enterChain({fkeys->EditNEV, fkeys->DBCafa});
        fkeys->EditNEV->setFocus();
        {
            // box lives only for this block, around the one Enter that must raise the message.
            auto box = testsupport::whenModal([](QWidget &modal) {
                QCOMPARE(findChild(modal), QStringLiteral("A megnevezés kitöltése kötelezö.  "));
                testsupport::clickButton(&modal, QStringLiteral("ok"));
            });
            testsupport::pressEnter(fkeys->EditNEV);
        }
        // QTRY_COMPARE, because the focus comes back only after the modal box has closed.
        QTRY_COMPARE(QApplication::focusWidget(), fkeys->EditNEV);
        QCOMPARE(exits, 1); // the message box taking the focus is no second exit
        testsupport::typeText(fkeys->EditNEV, QStringLiteral("ures"));
        testsupport::pressEnter(fkeys->EditNEV);
        QCOMPARE(QApplication::focusWidget(), fkeys->DBCafa);
        // The second exit finds text, so no message and the chain moves on to DBCafa.
        QCOMPARE(exits, 2);
        QCOMPARE(ui::MessageBox::shown().size(), 1);
    }

    // The exception is reported through ui::MessageBox, the queued GoOn answers that report, and
    // the key is dropped: "a!b" leaves "ab".
    void errorInAHandlerIsReportedAndConsumesTheKey()
    {
        ui::onKeyPress(fkeys->EditKOD, [](QChar &key) {
            if (key == QLatin1Char('!'))
                throw std::runtime_error("Hibás billentyű.");
        });
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
        testsupport::typeText(fkeys->EditKOD, QStringLiteral("a!b"));
        QCOMPARE(fkeys->EditKOD->text(), QStringLiteral("ab"));
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Hibás billentyű."));
    }

    // Only the later handler is called, so installing one drops the earlier one on the same
    // control.
    void aSecondHandlerReplacesTheFirst()
    {
        QString first;
        QString second;
        ui::onKeyPress(fkeys->EditKOD, [&](QChar &key) { first += key; });
        ui::onKeyPress(fkeys->EditKOD, [&](QChar &key) { second += key; });
        testsupport::typeText(fkeys->EditKOD, QStringLiteral("k"));
        QCOMPARE(first, QString());
        QCOMPARE(second, QStringLiteral("k"));
    }

private:
    static QString findChild(QWidget &box);
};

// Returns the text of the first label that has any, or an empty string if the box has none.
QString TestKeys::findChild(QWidget &box)
{
    for (QLabel *label : box.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            return label->text();
    }
    return {};
}

int main(int argc, char **argv)
{
    // The application object must exist before the test object and the widgets it creates.
    ui::Application app(argc, argv);
    TestKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keys.moc"
