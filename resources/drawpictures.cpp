// Draws the program's pictures (icons, the main window's picture, the splash
// picture, the about box's pictures) into PNG files. The PNGs are kept in the
// repository beside this source; run the build target `pictures` to draw
// them again after a change here.
//
//     drawpictures OUTPUT_FOLDER

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Shared colours: ink for outlines and barcodes, paper for sheets, and blue and gold for several
// pictures.
const QColor ink(40, 52, 70);
const QColor paper(250, 250, 246);
const QColor blue(47, 98, 160);
const QColor gold(232, 178, 48);

using Drawing = std::function<void(QPainter &, QSizeF)>;

// Each picture starts on a transparent premultiplied ARGB image, so areas outside the shapes stay
// see-through in the PNG; the painter is ended before the image is returned.
QImage draw(QSize size, const Drawing &drawing)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, QSizeF(size));
    painter.end();
    return image;
}

// Icons are drawn on a 32-unit square whatever their pixel size.
Drawing icon(const std::function<void(QPainter &)> &body)
{
    // Example: a 24-pixel icon is scaled by 24/32 = 0.75, so a point at 16,16 lands at 12,12; the
    // 128-pixel main icon is scaled by 4.
    return [body](QPainter &p, QSizeF size) {
        p.scale(size.width() / 32.0, size.height() / 32.0);
        body(p);
    };
}

QPen outline(qreal width = 1.4)
{
    // All outlines share the ink colour with round caps and joins; the width defaults to 1.4
    // units.
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner and text lines.
void sheet(QPainter &p, const QRectF &r, int lines = 4)
{
    // The fold is 28% of the width: for a 20-unit-wide sheet it is 5.6 units, cut off the top
    // right corner and drawn again as a grey triangle.
    const qreal fold = r.width() * 0.28;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(outline());
    p.setBrush(paper);
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(214, 218, 224));
    p.drawPath(corner);
    p.setPen(QPen(QColor(150, 160, 175), 1.0));
    // Lines are spread evenly between the fold's bottom and 4 units above the sheet's foot; for a
    // 26-high sheet with a 5.6 fold and 4 lines, step = (26 - 5.6 - 4) / 5 = 3.28.
    const qreal step = (r.height() - fold - 4) / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const qreal y = r.top() + fold + step * i;
        // Odd-numbered lines end a quarter of the width earlier, so the lines differ in length.
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * r.width() * 0.25, y));
    }
}

void person(QPainter &p, QPointF head, qreal scale, const QColor &colour)
{
    p.setPen(outline());
    p.setBrush(colour);
    // The head is a circle of radius 4.2 times scale; the body is a closed curve on a flat base 16
    // scaled units below the head centre, with control points 9 units above that base.
    p.drawEllipse(head, 4.2 * scale, 4.2 * scale);
    QPainterPath body;
    const QPointF base(head.x(), head.y() + 16 * scale);
    body.moveTo(base.x() - 8 * scale, base.y());
    body.cubicTo(base.x() - 8 * scale, base.y() - 9 * scale, base.x() + 8 * scale, base.y() - 9 * scale,
                 base.x() + 8 * scale, base.y());
    body.closeSubpath();
    p.drawPath(body);
}

void customers(QPainter &p)
{
    // The smaller person is drawn first, so the larger one overlaps it.
    person(p, {20, 9}, 0.95, QColor(120, 160, 210));
    person(p, {11, 12}, 1.05, QColor(230, 140, 60));
}

void products(QPainter &p)
{
    p.setPen(outline());
    // Three faces of a box seen from above: the top is lightest and the right face darkest, with a
    // pale line drawn across the top face.
    const QPolygonF top{{16, 4}, {28, 9}, {16, 14}, {4, 9}};
    const QPolygonF left{{4, 9}, {16, 14}, {16, 29}, {4, 24}};
    const QPolygonF right{{16, 14}, {28, 9}, {28, 24}, {16, 29}};
    p.setBrush(QColor(226, 186, 128));
    p.drawPolygon(top);
    p.setBrush(QColor(198, 150, 90));
    p.drawPolygon(left);
    p.setBrush(QColor(176, 128, 72));
    p.drawPolygon(right);
    p.setPen(QPen(QColor(250, 236, 200), 2.0));
    p.drawLine(QPointF(10, 6.5), QPointF(22, 11.5));
}

void house(QPainter &p, QRectF r, const QColor &wall, const QColor &roof)
{
    p.setPen(outline());
    p.setBrush(wall);
    p.drawRect(r);
    p.setBrush(roof);
    // The roof overhangs the wall by 2 units on each side and rises 0.7 of the wall height; the
    // door is 3.6 wide and 6 high at the wall's bottom centre.
    p.drawPolygon(QPolygonF{{r.left() - 2, r.top()}, {r.center().x(), r.top() - r.height() * 0.7},
                            {r.right() + 2, r.top()}});
    p.setBrush(QColor(90, 70, 50));
    p.drawRect(QRectF(r.center().x() - 1.8, r.bottom() - 6, 3.6, 6));
}

void towns(QPainter &p)
{
    house(p, QRectF(17, 14, 11, 14), QColor(240, 226, 190), QColor(200, 70, 60));
    house(p, QRectF(4, 17, 12, 11), QColor(250, 244, 228), QColor(170, 60, 50));
    p.setPen(QPen(QColor(90, 140, 70), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 29), QPointF(30, 29));
}

void barcode(QPainter &p, QRectF r)
{
    const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1};
    qreal x = r.left();
    bool bar = true;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (const int w : widths) {
        // Each width unit is a 29th of r's width; entries alternate bar and gap starting with a
        // bar, so only the even-indexed entries are painted.
        const qreal width = w * r.width() / 29.0;
        if (bar)
            p.drawRect(QRectF(x, r.top(), width, r.height()));
        x += width;
        bar = !bar;
    }
}

void vtsz(QPainter &p)
{
    // A price tag with a code on it.
    QPainterPath tag;
    tag.moveTo(4, 12);
    tag.lineTo(12, 4);
    tag.lineTo(28, 4);
    tag.lineTo(28, 28);
    tag.lineTo(12, 28);
    tag.lineTo(4, 20);
    tag.closeSubpath();
    p.setPen(outline());
    p.setBrush(QColor(250, 222, 120));
    p.drawPath(tag);
    p.setBrush(paper);
    p.drawEllipse(QPointF(10, 16), 2.2, 2.2);
    // The barcode sits on the tag to the right of the punched hole.
    barcode(p, QRectF(14.5, 9, 11, 14));
}

void stockCard(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(3, 5, 26, 23), 2, 2);
    p.setBrush(QColor(196, 64, 56));
    p.drawRect(QRectF(3, 5, 26, 5));
    const QColor bars[] = {QColor(90, 150, 210), QColor(90, 170, 110), QColor(230, 160, 60)};
    const qreal heights[] = {7, 12, 5};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // Bars stand on y = 25 with heights 7, 12 and 5, spaced 6.5 units apart.
        p.drawRect(QRectF(8 + i * 6.5, 25 - heights[i], 4.5, heights[i]));
    }
}

void gear(QPainter &p)
{
    QPainterPath path;
    const QPointF c(16, 16);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = i * 2 * std::numbers::pi / (teeth * 4);
        // 32 points around the centre, 11.25 degrees apart: i % 4 of 0 and 1 sits on the outer
        // radius 13.5 and 2 and 3 on the inner 10, giving 8 flat-topped teeth.
        const qreal radius = (i % 4 < 2) ? 13.5 : 10.0;
        const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    // QPainterPath fills with the odd-even rule by default, so the inner circle is left as a hole.
    path.addEllipse(c, 4.5, 4.5);
    p.setPen(outline());
    p.setBrush(QColor(150, 160, 176));
    p.drawPath(path);
}

void palette(QPainter &p)
{
    p.setPen(outline(1.2));
    // Alpha 220 lets the overlapping discs mix their colours a little.
    const QColor colours[] = {QColor(220, 60, 60, 220), QColor(70, 170, 80, 220), QColor(60, 110, 220, 220)};
    const QPointF centres[] = {{12, 12}, {20, 12}, {16, 20}};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(centres[i], 8.5, 8.5);
    }
}

void information(QPainter &p)
{
    // The gradient's centre sits up and left of the disc's, so the light side is toward the top
    // left.
    QRadialGradient shade(QPointF(12, 10), 18);
    shade.setColorAt(0, QColor(110, 170, 240));
    shade.setColorAt(1, blue);
    p.setPen(outline());
    p.setBrush(shade);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
    p.drawRoundedRect(QRectF(13.8, 13.5, 4.4, 11.5), 1.5, 1.5);
}

void speaker(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(120, 128, 140));
    p.drawPolygon(QPolygonF{{4, 12}, {10, 12}, {17, 6}, {17, 26}, {10, 20}, {4, 20}});
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blue, 2.0, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree: both arcs span from -50 to +50 degrees, opening
    // to the right of the cone.
    p.drawArc(QRectF(14, 10, 8, 12), -50 * 16, 100 * 16);
    p.drawArc(QRectF(14, 6, 14, 20), -50 * 16, 100 * 16);
}

void domesticInvoice(QPainter &p)
{
    sheet(p, QRectF(6, 3, 20, 26));
    const QColor stripes[] = {QColor(206, 41, 57), Qt::white, QColor(71, 112, 80)};
    p.setPen(Qt::NoPen);
    // Three stripes of 2.6 units stacked from y = 20 fill the 7.8-high frame drawn after them.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(stripes[i]);
        p.drawRect(QRectF(14, 20 + i * 2.6, 14, 2.6));
    }
    p.setPen(outline(1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(14, 20, 14, 7.8));
}

void foreignInvoice(QPainter &p)
{
    sheet(p, QRectF(4, 3, 20, 26));
    const QPointF c(22, 21);
    p.setPen(outline(1.0));
    p.setBrush(QColor(0, 51, 153));
    p.drawEllipse(c, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 204, 0));
    // Twelve dots 30 degrees apart on a circle of radius 5 inside the disc of radius 8.
    for (int i = 0; i < 12; ++i) {
        const qreal angle = i * 2 * std::numbers::pi / 12;
        p.drawEllipse(QPointF(c.x() + 5 * std::cos(angle), c.y() + 5 * std::sin(angle)), 0.9, 0.9);
    }
}

void issuer(QPainter &p)
{
    // An office building.
    p.setPen(outline());
    p.setBrush(QColor(200, 210, 225));
    p.drawRect(QRectF(7, 4, 18, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // A 3 by 4 grid of 3-unit windows, 5 units apart.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(9.5 + col * 5, 7 + row * 5, 3, 3));
    }
    p.setBrush(QColor(90, 70, 50));
    p.drawRect(QRectF(14, 24, 4, 5));
    p.setPen(QPen(QColor(90, 140, 70), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 29.5), QPointF(29, 29.5));
}

void printer(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(paper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(130, 138, 150));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    p.setBrush(paper);
    p.drawRect(QRectF(8, 19, 16, 10));
    p.setPen(QPen(QColor(150, 160, 175), 1.0));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 200, 90));
    p.drawEllipse(QPointF(25, 15), 1.4, 1.4);
}

void discount(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(230, 80, 70));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(11, 22), QPointF(21, 10));
    p.drawEllipse(QPointF(11.5, 11.5), 2.4, 2.4);
    p.drawEllipse(QPointF(20.5, 20.5), 2.4, 2.4);
}

void barcodeReader(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
    barcode(p, QRectF(6, 9, 20, 14));
    p.setPen(QPen(QColor(230, 40, 40), 1.6));
    p.drawLine(QPointF(2, 16), QPointF(30, 16));
}

void mainIcon(QPainter &p)
{
    QLinearGradient ground(0, 0, 0, 32);
    ground.setColorAt(0, QColor(72, 120, 180));
    ground.setColorAt(1, QColor(36, 70, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    // The rounded ground spans 1 to 31, leaving a one-unit transparent border; the sheet and coin
    // are drawn over it.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    sheet(p, QRectF(7, 4, 17, 23), 5);
    QRadialGradient coin(QPointF(21, 21), 7);
    coin.setColorAt(0, QColor(255, 226, 120));
    coin.setColorAt(1, gold);
    p.setPen(QPen(QColor(150, 104, 20), 1.0));
    p.setBrush(coin);
    p.drawEllipse(QPointF(22, 22), 6.5, 6.5);
    p.drawEllipse(QPointF(22, 22), 4.2, 4.2);
}

// The picture of the main window's picture panel: a pile of invoices, a pen
// and a few coins.
void desk(QPainter &p, QSizeF size)
{
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(236, 232, 220));
    ground.setColorAt(1, QColor(200, 190, 170));
    // The ground is filled in pixels before scaling. Drawing then uses a 96 by 90 unit space, so
    // the 192 by 180 picture is scaled by 2.
    p.fillRect(QRectF(QPointF(0, 0), size), ground);
    p.scale(size.width() / 96.0, size.height() / 90.0);
    // Counting down draws the most offset sheet first, so sheet 0 ends on top; save and restore
    // keep each sheet's turn from adding to the next.
    for (int i = 2; i >= 0; --i) {
        p.save();
        p.translate(30 + i * 6, 10 + i * 3);
        p.rotate(-8 + i * 7);
        sheet(p, QRectF(0, 0, 40, 54), 6);
        p.restore();
    }
    p.save();
    p.translate(62, 20);
    p.rotate(35);
    p.setPen(outline(1.0));
    p.setBrush(QColor(30, 60, 120));
    p.drawRoundedRect(QRectF(0, 0, 6, 48), 2, 2);
    p.setBrush(gold);
    p.drawPolygon(QPolygonF{{0, 48}, {6, 48}, {3, 56}});
    p.restore();
    // Three coins, each 4 units above the last, drawn bottom first so the upper ones overlap.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(150, 104, 20), 1.0));
        p.setBrush(gold);
        p.drawEllipse(QRectF(8, 66 - i * 4, 22, 9));
    }
}

void splash(QPainter &p, QSizeF size)
{
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(28, 48, 82));
    sky.setColorAt(1, QColor(44, 104, 128));
    p.fillRect(QRectF(QPointF(0, 0), size), sky);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.0));
    // Lines start as far as 300 pixels left of the picture so the diagonals reach its left edge
    // too; each runs from the bottom up to a point 300 pixels further right.
    for (int x = -300; x < size.width(); x += 18)
        p.drawLine(QPointF(x, size.height()), QPointF(x + 300, 0));
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(100 + i * 32, 92 + i * 10);
        p.rotate(-14 + i * 9);
        // Sheets are drawn in 30 by 40 units scaled by 3.6, so each is 108 by 144 pixels.
        p.scale(3.6, 3.6);
        sheet(p, QRectF(0, 0, 30, 40), 7);
        p.restore();
    }
    for (int i = 0; i < 6; ++i) {
        // Six coins 9 pixels apart rise from y = 258, and the gradient centre moves up with each
        // coin.
        QRadialGradient coin(QPointF(44, 268 - i * 9), 30);
        coin.setColorAt(0, QColor(255, 226, 120));
        coin.setColorAt(1, gold);
        p.setPen(QPen(QColor(150, 104, 20), 1.2));
        p.setBrush(coin);
        p.drawEllipse(QRectF(16, 258 - i * 9, 60, 20));
    }
}

void calculator(QPainter &p, QSizeF size)
{
    // Scaled like an icon but called directly, since the table gives it no icon wrapper.
    p.scale(size.width() / 32.0, size.height() / 32.0);
    p.setPen(outline(0.8));
    p.setBrush(QColor(70, 76, 88));
    p.drawRoundedRect(QRectF(5, 2, 22, 28), 2.5, 2.5);
    p.setBrush(QColor(200, 226, 190));
    p.drawRect(QRectF(8, 5, 16, 6));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The fourth key of each row is orange.
            p.setBrush(col == 3 ? QColor(240, 150, 60) : QColor(232, 234, 238));
            p.drawRoundedRect(QRectF(8 + col * 4.2, 13.5 + row * 4, 3.2, 3), 0.6, 0.6);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: drawpictures OUTPUT_FOLDER\n";
        // Exit code 2 for a wrong argument count; 1 when the folder cannot be made or a file
        // cannot be written.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the folder with any missing parents and succeeds when it already exists.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    const QSize small(32, 32);
    // Each entry pairs a file name and pixel size with its drawing; icon drawings scale their
    // 32-unit design to whatever size is given.
    const struct
    {
        const char *name;
        QSize size;
        Drawing drawing;
    } pictures[] = {
        {"mainicon.png", {128, 128}, icon(mainIcon)},
        {"ugyfelek.png", small, icon(customers)},
        {"cikktorzs.png", small, icon(products)},
        {"varosok.png", small, icon(towns)},
        {"vtsz.png", small, icon(vtsz)},
        {"karton.png", small, icon(stockCard)},
        {"beallitas.png", small, icon(gear)},
        {"szinek.png", small, icon(palette)},
        {"informacio.png", small, icon(information)},
        {"hang.png", small, icon(speaker)},
        {"belfold.png", small, icon(domesticInvoice)},
        {"eu.png", small, icon(foreignInvoice)},
        {"kiallito.png", small, icon(issuer)},
        {"nyomtato.png", {24, 24}, icon(printer)},
        {"kedvezmeny.png", {24, 24}, icon(discount)},
        {"vonalkod.png", {24, 24}, icon(barcodeReader)},
        {"fomenu.png", {192, 180}, desk},
        {"cimlap.png", {368, 303}, splash},
        {"szamologep.png", {178, 178}, calculator},
    };
    for (const auto &picture : pictures) {
        const QString path = out.filePath(QLatin1String(picture.name));
        // Writing stops at the first failed file; files written before it stay in the folder.
        if (!draw(picture.size, picture.drawing).save(path, "PNG")) {
            QTextStream(stderr) << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
