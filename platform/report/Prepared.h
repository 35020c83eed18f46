#pragma once

#include "platform/report/Template.h"

#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

namespace report {

// A prepared report: pages of positioned items, in millimetres from the top
// left corner of the sheet, that the preview and the printer both paint.
struct TextItem
{
    QRectF rect;
    QString text;
    FontStyle font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    FrameStyle frame;
};

struct LineItem
{
    QPointF from;
    QPointF to;
    double width = 0.2;
};

struct RectItem
{
    QRectF rect;
    double width = 0.2;
};

struct PictureItem
{
    QRectF rect;
    QImage image;
    bool keepAspect = true;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, PictureItem>;

struct PreparedPage
{
    std::vector<PageItem> items;
};

struct PreparedReport
{
    QString name; // the template's file name: the print job's and the preview's title
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<PreparedPage> pages;

    QSizeF pageSize() const; // mm
    QPageLayout pageLayout() const; // A4, no margins: items carry their own
};

} // namespace report
