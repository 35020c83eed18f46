#include "platform/report/Preparer.h"

#include "platform/format/Formats.h"
#include "platform/report/TextLines.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

namespace report {

namespace {

constexpr double tolerance = 1e-6; // mm

// As many as a prepared-report file may hold; a growing text could
// otherwise fill pages without end.
constexpr std::size_t maxPages = 10000;

// A band's objects as they print for the rows now current, in millimetres
// from the band's top left corner.
struct BandLayout
{
    double height = 0;
    std::vector<PageItem> items;
};

template <typename... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Where an item begins and ends down the page.
std::pair<double, double> verticalExtent(const PageItem &item)
{
    return std::visit(Overloaded{[](const LineItem &line) {
                                     return std::minmax({line.from.y(), line.to.y()});
                                 },
                                 [](const auto &boxed) { return std::pair(boxed.rect.top(), boxed.rect.bottom()); }},
                      item);
}

PageItem moved(PageItem item, const QPointF &offset)
{
    std::visit(Overloaded{[&](LineItem &line) {
                              line.from += offset;
                              line.to += offset;
                          },
                          [&](auto &boxed) { boxed.rect.translate(offset); }},
               item);
    return item;
}

// Texts and pictures are never cut by a page break; lines and frames are.
bool keptWhole(const PageItem &item)
{
    return std::holds_alternative<TextItem>(item) || std::holds_alternative<PictureItem>(item);
}

// The lowest place at or above `limit` where the band can be broken: where
// no text or picture would be cut.
double breakAbove(const BandLayout &layout, double limit)
{
    double at = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const PageItem &item : layout.items) {
            const auto [top, bottom] = verticalExtent(item);
            if (keptWhole(item) && top < at - tolerance && bottom > at + tolerance) {
                at = top;
                moved = true;
            }
        }
    }
    return at;
}

// The highest place below the band's top where it can be broken, or its height.
double firstBreak(const BandLayout &layout)
{
    std::vector<double> bottoms;
    for (const PageItem &item : layout.items) {
        if (keptWhole(item))
            bottoms.push_back(verticalExtent(item).second);
    }
    std::sort(bottoms.begin(), bottoms.end());
    for (const double bottom : bottoms) {
        const bool inside = bottom > tolerance && bottom < layout.height - tolerance;
        if (inside && breakAbove(layout, bottom) >= bottom - tolerance)
            return bottom;
    }
    return layout.height;
}

// The band cut at `at`: what stands above goes on this page, the rest, moved
// up, on the next. Lines and frames that reach across are cut in two.
std::pair<BandLayout, BandLayout> splitAt(BandLayout &&layout, double at)
{
    BandLayout head{at, {}};
    BandLayout tail{layout.height - at, {}};
    const QPointF up(0, -at);
    for (PageItem &item : layout.items) {
        const auto [top, bottom] = verticalExtent(item);
        if (bottom <= at + tolerance) {
            head.items.push_back(std::move(item));
        } else if (top >= at - tolerance || keptWhole(item)) {
            tail.items.push_back(moved(std::move(item), up));
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            const QPointF &upper = line->from.y() < line->to.y() ? line->from : line->to;
            const QPointF &lower = line->from.y() < line->to.y() ? line->to : line->from;
            const QPointF cut(upper.x() + (lower.x() - upper.x()) * (at - upper.y()) / (lower.y() - upper.y()), at);
            head.items.push_back(LineItem{upper, cut, line->width});
            tail.items.push_back(LineItem{cut + up, lower + up, line->width});
        } else if (const auto *rect = std::get_if<RectItem>(&item)) {
            head.items.push_back(RectItem{QRectF(rect->rect.topLeft(), QPointF(rect->rect.right(), at)), rect->width});
            tail.items.push_back(
                RectItem{QRectF(QPointF(rect->rect.left(), 0), rect->rect.bottomRight() + up), rect->width});
        }
    }
    return {std::move(head), std::move(tail)};
}

enum class SumScope { Report, Page, Group };

// A running total of one SUM of the template.
struct Accumulator
{
    const Expression *owner = nullptr;
    const Band *dataBand = nullptr; // whose rows it adds up
    SumScope scope = SumScope::Report;
    QString group;                  // Group scope: restarts with this group
    double value = 0;
};

bool sameValue(const Value &a, const Value &b)
{
    return a.isEmpty() == b.isEmpty() && a.isText() == b.isText() && displayText(a) == displayText(b);
}

class Preparer : public EvalContext
{
public:
    Preparer(const Template &report, const DataSetMap &dataSets, const VariableMap &variables, const QDate &today)
        : m_template(report), m_dataSets(dataSets), m_variables(variables), m_today(today),
          m_master(report.band(BandType::MasterData)), m_details(report.bandsOf(BandType::DetailData)),
          m_pageHeader(report.band(BandType::PageHeader)), m_pageFooter(report.band(BandType::PageFooter)),
          m_groups(report.groups())
    {
        for (const Band *header : report.bandsOf(BandType::DetailHeader))
            m_detailHeaders.insert(header->dataSet.toLower(), header);
        for (const Band &band : report.bands) {
            if (band.type != BandType::PageHeader && band.type != BandType::PageFooter)
                m_tallestBand = std::max(m_tallestBand, band.height);
        }
    }

    PreparedReport run()
    {
        openDataSets();
        registerSums();
        bool needsTotal = false;
        for (const Expression *expression : m_template.expressions()) {
            expression->visit([&](const Node &node) { needsTotal = needsTotal || node.kind == Node::Kind::TotalPages; });
        }
        layOut();
        if (needsTotal) {
            // The page count is known only after a first layout.
            m_totalPages = int(m_result.pages.size());
            layOut();
        }
        return std::move(m_result);
    }

    // ---- EvalContext ----
    Value field(const QString &dataSetName, const QString &fieldName) const override
    {
        return dataSet(dataSetName)->value(fieldName);
    }

    Value variable(const QString &name) const override
    {
        return m_variables.value(name.toLower());
    }

    int pageNumber() const override { return m_pageNumber; }
    int totalPages() const override { return m_totalPages; }
    QDate today() const override { return m_today; }

    double sum(const Node &sumNode) const override
    {
        const auto found = m_sums.find(&sumNode);
        return found == m_sums.end() ? 0 : found->second.value;
    }

private:
    DataSet *dataSet(const QString &name) const
    {
        DataSet *found = m_dataSets.value(name.toLower());
        if (!found)
            throw EvaluationFailure{QStringLiteral("ismeretlen adathalmaz: „%1”").arg(name)};
        return found;
    }

    // Opens every data set the template reads and checks that each field it
    // names exists, so that a misspelt name fails at once and not only when
    // a rarely printed band is reached.
    void openDataSets()
    {
        QSet<QString> opened;
        const auto open = [&](const QString &name, const std::function<ReportError(const QString &)> &error) {
            DataSet *found = m_dataSets.value(name.toLower());
            if (!found)
                throw error(QStringLiteral("ismeretlen adathalmaz: „%1”").arg(name));
            if (!opened.contains(name.toLower())) {
                opened.insert(name.toLower());
                found->open();
            }
            return found;
        };
        for (const Band &band : m_template.bands) {
            if (!band.dataSet.isEmpty()) {
                open(band.dataSet, [&](const QString &detail) {
                    return templateError(Place{m_template.fileName, band.line, 0}, detail);
                });
            }
        }
        for (const Expression *expression : m_template.expressions()) {
            expression->visit([&](const Node &node) {
                if (node.kind != Node::Kind::Field)
                    return;
                const auto error = [&](const QString &detail) { return expression->failure(detail); };
                if (!open(node.dataSet, error)->hasField(node.name))
                    throw error(QStringLiteral("a(z) „%1” adathalmaznak nincs „%2” mezője").arg(node.dataSet, node.name));
            });
        }
    }

    bool readsDataSet(const Node &node, const QString &name) const
    {
        if (node.kind == Node::Kind::Field && node.dataSet.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        for (const NodePtr &operand : node.operands) {
            if (readsDataSet(*operand, name))
                return true;
        }
        return false;
    }

    void registerSums()
    {
        for (const Band &band : m_template.bands) {
            for (const Expression *expression : band.expressions()) {
                expression->visit([&](const Node &node) {
                    if (node.kind == Node::Kind::Sum)
                        registerSum(band, *expression, node);
                });
            }
        }
    }

    // A SUM adds up the rows of a detail band when it reads that detail's
    // data set, else those of the master band. In a page header or footer
    // it restarts on every page, in a group's bands with every group.
    void registerSum(const Band &band, const Expression &expression, const Node &node)
    {
        Accumulator accumulator;
        accumulator.owner = &expression;
        accumulator.dataBand = m_master;
        for (const Band *detail : m_details) {
            if (readsDataSet(*node.operands.front(), detail->dataSet)) {
                accumulator.dataBand = detail;
                break;
            }
        }
        if (!accumulator.dataBand)
            throw expression.failure(QStringLiteral("a SUM-hoz adatsáv kell, ennek a sablonnak nincs"));
        if (band.type == BandType::PageHeader || band.type == BandType::PageFooter) {
            accumulator.scope = SumScope::Page;
        } else if (band.type == BandType::GroupHeader || band.type == BandType::GroupFooter) {
            accumulator.scope = SumScope::Group;
            accumulator.group = band.groupName.toLower();
        }
        m_sums[&node] = accumulator;
    }

    void resetSums(SumScope scope, const QString &group = QString())
    {
        for (auto &[node, accumulator] : m_sums) {
            if (accumulator.scope == scope && accumulator.group == group)
                accumulator.value = 0;
        }
    }

    void addRow(const Band &dataBand)
    {
        for (auto &[node, accumulator] : m_sums) {
            if (accumulator.dataBand != &dataBand)
                continue;
            try {
                accumulator.value += numberOf(evaluateNode(*node->operands.front(), *this));
            } catch (const EvaluationFailure &failure) {
                throw accumulator.owner->failure(failure.detail);
            }
        }
    }

    bool holds(const std::optional<Expression> &condition) const
    {
        if (!condition)
            return true;
        const Value value = condition->evaluate(*this);
        try {
            return truthOf(value);
        } catch (const EvaluationFailure &failure) {
            throw condition->failure(failure.detail);
        }
    }

    // ---- layout ----
    double footerTop() const
    {
        const PageSetup &page = m_template.page;
        return page.pageSize().height() - page.marginBottom - (m_pageFooter ? m_pageFooter->height : 0);
    }

    void layOut()
    {
        m_result = PreparedReport();
        m_result.name = m_template.fileName;
        m_result.orientation = m_template.page.orientation;
        m_pageNumber = 0;
        for (auto &entry : m_sums)
            entry.second.value = 0;

        startPage();
        if (const Band *title = m_template.band(BandType::Title))
            flow(*title);
        if (m_master)
            walkMaster();
        if (const Band *summary = m_template.band(BandType::Summary))
            flow(*summary);
        finishPage();
    }

    void startPage()
    {
        if (m_result.pages.size() >= maxPages) {
            throw templateError(Place{m_template.fileName, 0, 0},
                                QStringLiteral("a jelentés több mint %1 oldalas lenne").arg(maxPages));
        }
        m_result.pages.emplace_back();
        ++m_pageNumber;
        resetSums(SumScope::Page);
        m_y = m_template.page.marginTop;
        if (m_pageHeader && holds(m_pageHeader->condition)) {
            const BandLayout header = layOutBand(*m_pageHeader);
            // Every band fits under the page header as the template gives
            // it; a header that grew may leave too little room.
            if (footerTop() - m_y - header.height < m_tallestBand - tolerance) {
                throw templateError(
                    Place{m_template.fileName, m_pageHeader->line, 0},
                    QStringLiteral("a megnőtt oldalfej (%1 mm) nem hagy helyet a lapon egy %2 mm magas sávnak")
                        .arg(QString::number(header.height, 'f', 1), QString::number(m_tallestBand, 'f', 1)));
            }
            place(header, m_y);
            m_y += header.height;
        }
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (m_pageFooter && holds(m_pageFooter->condition))
            place(layOutBand(*m_pageFooter), footerTop());
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Whether nothing but the page header stands on the page yet.
    bool atPageTop() const { return m_y <= m_bodyTop + tolerance; }

    // The height of the band for the rows now current.
    double heightOf(const Band &band) const { return band.grows() ? layOutBand(band).height : band.height; }

    // Prints a band in the flow. A band that does not fit goes to a new page,
    // unless nothing stands on this one yet or it would not fit on an empty
    // page either: then it begins here and runs on over the page break.
    void flow(const Band &band)
    {
        if (!holds(band.condition))
            return;
        const double height = heightOf(band);
        if (m_y + height > footerTop() + tolerance && !atPageTop() && height <= footerTop() - m_bodyTop + tolerance)
            newPage();
        if (band.type == BandType::MasterData || band.type == BandType::DetailData)
            addRow(band);
        put(layOutBand(band));
    }

    // Places a laid-out band at the current place, continued on the next
    // pages where it reaches below the page footer: broken where no text is
    // cut, under a new page header each time.
    void put(BandLayout layout)
    {
        for (;;) {
            const double room = footerTop() - m_y;
            if (layout.height <= room + tolerance) {
                place(layout, m_y);
                m_y += layout.height;
                return;
            }
            double at = breakAbove(layout, room);
            if (at <= tolerance) {
                if (!atPageTop()) {
                    newPage();
                    continue;
                }
                // Not even its first text fits on an empty page: it runs over
                // the foot rather than never ending.
                at = firstBreak(layout);
                if (at >= layout.height - tolerance) {
                    place(layout, m_y);
                    m_y += layout.height;
                    return;
                }
            }
            auto [head, tail] = splitAt(std::move(layout), at);
            place(head, m_y);
            newPage();
            layout = std::move(tail);
        }
    }

    void walkMaster()
    {
        DataSet *master = dataSet(m_master->dataSet);
        const int saved = master->currentRow();
        std::vector<int> rows;
        if (m_master->currentRowOnly) {
            if (saved >= 0)
                rows.push_back(saved);
        } else {
            for (int row = 0, count = master->rowCount(); row < count; ++row)
                rows.push_back(row);
        }

        std::vector<Value> keys(m_groups.size());
        int lastRow = -1;
        for (const int row : rows) {
            master->moveToRow(row);
            if (!holds(m_master->condition))
                continue;
            std::vector<Value> newKeys;
            for (const Group &group : m_groups)
                newKeys.push_back(group.header->groupBy->evaluate(*this));
            std::size_t changed = 0;
            if (lastRow >= 0) {
                while (changed < m_groups.size() && sameValue(keys[changed], newKeys[changed]))
                    ++changed;
            }
            if (changed < m_groups.size()) {
                if (lastRow >= 0) {
                    // The footers of the groups that end speak of their last row.
                    master->moveToRow(lastRow);
                    printFooters(changed);
                    master->moveToRow(row);
                }
                for (std::size_t level = changed; level < m_groups.size(); ++level) {
                    resetSums(SumScope::Group, m_groups[level].header->groupName.toLower());
                    flow(*m_groups[level].header);
                }
            }
            keys = std::move(newKeys);
            flow(*m_master);
            for (const Band *detail : m_details)
                walkDetail(*detail);
            lastRow = row;
        }
        if (lastRow >= 0) {
            master->moveToRow(lastRow);
            printFooters(0);
        }
        if (saved >= 0)
            master->moveToRow(saved);
    }

    void printFooters(std::size_t outermost)
    {
        for (std::size_t level = m_groups.size(); level-- > outermost;) {
            if (m_groups[level].footer)
                flow(*m_groups[level].footer);
        }
    }

    // The rows of a detail band, under its header when it has one and a
    // row prints; the header goes to a new page with its first row.
    void walkDetail(const Band &band)
    {
        DataSet *detail = dataSet(band.dataSet);
        const Band *header = m_detailHeaders.value(band.dataSet.toLower());
        const int saved = detail->currentRow();
        const int count = detail->rowCount();
        for (int row = 0; row < count; ++row) {
            detail->moveToRow(row);
            if (!holds(band.condition))
                continue;
            if (header && holds(header->condition)) {
                if (m_y + heightOf(*header) + heightOf(band) > footerTop() + tolerance && !atPageTop())
                    newPage();
                flow(*header);
            }
            header = nullptr;
            flow(band);
        }
        if (saved >= 0 && saved < count)
            detail->moveToRow(saved);
    }

    // The value of `expression` through the text object's display format; a
    // value the format cannot take ("%d" of a fraction) is an error of that
    // expression, at its place in the template.
    QString formatted(const Expression &expression, const QString &displayFormat) const
    {
        const Value value = expression.evaluate(*this);
        try {
            return displayText(value, displayFormat);
        } catch (const format::ConversionError &error) {
            throw expression.failure(error.message());
        }
    }

    QString textOf(const TextObject &text) const
    {
        QString result;
        for (const TextPart &part : text.parts)
            result += part.expression ? formatted(*part.expression, text.displayFormat) : part.literal;
        return result;
    }

    // The band's objects for the rows now current. A growing text takes as
    // many lines as its text needs, one text item each; what stands below
    // its box moves down by as much as the box grew, and lines and frames
    // that reach below it stretch.
    BandLayout layOutBand(const Band &band) const
    {
        struct Shown
        {
            const ReportObject *object;
            QString text;
            TextLines lines;
        };
        std::vector<Shown> shown;
        for (const ReportObject &object : band.objects) {
            if (!holds(object.condition))
                continue;
            Shown entry{&object, {}, {}};
            if (const auto *text = std::get_if<TextObject>(&object.content)) {
                entry.text = textOf(*text);
                if (text->grow) {
                    const double pages = double(maxPages) * m_template.page.pageSize().height();
                    entry.lines = m_lineBreaker.breakLines(entry.text, text->font,
                                                           text->rect.width() - 2 * textPadding, pages);
                    if (!entry.lines.complete) {
                        throw templateError(
                            Place{m_template.fileName, band.line, 0},
                            QStringLiteral("a szöveg több mint %1 oldalt töltene meg").arg(maxPages));
                    }
                }
            }
            shown.push_back(std::move(entry));
        }

        // How far each growing text pushes down what stands below its box,
        // taken from the top: a text below another moves first.
        struct Push
        {
            double bottom; // of the box as the template gives it
            double by;
        };
        std::vector<Push> pushes;
        const auto shift = [&pushes](double y) {
            double by = 0;
            for (const Push &push : pushes) {
                if (push.bottom <= y + tolerance)
                    by = std::max(by, push.by);
            }
            return by;
        };
        const auto neededHeight = [](const TextObject &text, const TextLines &lines) {
            return std::max(text.rect.height(), double(lines.lines.size()) * lines.lineHeight);
        };
        std::vector<const Shown *> growing;
        for (const Shown &entry : shown) {
            const auto *text = std::get_if<TextObject>(&entry.object->content);
            if (text && text->grow)
                growing.push_back(&entry);
        }
        std::stable_sort(growing.begin(), growing.end(), [](const Shown *a, const Shown *b) {
            return std::get<TextObject>(a->object->content).rect.bottom()
                   < std::get<TextObject>(b->object->content).rect.bottom();
        });
        for (const Shown *entry : growing) {
            const TextObject &text = std::get<TextObject>(entry->object->content);
            const double top = text.rect.top() + shift(text.rect.top());
            pushes.push_back(Push{text.rect.bottom(), top + neededHeight(text, entry->lines) - text.rect.bottom()});
        }

        BandLayout layout;
        layout.height = band.height + shift(std::numeric_limits<double>::infinity());
        const auto down = [&shift](const QPointF &point) { return QPointF(point.x(), point.y() + shift(point.y())); };
        for (const Shown &entry : shown) {
            const ReportObject &object = *entry.object;
            if (const auto *text = std::get_if<TextObject>(&object.content)) {
                if (text->grow) {
                    addGrowingText(*text, entry.lines, down(text->rect.topLeft()).y(),
                                   std::max(down(text->rect.topLeft()).y() + neededHeight(*text, entry.lines),
                                            down(text->rect.bottomLeft()).y()),
                                   layout.items);
                    continue;
                }
                TextItem item;
                item.rect = text->rect.translated(0, shift(text->rect.top()));
                item.text = entry.text;
                item.font = text->font;
                item.alignment = text->alignment;
                item.wordWrap = text->wordWrap;
                item.frame = text->frame;
                layout.items.emplace_back(std::move(item));
            } else if (const auto *line = std::get_if<LineObject>(&object.content)) {
                layout.items.emplace_back(LineItem{down(line->from), down(line->to), line->width});
            } else if (const auto *rect = std::get_if<RectObject>(&object.content)) {
                layout.items.emplace_back(
                    RectItem{QRectF(down(rect->rect.topLeft()), down(rect->rect.bottomRight())), rect->width});
            } else if (const auto *picture = std::get_if<PictureObject>(&object.content)) {
                layout.items.emplace_back(PictureItem{picture->rect.translated(0, shift(picture->rect.top())),
                                                      picture->image, picture->keepAspect});
            }
        }
        return layout;
    }

    // A growing text in the box from `top` to `bottom`: a text item for each
    // line, so that a page break can fall between any two, and its frame
    // drawn as lines around the box.
    static void addGrowingText(const TextObject &text, const TextLines &lines, double top, double bottom,
                               std::vector<PageItem> &items)
    {
        const double left = text.rect.left();
        const double right = text.rect.right();
        const FrameStyle &frame = text.frame;
        if (frame.width > 0) {
            if (frame.left)
                items.emplace_back(LineItem{QPointF(left, top), QPointF(left, bottom), frame.width});
            if (frame.top)
                items.emplace_back(LineItem{QPointF(left, top), QPointF(right, top), frame.width});
            if (frame.right)
                items.emplace_back(LineItem{QPointF(right, top), QPointF(right, bottom), frame.width});
            if (frame.bottom)
                items.emplace_back(LineItem{QPointF(left, bottom), QPointF(right, bottom), frame.width});
        }
        const double content = double(lines.lines.size()) * lines.lineHeight;
        double y = top;
        if (text.alignment.testFlag(Qt::AlignVCenter))
            y += (bottom - top - content) / 2;
        else if (text.alignment.testFlag(Qt::AlignBottom))
            y += bottom - top - content;
        for (const QString &line : lines.lines) {
            TextItem item;
            item.rect = QRectF(left, y, text.rect.width(), lines.lineHeight);
            item.text = line;
            item.font = text.font;
            item.alignment = (text.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            items.emplace_back(std::move(item));
            y += lines.lineHeight;
        }
    }

    void place(const BandLayout &layout, double top)
    {
        const QPointF origin(m_template.page.marginLeft, top);
        PreparedPage &page = m_result.pages.back();
        for (const PageItem &item : layout.items)
            page.items.push_back(moved(item, origin));
    }

    const Template &m_template;
    const DataSetMap &m_dataSets;
    const VariableMap &m_variables;
    const QDate m_today;
    const Band *m_master;
    const std::vector<const Band *> m_details; // in file order
    QHash<QString, const Band *> m_detailHeaders; // by the lower-case data set name
    const Band *m_pageHeader;
    const Band *m_pageFooter;
    const std::vector<Group> m_groups;

    std::unordered_map<const Node *, Accumulator> m_sums;
    PreparedReport m_result;
    int m_pageNumber = 0;
    int m_totalPages = 0;
    double m_y = 0;
    double m_bodyTop = 0; // below the page header
    double m_tallestBand = 0; // as the template gives it, but the page header and footer
    mutable LineBreaker m_lineBreaker;
};

} // namespace

PreparedReport prepareReport(const Template &report, const DataSetMap &dataSets, const VariableMap &variables,
                             const QDate &today)
{
    Preparer preparer(report, dataSets, variables, today);
    try {
        return preparer.run();
    } catch (const EvaluationFailure &failure) {
        // Reached only through code that has no expression at hand.
        throw templateError(Place{report.fileName, 0, 0}, failure.detail);
    }
}

} // namespace report
