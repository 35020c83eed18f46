/*
 * Tests ui::MessageBox and the error reporting built on it. Tests that queue answers with
 * setNextAnswer run with no box driver, and every call is recorded in shown() with its kind, text
 * and answer; others let the real box appear and drive it through testsupport::whenModal. The
 * error tests throw from inside event dispatch (Thrower), from slots wrapped by ui::guarded and
 * from runGuarded, and check the reported text and that the program carries on. The End answer is
 * tested in a child process started with --end-on-error, since that answer ends the process.
 */
#include "platform/dbase/file/DbaseError.h"
#include "platform/format/Formats.h"
#include "platform/ui/Application.h"
#include "platform/ui/Error.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

using Answer = ui::MessageBox::Answer;
using Kind = ui::MessageBox::Kind;

namespace {

// Throws from inside event dispatch, like a handler whose table operation fails.
class Thrower : public QObject
{
public:
    // A User event throws a table error; every other event gets the default handling. The report
    // later shows it as "cikktorzs.dbf: a tábla üres".
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw dbase::DbaseError(QStringLiteral("cikktorzs.dbf"), QStringLiteral("a tábla üres"));
        return QObject::event(event);
    }
};

QString labelText(const QWidget &box)
{
    // QMessageBox gives its main text label this internal object name; a box without it yields an
    // empty string.
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    return label ? label->text() : QString();
}

QStringList buttonTexts(const QWidget &box)
{
    QStringList texts;
    for (const QAbstractButton *button : box.findChildren<QAbstractButton *>())
        texts.append(button->text().remove(QLatin1Char('&')));
    texts.sort();
    return texts;
}

// The child run of endProgramAtOnce(): reports an error whose answer is "end".
int runEndChild(int argc, char **argv)
{
    ui::Application app(argc, argv);
    ui::MessageBox::setNextAnswer(Answer::End);
    Thrower thrower;
    // With a zero timeout the lambda runs only once exec() has started, so the error arrives from
    // inside the event loop. "after" would be printed only if sendEvent returned.
    QTimer::singleShot(0, &thrower, [&] {
        std::printf("before\n");
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        std::printf("after\n");
    });
    return app.exec();
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ui::MessageBox::clear(); }

    void hungarianTranslationIsInstalled()
    {
        // Returns false when the translation file is not found; sharedRequired turns the skip into
        // a failure.
        if (!ui::installHungarianTranslation()) {
            if (testsupport::sharedRequired())
                QFAIL("qtbase_hu.qm is missing (package qt6-translations-l10n)");
            QSKIP("qtbase_hu.qm is not installed");
        }
        // The translated "&Yes" proves that the Hungarian Qt strings are loaded.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Igen"));
    }

    // Answers are used first in, first out: the two confirms take Yes and No, information takes
    // Ok, leaving the queue empty.
    void queuedAnswersAreUsedInOrderAndRecorded()
    {
        ui::MessageBox::setNextAnswer(Answer::Yes);
        ui::MessageBox::setNextAnswer(Answer::No);
        ui::MessageBox::setNextAnswer(Answer::Ok);
        QCOMPARE(ui::MessageBox::queuedAnswers(), 3);
        QVERIFY(ui::MessageBox::confirm(QStringLiteral(" Valoban akarja törölni az adatsort ?")));
        QVERIFY(!ui::MessageBox::confirm(QStringLiteral(" Valóban akarja törölni az adatsort ?")));
        ui::MessageBox::information(QStringLiteral("Az adatmentés befejeződött."));
        QCOMPARE(ui::MessageBox::queuedAnswers(), 0);

        const QList<ui::MessageBox::Record> &shown = ui::MessageBox::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].kind, Kind::Confirmation);
        QCOMPARE(shown[0].text, QStringLiteral(" Valoban akarja törölni az adatsort ?"));
        QCOMPARE(shown[0].answer, Answer::Yes);
        QCOMPARE(shown[1].answer, Answer::No);
        QCOMPARE(shown[2].kind, Kind::Information);
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("Az adatmentés befejeződött."));
    }

    // Only Yes confirms; an Ok or GoOn given to confirm is recorded as No (checked below).
    void onlyYesConfirms_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Yes") << int(Answer::Yes) << true;
        QTest::newRow("No") << int(Answer::No) << false;
        QTest::newRow("an OK meant for another box") << int(Answer::Ok) << false;
        QTest::newRow("go on") << int(Answer::GoOn) << false;
    }
    void onlyYesConfirms()
    {
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        ui::MessageBox::setNextAnswer(Answer(answer));
        QCOMPARE(ui::MessageBox::confirm(QStringLiteral("Törli?")), confirmed);
        QCOMPARE(ui::MessageBox::shown().last().answer, confirmed ? Answer::Yes : Answer::No);
    }

    void shownConfirmationHasYesAndNo_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Yes button") << "yes" << true;
        QTest::newRow("No button") << "no" << false;
        // An empty press means Escape, which closes the box as No.
        QTest::newRow("Escape") << "" << false;
    }
    void shownConfirmationHasYesAndNo()
    {
        QFETCH(QString, press);
        QFETCH(bool, confirmed);
        // Needed for the buttons to read Igen and Nem.
        ui::installHungarianTranslation();
        auto expectation = testsupport::whenModal([&](QWidget &box) {
            QCOMPARE(labelText(box), QStringLiteral(" Valóban akarja törölni az adatsort ?"));
            QCOMPARE(buttonTexts(box), QStringList({QStringLiteral("Igen"), QStringLiteral("Nem")}));
            if (press.isEmpty())
                testsupport::pressEscape(&box);
            else
                testsupport::clickButton(&box, press);
        });
        QCOMPARE(ui::MessageBox::confirm(QStringLiteral(" Valóban akarja törölni az adatsort ?")), confirmed);
        QCOMPARE(ui::MessageBox::shown().size(), 1);
    }

    void shownInformationBreaksLinesAtCarriageReturns()
    {
        // The \r in the text becomes a line break in the shown label.
        const QString text = QStringLiteral(" A beállítások érvényesítéséhez \r a programot újra kell indítani.");
        auto expectation = testsupport::whenModal([](QWidget &box) {
            QCOMPARE(labelText(box), QStringLiteral(" A beállítások érvényesítéséhez \n a programot újra kell indítani."));
            QCOMPARE(buttonTexts(box).size(), 1);
            testsupport::clickButton(&box, QStringLiteral("ok"));
        });
        ui::MessageBox::information(text);
        QCOMPARE(ui::MessageBox::lastText(), text); // recorded as the program wrote it
    }

    void nestedBoxesAreDrivenInTurn()
    {
        // The outer driver shows a second box while the first is still open and drives it with its
        // own whenModal. Records follow the order the boxes close, so the inner error comes first.
        auto outer = testsupport::whenModal([](QWidget &first) {
            QCOMPARE(labelText(first), QStringLiteral("első"));
            {
                auto inner = testsupport::whenModal([](QWidget &second) {
                    QCOMPARE(labelText(second), QStringLiteral("második"));
                    testsupport::clickButton(&second, QStringLiteral("ok"));
                });
                ui::MessageBox::error(QStringLiteral("második")); // shown over the first
            }
            testsupport::clickButton(&first, QStringLiteral("yes"));
        });
        QVERIFY(ui::MessageBox::confirm(QStringLiteral("első")));
        QCOMPARE(ui::MessageBox::shown().size(), 2);
        QCOMPARE(ui::MessageBox::shown().first().kind, Kind::Error); // the inner box closed first
    }

    void errorLeavingAnEventHandlerIsReported()
    {
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        Thrower thrower;
        QEvent event(QEvent::User);
        // The exception does not leave sendEvent: it is reported, and the event counts as not
        // handled.
        QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
        QCOMPARE(ui::MessageBox::shown().size(), 1);
        QCOMPARE(ui::MessageBox::shown().front().kind, Kind::ErrorReport);
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("cikktorzs.dbf: a tábla üres"));
        // The program goes on: later events are delivered as usual.
        int fired = 0;
        // A timer that still fires shows that the event loop keeps running after the report.
        QTimer::singleShot(0, this, [&] { ++fired; });
        QTRY_COMPARE(fired, 1);
    }

    // which selects the thrown thing: 0 a table error, 1 a failing format::strToInt, 2 a
    // std::runtime_error, 3 an int. The int, having no message, is reported with a general text.
    void guardedHandlersReportAndGoOn_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("table error") << 0 << "cikktorzs.dbf: a tábla üres";
        QTest::newRow("conversion error") << 1 << "„abc” nem érvényes egész szám.";
        QTest::newRow("other error") << 2 << "Váratlan hiba.";
        QTest::newRow("not an exception class") << 3 << "Ismeretlen hiba történt.";
    }
    void guardedHandlersReportAndGoOn()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QPushButton button;
        QStringList steps;
        // ui::guarded wraps the slot so that what it throws is reported instead of leaving the
        // signal.
        connect(&button, &QPushButton::clicked, this, ui::guarded([&] {
            steps.append(QStringLiteral("begin"));
            switch (which) {
            case 0:
                throw dbase::DbaseError(QStringLiteral("cikktorzs.dbf"), QStringLiteral("a tábla üres"));
            case 1:
                format::strToInt(QStringLiteral("abc"));
                break;
            case 2:
                throw std::runtime_error("Váratlan hiba.");
            default:
                throw 42;
            }
            steps.append(QStringLiteral("end"));
        }));
        // Queued before the click, since the report is shown during the click.
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(steps, QStringList({QStringLiteral("begin")})); // the handler ended at the error
        QCOMPARE(ui::MessageBox::lastText(), text);
    }

    void runGuardedTellsWhetherItRanThrough()
    {
        ui::MessageBox::setNextAnswer(Answer::GoOn);
        // runGuarded returns true when the call runs through and false when an error was reported.
        QVERIFY(ui::runGuarded([] {}));
        QVERIFY(!ui::runGuarded([] { format::strToDate(QStringLiteral("30.04.2012")); }));
        QCOMPARE(ui::MessageBox::lastText(), QStringLiteral("„30.04.2012” nem érvényes dátum."));
    }

    void shownErrorReportOffersGoingOnAndEnding()
    {
        // The real report box offers exactly two buttons; Folytatás answers GoOn.
        auto expectation = testsupport::whenModal([](QWidget &box) {
            QCOMPARE(labelText(box), QStringLiteral("cikktorzs.dbf: a tábla üres"));
            QCOMPARE(buttonTexts(box), QStringList({QStringLiteral("Folytatás"), QStringLiteral("Program befejezése")}));
            testsupport::clickButton(&box, QStringLiteral("Folytatás"));
        });
        // runGuarded still returns false when the user chooses to go on.
        QVERIFY(!ui::runGuarded([] { throw dbase::DbaseError(QStringLiteral("cikktorzs.dbf: a tábla üres")); }));
        QCOMPARE(ui::MessageBox::shown().last().answer, Answer::GoOn);
    }

    void endingTheProgramEndsItAtOnce()
    {
        QProcess child;
        // The same executable runs the child; main() sends --end-on-error to runEndChild.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-on-error")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Exit code 1 with a normal exit, and only "before" on stdout: the process ended inside
        // the report, before sendEvent returned.
        QCOMPARE(child.exitCode(), 1);
        QCOMPARE(child.readAllStandardOutput(), QByteArray("before\n")); // nothing ran after the report
    }
};

int main(int argc, char **argv)
{
    // Checked before QTest sees the arguments, so the child run never starts the test suite.
    if (argc > 1 && qstrcmp(argv[1], "--end-on-error") == 0)
        return runEndChild(argc, argv);
    ui::Application app(argc, argv);
    TestMessages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messages.moc"
