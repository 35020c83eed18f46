/*
 * Turns the text of a template expression into an immutable tree of Node and evaluates that tree
 * against an EvalContext. Expression::parse runs tokenize over the whole text first, then the
 * recursive-descent Parser, whose precedence from loosest to tightest is OR, AND, NOT,
 * comparisons, + and -, * and /, unary sign, and primaries. Syntax errors travel as ParseFailure
 * with a 1-based position and become a ReportError in parse. evaluateNode and its helpers throw
 * EvaluationFailure, which evaluate turns into a ReportError through failure. Both the recursion
 * level while parsing and the height of the finished tree are capped, because evaluation and visit
 * recurse along that height.
 */
#include "platform/report/Expression.h"

#include "platform/format/Formats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

// Templates hold short expressions; the limits keep a hostile one from
// exhausting the stack of the recursive parser and evaluator.
constexpr qsizetype maxExpressionLength = 8000;
// Bounds two things: the parser's recursion level, checked in enter, and the height of the built
// tree, checked in make. Nested parentheses add 2 levels each, so 50 of them pass and 51 fail. A
// chain like 1+1+…+1 keeps the level flat but grows the height by 1 per operator, so 99 operators
// pass and 100 fail.
constexpr int maxDepth = 100;

// For strings, text holds the unescaped content; for every other token it is the text as written,
// which error messages quote.
struct Token
{
    enum class Type {
        Number, String, Identifier, Dot, Comma, LParen, RParen, LBracket, RBracket,
        Plus, Minus, Star, Slash, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, End,
    };
    Type type = Type::End;
    QString text;
    double number = 0;
    int position = 0; // 1-based
};

// Thrown only while parsing and caught only in Expression::parse, which adds the place and the
// expression text.
struct ParseFailure
{
    int position;
    QString detail;
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The whole text is split before parsing starts, so a bad character anywhere fails before any
// syntax error. The list always ends with an End token at position n + 1, which keeps peek in
// range.
std::vector<Token> tokenize(const QString &text)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = int(i + 1);
        if (c.isDigit()) {
            const qsizetype start = i;
            while (i < n && text.at(i).isDigit())
                ++i;
            // A dot is taken into the number only when a digit follows, so "12." gives Number 12
            // and then a Dot. There is no sign and no exponent: -3 is Negate of 3.
            if (i + 1 < n && text.at(i) == QLatin1Char('.') && text.at(i + 1).isDigit()) {
                ++i;
                while (i < n && text.at(i).isDigit())
                    ++i;
            }
            token.type = Token::Type::Number;
            token.text = text.mid(start, i - start);
            token.number = token.text.toDouble();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside is doubled: 'It''s'.
            ++i;
            // The closing quote must match the opening one, so "it's" needs no doubling.
            QString value;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            // The error points at the opening quote, not at the end of the text.
            if (!closed)
                throw ParseFailure{token.position, QStringLiteral("lezáratlan szöveg")};
            token.type = Token::Type::String;
            token.text = value;
        } else if (isIdentifierStart(c)) {
            const qsizetype start = i;
            while (i < n && isIdentifierPart(text.at(i)))
                ++i;
            token.type = Token::Type::Identifier;
            token.text = text.mid(start, i - start);
        } else {
            // One character of lookahead for the two-character operators; characters such as ! or
            // & fall to the default branch and fail.
            const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
            ++i;
            switch (c.unicode()) {
            case '.': token.type = Token::Type::Dot; break;
            case ',': token.type = Token::Type::Comma; break;
            case '(': token.type = Token::Type::LParen; break;
            case ')': token.type = Token::Type::RParen; break;
            case '[': token.type = Token::Type::LBracket; break;
            case ']': token.type = Token::Type::RBracket; break;
            case '+': token.type = Token::Type::Plus; break;
            case '-': token.type = Token::Type::Minus; break;
            case '*': token.type = Token::Type::Star; break;
            case '/': token.type = Token::Type::Slash; break;
            case '=': token.type = Token::Type::Equal; break;
            case '<':
                if (next == QLatin1Char('=')) {
                    token.type = Token::Type::LessEqual;
                    ++i;
                } else if (next == QLatin1Char('>')) {
                    token.type = Token::Type::NotEqual;
                    ++i;
                } else {
                    token.type = Token::Type::Less;
                }
                break;
            case '>':
                if (next == QLatin1Char('=')) {
                    token.type = Token::Type::GreaterEqual;
                    ++i;
                } else {
                    token.type = Token::Type::Greater;
                }
                break;
            default:
                throw ParseFailure{token.position, QStringLiteral("váratlan karakter: „%1”").arg(c)};
            }
            // i has already moved past the operator. For "<=" starting at index 3, position is 4
            // and i is 5, so mid(3, 2) gives "<=".
            token.text = text.mid(token.position - 1, i - token.position + 1);
        }
        tokens.push_back(token);
    }
    Token end;
    end.position = int(n + 1);
    tokens.push_back(end);
    return tokens;
}

// The argument count is fixed per function and checked after the closing parenthesis is read.
struct FunctionInfo
{
    const char *name;
    Node::Kind kind;
    int arguments;
};

// Names are matched without regard to letter case, and only when an identifier is directly
// followed by "(".
constexpr FunctionInfo functions[] = {
    {"LEFT", Node::Kind::Left, 2},     {"COPY", Node::Kind::Copy, 3},   {"UPPER", Node::Kind::Upper, 1},
    {"TRIM", Node::Kind::Trim, 1},     {"LENGTH", Node::Kind::Length, 1}, {"FORMAT", Node::Kind::Format, 2},
    {"YEAR", Node::Kind::Year, 1},     {"MONTH", Node::Kind::Month, 1}, {"DAY", Node::Kind::Day, 1},
    {"IF", Node::Kind::If, 3},         {"SUM", Node::Kind::Sum, 1},
};

// A node under construction with the height of its tree.
struct Parsed
{
    NodePtr node;
    // A leaf has height 1; make gives a node one more than its tallest operand.
    int depth = 1;
};

// Each parseX method handles one precedence level and calls the next tighter one for its operands.
// Binary operators fold to the left, so 8 - 2 - 1 is (8 - 2) - 1.
class Parser
{
public:
    explicit Parser(const QString &text) : m_tokens(tokenize(text)) {}

    NodePtr parseAll()
    {
        // Also hit by a text of only spaces, since tokenize drops them.
        if (peek().type == Token::Type::End)
            throw ParseFailure{peek().position, QStringLiteral("üres kifejezés")};
        Parsed result = parseOr(0);
        // Leftover tokens mean two expressions side by side, as in "1 2", which fails at the
        // position of the 2.
        if (peek().type != Token::Type::End)
            unexpected(peek());
        return result.node;
    }

private:
    // m_index passes the End token only in take calls that are followed by a throw, so peek never
    // reads past the vector.
    const Token &peek() const { return m_tokens[m_index]; }
    const Token &take() { return m_tokens[m_index++]; }

    // Keywords are identifiers compared without letter case, so "or" and "Or" both work.
    bool isKeyword(const Token &token, const char *keyword) const
    {
        return token.type == Token::Type::Identifier
               && token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    [[noreturn]] static void unexpected(const Token &token)
    {
        if (token.type == Token::Type::End)
            throw ParseFailure{token.position, QStringLiteral("váratlanul véget ér")};
        throw ParseFailure{token.position, QStringLiteral("váratlan „%1”").arg(token.text)};
    }

    void expect(Token::Type type, const char *what)
    {
        if (peek().type != type)
            throw ParseFailure{peek().position, QStringLiteral("hiányzik: „%1”").arg(QLatin1String(what))};
        take();
    }

    // Moves the operands' nodes into the new node, so the Parsed values passed in are left empty.
    static Parsed make(Node::Kind kind, int position, std::vector<Parsed> operands)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->position = position;
        int depth = 0;
        for (Parsed &operand : operands) {
            depth = std::max(depth, operand.depth);
            node->operands.push_back(std::move(operand.node));
        }
        if (depth + 1 > maxDepth)
            throw ParseFailure{position, QStringLiteral("túl mélyen egymásba ágyazott kifejezés")};
        return {std::move(node), depth + 1};
    }

    // A level above maxDepth fails at the position of the token being entered.
    void enter(int level, int position) const
    {
        if (level > maxDepth)
            throw ParseFailure{position, QStringLiteral("túl mélyen egymásba ágyazott kifejezés")};
    }

    // The level grows by one here and again wherever a parenthesis, bracket or function argument
    // restarts at parseOr, which is why each nesting costs 2.
    Parsed parseOr(int level)
    {
        enter(level, peek().position);
        Parsed left = parseAnd(level + 1);
        while (isKeyword(peek(), "OR")) {
            const int position = take().position;
            left = make(Node::Kind::Or, position, {left, parseAnd(level + 1)});
        }
        return left;
    }

    Parsed parseAnd(int level)
    {
        Parsed left = parseNot(level);
        while (isKeyword(peek(), "AND")) {
            const int position = take().position;
            left = make(Node::Kind::And, position, {left, parseNot(level)});
        }
        return left;
    }

    // NOT binds looser than comparisons: NOT a = b is NOT (a = b). Each NOT adds both a level and
    // a node.
    Parsed parseNot(int level)
    {
        if (isKeyword(peek(), "NOT")) {
            const int position = take().position;
            enter(level + 1, position);
            return make(Node::Kind::Not, position, {parseNot(level + 1)});
        }
        return parseComparison(level);
    }

    static bool comparisonKind(Token::Type type, Node::Kind &kind)
    {
        switch (type) {
        case Token::Type::Equal: kind = Node::Kind::Equal; return true;
        case Token::Type::NotEqual: kind = Node::Kind::NotEqual; return true;
        case Token::Type::Less: kind = Node::Kind::Less; return true;
        case Token::Type::LessEqual: kind = Node::Kind::LessEqual; return true;
        case Token::Type::Greater: kind = Node::Kind::Greater; return true;
        case Token::Type::GreaterEqual: kind = Node::Kind::GreaterEqual; return true;
        default: return false;
        }
    }

    // Comparisons chain to the left, so a = b = c compares the logical result of a = b with c.
    Parsed parseComparison(int level)
    {
        Parsed left = parseAdditive(level);
        Node::Kind kind{};
        while (comparisonKind(peek().type, kind)) {
            const int position = take().position;
            left = make(kind, position, {left, parseAdditive(level)});
        }
        return left;
    }

    Parsed parseAdditive(int level)
    {
        Parsed left = parseMultiplicative(level);
        while (peek().type == Token::Type::Plus || peek().type == Token::Type::Minus) {
            const Token &op = take();
            const Node::Kind kind = op.type == Token::Type::Plus ? Node::Kind::Add : Node::Kind::Subtract;
            left = make(kind, op.position, {left, parseMultiplicative(level)});
        }
        return left;
    }

    Parsed parseMultiplicative(int level)
    {
        Parsed left = parseUnary(level);
        while (peek().type == Token::Type::Star || peek().type == Token::Type::Slash) {
            const Token &op = take();
            const Node::Kind kind = op.type == Token::Type::Star ? Node::Kind::Multiply : Node::Kind::Divide;
            left = make(kind, op.position, {left, parseUnary(level)});
        }
        return left;
    }

    // A unary plus builds no node but still counts a level, so a long run of + signs is bounded by
    // enter only.
    Parsed parseUnary(int level)
    {
        if (peek().type == Token::Type::Minus) {
            const int position = take().position;
            enter(level + 1, position);
            return make(Node::Kind::Negate, position, {parseUnary(level + 1)});
        }
        if (peek().type == Token::Type::Plus) {
            take();
            enter(level + 1, peek().position);
            return parseUnary(level + 1);
        }
        return parsePrimary(level);
    }

    Parsed parsePrimary(int level)
    {
        // When this takes the End token, the default branch throws through unexpected, so nothing
        // reads past it.
        const Token &token = take();
        switch (token.type) {
        case Token::Type::Number: {
            auto node = std::make_shared<Node>();
            node->literal = Value(token.number);
            node->position = token.position;
            return {node, 1};
        }
        case Token::Type::String: {
            auto node = std::make_shared<Node>();
            node->literal = Value(token.text);
            node->position = token.position;
            return {node, 1};
        }
        case Token::Type::LParen: {
            Parsed inner = parseOr(level + 1);
            expect(Token::Type::RParen, ")");
            return inner;
        }
        // Any expression is accepted between the brackets, not only a field reference, and the
        // brackets add no node.
        case Token::Type::LBracket: {
            // `[ds.FIELD]` reads the same inside an expression as in a text.
            Parsed inner = parseOr(level + 1);
            expect(Token::Type::RBracket, "]");
            return inner;
        }
        case Token::Type::Identifier:
            return parseIdentifier(token, level);
        default:
            unexpected(token);
        }
    }

    Parsed parseIdentifier(const Token &token, int level)
    {
        auto node = std::make_shared<Node>();
        node->position = token.position;
        // The dot is checked before the names PAGE, TOTALPAGES and DATE, so page.x reads a field
        // of a data set called page.
        if (peek().type == Token::Type::Dot) {
            take();
            const Token &field = take();
            if (field.type != Token::Type::Identifier)
                throw ParseFailure{field.position, QStringLiteral("hiányzik a mező neve")};
            node->kind = Node::Kind::Field;
            node->dataSet = token.text;
            node->name = field.text;
            return {node, 1};
        }
        if (peek().type == Token::Type::LParen)
            return parseCall(token, level);
        const QString upper = token.text.toUpper();
        if (upper == QLatin1String("PAGE")) {
            node->kind = Node::Kind::Page;
        } else if (upper == QLatin1String("TOTALPAGES")) {
            node->kind = Node::Kind::TotalPages;
        } else if (upper == QLatin1String("DATE")) {
            node->kind = Node::Kind::Today;
        } else if (upper == QLatin1String("AND") || upper == QLatin1String("OR") || upper == QLatin1String("NOT")) {
            unexpected(token);
        } else {
            // The name is kept in its written case; matching it to a variable is left to the
            // context.
            node->kind = Node::Kind::Variable;
            node->name = token.text;
        }
        return {node, 1};
    }

    Parsed parseCall(const Token &name, int level)
    {
        const FunctionInfo *info = nullptr;
        // The loop does not stop at a match, but the table names are distinct, so at most one
        // candidate matches.
        for (const FunctionInfo &candidate : functions) {
            if (name.text.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
                info = &candidate;
        }
        if (!info)
            throw ParseFailure{name.position, QStringLiteral("ismeretlen függvény: „%1”").arg(name.text)};
        take(); // (
        std::vector<Parsed> arguments;
        // LEFT() with nothing inside yields zero arguments, which the count check below rejects
        // for every function, since each takes at least one.
        if (peek().type != Token::Type::RParen) {
            arguments.push_back(parseOr(level + 1));
            while (peek().type == Token::Type::Comma) {
                take();
                arguments.push_back(parseOr(level + 1));
            }
        }
        expect(Token::Type::RParen, ")");
        // The error points at the function name, not at the argument that is extra or absent.
        if (int(arguments.size()) != info->arguments) {
            throw ParseFailure{name.position, QStringLiteral("a(z) %1 függvény %2 paramétert vár")
                                                  .arg(QLatin1String(info->name))
                                                  .arg(info->arguments)};
        }
        // front is present because the count check has passed. The search covers the whole
        // argument tree, so SUM(1 + SUM(x)) is rejected as well.
        if (info->kind == Node::Kind::Sum && containsSum(*arguments.front().node))
            throw ParseFailure{name.position, QStringLiteral("a SUM nem ágyazható másik SUM-ba")};
        // A format written in the template is checked with it, not first
        // when a value meets it.
        if (const Node &format = *arguments.back().node;
            info->kind == Node::Kind::Format && format.kind == Node::Kind::Literal && format.literal.isText()) {
            if (const QString error = displayFormatError(format.literal.text()); !error.isEmpty())
                throw ParseFailure{format.position, error};
        }
        return make(info->kind, name.position, std::move(arguments));
    }

    // Recursion follows the tree height, which make has already kept within maxDepth.
    static bool containsSum(const Node &node)
    {
        if (node.kind == Node::Kind::Sum)
            return true;
        return std::any_of(node.operands.begin(), node.operands.end(),
                           [](const NodePtr &operand) { return containsSum(*operand); });
    }

    std::vector<Token> m_tokens;
    // Index of the next token to read in m_tokens.
    std::size_t m_index = 0;
};

// ---- evaluation ----

[[noreturn]] void fail(const QString &detail)
{
    throw EvaluationFailure{detail};
}

// Every text use of a value, such as concatenation, LEFT, UPPER and text comparison, goes through
// displayText, so these see what the report would print.
QString textOf(const Value &value)
{
    return displayText(value);
}

// NaN counts as 0. Other numbers are clamped to ±1e9 and then cut toward zero, so 2.7 gives 2 and
// 1e12 gives 1000000000.
qsizetype countOf(const Value &value)
{
    const double number = numberOf(value);
    if (std::isnan(number))
        return 0;
    return qsizetype(std::clamp(number, -1e9, 1e9));
}

// Empty or blank text gives an invalid QDate, which callers treat as no date. Text is read with
// format::strToDate, and its conversion error becomes the failure text. A number or a logical
// value always fails.
QDate dateOf(const Value &value)
{
    if (value.isDate())
        return value.date();
    if (value.isEmpty() || (value.isText() && value.text().trimmed().isEmpty()))
        return {};
    if (value.isText()) {
        try {
            return format::strToDate(value.text().trimmed());
        } catch (const format::ConversionError &error) {
            fail(error.message());
        }
    }
    fail(QStringLiteral("„%1” nem dátum").arg(textOf(value)));
}

// -1, 0, 1 for less, equal, greater.
int compare(const Value &a, const Value &b)
{
    // Chooses the rule by the first matching kind on either side: date, then number, then logical,
    // then text. Two empty values are equal before any of these.
    if (a.isEmpty() && b.isEmpty())
        return 0;
    // Both sides go through dateOf, so comparing a date with a number fails, and comparing it with
    // blank text puts the blank first.
    if (a.isDate() || b.isDate()) {
        const QDate left = dateOf(a);
        const QDate right = dateOf(b);
        // An empty date sorts before every date.
        const qint64 l = left.isValid() ? left.toJulianDay() : std::numeric_limits<qint64>::min();
        const qint64 r = right.isValid() ? right.toJulianDay() : std::numeric_limits<qint64>::min();
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    // The other side is converted by numberOf, so 5 = '5' is true and 5 = 'abc' fails.
    if (a.isNumber() || b.isNumber()) {
        const double l = numberOf(a);
        const double r = numberOf(b);
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    // Empty counts as false here, so TRUE compared with an empty value gives 1 - 0 = 1.
    if (a.isBool() || b.isBool()) {
        if ((!a.isBool() && !a.isEmpty()) || (!b.isBool() && !b.isEmpty()))
            fail(QStringLiteral("logikai érték csak logikai értékkel hasonlítható össze"));
        const int l = a.isBool() && a.boolean();
        const int r = b.isBool() && b.boolean();
        return l - r;
    }
    // QString::compare with its default case sensitivity, so 'a' and 'A' differ. Only the sign is
    // kept.
    const int result = textOf(a).compare(textOf(b));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Text or a date on either side makes + concatenate display texts, so 'No. ' + 5 joins the two
// texts. Otherwise both sides must read as numbers, so a logical operand fails in numberOf.
Value add(const Value &a, const Value &b)
{
    if (a.isText() || b.isText() || a.isDate() || b.isDate())
        return Value(textOf(a) + textOf(b));
    return Value(numberOf(a) + numberOf(b));
}

// Only called for Subtract, Multiply and Divide, so the default branch is division.
Value arithmetic(Node::Kind kind, const Value &a, const Value &b)
{
    const double l = numberOf(a);
    const double r = numberOf(b);
    switch (kind) {
    case Node::Kind::Subtract:
        return Value(l - r);
    case Node::Kind::Multiply:
        return Value(l * r);
    default:
        // An empty divisor also counts as 0 through numberOf and fails here.
        if (r == 0)
            fail(QStringLiteral("osztás nullával"));
        return Value(l / r);
    }
}

} // namespace

bool truthOf(const Value &value)
{
    if (value.isBool())
        return value.boolean();
    if (value.isEmpty())
        return false;
    if (value.isNumber())
        return value.number() != 0;
    fail(QStringLiteral("„%1” nem logikai érték").arg(textOf(value)));
}

double numberOf(const Value &value)
{
    if (value.isNumber())
        return value.number();
    if (value.isEmpty())
        return 0;
    if (value.isText()) {
        // The text is trimmed first, so ' 12 ' reads as 12.
        const QString text = value.text().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        double number = text.toDouble(&ok);
        if (ok || format::tryStrToFloat(text, number))
            return number;
    }
    fail(QStringLiteral("„%1” nem szám").arg(textOf(value)));
}

Value evaluateNode(const Node &node, const EvalContext &context)
{
    // Operands are evaluated only when a case asks for them. This is what lets IF, AND and OR skip
    // a branch.
    const auto operand = [&](std::size_t i) { return evaluateNode(*node.operands[i], context); };
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.literal;
    case Node::Kind::Field:
        return context.field(node.dataSet, node.name);
    case Node::Kind::Variable:
        return context.variable(node.name);
    case Node::Kind::Page:
        return Value(double(context.pageNumber()));
    case Node::Kind::TotalPages:
        return Value(double(context.totalPages()));
    case Node::Kind::Today:
        return Value(context.today());
    case Node::Kind::Negate:
        return Value(-numberOf(operand(0)));
    case Node::Kind::Not:
        return Value(!truthOf(operand(0)));
    // && and || stop early, so in x <> 0 AND 10 / x > 1 the division is not evaluated when x is 0,
    // and the right side is not checked for being logical.
    case Node::Kind::And:
        return Value(truthOf(operand(0)) && truthOf(operand(1)));
    case Node::Kind::Or:
        return Value(truthOf(operand(0)) || truthOf(operand(1)));
    case Node::Kind::Equal:
        return Value(compare(operand(0), operand(1)) == 0);
    case Node::Kind::NotEqual:
        return Value(compare(operand(0), operand(1)) != 0);
    case Node::Kind::Less:
        return Value(compare(operand(0), operand(1)) < 0);
    case Node::Kind::LessEqual:
        return Value(compare(operand(0), operand(1)) <= 0);
    case Node::Kind::Greater:
        return Value(compare(operand(0), operand(1)) > 0);
    case Node::Kind::GreaterEqual:
        return Value(compare(operand(0), operand(1)) >= 0);
    case Node::Kind::Add:
        return add(operand(0), operand(1));
    case Node::Kind::Subtract:
    case Node::Kind::Multiply:
    case Node::Kind::Divide:
        return arithmetic(node.kind, operand(0), operand(1));
    // A count of 0 or less gives empty text; a count beyond the length gives the whole text.
    case Node::Kind::Left: {
        const QString text = textOf(operand(0));
        const qsizetype count = countOf(operand(1));
        return Value(count <= 0 ? QString() : text.left(count));
    }
    case Node::Kind::Copy: {
        const QString text = textOf(operand(0));
        // A start below 1 counts as 1, so COPY('abcdef', 0, 2) gives 'ab'. QString::mid stops at
        // the end, so COPY('abc', 2, 5) gives 'bc'. A start past the end gives empty text.
        const qsizetype start = std::max<qsizetype>(countOf(operand(1)), 1);
        const qsizetype count = countOf(operand(2));
        if (count <= 0 || start > text.size())
            return Value(QString());
        return Value(text.mid(start - 1, count));
    }
    case Node::Kind::Upper:
        return Value(textOf(operand(0)).toUpper());
    case Node::Kind::Trim:
        return Value(textOf(operand(0)).trimmed());
    case Node::Kind::Length:
        // QString::size counts UTF-16 code units, so a character outside the BMP counts 2.
        return Value(double(textOf(operand(0)).size()));
    case Node::Kind::Format: {
        const Value value = operand(0);
        const QString format = textOf(operand(1));
        // Checked again on every evaluation because the format may come from a field or a
        // variable. A literal format has already passed this check in parseCall.
        if (const QString error = displayFormatError(format); !error.isEmpty())
            fail(error);
        try {
            return Value(displayText(value, format));
        } catch (const format::ConversionError &error) {
            fail(error.message());
        }
    }
    case Node::Kind::Year:
    case Node::Kind::Month:
    case Node::Kind::Day: {
        const QDate date = dateOf(operand(0));
        // A missing date gives 0 for YEAR, MONTH and DAY alike rather than a failure.
        if (!date.isValid())
            return Value(0.0);
        const int part = node.kind == Node::Kind::Year ? date.year()
                         : node.kind == Node::Kind::Month ? date.month() : date.day();
        return Value(double(part));
    }
    case Node::Kind::If:
        return truthOf(operand(0)) ? operand(1) : operand(2);
    case Node::Kind::Sum:
        // The node itself goes to the context, which evaluates its operand row by row and keeps
        // the running total.
        return Value(context.sum(node));
    }
    return {};
}

Expression::Expression(QString text, Place place, NodePtr root)
    : m_text(std::move(text)), m_place(std::move(place)), m_root(std::move(root))
{
}

Expression Expression::parse(const QString &text, const Place &place)
{
    try {
        // Checked before tokenizing, so an 8001-character text fails at position 1 without being
        // read.
        if (text.size() > maxExpressionLength)
            throw ParseFailure{1, QStringLiteral("túl hosszú kifejezés")};
        return Expression(text, place, Parser(text).parseAll());
    } catch (const ParseFailure &failure) {
        // Only the first 200 characters of the text go into the message.
        throw templateError(place, QStringLiteral("a(z) „%1” kifejezés hibás a(z) %2. karakternél: %3")
                                       .arg(text.left(200))
                                       .arg(failure.position)
                                       .arg(failure.detail));
    }
}

Value Expression::evaluate(const EvalContext &context) const
{
    try {
        return evaluateNode(*m_root, context);
    } catch (const EvaluationFailure &failure) {
        // Only EvaluationFailure is converted here; any other exception passes through unchanged.
        throw this->failure(failure.detail);
    }
}

// Public so that code evaluating a SUM operand row by row can report its errors against this
// expression.
ReportError Expression::failure(const QString &detail) const
{
    return templateError(m_place, QStringLiteral("a(z) „%1” kifejezés nem értékelhető ki: %2")
                                      .arg(m_text.left(200), detail));
}

void Expression::visit(const std::function<void(const Node &)> &visitor) const
{
    // The lambda calls itself through the std::function it is stored in. Its recursion depth
    // equals the tree height, which make has bounded.
    const std::function<void(const Node &)> walk = [&](const Node &node) {
        visitor(node);
        for (const NodePtr &operand : node.operands)
            walk(*operand);
    };
    walk(*m_root);
}

} // namespace report
