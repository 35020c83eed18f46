/*
 * Shows a prepared report in a dialog and lets the user zoom, find, open, save, print and get
 * help. A PageView inside a scroll area paints the pages stacked top to bottom at the current
 * zoom. The dialog and the PageView share the same report pointer, and openPrepared swaps it in
 * both and resets the find position. Zoom changes go through PreviewWindow::setZoom, which clamps
 * the value and then syncs the combo box. The button handlers catch ReportError from file and
 * print work and show it in a warning box.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Must stay sorted ascending: zoomBy searches it with lower_bound and setZoom clamps to its first
// and last entries.
constexpr double zoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
constexpr int pageGap = 12; // pixels between pages and around them

// Both filter strings are compared by value in saveClicked to learn the file type the user chose,
// so the dialog must hand back one of these exact strings.
const QString pdfFilter = QStringLiteral("PDF-fájl (*.pdf)");
const QString preparedFilter = QStringLiteral("Előkészített jelentés (*.lrp)");

const QString helpText = QStringLiteral(
    "A nyomtatási előnézet gombjai és billentyűi:\n\n"
    "Kicsinyítés, Nagyítás: kisebbre vagy nagyobbra veszi a lapokat; a köztük álló listából a nagyítás mértéke "
    "közvetlenül is választható.\n\n"
    "Megnyitás: korábban mentett előkészített jelentés (.lrp fájl) megnyitása ebben az ablakban; utána ugyanúgy "
    "nézhető, kereshető, nyomtatható és menthető, mint egy frissen elkészült jelentés.\n\n"
    "Mentés: a jelentés mentése PDF-fájlba, vagy előkészített jelentésként (.lrp fájl), amelyet a Megnyitás gomb "
    "később visszatölt. Hogy melyik, azt a fájlnév végződése (.pdf vagy .lrp), ennek híján a választott fájltípus "
    "dönti el.\n\n"
    "Nyomtatás: a nyomtatási ablakban választható a nyomtató, a példányszám és a nyomtatandó oldalak; a lapok "
    "mindig a jelentés saját papírméretén és tájolásában, eredeti méretükben kerülnek a nyomtatóra.\n\n"
    "Keresés: a mellette álló mezőbe írt szöveg következő előfordulását keresi meg, jelöli meg és mutatja meg a "
    "lapokon (a kis- és nagybetű nem számít); az utolsó találat után elölről kezdi. A mezőben az Enter ugyanezt "
    "teszi.\n\n"
    "Súgó: ez a leírás.\n\n"
    "Bezárás vagy Esc: az előnézet bezárása.\n\n"
    "Nyilak, Page Up, Page Down: görgetés a lapokon, ha a lapok területén áll a kijelölés (kattintson a "
    "lapokra).");

} // namespace

// Paints the pages of a report under each other at a zoom, and marks the
// text found last.
class PageView : public QWidget
{
public:
    // The gray window color fills the margins around the white pages, and relayout gives the
    // widget its fixed size before the first paint.
    PageView(std::shared_ptr<const PreparedReport> report, QWidget *parent) : QWidget(parent), m_report(std::move(report))
    {
        setObjectName(QStringLiteral("pages"));
        setAutoFillBackground(true);
        QPalette background = palette();
        background.setColor(QPalette::Window, Qt::gray);
        setPalette(background);
        relayout();
    }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom)
    {
        // No clamping happens here; PreviewWindow::setZoom does it. relayout changes the fixed
        // size, so the scroll area updates its scroll bars.
        m_zoom = zoom;
        relayout();
        update();
    }

    // Page rectangle in widget pixels.
    QRectF pageRect(int page) const
    {
        // Each page takes its height plus one gap. With pages 1000 px tall, page 2 starts at 12 +
        // 2 × 1012 = 2036 px.
        const QSizeF size = pagePixels();
        return {double(pageGap), pageGap + page * (size.height() + pageGap), size.width(), size.height()};
    }

    // Maps a millimetre rectangle on a page to widget pixels. Both the find mark and the
    // scroll-to-hit use it.
    QRectF itemRect(int page, const QRectF &mm) const
    {
        const QRectF pageArea = pageRect(page);
        const double scale = pixelsPerMm();
        return {pageArea.left() + mm.left() * scale, pageArea.top() + mm.top() * scale, mm.width() * scale,
                mm.height() * scale};
    }

    void setReport(std::shared_ptr<const PreparedReport> report)
    {
        m_report = std::move(report);
        // The old mark's page and rectangle belong to the previous report, so they are dropped.
        m_markPage = -1;
        relayout();
        update();
    }

    void setMark(int page, const QRectF &mm)
    {
        m_markPage = page;
        m_mark = mm;
        update();
    }

protected:
    // Only pages that meet the dirty rectangle are drawn. Each page is painted with its origin at
    // the page corner and scaled by the zoom.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (int page = 0; page < int(m_report->pages.size()); ++page) {
            const QRectF area = pageRect(page);
            if (!area.intersects(event->rect()))
                continue;
            painter.fillRect(area, Qt::white);
            painter.save();
            painter.translate(area.topLeft());
            painter.scale(m_zoom, m_zoom);
            paintPage(painter, m_report->pages[std::size_t(page)]);
            painter.restore();
            // The mark is drawn after restore, in widget pixels, so its 2-pixel pen does not grow
            // with the zoom.
            if (page == m_markPage) {
                painter.setPen(QPen(Qt::red, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(itemRect(page, m_mark));
            }
        }
    }

private:
    // 25.4 mm per inch. At 96 dpi and zoom 2, this gives about 7.56 px per mm.
    double pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

    QSizeF pagePixels() const
    {
        const QSizeF mm = m_report->pageSize();
        return {mm.width() * pixelsPerMm(), mm.height() * logicalDpiY() / 25.4 * m_zoom};
    }

    // The width is the page plus a gap on each side; the height is pages × (height + gap) + gap.
    // Three pages 1000 px tall give 3048 px, and an empty report gives 12 px.
    void relayout()
    {
        const QSizeF size = pagePixels();
        const int pages = int(m_report->pages.size());
        setFixedSize(int(std::ceil(size.width())) + 2 * pageGap,
                     int(std::ceil(pages * (size.height() + pageGap))) + pageGap);
    }

    std::shared_ptr<const PreparedReport> m_report;
    double m_zoom = 1.0;
    int m_markPage = -1;
    QRectF m_mark;
};

PreviewWindow::PreviewWindow(std::shared_ptr<const PreparedReport> report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    showTitle();
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    // autoDefault is turned off so that Enter in the find field reaches returnPressed instead of
    // pressing a dialog button.
    const auto button = [this](const char *name, const QString &caption) {
        auto *result = new QPushButton(caption, this);
        result->setObjectName(QLatin1String(name));
        result->setAutoDefault(false);
        return result;
    };
    QPushButton *zoomOut = button("zoomOut", QStringLiteral("Kicsinyítés"));
    QPushButton *zoomIn = button("zoomIn", QStringLiteral("Nagyítás"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    // Each entry stores its step as item data, so showZoom can find the entry by value.
    for (const double step : zoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("findText"));
    m_findText->setPlaceholderText(QStringLiteral("Keresett szöveg"));
    QPushButton *find = button("find", QStringLiteral("Keresés"));
    QPushButton *open = button("load", QStringLiteral("Megnyitás"));
    QPushButton *save = button("save", QStringLiteral("Mentés"));
    QPushButton *print = button("print", QStringLiteral("Nyomtatás"));
    QPushButton *help = button("help", QStringLiteral("Súgó"));
    QPushButton *close = button("close", QStringLiteral("Bezárás"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));

    auto *tools = new QHBoxLayout;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{zoomOut, m_zoomBox, zoomIn, open, save, print, m_findText, find, help})
        tools->addWidget(widget);
    // The stretch factor of 1 lets the status label take the spare width, which pushes Close to
    // the right edge.
    tools->addWidget(m_status, 1);
    tools->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    // The view gets the same shared report as the dialog.
    m_pages = new PageView(m_report, m_scroll);
    m_scroll->setWidget(m_pages);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_scroll, 1);

    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(-1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(1); });
    // activated fires only on a user choice, so the setCurrentIndex call in showZoom does not come
    // back here.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toDouble()); });
    connect(find, &QPushButton::clicked, this, &PreviewWindow::findClicked);
    connect(m_findText, &QLineEdit::returnPressed, this, &PreviewWindow::findClicked);
    connect(open, &QPushButton::clicked, this, &PreviewWindow::openClicked);
    connect(save, &QPushButton::clicked, this, &PreviewWindow::saveClicked);
    connect(print, &QPushButton::clicked, this, &PreviewWindow::printClicked);
    connect(help, &QPushButton::clicked, this, &PreviewWindow::helpClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    resize(900, 700);
    // Selects the 100% entry to match the view's starting zoom of 1.0.
    showZoom();
}

PreviewWindow::~PreviewWindow() = default;

double PreviewWindow::zoom() const
{
    return m_pages->zoom();
}

void PreviewWindow::setZoom(double zoom)
{
    // Values between steps are kept. For example, 1.1 stays 1.1 and the combo box then shows no
    // entry.
    m_pages->setZoom(std::clamp(zoom, zoomSteps[0], zoomSteps[std::size(zoomSteps) - 1]));
    showZoom();
}

void PreviewWindow::zoomBy(int steps)
{
    // The epsilon lets lower_bound land on the current step despite rounding: zoom 1.0 gives index
    // 3, and +1 gives 1.25. Between steps, for example at 1.1, it lands on 1.25 (index 4), so
    // zooming out gives 1.0 and zooming in gives 1.5.
    const double *current = std::lower_bound(std::begin(zoomSteps), std::end(zoomSteps), zoom() - 1e-9);
    const auto index = std::clamp<std::ptrdiff_t>(current - std::begin(zoomSteps) + steps, 0,
                                                  std::ptrdiff_t(std::size(zoomSteps)) - 1);
    setZoom(zoomSteps[index]);
}

void PreviewWindow::showZoom()
{
    // findData matches exactly, so a zoom between steps gives −1, which clears the selection.
    const int index = m_zoomBox->findData(zoom());
    m_zoomBox->setCurrentIndex(index);
}

bool PreviewWindow::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Continue after the last find; start over from the top when passing the end.
    const int pages = int(m_report->pages.size());
    // m_foundPage below 0 means there was no earlier hit, so the search starts at page 0, item 0.
    // Otherwise it starts at the item after the last hit.
    int startPage = m_foundPage < 0 ? 0 : m_foundPage;
    int startItem = m_foundPage < 0 ? 0 : m_foundItem + 1;
    // The second round scans the whole report from the top, so the items before the start are
    // covered. A single match in the report is found again each time.
    for (int round = 0; round < 2; ++round) {
        for (int page = startPage; page < pages; ++page) {
            const std::vector<PageItem> &items = m_report->pages[std::size_t(page)].items;
            for (int item = page == startPage ? startItem : 0; item < int(items.size()); ++item) {
                // Only TextItem entries are searched; other page items are skipped.
                const auto *textItem = std::get_if<TextItem>(&items[std::size_t(item)]);
                if (!textItem || !textItem->text.contains(text, Qt::CaseInsensitive))
                    continue;
                m_foundPage = page;
                m_foundItem = item;
                m_pages->setMark(page, textItem->rect);
                const QRectF area = m_pages->itemRect(page, textItem->rect);
                // The margins are half the box plus 20 px, so the whole marked rectangle and a
                // little space around it come into view.
                m_scroll->ensureVisible(int(area.center().x()), int(area.center().y()), int(area.width() / 2) + 20,
                                        int(area.height() / 2) + 20);
                m_status->setText(QStringLiteral("%1. oldal").arg(page + 1));
                return true;
            }
        }
        startPage = 0;
        startItem = 0;
    }
    // A miss leaves m_foundPage and the mark as they were.
    m_status->setText(QStringLiteral("Nincs találat: „%1”").arg(text));
    return false;
}

int PreviewWindow::foundPage() const
{
    return m_foundPage;
}

QString PreviewWindow::foundText() const
{
    if (m_foundPage < 0)
        return {};
    // This relies on m_foundPage and m_foundItem pointing at a TextItem of the current report;
    // openPrepared resets them when the report changes.
    const auto &item = m_report->pages[std::size_t(m_foundPage)].items[std::size_t(m_foundItem)];
    return std::get<TextItem>(item).text;
}

void PreviewWindow::showTitle()
{
    setWindowTitle(QStringLiteral("Nyomtatási előnézet – %1").arg(m_report->name));
}

void PreviewWindow::saveAsPdf(const QString &fileName) const
{
    writePdf(*m_report, fileName);
}

void PreviewWindow::saveAsPrepared(const QString &fileName) const
{
    writePreparedFile(*m_report, fileName);
}

void PreviewWindow::openPrepared(const QString &fileName)
{
    // If readPreparedFile throws, nothing has been assigned yet, so the present pages and find
    // state stay.
    m_report = std::make_shared<const PreparedReport>(readPreparedFile(fileName));
    m_pages->setReport(m_report);
    m_foundPage = -1;
    m_foundItem = -1;
    m_status->clear();
    showTitle();
}

void PreviewWindow::findClicked()
{
    findNext(m_findText->text());
}

void PreviewWindow::openClicked()
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QStringLiteral("Megnyitás"), QString(), preparedFilter);
    if (fileName.isEmpty())
        return;
    try {
        openPrepared(fileName);
    } catch (const ReportError &error) {
        showError(error.message());
    }
}

void PreviewWindow::saveClicked()
{
    QString suggested = m_report->name;
    // Strips the last extension from the report name: "sales.rep" becomes "sales", and ".pdf" is
    // then added as the suggested name.
    suggested.replace(QRegularExpression(QStringLiteral("\\.[^.]*$")), QString());
    QString filter = pdfFilter;
    // filter receives the file type the user picked in the dialog.
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Mentés"), suggested + QStringLiteral(".pdf"),
                                                    pdfFilter + QStringLiteral(";;") + preparedFilter, &filter);
    if (fileName.isEmpty())
        return;
    // The name's ending decides; without a known one, the chosen file type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // "x.LRP" counts as prepared. "x.txt" saved with the PDF type becomes "x.txt.pdf".
    bool prepared = suffix == QLatin1String("lrp");
    if (!prepared && suffix != QLatin1String("pdf")) {
        prepared = filter == preparedFilter;
        fileName += prepared ? QStringLiteral(".lrp") : QStringLiteral(".pdf");
    }
    try {
        if (prepared)
            saveAsPrepared(fileName);
        else
            saveAsPdf(fileName);
    } catch (const ReportError &error) {
        showError(error.message());
    }
}

void PreviewWindow::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // Limits the page range the user can pick to the report's pages; printPages then prints with
    // the printer as the dialog left it.
    dialog.setMinMax(1, int(m_report->pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printPages(*m_report, printer);
    } catch (const ReportError &error) {
        showError(error.message());
    }
}

void PreviewWindow::helpClicked()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Súgó – nyomtatási előnézet"), helpText, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("helpBox"));
    box.exec();
}

void PreviewWindow::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Hiba"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

// done can run more than once, so m_closed makes sure closed is emitted only the first time.
void PreviewWindow::done(int result)
{
    QDialog::done(result);
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closed();
    }
}

} // namespace report
