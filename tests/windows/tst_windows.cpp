// Every window of the program, reached the way a person reaches it: through
// the main window's menus and buttons, and through the buttons of every
// window opened on the way. Each window is checked as it shows, at the size
// it shows in: no label, button or check box is too small for its text, every
// grid column can show its title and the widest value of its field, and text
// standing on a colour the user chose reads well on it. A window added to the
// program is walked and checked like the others, wherever a button opens it.

#include "tests/app/AppTestSupport.h"

#include "app/Ufomenu.h"
#include "data/SettingsValues.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/ui/Colours.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QString kindOf(const QWidget &window)
{
    return QString::fromLatin1(window.metaObject()->className());
}

QString describe(const QWidget &widget)
{
    const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                       : widget.objectName();
    return QStringLiteral("%1 / %2").arg(kindOf(*widget.window()), name);
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// ------------------------------------------------------------------ checks

// The part of a widget that is not cut away by the widgets around it; inside
// a scroll box, the widget's own rectangle (the box scrolls to the rest).
QRect shownPart(const QWidget &widget)
{
    for (const QWidget *up = widget.parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (qobject_cast<const QScrollArea *>(up))
            return widget.rect();
    }
    return widget.visibleRegion().boundingRect();
}

QSize labelTextSize(const QLabel &label, const QRect &room)
{
    const QString text = label.text();
    const bool rich = label.textFormat() == Qt::RichText
                      || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label.wordWrap())
            document.setTextWidth(room.width());
        return document.size().toSize();
    }
    if (label.wordWrap())
        return label.fontMetrics().boundingRect(room, Qt::TextWordWrap, text).size();
    return label.fontMetrics().size(0, text);
}

void checkFits(const QWidget &widget, const QString &text, const QRect &room, const QSize &need,
               QStringList &problems)
{
    const QRect shown = room & shownPart(widget);
    if (need.width() > shown.width() || need.height() > shown.height())
        problems << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(describe(widget), text, sizeText(need),
                                                                         sizeText(shown.size()));
}

void checkLabel(const QLabel &label, QStringList &problems)
{
    if (label.text().isEmpty())
        return;
    const int margin = label.margin();
    const QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    checkFits(label, label.text(), room, labelTextSize(label, room), problems);
}

void checkButton(const QAbstractButton &button, QStyle::SubElement contents, QStringList &problems)
{
    if (button.text().isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    QSize need = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    if (!button.icon().isNull()) {
        need.rwidth() += button.iconSize().width() + 4;
        need.setHeight(std::max(need.height(), button.iconSize().height()));
    }
    checkFits(button, button.text(), room, need, problems);
}

// The width a grid cell needs for `text`, as the cells measure it, with the
// grid line beside it.
int cellWidth(const ui::DBGrid &grid, const QString &text)
{
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.widget = &grid;
    return grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &grid).width()
           + (grid.showGrid() ? 1 : 0);
}

void checkGrid(const ui::DBGrid &grid, QStringList &problems)
{
    const QAbstractItemModel *model = grid.model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        const int width = grid.columnWidth(column);
        const int titleWidth = grid.horizontalHeader()->sectionSizeHint(column);
        if (titleWidth > width)
            problems << QStringLiteral("%1: column \"%2\" is %3 wide, its title needs %4")
                            .arg(describe(grid), title)
                            .arg(width)
                            .arg(titleWidth);
        const QString widest = grid.widestText(column);
        if (const int valueWidth = cellWidth(grid, widest); !widest.isEmpty() && valueWidth > width)
            problems << QStringLiteral("%1: column \"%2\" is %3 wide, \"%4\" needs %5")
                            .arg(describe(grid), title)
                            .arg(width)
                            .arg(widest)
                            .arg(valueWidth);
    }
}

// The colour a widget's text stands on: its own background where it paints
// one, else that of the nearest widget around it that does.
QColor colourBehind(const QWidget &widget)
{
    for (const QWidget *w = &widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

void checkContrast(const QWidget &widget, const QColor &text, const QColor &background,
                   const QList<QColor> &chosen, QStringList &problems)
{
    if (!chosen.contains(background))
        return;
    if (const double ratio = ui::contrastRatio(text, background); ratio < ui::readableContrast)
        problems << QStringLiteral("%1: text %2 on %3 has a contrast of %4")
                        .arg(describe(widget), text.name(), background.name())
                        .arg(ratio, 0, 'f', 2);
}

// The toolkit's own dialogs (colour, file and print dialogs) are laid out by
// the toolkit, not by the program.
bool isToolkitDialog(const QWidget &window)
{
    return qobject_cast<const QColorDialog *>(&window) || qobject_cast<const QFileDialog *>(&window)
           || qobject_cast<const QAbstractPrintDialog *>(&window) || qobject_cast<const QPageSetupDialog *>(&window);
}

void checkWindow(QWidget &window, const QHash<QString, QSize> &sizes, const QList<QColor> &chosen,
                 QStringList &problems)
{
    if (isToolkitDialog(window))
        return;
    const QString kind = kindOf(window);
    QSize expected = sizes.value(kind);
    if (const auto *form = qobject_cast<ui::Form *>(&window); form && !expected.isValid())
        expected = form->clientSize();
    if (expected.isValid() && window.size() != expected)
        problems << QStringLiteral("%1 (\"%2\"): %3 instead of %4")
                        .arg(kind, window.windowTitle(), sizeText(window.size()), sizeText(expected));

    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->window() != &window)
            continue;
        if (auto *grid = qobject_cast<ui::DBGrid *>(widget)) {
            checkGrid(*grid, problems);
            const QHeaderView *titles = grid->horizontalHeader();
            checkContrast(*titles, titles->palette().color(QPalette::ButtonText), ui::toQColor(grid->fixedColor()),
                          chosen, problems);
            continue;
        }
        if (!widget->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            checkLabel(*label, problems);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            checkButton(*check, QStyle::SE_CheckBoxContents, problems);
        } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
            checkButton(*radio, QStyle::SE_RadioButtonContents, problems);
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            checkButton(*button, QStyle::SE_PushButtonContents, problems);
        }
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget))
            checkContrast(*widget, widget->palette().color(widget->foregroundRole()), colourBehind(*widget), chosen,
                          problems);
        // Tabs are drawn on the toolkit's button colour, whatever the window's.
        if (auto *tabs = qobject_cast<QTabBar *>(widget))
            checkContrast(*tabs, tabs->palette().color(QPalette::WindowText), tabs->palette().color(QPalette::Button),
                          {tabs->palette().color(QPalette::Button)}, problems);
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
            checkContrast(*widget, widget->palette().color(QPalette::Text), widget->palette().color(QPalette::Base),
                          chosen, problems);
    }
}

// ------------------------------------------------------------------ the walk

// Walks the windows of the program: every window that shows while the walk
// runs is checked once it is shown; a window of the program's own is then
// walked in its turn (each kind once), and closed.
class WindowWalk : public QObject
{
public:
    explicit WindowWalk(std::function<void(QWidget &)> check) : m_check(std::move(check))
    {
        qApp->installEventFilter(this);
    }
    ~WindowWalk() override { qApp->removeEventFilter(this); }
    WindowWalk(const WindowWalk &) = delete;
    WindowWalk &operator=(const WindowWalk &) = delete;

    // The main window is checked and walked by the test, never closed.
    void setMainWindow(QWidget &main)
    {
        m_main = &main;
        m_seen.insert(kindOf(main));
    }

    // Presses every command of the main window, showing it again after a
    // command that ended it.
    void walkMainWindow(QWidget &main)
    {
        const QPointer<QWidget> alive(&main);
        for (int next = 0; alive;) {
            const QList<QObject *> commands = commandsOf(main);
            if (next >= commands.size())
                break;
            run(commands.at(next++));
            if (alive && !alive->isVisible()) {
                alive->show();
                QVERIFY(QTest::qWaitForWindowExposed(alive));
            }
        }
    }

    const QSet<QString> &seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop
            || qobject_cast<QMenu *>(window) || m_main == window)
            return false;
        // Visited from the event loop the window runs in, once it is shown.
        const QPointer<QWidget> shown(window);
        QTimer::singleShot(0, this, [this, shown] { visit(shown); });
        return false;
    }

private:
    // Menu items without a submenu, then buttons, in the order the window made them.
    static QList<QObject *> commandsOf(QWidget &window)
    {
        QList<QObject *> commands;
        for (QMenuBar *bar : window.findChildren<QMenuBar *>()) {
            std::function<void(QMenu *)> items = [&](QMenu *menu) {
                for (QAction *action : menu->actions()) {
                    if (action->menu())
                        items(action->menu());
                    else if (!action->isSeparator() && action->isEnabled())
                        commands << action;
                }
            };
            for (QAction *action : bar->actions()) {
                if (action->menu())
                    items(action->menu());
            }
        }
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            const bool command = qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button);
            if (command && !button->isCheckable() && button->window() == &window && button->isVisible()
                && button->isEnabled())
                commands << button;
        }
        return commands;
    }

    // Runs one command; a window it opened but that closed before all its
    // own commands were pressed is opened again by the same command.
    void run(QObject *command)
    {
        const QPointer<QObject> alive(command);
        for (int tries = 0; tries < 10 && alive; ++tries) {
            m_cutShort = false;
            if (auto *action = qobject_cast<QAction *>(command))
                action->trigger();
            else if (auto *button = qobject_cast<QAbstractButton *>(command); button && button->isVisible() && button->isEnabled())
                button->click();
            settle();
            if (!m_cutShort)
                return;
        }
    }

    // Lets windows shown without a loop of their own (a preview) be visited.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void visit(const QPointer<QWidget> &window)
    {
        if (!window || !window->isVisible())
            return;
        // A modal window is checked once it has become the active one, as a person sees it.
        QElapsedTimer waited;
        waited.start();
        while (window && window->isModal() && !window->isActiveWindow() && waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!window || !window->isVisible())
            return;
        const QString kind = kindOf(*window);
        m_seen.insert(kind);
        m_check(*window);
        if (qobject_cast<ui::Form *>(window.data()) && !m_walked.contains(kind) && m_depth < 6) {
            ++m_depth;
            const bool whole = walk(*window, kind);
            --m_depth;
            if (!whole) {
                m_cutShort = true; // one of its commands closed it: the caller opens it again
                return;
            }
            m_walked.insert(kind);
        }
        close(window);
    }

    // Presses the window's commands from where the last walk of its kind
    // stopped; false when one of them closed the window.
    bool walk(QWidget &window, const QString &kind)
    {
        const QPointer<QWidget> alive(&window);
        for (;;) {
            const QList<QObject *> commands = commandsOf(window);
            int &next = m_next[kind];
            if (next >= commands.size())
                return true;
            run(commands.at(next++));
            if (!alive || !alive->isVisible())
                return false;
        }
    }

    static void close(const QPointer<QWidget> &window)
    {
        if (!window || !window->isVisible())
            return;
        window->close();
        if (auto *dialog = qobject_cast<QDialog *>(window.data()); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
        if (window && window->isVisible())
            window->hide();
    }

    std::function<void(QWidget &)> m_check;
    QPointer<QWidget> m_main;
    QHash<QString, int> m_next;
    QSet<QString> m_walked;
    QSet<QString> m_seen;
    int m_depth = 0;
    bool m_cutShort = false;
};

// The windows whose size is given, client area included (the main window's
// with its menu bar), by window class; every other window of the program
// keeps the size it asks for.
const QHash<QString, QSize> &partSizes()
{
    static const QHash<QString, QSize> sizes{
        {QStringLiteral("Tfomenu"), QSize(793, 340)},
        {QStringLiteral("Tcimlap"), QSize(368, 303)},
        {QStringLiteral("Tabout"), QSize(467, 260)},
        {QStringLiteral("Tmentes"), QSize(448, 206)},
        {QStringLiteral("Tregisztracio1"), QSize(556, 694)},
        {QStringLiteral("Tszinbeallitas"), QSize(690, 476)},
        {QStringLiteral("Tnaptar"), QSize(471, 457)},
        {QStringLiteral("Tfforaktar"), QSize(928, 475)},
        {QStringLiteral("Tfcikkimp"), QSize(727, 356)},
        {QStringLiteral("Tforakkarton"), QSize(927, 461)},
        {QStringLiteral("Teladasok"), QSize(994, 612)},
        {QStringLiteral("Teladasok_deviza"), QSize(994, 612)},
        {QStringLiteral("Tszamlaimp1"), QSize(991, 650)},
        {QStringLiteral("Tszamlaimp1_deviza"), QSize(990, 650)},
        {QStringLiteral("report::PreviewWindow"), QSize()},
    };
    return sizes;
}

QtMessageHandler toolkitHandler = nullptr;

// The offscreen platform says for every window with a fixed size that it
// cannot pass size hints on; the walk shows many.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        toolkitHandler(type, context, message);
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        toolkitHandler = qInstallMessageHandler(quietHandler);
        dbase::DbfFile::setSyncWrites(false);
        // No print job leaves the machine: without a print service the
        // program reports that it has no printer.
        qputenv("CUPS_SERVER", QDir::temp().filePath(QStringLiteral("merovald-no-print-service")).toLocal8Bit());
    }

    void cleanupTestCase() { qInstallMessageHandler(toolkitHandler); }

    void everyWindowReadsWhole_data();
    void everyWindowReadsWhole();
};

void TestWindows::everyWindowReadsWhole_data()
{
    QTest::addColumn<QStringList>("colours");
    QTest::newRow("the first start's colours") << QStringList();
    QTest::newRow("dark colours") << QStringList{"clNavy",  "clMaroon", "clBlack", "clPurple", "clGreen",
                                                 "clTeal",  "clNavy",   "clWhite", "clOlive"};
    QTest::newRow("light colours") << QStringList{"clWhite",  "clYellow", "clAqua",  "clLime",   "clSilver",
                                                  "clWhite", "clYellow", "clBlack", "clFuchsia"};
}

void TestWindows::everyWindowReadsWhole()
{
    QFETCH(QStringList, colours);
    apptest::resetProgramState();
    ui::MessageBox::clear(); // every box shows, and is checked like any window
    testsupport::DataFolder folder;
    const apptest::SoundPlayer noPlayer(false);
    if (!colours.isEmpty())
        apptest::writeColours({colours});
    // The report templates, so that the previews open too.
    const QDir reports(qEnvironmentVariable("MEROVALD_SOURCE_DIR") + QStringLiteral("/reports"));
    const QStringList templates = reports.entryList({QStringLiteral("*.lrf")}, QDir::Files);
    QVERIFY2(!templates.isEmpty(), qPrintable(reports.path()));
    for (const QString &name : templates)
        QVERIFY(QFile::copy(reports.filePath(name), name));

    QList<QColor> chosen;
    QStringList problems;
    WindowWalk walk([&](QWidget &window) { checkWindow(window, partSizes(), chosen, problems); });
    const std::unique_ptr<Program> program = apptest::startProgram();
    for (const ColourValue *value : settings::szinek)
        chosen << ui::toQColor(*value);
    walk.setMainWindow(*fomenu);
    fomenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(fomenu));
    checkWindow(*fomenu, partSizes(), chosen, problems);
    walk.walkMainWindow(*fomenu);

    problems.removeDuplicates();
    for (const QString &problem : std::as_const(problems))
        qWarning().noquote() << problem;
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
    QStringList missed;
    for (const QString &kind : partSizes().keys()) {
        if (!walk.seen().contains(kind))
            missed << kind;
    }
    missed.sort();
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("never opened: ") + missed.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
