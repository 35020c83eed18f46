#include "platform/report/Render.h"

#include "platform/report/ReportError.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <functional>
#include <limits>

namespace report {

namespace {

// Text keeps this distance from the sides of its box, so that it does not
// touch a frame.
constexpr double textPadding = 0.5; // mm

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
        QFont font(item.font.family);
        font.setPointSizeF(item.font.pointSize);
        font.setBold(item.font.bold);
        font.setItalic(item.font.italic);
        // Without shaping no "fi" ligature is drawn: the PDF's text then
        // reads, searches and copies as the letters typed.
        font.setStyleStrategy(QFont::PreferNoShaping);
        m_painter.setFont(font);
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

// Pages `from` to `to`, counted from 1 and both included.
void paintAll(const PreparedReport &report, QPainter &painter, const std::function<bool()> &newPage, int from = 1,
              int to = std::numeric_limits<int>::max())
{
    bool first = true;
    const int last = std::min(to, int(report.pages.size()));
    for (int page = std::max(from, 1); page <= last; ++page) {
        if (!first && !newPage())
            throw ReportError(QStringLiteral("A(z) „%1” jelentés új lapja nem kezdhető meg.").arg(report.name));
        first = false;
        paintPage(painter, report.pages[std::size_t(page - 1)]);
    }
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
    writer.setResolution(600);
    writer.setPageLayout(report.pageLayout());
    writer.setTitle(report.name);
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("A(z) „%1” PDF-fájl nem írható.").arg(fileName));
    paintAll(report, painter, [&] { return writer.newPage(); });
    if (!painter.end())
        throw ReportError(QStringLiteral("A(z) „%1” PDF-fájl írása nem sikerült.").arg(fileName));
}

void printPages(const PreparedReport &report, QPrinter &printer)
{
    // The items carry the margins of the template; the printer must not add its own.
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.name);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw ReportError(QStringLiteral("A(z) „%1” jelentés nyomtatása nem indítható el a(z) „%2” nyomtatón.")
                              .arg(report.name, printer.printerName()));
    }
    // The printer dialog may ask for some pages only.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    paintAll(report, painter, [&] { return printer.newPage(); }, range ? printer.fromPage() : 1,
             range ? printer.toPage() : std::numeric_limits<int>::max());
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
