/*
 * Drives the platform calendar and colour dialogs through their modal windows and checks what they
 * show and what they keep between uses. Each check registers a callback with
 * testsupport::whenModal that inspects and answers the modal window, then calls execute, which
 * returns true only when that callback confirms. The dialog objects hold their value across uses:
 * a cancelled run leaves it unchanged, a confirmed run replaces it, and the next run opens on it.
 * Colours travel as quint32 values with red in the lowest byte.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "tests/support/ui/GuiTest.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QTableView>
#include <QTest>

class TestDialogs : public QObject
{
    Q_OBJECT

    // Opens the calendar, checks the date it opens on, then chooses
    // `choose` (when valid) and closes it with `button`.
    static bool runCalendar(ui::CalendarDialog &dialog, QDate opensOn, QDate choose, const QString &button)
    {
        bool result = false;
        // A failing QVERIFY or QCOMPARE in this lambda returns from the lambda only, not from
        // runCalendar.
        auto expectation = testsupport::whenModal([&](QWidget &window) {
            auto *calendar = testsupport::findWidget<QCalendarWidget>(&window, QStringLiteral("calendar"));
            QVERIFY(calendar);
            QCOMPARE(calendar->selectedDate(), opensOn);
            if (choose.isValid())
                calendar->setSelectedDate(choose);
            testsupport::clickButton(&window, button);
        });
        // The expectation is a local that lives until execute has returned, so it covers the whole
        // time the window is open.
        result = dialog.execute();
        return result;
    }

private Q_SLOTS:
    void calendarKeepsItsDateBetweenUses()
    {
        QWidget owner;
        ui::CalendarDialog CalendarDialog1(&owner);
        CalendarDialog1.setDate(QDate(2012, 6, 16));

        // Cancel on a new window: the held date stays and is what the caller takes.
        QVERIFY(!runCalendar(CalendarDialog1, QDate(2012, 6, 16), QDate(2020, 1, 1), QStringLiteral("cancelButton")));
        QCOMPARE(CalendarDialog1.date(), QDate(2012, 6, 16));

        QVERIFY(runCalendar(CalendarDialog1, QDate(2012, 6, 16), QDate(2024, 5, 10), QStringLiteral("okButton")));
        QCOMPARE(CalendarDialog1.date(), QDate(2024, 5, 10));

        // The next use opens on the confirmed date; Cancel keeps it.
        QVERIFY(!runCalendar(CalendarDialog1, QDate(2024, 5, 10), QDate(2024, 6, 1), QStringLiteral("Cancel")));
        QCOMPARE(CalendarDialog1.date(), QDate(2024, 5, 10));
    }

    // Pressing Enter in the calendar's day grid confirms the dialog as OK does, and takes the day
    // selected at that moment.
    void calendarConfirmsWithEnterOnADay()
    {
        QWidget owner;
        ui::CalendarDialog datumkeres(&owner);
        datumkeres.setDate(QDate(2009, 12, 19));
        auto expectation = testsupport::whenModal([](QWidget &window) {
            auto *calendar = window.findChild<QCalendarWidget *>();
            calendar->setSelectedDate(QDate(2012, 5, 2));
            // The day grid is the QTableView that QCalendarWidget keeps inside itself; it needs
            // the focus for the key press to reach it.
            auto *days = calendar->findChild<QTableView *>();
            days->setFocus();
            testsupport::pressEnter(days); // like a double click on the day
        });
        QVERIFY(datumkeres.execute());
        QCOMPARE(datumkeres.date(), QDate(2012, 5, 2));
    }

    void calendarLooksAsAsked()
    {
        QWidget owner;
        ui::CalendarDialog datumkeres(&owner);
        datumkeres.setDate(QDate(2009, 12, 19));
        // Turning headings off hides the month and year navigation bar, and turning day names off
        // drops the weekday header, as the two checks below expect.
        datumkeres.setShowHeadings(false);
        datumkeres.setShowDayNames(false);
        auto expectation = testsupport::whenModal([](QWidget &window) {
            auto *calendar = window.findChild<QCalendarWidget *>();
            QVERIFY(!calendar->isNavigationBarVisible());
            QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::NoHorizontalHeader);
            QCOMPARE(testsupport::findButton(&window, QStringLiteral("okButton"))->text(), QStringLiteral("&OK"));
            QCOMPARE(testsupport::findButton(&window, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
            window.close();
        });
        QVERIFY(!datumkeres.execute()); // the close box is Cancel
        // The held date is untouched because the window was closed without confirming.
        QCOMPARE(datumkeres.date(), QDate(2009, 12, 19));
    }

    void colourDialogKeepsItsColourBetweenUses()
    {
        QWidget owner;
        ui::ColorDialog ColorDialog1(&owner);
        QCOMPARE(ColorDialog1.color(), quint32(0)); // black at creation
        // The second custom colour, 0x000000FF, is read back below as pure red because red sits in
        // the low byte.
        ColorDialog1.setCustomColors({0x00FFFFFFu, 0x000000FFu});

        const auto run = [&](quint32 opensOn, const QColor &choose, bool confirm) {
            auto expectation = testsupport::whenModal([&](QWidget &window) {
                // The modal window is the QColorDialog itself, so it can be cast and driven
                // directly.
                auto &dialog = static_cast<QColorDialog &>(window);
                QCOMPARE(ui::fromQColor(dialog.currentColor()), opensOn);
                dialog.setCurrentColor(choose);
                if (confirm)
                    dialog.accept();
                else
                    dialog.reject();
            });
            return ColorDialog1.execute();
        };
        QVERIFY(!run(0, Qt::green, false));
        QCOMPARE(ColorDialog1.color(), quint32(0));
        // Confirming QColor(0x3D, 0x5E, 0x81) stores 0x815E3D: red 0x3D in the low byte, green
        // 0x5E next, blue 0x81 on top.
        QVERIFY(run(0, QColor(0x3D, 0x5E, 0x81), true));
        QCOMPARE(ColorDialog1.color(), quint32(0x815E3D));
        // The third use opens on the value confirmed by the second, not on black.
        QVERIFY(!run(0x815E3D, Qt::yellow, false));
        QCOMPARE(ColorDialog1.color(), quint32(0x815E3D));
        QCOMPARE(QColorDialog::customColor(1), QColor(Qt::red));
    }
};

int main(int argc, char **argv)
{
    // ui::Application is built before any widget, and QTest::qExec then runs each private slot in
    // declaration order.
    ui::Application app(argc, argv);
    TestDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogs.moc"
