#include "platform/report/Render.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextLines.h"

#include <QPageRanges>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <functional>
#include <numeric>
#include <vector>

namespace report {

namespace {

class Painter
{
public:
    explicit Painter(QPainter &painter)
        : m_painter(painter), m_x(painter.device()->logicalDpiX() / 25.4), m_y(painter.device()->logicalDpiY() / 25.4)
    {
    }

    QPointF point(const QPointF &mm) const { return {mm.x() * m_x, mm.y() * m_y}; }
    QRectF rect(const QRectF &mm) const { return {point(mm.topLeft()), point(mm.bottomRight())}; }

    void setPen(double widthMm)
    {
        QPen pen(Qt::black);
        pen.setWidthF(widthMm * m_x);
        pen.setCapStyle(Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
    }

    void operator()(const TextItem &item)
    {
        if (item.frame.any() && item.frame.width > 0) {
            setPen(item.frame.width);
            const QRectF r = rect(item.rect);
            if (item.frame.left)
                m_painter.drawLine(r.topLeft(), r.bottomLeft());
            if (item.frame.top)
                m_painter.drawLine(r.topLeft(), r.topRight());
            if (item.frame.right)
                m_painter.drawLine(r.topRight(), r.bottomRight());
            if (item.frame.bottom)
                m_painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
        if (item.text.isEmpty())
            return;
        m_painter.setFont(paintFont(item.font));
        m_painter.setPen(Qt::black);
        const QRectF box = rect(item.rect.adjusted(textPadding, 0, -textPadding, 0));
        const int flags = int(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : 0);
        m_painter.save();
        m_painter.setClipRect(box, Qt::IntersectClip);
        m_painter.drawText(box, flags, item.text);
        m_painter.restore();
    }

    void operator()(const LineItem &item)
    {
        if (item.width <= 0)
            return;
        setPen(item.width);
        m_painter.drawLine(point(item.from), point(item.to));
    }

    void operator()(const RectItem &item)
    {
        if (item.width <= 0)
            return;
        setPen(item.width);
        m_painter.drawRect(rect(item.rect));
    }

    void operator()(const PictureItem &item)
    {
        if (item.image.isNull())
            return;
        QRectF target = rect(item.rect);
        if (item.keepAspect) {
            const QSizeF size = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
        }
        m_painter.drawImage(target, item.image);
    }

private:
    QPainter &m_painter;
    double m_x; // device pixels per mm
    double m_y;
};

// Paints the pages of the list (0-based), each on a sheet of its own.
void paintAll(const PreparedReport &report, QPainter &painter, const std::function<bool()> &newPage,
              const std::vector<std::size_t> &pages)
{
    bool first = true;
    for (const std::size_t page : pages) {
        if (!first && !newPage())
            throw ReportError(QStringLiteral("A(z) „%1” jelentés új lapja nem kezdhető meg.").arg(report.name));
        first = false;
        paintPage(painter, report.pages[page]);
    }
}

std::vector<std::size_t> allPages(const PreparedReport &report)
{
    std::vector<std::size_t> pages(report.pages.size());
    std::iota(pages.begin(), pages.end(), std::size_t(0));
    return pages;
}

// The pages that the printer is set up for: all of them, or the ranges the
// printer dialog asked for.
std::vector<std::size_t> chosenPages(const PreparedReport &report, const QPrinter &printer)
{
    const QPageRanges ranges = printer.pageRanges();
    if (printer.printRange() != QPrinter::PageRange || ranges.isEmpty())
        return allPages(report);
    std::vector<std::size_t> pages;
    for (std::size_t page = 0; page < report.pages.size(); ++page) {
        if (ranges.contains(int(page) + 1))
            pages.push_back(page);
    }
    if (pages.empty()) {
        throw ReportError(QStringLiteral("A(z) „%1” jelentés %2 oldalas: a kért oldalak (%3) között nincs nyomtatható lap.")
                              .arg(report.name)
                              .arg(report.pages.size())
                              .arg(ranges.toString()));
    }
    return pages;
}

// Where Qt's CUPS print engine keeps the job's further CUPS options, as a
// list of names and values; other print engines ignore it.
constexpr auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Qt asks CUPS for a landscape job with the option "landscape" without a
// value, which CUPS reads as "false": the queue then lays the turned page on
// an upright sheet instead of turning the sheet. The same option with its
// value, named after Qt's, is the one CUPS keeps.
void requestOrientation(QPrinter &printer, QPageLayout::Orientation orientation)
{
    QPrintEngine *engine = printer.printEngine();
    const QStringList options = engine->property(cupsOptionsKey).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) != QLatin1String("landscape") && options.at(i) != QLatin1String("orientation-requested"))
            kept << options.at(i) << options.at(i + 1);
    }
    if (orientation == QPageLayout::Landscape)
        kept << QStringLiteral("landscape") << QStringLiteral("true");
    engine->setProperty(cupsOptionsKey, kept);
}

// The pages define their paper: whatever the printer dialog or the queue's
// defaults put on the printer (Letter on many queues), the job goes out on
// the report's own paper size and orientation, with the items 1:1 from the
// sheet's corner (they carry the template's margins).
void usePaperOf(const PreparedReport &report, QPrinter &printer)
{
    const QPageLayout paper = report.pageLayout();
    printer.setFullPage(true);
    // Not setPageLayout: a printer refuses a layout whose margins are
    // narrower than it can print, and keeps its own paper then.
    const bool sized = printer.setPageSize(paper.pageSize());
    const bool turned = printer.setPageOrientation(paper.orientation());
    const QPageLayout result = printer.pageLayout();
    if (!sized || !turned || !result.pageSize().isEquivalentTo(paper.pageSize())
        || result.orientation() != paper.orientation()) {
        throw ReportError(QStringLiteral("A(z) „%1” nyomtató nem tudja a(z) „%2” jelentés papírját (%3) használni.")
                              .arg(printer.printerName(), report.name, paper.pageSize().name()));
    }
    requestOrientation(printer, paper.orientation());
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Painter draw(painter);
    for (const PageItem &item : page.items)
        std::visit(draw, item);
    painter.restore();
}

void writePdf(const PreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(pdfResolution);
    writer.setPageLayout(report.pageLayout());
    writer.setTitle(report.name);
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("A(z) „%1” PDF-fájl nem írható.").arg(fileName));
    paintAll(report, painter, [&] { return writer.newPage(); }, allPages(report));
    if (!painter.end())
        throw ReportError(QStringLiteral("A(z) „%1” PDF-fájl írása nem sikerült.").arg(fileName));
}

void printPages(const PreparedReport &report, QPrinter &printer)
{
    const std::vector<std::size_t> pages = chosenPages(report, printer);
    usePaperOf(report, printer);
    // The resolution the texts were measured for when they were broken into lines.
    printer.setResolution(printerResolution);
    printer.setDocName(report.name);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw ReportError(QStringLiteral("A(z) „%1” jelentés nyomtatása nem indítható el a(z) „%2” nyomtatón.")
                              .arg(report.name, printer.printerName()));
    }
    paintAll(report, painter, [&] { return printer.newPage(); }, pages);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        throw ReportError(QStringLiteral("A(z) „%1” jelentés nyomtatása nem sikerült a(z) „%2” nyomtatón.")
                              .arg(report.name, printer.printerName()));
    }
}

void printOnDefaultPrinter(const PreparedReport &report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(QStringLiteral("Nincs alapértelmezett nyomtató: a(z) „%1” jelentés nem nyomtatható.").arg(report.name));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    printPages(report, printer);
}

} // namespace report
