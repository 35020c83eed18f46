// Expressions of templates: parsing and evaluating any text must end in a
// value or a ReportError, never in a crash, a stack overflow or a hang.
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

class Context : public report::EvalContext
{
public:
    report::Value field(const QString &dataSet, const QString &field) const override
    {
        if (dataSet.size() > 3)
            throw report::EvaluationFailure{QStringLiteral("ismeretlen adathalmaz")};
        switch (field.size() % 4) {
        case 0: return report::Value(QStringLiteral("2012.06.20"));
        case 1: return report::Value(1234.5);
        case 2: return report::Value(QDate(2013, 1, 5));
        default: return {};
        }
    }
    report::Value variable(const QString &name) const override { return report::Value(name); }
    int pageNumber() const override { return 2; }
    int totalPages() const override { return 5; }
    QDate today() const override { return QDate(2024, 2, 29); }
    double sum(const report::Node &) const override { return 7; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const report::Place place{QStringLiteral("fuzz.lrf"), 1, 0};
    try {
        const report::Expression expression = report::Expression::parse(text, place);
        (void)report::displayText(expression.evaluate(Context()), QStringLiteral("%9.2N"));
    } catch (const report::ReportError &) {
    }
    // The same text as the content of a text object, with its [expressions].
    try {
        (void)report::parseText(text, place);
    } catch (const report::ReportError &) {
    }
    return 0;
}
