/*
 * Compiles a dBASE-style filter condition into a tree and tests raw record images against it. The
 * parser reads the text once, by recursive descent in the order OR, AND, NOT, then parentheses or
 * a single comparison. It checks each field name against the table's descriptors and each literal
 * against its field's type, and throws a DbaseError with the 1-based position on any fault. Each
 * comparison node then decodes its field from the record bytes through the codec functions and
 * compares it with the literal, with no further parsing per record.
 */
#include "platform/dbase/FilterExpression.h"

#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QVariant>

#include <variant>

namespace dbase {

namespace {

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

struct Literal
{
    // Which alternative is held decides how the node compares: a double for numeric and float
    // fields, a bool for logical ones, and bytes for text and date fields.
    std::variant<QByteArray, double, bool> value;
};

} // namespace

struct FilterExpression::Node
{
    // And and Or use both children and Not uses only left; the field, op and literal members are
    // read only by Compare nodes.
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    // Compare
    FieldDescriptor field;
    Op op = Op::Eq;
    Literal literal;

    bool evaluate(QByteArrayView image) const;
};

namespace {

template<typename T>
bool compare(const T &a, const T &b, Op op)
{
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return !(a == b);
    case Op::Lt: return a < b;
    case Op::Le: return !(b < a);
    case Op::Gt: return b < a;
    case Op::Ge: return !(a < b);
    }
    return false;
}

class Parser
{
public:
    Parser(const QString &text, const QList<FieldDescriptor> &fields) : m_text(text), m_fields(fields) {}

    std::unique_ptr<FilterExpression::Node> parse()
    {
        auto node = parseOr();
        skipBlanks();
        if (m_pos < m_text.size())
            fail(QStringLiteral("váratlan szöveg"));
        return node;
    }

private:
    using Node = FilterExpression::Node;

    // The position is reported 1-based, so a fault at index 4 reads as character 5; the whole
    // filter text follows the message.
    [[noreturn]] void fail(const QString &what) const
    {
        throw DbaseError(QStringLiteral("Hibás szűrőfeltétel (%1. karakter: %2): %3")
                             .arg(m_pos + 1)
                             .arg(what, m_text));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // A match must be a whole word, case-insensitive: "or" matches, but "ORDER" does not match OR,
    // because the following letter rejects it. On failure m_pos stays after the skipped blanks.
    bool keyword(QLatin1StringView word)
    {
        skipBlanks();
        const qsizetype end = m_pos + word.size();
        if (end > m_text.size() || QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        if (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // A loop rather than recursion keeps "A=1 OR B=2 OR C=3" left-nested and bounds the stack for
    // long chains; AND binds tighter because each operand is a parseAnd.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (keyword(QLatin1StringView("OR")) || keyword(QLatin1StringView(".OR.")))
            left = binary(Node::Kind::Or, std::move(left), parseAnd());
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (keyword(QLatin1StringView("AND")) || keyword(QLatin1StringView(".AND.")))
            left = binary(Node::Kind::And, std::move(left), parseNot());
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (keyword(QLatin1StringView("NOT")) || keyword(QLatin1StringView(".NOT."))) {
            // Nested NOT and parentheses recurse, so the depth is capped at 200 to end deep or
            // hostile input with an error instead of a stack overflow.
            if (++m_depth > 200)
                fail(QStringLiteral("túl mély kifejezés"));
            auto node = binary(Node::Kind::Not, parseNot(), nullptr);
            --m_depth;
            return node;
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('(')) {
            if (++m_depth > 200)
                fail(QStringLiteral("túl mély kifejezés"));
            ++m_pos;
            auto node = parseOr();
            skipBlanks();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char(')'))
                fail(QStringLiteral("hiányzó zárójel"));
            ++m_pos;
            --m_depth;
            return node;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Compare;
        node->field = parseField();
        node->op = parseOperator();
        node->literal = parseLiteral();
        // A numeric or float field needs a number and a logical field needs .T./.F.; every other
        // non-memo field, dates included, needs a quoted string.
        const bool numericField = node->field.type == FieldType::Numeric || node->field.type == FieldType::Float;
        const bool logicalField = node->field.type == FieldType::Logical;
        if (numericField && !std::holds_alternative<double>(node->literal.value))
            fail(QStringLiteral("számmezőt számmal kell összevetni"));
        if (logicalField && !std::holds_alternative<bool>(node->literal.value))
            fail(QStringLiteral("logikai mezőt .T. vagy .F. értékkel kell összevetni"));
        if (!numericField && !logicalField && !std::holds_alternative<QByteArray>(node->literal.value))
            fail(QStringLiteral("szövegmezőt szöveggel kell összevetni"));
        return node;
    }

    FieldDescriptor parseField()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        if (start == m_pos)
            fail(QStringLiteral("mezőnevet vártam"));
        const QByteArray name = m_text.mid(start, m_pos - start).toUtf8();
        // The first descriptor whose name matches case-insensitively wins; memo fields are refused
        // because their text does not lie in the record image.
        for (const FieldDescriptor &field : m_fields) {
            if (field.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (field.type == FieldType::Memo)
                    fail(QStringLiteral("memómezőre nem lehet szűrni"));
                return field;
            }
        }
        fail(QStringLiteral("ismeretlen mező: %1").arg(QString::fromUtf8(name)));
    }

    Op parseOperator()
    {
        skipBlanks();
        // Two-character operators come first, so "<=" is not read as "<" followed by a stray "=".
        static const struct { const char *text; Op op; } operators[] = {
            {"<>", Op::Ne}, {"!=", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
            {"=", Op::Eq}, {"<", Op::Lt}, {">", Op::Gt},
        };
        for (const auto &candidate : operators) {
            const QLatin1StringView text(candidate.text);
            if (QStringView(m_text).mid(m_pos).startsWith(text)) {
                m_pos += text.size();
                return candidate.op;
            }
        }
        fail(QStringLiteral("összehasonlító jelet vártam"));
    }

    Literal parseLiteral()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("értéket vártam"));
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A string runs to the next quote of the same kind, with no escapes, so 'it"s' is read
            // as the text it"s.
            const qsizetype end = m_text.indexOf(c, m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("lezáratlan szöveg"));
            QByteArray value = m_text.mid(m_pos + 1, end - m_pos - 1).toUtf8();
            m_pos = end + 1;
            // Trailing blanks are dropped from the literal, so 'ABC  ' compares the same as 'ABC'.
            while (value.endsWith(' '))
                value.chop(1);
            return {value};
        }
        if (keyword(QLatin1StringView(".T.")) || keyword(QLatin1StringView(".Y.")))
            return {true};
        if (keyword(QLatin1StringView(".F.")) || keyword(QLatin1StringView(".N.")))
            return {false};
        const qsizetype start = m_pos;
        if (c == QLatin1Char('-') || c == QLatin1Char('+'))
            ++m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const double number = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("értéket vártam"));
        return {number};
    }

    const QString &m_text;
    const QList<FieldDescriptor> &m_fields;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

bool FilterExpression::Node::evaluate(QByteArrayView image) const
{
    switch (kind) {
    // And and Or short-circuit, so the right subtree is not decoded when the left already decides.
    case Kind::And:
        return left->evaluate(image) && right->evaluate(image);
    case Kind::Or:
        return left->evaluate(image) || right->evaluate(image);
    case Kind::Not:
        return !left->evaluate(image);
    case Kind::Compare:
        break;
    }
    if (const auto *number = std::get_if<double>(&literal.value))
        return compare(codec::number(image, field).value_or(0.0), *number, op);
    if (const auto *flag = std::get_if<bool>(&literal.value))
        return compare(int(codec::logical(image, field).value_or(false)), int(*flag), op);
    // Dates compare as eight-digit year-month-day text against the string literal; a blank date
    // becomes empty bytes, which sort before any non-empty literal.
    const QByteArray value = field.type == FieldType::Date
        ? (codec::date(image, field) ? codec::date(image, field)->toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray())
        : codec::text(image, field);
    return compare(value, std::get<QByteArray>(literal.value), op);
}

// Parsing happens here, so a bad condition throws from the constructor and no half-built
// expression exists; the Parser keeps only references and ends with this statement.
FilterExpression::FilterExpression(const QString &text, const QList<FieldDescriptor> &fields)
    : m_root(Parser(text, fields).parse())
{
}

// These are defined here, where Node is complete, since destroying the unique_ptr to Node needs
// its full type.
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

bool FilterExpression::matches(QByteArrayView recordImage) const
{
    return m_root->evaluate(recordImage);
}

} // namespace dbase
