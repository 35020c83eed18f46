#include "platform/report/Preparer.h"

#include "platform/format/Formats.h"

#include <QSet>

#include <functional>
#include <unordered_map>

namespace report {

namespace {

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
        m_result.pages.emplace_back();
        ++m_pageNumber;
        resetSums(SumScope::Page);
        m_y = m_template.page.marginTop;
        if (m_pageHeader && holds(m_pageHeader->condition)) {
            place(*m_pageHeader, m_y);
            m_y += m_pageHeader->height;
        }
    }

    void finishPage()
    {
        if (m_pageFooter && holds(m_pageFooter->condition))
            place(*m_pageFooter, footerTop());
    }

    // Prints a band in the flow, on a new page when it does not fit.
    void flow(const Band &band)
    {
        if (!holds(band.condition))
            return;
        if (m_y + band.height > footerTop() + 1e-9) {
            finishPage();
            startPage();
        }
        if (band.type == BandType::MasterData || band.type == BandType::DetailData)
            addRow(band);
        place(band, m_y);
        m_y += band.height;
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
                if (m_y + header->height + band.height > footerTop() + 1e-9) {
                    finishPage();
                    startPage();
                }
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

    void place(const Band &band, double top)
    {
        const QPointF origin(m_template.page.marginLeft, top);
        PreparedPage &page = m_result.pages.back();
        for (const ReportObject &object : band.objects) {
            if (!holds(object.condition))
                continue;
            if (const auto *text = std::get_if<TextObject>(&object.content)) {
                TextItem item;
                item.rect = text->rect.translated(origin);
                item.font = text->font;
                item.alignment = text->alignment;
                item.wordWrap = text->wordWrap;
                item.frame = text->frame;
                for (const TextPart &part : text->parts)
                    item.text += part.expression ? formatted(*part.expression, text->displayFormat) : part.literal;
                page.items.emplace_back(std::move(item));
            } else if (const auto *line = std::get_if<LineObject>(&object.content)) {
                page.items.emplace_back(LineItem{line->from + origin, line->to + origin, line->width});
            } else if (const auto *rect = std::get_if<RectObject>(&object.content)) {
                page.items.emplace_back(RectItem{rect->rect.translated(origin), rect->width});
            } else if (const auto *picture = std::get_if<PictureObject>(&object.content)) {
                page.items.emplace_back(PictureItem{picture->rect.translated(origin), picture->image, picture->keepAspect});
            }
        }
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
