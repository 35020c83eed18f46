#pragma once

#include "platform/report/Expression.h"

#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace report {

// A text object's content: literal text with `[expression]` parts.
struct TextPart
{
    QString literal;                   // printed as it is
    std::optional<Expression> expression; // or the value of this
};

struct FontStyle
{
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
};

// Frame lines around a text object; widths in mm.
struct FrameStyle
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;

    bool any() const { return left || top || right || bottom; }
};

// Positions and sizes are in millimetres from the band's top left corner.
struct TextObject
{
    QRectF rect;
    std::vector<TextPart> parts;
    QString displayFormat;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool grow = false; // breaks into lines and grows downwards until all of it prints
    FontStyle font;
    FrameStyle frame;
};

struct LineObject
{
    QPointF from;
    QPointF to;
    double width = 0.2;
};

struct RectObject
{
    QRectF rect;
    double width = 0.2;
};

struct PictureObject
{
    QRectF rect;
    QImage image;
    bool keepAspect = true;
};

struct ReportObject
{
    std::variant<TextObject, LineObject, RectObject, PictureObject> content;
    std::optional<Expression> condition; // printed only when true
};

enum class BandType {
    PageHeader,
    PageFooter,
    Title,
    Summary,
    MasterData,
    DetailData,
    DetailHeader,
    GroupHeader,
    GroupFooter,
};

struct Band
{
    BandType type = BandType::Title;
    double height = 0;                   // mm
    QString dataSet;                     // master and detail data; a detail header: its detail's
    bool currentRowOnly = false;         // master data: the data set's current row, not all rows
    std::optional<Expression> condition; // the band prints only when true
    std::optional<Expression> groupBy;   // group header: a new group starts when this changes
    QString groupName;                   // group header and footer: which group
    std::vector<ReportObject> objects;
    int line = 0;                        // where the band stands in the template

    // Every expression of the band: conditions, group value, text parts.
    std::vector<const Expression *> expressions() const;
    // Whether a text of the band may grow, and the band with it.
    bool grows() const;
};

// A group: a header printed before the first row of every run of master rows
// with the same value of `groupBy`, a footer after the last.
struct Group
{
    const Band *header = nullptr;
    const Band *footer = nullptr; // may be absent
};

struct PageSetup
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10; // mm
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    QSizeF pageSize() const; // A4 in mm, turned for landscape
};

// A parsed template. Bands are kept in file order; the pointers name the
// bands that play each part.
struct Template
{
    QString fileName;
    PageSetup page;
    std::vector<Band> bands;

    const Band *band(BandType type) const; // the first of its type, or null
    std::vector<const Band *> bandsOf(BandType type) const; // in file order
    std::vector<Group> groups() const;     // outermost first

    // Every expression of the template (conditions, group values, text parts).
    std::vector<const Expression *> expressions() const;
};

// Reads a template from its XML text. `fileName` names it in messages;
// `folder` is where pictures named by file are read from (the data folder).
// Throws ReportError with the file and line of the fault.
Template parseTemplate(const QByteArray &xml, const QString &fileName, const QString &folder);

// Reads the template file `fileName` from `folder`.
Template loadTemplate(const QString &folder, const QString &fileName);

// Splits a text object's content into literal text and `[expression]` parts.
std::vector<TextPart> parseText(const QString &text, const Place &place);

} // namespace report
