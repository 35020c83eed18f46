#pragma once

#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace report {

// One node of a parsed expression. Nodes are immutable once parsed and shared
// between copies of the expression.
struct Node
{
    enum class Kind {
        Literal,  // `literal`
        Field,    // dataSet.name: a field of a data set's current row
        Variable, // name: a report variable; unset ones are empty
        Page,     // PAGE: the page number
        TotalPages,
        Today,    // DATE
        Negate,
        Not,
        And,
        Or,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Add,      // numbers add; a text on either side concatenates
        Subtract,
        Multiply,
        Divide,
        Left,     // LEFT(text, count)
        Copy,     // COPY(text, start, count), start counted from 1
        Upper,
        Trim,
        Length,
        Format,   // FORMAT(value, display format)
        Year,
        Month,
        Day,
        If,       // IF(condition, then, else): only the chosen branch is evaluated
        Sum,      // SUM(expression): running total over the rows of a data band
    };

    Kind kind = Kind::Literal;
    Value literal;
    QString dataSet; // Field
    QString name;    // Field, Variable
    std::vector<std::shared_ptr<const Node>> operands;
    int position = 0; // 1-based character position in the expression's text
};

using NodePtr = std::shared_ptr<const Node>;

// What an expression reads while it is evaluated. Implementations report a
// failure (an unknown data set, say) by throwing EvaluationFailure.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual Value field(const QString &dataSet, const QString &field) const = 0;
    virtual Value variable(const QString &name) const = 0;
    virtual int pageNumber() const = 0;
    virtual int totalPages() const = 0;
    virtual QDate today() const = 0;
    virtual double sum(const Node &sumNode) const = 0;
};

struct EvaluationFailure
{
    QString detail;
};

// A parsed expression of a template: field reads `ds.FIELD` (also written
// `[ds.FIELD]`), variables, PAGE, TOTALPAGES, DATE, literals ('text', "text",
// 12.5), arithmetic, comparisons, AND/OR/NOT and a fixed set of functions.
// Nothing in it can call out of the evaluator.
class Expression
{
public:
    // Throws ReportError naming `place`, the expression and the position.
    static Expression parse(const QString &text, const Place &place);

    // Throws ReportError naming the place and the expression.
    Value evaluate(const EvalContext &context) const;

    const QString &text() const { return m_text; }
    const Place &place() const { return m_place; }
    const Node &root() const { return *m_root; }

    // Every node, parents before children.
    void visit(const std::function<void(const Node &)> &visitor) const;

    // The error of a failed evaluation of this expression.
    ReportError failure(const QString &detail) const;

private:
    Expression(QString text, Place place, NodePtr root);

    QString m_text;
    Place m_place;
    NodePtr m_root;
};

// Evaluates one node; for SUM implementations that evaluate the summed
// operand row by row. Throws EvaluationFailure.
Value evaluateNode(const Node &node, const EvalContext &context);

// A condition's truth: logical values as they are, empty is false, a number
// is true when not 0; a text or a date is a failure.
bool truthOf(const Value &value);

// The number of a value: empty is 0, a text must read as a number.
double numberOf(const Value &value);

} // namespace report
