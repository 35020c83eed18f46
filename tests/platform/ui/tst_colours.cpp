/*
 * Checks the colour helpers that keep text readable, and that a form coloured at run time keeps
 * its text readable. contrastRatio is checked against fixed expected ratios. readableOn is checked
 * to see which text colour it picks for a background. A probe form then checks that every
 * text-bearing widget, a grid's titles and a memo's text all read well on a colour set in code.
 * Each check is a QTest data-driven slot: the _data slot adds rows and the matching slot fetches
 * one row per run. main builds the ui::Application before running the tests, because the widgets
 * need it.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Colours.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Declared ahead so the global pointer below can be typed. ui::createForm receives that pointer by
// name when the probe window is made.
class Tprobe;
Tprobe *probe = nullptr;

// A window with text straight on its background and on a panel that takes
// the window's colour, and a grid and a memo that take colours of their own.
class Tprobe : public ui::Form
{
    Q_OBJECT

public:
    // The panel gets no colour of its own, so the label and check box on it can only read well if
    // the window colour reaches them through the panel.
    explicit Tprobe(QWidget *parent) : ui::Form(parent)
    {
        auto *layout = new QVBoxLayout(this);
        caption = new QLabel(QStringLiteral("Összesen"), this);
        layout->addWidget(caption);
        auto *panel = new QFrame(this);
        auto *inside = new QVBoxLayout(panel);
        onPanel = new QLabel(QStringLiteral("ÁFA alap"), panel);
        inside->addWidget(onPanel);
        choice = new QCheckBox(QStringLiteral("Átutalás"), panel);
        inside->addWidget(choice);
        layout->addWidget(panel);
        grid = new ui::DBGrid(this);
        layout->addWidget(grid);
        memo = new ui::DBMemo(this);
        layout->addWidget(memo);
    }

    QLabel *caption;
    QLabel *onPanel;
    QCheckBox *choice;
    ui::DBGrid *grid;
    ui::DBMemo *memo;
};

} // namespace

class TestColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastRatio_data()
    {
        // The expected ratios follow (L1+0.05)/(L2+0.05) over relative luminance. Black on white
        // gives 1.05/0.05 = 21, and blue, with luminance 0.0722, gives 0.1222/0.05 ≈ 2.44.
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // Swapping the arguments must give the same ratio, so the lighter colour always ends up on
        // top of the fraction.
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("a colour on itself") << QColor(0x3D, 0x5E, 0x81) << QColor(0x3D, 0x5E, 0x81) << 1.0;
        QTest::newRow("grey just short of readable") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("black on the first start's window colour") << QColor(Qt::black) << QColor(0x3D, 0x5E, 0x81)
                                                                   << 3.12;
        QTest::newRow("black on blue") << QColor(Qt::black) << QColor(Qt::blue) << 2.44;
    }

    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // Passing within 0.01 tolerates rounding in the luminance sums. The actual ratio is
        // printed on failure so a wrong expected figure can be corrected.
        QVERIFY2(qAbs(ui::contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ui::contrastRatio(a, b))));
    }

    // The text colour a background gets: the toolkit's own where it reads
    // well, else black or white, whichever reads better.
    void readableOn_data()
    {
        // preferred is the toolkit's text colour offered to readableOn; text is the colour it must
        // return.
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("preferred");
        QTest::addColumn<QColor>("text");
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        QTest::newRow("the first start's window colour") << QColor(0x3D, 0x5E, 0x81) << black << white;
        QTest::newRow("blue") << QColor(Qt::blue) << black << white;
        QTest::newRow("navy") << QColor(0, 0, 0x80) << black << white;
        QTest::newRow("white keeps black") << white << black << black;
        QTest::newRow("grid grey keeps black") << QColor(0xCF, 0xCF, 0xCF) << black << black;
        // Half-light colours where white would not read, though they look dark.
        QTest::newRow("lime") << QColor(0, 0xFF, 0) << black << black;
        // By the ratio used above, fuchsia (luminance 0.2848) gives about 6.7 against black but
        // only about 3.1 against white, so black must win even though the colour looks dark.
        QTest::newRow("fuchsia") << QColor(0xFF, 0, 0xFF) << black << black;
        QTest::newRow("a light text colour kept on navy") << QColor(0, 0, 0x80) << QColor(0xEE, 0xEE, 0xEE)
                                                           << QColor(0xEE, 0xEE, 0xEE);
    }

    void readableOn()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, preferred);
        QFETCH(QColor, text);
        QCOMPARE(ui::readableOn(background, preferred), text);
        // Whatever readableOn returns, including a kept preferred colour, must itself reach
        // readableContrast on the background.
        QVERIFY(ui::contrastRatio(ui::readableOn(background, preferred), background) >= ui::readableContrast);
    }

    // Labels and check boxes on a window coloured by the user, directly or
    // on a panel, read well on it; so do a grid's titles and a memo's text.
    void textOnChosenColoursReads_data()
    {
        // 0x815E3D read with red lowest becomes QColor(0x3D, 0x5E, 0x81), the same colour as the
        // readableOn rows.
        QTest::addColumn<quint32>("colour"); // red in the lowest byte
        QTest::newRow("the first start's window colour") << quint32(0x815E3D);
        QTest::newRow("navy") << quint32(0x800000);
        QTest::newRow("blue") << quint32(0xFF0000);
        QTest::newRow("white") << quint32(0xFFFFFF);
        QTest::newRow("lime") << quint32(0x00FF00);
        QTest::newRow("fuchsia") << quint32(0xFF00FF);
    }

    void textOnChosenColoursReads()
    {
        QFETCH(quint32, colour);
        const QColor background = ui::toQColor(colour);
        // The probe is built fresh for each row, so colours set by one row cannot leak into the
        // next.
        auto form = ui::createForm(probe);
        form->setColor(colour);
        form->grid->setFixedColor(colour);
        form->memo->setColor(colour);
        form->show();
        // The checks run only after the window is on screen, so they read the palettes the shown
        // widgets end up with.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (const QWidget *text : {static_cast<QWidget *>(form->caption), static_cast<QWidget *>(form->onPanel),
                                    static_cast<QWidget *>(form->choice)}) {
            // Each widget's foregroundRole is used rather than a fixed role, so the colour checked
            // is the one that widget paints its text with.
            const QColor shown = text->palette().color(text->foregroundRole());
            QVERIFY2(ui::contrastRatio(shown, background) >= ui::readableContrast,
                     qPrintable(text->metaObject()->className() + QStringLiteral(" ") + shown.name()));
        }
        // The header's ButtonText is the titles' text colour on the background set through
        // setFixedColor.
        const QColor titles = form->grid->horizontalHeader()->palette().color(QPalette::ButtonText);
        QVERIFY2(ui::contrastRatio(titles, background) >= ui::readableContrast, qPrintable(titles.name()));
        const QColor memoText = form->memo->palette().color(QPalette::Text);
        QVERIFY2(ui::contrastRatio(memoText, background) >= ui::readableContrast, qPrintable(memoText.name()));
        // The form must hand back the exact value it was given, and the memo must paint its base
        // in that colour too.
        QCOMPARE(form->color(), colour);
        QCOMPARE(form->memo->palette().color(QPalette::Base), background);
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before any widget is made by the tests.
    ui::Application app(argc, argv);
    TestColours test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colours.moc"
