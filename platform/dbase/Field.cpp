/*
 * Reads and writes one field of its table's current record, straight from the record image that
 * Table::Private keeps. It converts between the column's stored dBase type (character, numeric,
 * float, date, logical, memo) and the kind the field object is asked for. Calculated fields skip
 * the image and keep their values in the current record's calculated map. FieldReader wraps the
 * reads of a bound field and reports unreadable bytes as damage through the table. FieldWriter
 * wraps the writes that go through it: it demands the edit state, then marks the record modified
 * and emits fieldChanged unless the controls are disabled. Stored numbers are parsed by an exact
 * fast path before std::from_chars.
 */
#include "platform/dbase/Field.h"

#include "platform/dbase/Table.h"
#include "platform/dbase/TablePrivate.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/RecordCodec.h"
#include "platform/format/Formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace dbase {

namespace {

bool isNumericColumn(const FieldDescriptor &column)
{
    // Numeric and Float columns are treated alike: they are read through parseNumber and written
    // through codec::setNumber or codec::setInteger.
    return column.type == FieldType::Numeric || column.type == FieldType::Float;
}

bool isIntegerKind(Field::Kind kind)
{
    return kind == Field::Kind::SmallInt || kind == Field::Kind::Integer || kind == Field::Kind::LargeInt;
}

bool isFloatKind(Field::Kind kind)
{
    return kind == Field::Kind::Float || kind == Field::Kind::Currency;
}

// Whole numbers read through a float round half to even, as the run-time
// library rounds.
qint64 roundToInteger(double value)
{
    // For example, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return static_cast<qint64>(std::nearbyint(value));
}

std::optional<bool> parseLogical(const QString &text)
{
    // Case and surrounding blanks are ignored. Any other text, "yes" among it, gives no value, and
    // the callers throw ConversionError for it.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("y") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("n") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace

Field::Field(Table *table, QString name, Kind kind, int size, bool calculated)
    : m_table(table), m_name(std::move(name)), m_kind(kind), m_size(size), m_calculated(calculated)
{
}

int Field::textCapacity() const
{
    // A calculated or unbound field, or a table without a file, has no stored text and reports 0,
    // as does any non-character column.
    if (m_calculated || m_column < 0 || !m_table->d->file)
        return 0;
    const FieldDescriptor &column = m_table->d->column(m_column);
    if (column.type != FieldType::Character)
        return 0;
    // A Text field with its own size is limited by the smaller of that size and the width, so size
    // 10 on a 40-wide column gives 10.
    return m_size > 0 && m_kind == Kind::Text ? std::min<int>(m_size, column.width) : column.width;
}

namespace {

bool isBlankByte(char c)
{
    // Blank means a space or one of the characters 9 to 13, tab through carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isBlankByte(bytes.back()))
        bytes.chop(1);
    while (!bytes.isEmpty() && isBlankByte(bytes.front()))
        bytes = bytes.sliced(1);
    return bytes;
}

std::optional<double> parseNumber(QByteArrayView text)
{
    // Plain decimal text, as numbers are stored: while its digits fit a
    // double's mantissa the value is one division of two exact numbers,
    // which rounds as a full conversion would.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Every integer below 2^53 is exact in a double, so the fast-path mantissa is kept below it.
    constexpr quint64 kExact = quint64(1) << 53;
    const char *at = text.begin();
    const char *const end = text.end();
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    quint64 mantissa = 0;
    int decimals = 0;
    bool digits = false;
    const auto take = [&](int digit, bool fraction) {
        // This stops before the mantissa could reach 2^53 or the decimals could outrun kPowers. A
        // false return ends the loops with `plain` false, and the text then goes to from_chars.
        if (mantissa >= kExact / 10 || decimals >= 22)
            return false;
        mantissa = mantissa * 10 + quint64(digit);
        decimals += fraction ? 1 : 0;
        return true;
    };
    bool plain = true;
    for (; plain && at != end && *at >= '0' && *at <= '9'; ++at) {
        plain = take(*at - '0', false);
        digits = true;
    }
    if (plain && at != end && *at == '.') {
        // Zeros that end a fraction change nothing (stored numbers carry all
        // their decimals): they count only once a digit follows them.
        int zeros = 0;
        for (++at; plain && at != end && *at >= '0' && *at <= '9'; ++at) {
            digits = true;
            // In "1.2500" the two final zeros are never taken. In "1.05" the zero is taken once
            // the 5 follows, giving mantissa 105 and 2 decimals.
            if (*at == '0') {
                ++zeros;
                continue;
            }
            for (; plain && zeros > 0; --zeros)
                plain = take(0, true);
            plain = plain && take(*at - '0', true);
        }
    }
    // This is reached only when the fast path took every byte. For example, "12.50" gives 125 /
    // 10^1 = 12.5. Text with only a sign or a point, such as "-" or ".", has no digits and is no
    // number.
    if (plain && at == end) {
        if (!digits)
            return std::nullopt;
        const double value = double(mantissa) / kPowers[decimals];
        return negative ? -value : value;
    }
    // from_chars takes a minus but not a plus, so the plus is dropped. The whole text must be used
    // and the value finite, so "12abc", "inf" and "nan" give no value.
    if (!text.isEmpty() && text.front() == '+')
        text = text.sliced(1);
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.isEmpty() || error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The general form (at most 15 significant digits) of stored decimal text,
// made from its digits: the same text the number itself gives, without
// converting it twice. No value where the digits alone cannot tell.
std::optional<QString> generalForm(QByteArrayView text, QChar point)
{
    const char *at = text.begin();
    const char *const end = text.end();
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    const char *const start = at;
    // Leading integer zeros are skipped, so "007.5" gives "7.5".
    while (at != end && *at == '0')
        ++at;
    const char *const integer = at;
    while (at != end && *at >= '0' && *at <= '9')
        ++at;
    const char *const integerEnd = at;
    const char *fraction = at;
    const char *fractionEnd = at;
    if (at != end && *at == '.') {
        fraction = ++at;
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        fractionEnd = at;
    }
    if (at != end || (integerEnd == start && fractionEnd == fraction))
        return std::nullopt; // not plain digits (an exponent, or no number at all)
    // Trailing fraction zeros are dropped, so "12.340" gives "12.34". "0.000" and "-0.00" both
    // give "0", with no sign.
    while (fractionEnd != fraction && fractionEnd[-1] == '0')
        --fractionEnd;
    const qsizetype integerDigits = integerEnd - integer;
    const qsizetype fractionDigits = fractionEnd - fraction;
    if (integerDigits == 0 && fractionDigits == 0)
        return QStringLiteral("0");
    qsizetype zeros = 0;
    // This counts the leading fraction zeros of a value below 1, for example 2 for "0.005".
    if (integerDigits == 0)
        while (fraction[zeros] == '0')
            ++zeros;
    // Beyond these the general form rounds or turns to an exponent.
    if (integerDigits + fractionDigits - zeros > 15 || zeros > 4)
        return std::nullopt;
    // The length is the sign, at least one integer digit, and the point with its fraction digits,
    // so "-0.05" takes 5 characters.
    QString result((negative ? 1 : 0) + std::max<qsizetype>(integerDigits, 1) + (fractionDigits > 0 ? fractionDigits + 1 : 0),
                   Qt::Uninitialized);
    QChar *out = result.data();
    if (negative)
        *out++ = QLatin1Char('-');
    if (integerDigits == 0)
        *out++ = QLatin1Char('0');
    for (const char *digit = integer; digit != integerEnd; ++digit)
        *out++ = QLatin1Char(*digit);
    if (fractionDigits > 0) {
        *out++ = point;
        for (const char *digit = fraction; digit != fractionEnd; ++digit)
            *out++ = QLatin1Char(*digit);
    }
    return result;
}

} // namespace

// Reads the stored value of a bound field straight from the record image,
// without copying it, and fails with the field's error where the bytes are
// damaged.
class FieldReader
{
public:
    // The reader binds only to a column of an open file. Bytes are sliced only when the column
    // lies inside the active image, so a short image leaves them empty, which reads as null and as
    // 0.
    explicit FieldReader(const Field &field) : m_field(field), m_d(field.table()->d.get())
    {
        if (field.column() < 0 || !m_d->file)
            return;
        m_column = &m_d->column(field.column());
        const QByteArrayView image = m_d->activeImage();
        if (m_column->offset >= 0 && m_column->width > 0 && m_column->offset + m_column->width <= image.size())
            m_bytes = image.sliced(m_column->offset, m_column->width);
    }

    bool bound() const { return m_column != nullptr; }
    const FieldDescriptor &column() const { return *m_column; }
    QByteArrayView trimmed() const { return trimmedBytes(m_bytes); }

    // A blank stored value (for memos and dates also a pointer or date of
    // zeros) holds no value.
    bool isNull() const
    {
        const FieldType type = m_column->type;
        // A memo edited in this record, outside a view, answers from its pending text rather than
        // from the stored pointer.
        if (type == FieldType::Memo && !m_d->view && m_d->memosEdited.contains(m_field.column()))
            return m_d->memos.value(m_field.column()).isEmpty();
        const char *byte = m_bytes.begin();
        while (byte != m_bytes.end() && isBlankByte(*byte))
            ++byte;
        if (byte == m_bytes.end())
            return true;
        if (type != FieldType::Memo && type != FieldType::Date)
            return false;
        // For memos and dates, bytes that are all zeros also mean null, as in a date of
        // "00000000".
        return std::all_of(byte, m_bytes.end(), [](char c) { return c == '0' || isBlankByte(c); });
    }

    // Text with its trailing blanks dropped.
    QByteArrayView text() const
    {
        QByteArrayView b = m_bytes;
        // Only trailing spaces are dropped, so the leading blanks of character text stay.
        while (!b.isEmpty() && b.back() == ' ')
            b.chop(1);
        return b;
    }

    double number() const
    {
        const QByteArrayView t = trimmed();
        if (t.isEmpty())
            return 0.0;
        if (const std::optional<double> value = parseNumber(t))
            return *value;
        // Text that is no number is reported as damage of the record rather than read as 0.
        // damaged does not return.
        damaged(QStringLiteral("„%1” nem szám").arg(QString::fromUtf8(t)));
    }

    // Fractions dropped toward zero.
    qint64 integer() const
    {
        const QByteArrayView t = trimmed();
        if (t.isEmpty())
            return 0;
        qint64 whole = 0;
        const QByteArrayView digits = t.front() == '+' ? t.sliced(1) : t;
        const char *end = digits.data() + digits.size();
        // Plain integer text is taken exactly, which keeps the digits beyond 2^53 that a double
        // would drop.
        if (const auto [stop, error] = std::from_chars(digits.data(), end, whole); error == std::errc() && stop == end)
            return whole;
        // Text such as "12.7" or "1e3" goes through the double and is cut toward zero, so -12.7
        // gives -12. Magnitudes of 9.2e18 and above are refused, since they do not fit a qint64.
        const double value = number();
        if (std::fabs(value) >= 9.2e18)
            damaged(QStringLiteral("„%1” nem fér el egész számként").arg(QString::fromUtf8(t)));
        return qint64(std::trunc(value));
    }

    // A logical byte the codec cannot read counts as false.
    bool logical() const { return codec::logical(m_d->activeImage(), column()).value_or(false); }

    QDate date() const
    {
        // Blank or zero dates give an invalid QDate. Only non-blank bytes the codec rejects count
        // as damage.
        if (isNull())
            return {};
        if (const std::optional<QDate> value = codec::date(m_d->activeImage(), column()))
            return *value;
        damaged(QStringLiteral("„%1” nem dátum").arg(QString::fromUtf8(trimmed())));
    }

    QByteArray memo() const { return m_d->memoText(m_field.column()); }

    QChar decimalPoint() const { return m_d->decimalPoint; }

    [[noreturn]] void damaged(const QString &what) const { m_d->damaged(m_field.column(), what); }

private:
    const Field &m_field;
    Table::Private *m_d;
    const FieldDescriptor *m_column = nullptr;
    QByteArrayView m_bytes;
};

bool Field::isNull() const
{
    const auto *d = m_table->d.get();
    // A calculated field is null while the current record's calculated map has no entry for it,
    // and clear removes that entry.
    if (m_calculated)
        return !const_cast<Table::Private *>(d)->activeCalculated().contains(this);
    const FieldReader reader(*this);
    // An unbound field always reads as null.
    return !reader.bound() || reader.isNull();
}

QByteArray Field::asBytes() const
{
    if (m_calculated)
        return value().toString().toUtf8();
    const FieldReader reader(*this);
    if (!reader.bound())
        return {};
    switch (reader.column().type) {
    case FieldType::Memo: return reader.memo();
    // Character text keeps its leading blanks and loses its trailing spaces. The other non-memo
    // columns are trimmed at both ends.
    case FieldType::Character: return reader.text().toByteArray();
    default: return reader.trimmed().toByteArray();
    }
}

QVariant Field::value() const
{
    if (m_calculated) {
        auto *d = m_table->d.get();
        // An unset calculated field gives an invalid QVariant.
        return d->activeCalculated().value(this);
    }
    if (isNull())
        return {};
    switch (m_kind) {
    case Kind::Text:
    case Kind::Memo: return asString();
    case Kind::SmallInt:
    case Kind::Integer: return asInteger();
    case Kind::LargeInt: return asLargeInt();
    case Kind::Float:
    case Kind::Currency: return asFloat();
    case Kind::Logical: return asBoolean();
    case Kind::Date: return asDate();
    }
    return {};
}

QString Field::asString() const
{
    if (m_calculated) {
        const QVariant v = value();
        if (!v.isValid())
            return {};
        // Calculated float and date values get the same text forms as stored values of those
        // kinds.
        if (isFloatKind(m_kind))
            return format::floatToStr(v.toDouble());
        if (m_kind == Kind::Date)
            return format::dateToStr(v.toDate());
        return v.toString();
    }
    const FieldReader reader(*this);
    if (!reader.bound() || reader.isNull())
        return {};
    const FieldDescriptor &column = reader.column();
    switch (m_kind) {
    case Kind::Text:
    case Kind::Memo:
        switch (column.type) {
        case FieldType::Character: return QString::fromUtf8(reader.text());
        case FieldType::Memo: return QString::fromUtf8(reader.memo());
        case FieldType::Date: return format::dateToStr(reader.date());
        // Numeric and logical columns read as text give their stored characters, trimmed.
        default: return QString::fromUtf8(reader.trimmed()); // as stored, as typed
        }
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::LargeInt: return format::intToStr(asLargeInt());
    case Kind::Float:
    case Kind::Currency:
        // The general form is built from the stored digits, so "  12.50" gives "12.5". Only text
        // the digits cannot settle goes through asFloat and floatToStr: more than 15 significant
        // digits, more than 4 leading fraction zeros, or an exponent.
        if (isNumericColumn(column)) {
            if (std::optional<QString> text = generalForm(reader.trimmed(), reader.decimalPoint()))
                return *std::move(text);
        }
        return format::floatToStr(asFloat());
    case Kind::Logical: return asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date: return format::dateToStr(asDate());
    }
    return {};
}

qint64 Field::asLargeInt() const
{
    if (m_calculated) {
        const QVariant v = value();
        // A calculated float rounds half to even, like a stored number does.
        return isFloatKind(m_kind) ? roundToInteger(v.toDouble()) : v.toLongLong();
    }
    const FieldReader reader(*this);
    if (!reader.bound())
        return 0;
    const FieldDescriptor &column = reader.column();
    const bool textKind = m_kind == Kind::Text || m_kind == Kind::Memo;
    // A blank numeric column reads as 0 here, before the null check.
    if (!textKind && isNumericColumn(column)) { // blank reads as 0
        // An integer kind on a column without decimals reads exactly, cutting off any fraction.
        // Every other case rounds the double half to even, so a Float kind reading "2.5" gives 2.
        if (column.decimals == 0 && isIntegerKind(m_kind))
            return reader.integer();
        return roundToInteger(reader.number());
    }
    if (reader.isNull())
        return 0;
    // A text field object converts its text, as typed, whatever the column.
    if (textKind)
        return format::strToInt64(asString().trimmed());
    if (column.type == FieldType::Logical)
        return reader.logical() ? 1 : 0;
    // Date and other columns have their trimmed stored text parsed by format::strToInt64.
    return format::strToInt64(QString::fromUtf8(asBytes()).trimmed());
}

qint32 Field::asInteger() const
{
    const qint64 value = asLargeInt();
    // A value outside qint32 throws a ConversionError that names the field. For example,
    // 3000000000 throws rather than wrapping.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw format::ConversionError(QStringLiteral("%1: az érték (%2) nem fér el egész számként").arg(m_name).arg(value));
    return static_cast<qint32>(value);
}

double Field::asFloat() const
{
    if (m_calculated)
        return value().toDouble();
    const FieldReader reader(*this);
    if (!reader.bound())
        return 0.0;
    const FieldDescriptor &column = reader.column();
    const bool textKind = m_kind == Kind::Text || m_kind == Kind::Memo;
    // As in asLargeInt, a blank numeric column reads as 0, and a text kind converts its own text
    // whatever the column.
    if (!textKind && isNumericColumn(column))
        return reader.number(); // blank reads as 0
    if (reader.isNull())
        return 0.0;
    if (textKind)
        return format::strToFloat(asString().trimmed());
    if (column.type == FieldType::Logical)
        return reader.logical() ? 1.0 : 0.0;
    return format::strToFloat(QString::fromUtf8(asBytes()).trimmed());
}

bool Field::asBoolean() const
{
    if (m_calculated)
        return value().toBool();
    const FieldReader reader(*this);
    if (!reader.bound() || reader.isNull())
        return false;
    const FieldDescriptor &column = reader.column();
    if (column.type == FieldType::Logical)
        return reader.logical();
    // Any non-zero number is true. A blank value already returned false above.
    if (isNumericColumn(column))
        return reader.number() != 0.0;
    // Character and memo text must spell a logical as parseLogical accepts it, or a
    // ConversionError is thrown.
    const auto parsed = parseLogical(QString::fromUtf8(asBytes()));
    if (!parsed)
        throw format::ConversionError(QStringLiteral("„%1” nem érvényes logikai érték").arg(QString::fromUtf8(asBytes())));
    return *parsed;
}

QDate Field::asDate() const
{
    if (m_calculated)
        return value().toDate();
    const FieldReader reader(*this);
    if (!reader.bound() || reader.isNull())
        return {};
    if (reader.column().type == FieldType::Date)
        return reader.date();
    // A date kept as text in a character or memo column is parsed with format::strToDate.
    return format::strToDate(QString::fromUtf8(asBytes()).trimmed());
}

void Field::setValue(const QVariant &value)
{
    // Invalid and null variants clear the field, so restoring a remembered null value empties it.
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    if (m_calculated) {
        m_table->d->requireEditing(this);
        // A calculated field takes the variant as given, with no conversion. requireEditing runs
        // first.
        m_table->d->activeCalculated().insert(this, value);
        return;
    }
    // The variant's type chooses the setter, and that setter then converts to the column. QString
    // and any unlisted type go through setAsString.
    switch (value.typeId()) {
    case QMetaType::Bool: setAsBoolean(value.toBool()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: setAsInteger(value.toInt()); break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: setAsLargeInt(value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: setAsFloat(value.toDouble()); break;
    case QMetaType::QDate: setAsDate(value.toDate()); break;
    case QMetaType::QByteArray: setAsBytes(value.toByteArray()); break;
    default: setAsString(value.toString()); break;
    }
}

// Writes through one place so every setter checks the state, cuts text and
// tells the controls.
class FieldWriter
{
public:
    explicit FieldWriter(Field *field) : m_field(field), m_d(field->table()->d.get())
    {
        // The edit state is demanded before the bound check, so a write to an unbound field is
        // checked as well.
        m_d->requireEditing(field);
    }

    bool bound() const { return m_field->column() >= 0 && m_d->file; }
    const FieldDescriptor &column() const { return m_d->column(m_field->column()); }
    QByteArray &image() { return m_d->buffer; }

    void setMemo(const QByteArray &text)
    {
        m_d->memos.insert(m_field->column(), text);
        m_d->memosEdited.insert(m_field->column(), true);
    }

    void done()
    {
        m_d->modified = true;
        // While the controls are disabled (disableCount above 0), no fieldChanged is sent, but the
        // record is still marked modified.
        if (m_d->disableCount == 0)
            Q_EMIT m_field->table()->fieldChanged(m_field);
    }

    // Runs `store` on the record image of a bound field, then tells the
    // controls; an unbound field stores nothing, and a calculated field takes
    // `calculated` as its value instead.
    template <typename Store>
    static void write(Field *field, const QVariant &calculated, Store store)
    {
        if (field->m_calculated) {
            // A calculated field takes its value through setValue, where a null variant clears it.
            field->setValue(calculated);
            return;
        }
        FieldWriter w(field);
        // An unbound field stores nothing and skips done, so the record is not marked modified.
        if (!w.bound())
            return;
        store(w, w.column());
        w.done();
    }

private:
    Field *m_field;
    Table::Private *m_d;
};

using Writer = FieldWriter;

void Field::setAsBytes(const QByteArray &value)
{
    if (m_calculated) {
        setValue(QString::fromUtf8(value));
        return;
    }
    Writer w(this);
    if (!w.bound())
        return;
    // A Text field with its own size has its bytes cut to that size by codec::cutUtf8.
    const QByteArray bytes = m_size > 0 && m_kind == Kind::Text ? codec::cutUtf8(value, m_size) : value;
    const FieldDescriptor &column = w.column();
    switch (column.type) {
    case FieldType::Memo: w.setMemo(bytes); break;
    case FieldType::Character: codec::setText(w.image(), column, bytes); break;
    default: {
        // A text into a number, date or logical column goes through its type.
        setAsString(QString::fromUtf8(bytes));
        return;
    }
    }
    w.done();
}

void Field::setAsString(const QString &value)
{
    if (m_calculated) {
        setValue(value);
        return;
    }
    Writer w(this);
    if (!w.bound())
        return;
    const FieldDescriptor &column = w.column();
    // The trimmed copy is only parsed. Character and memo columns store `value` untrimmed.
    const QString trimmed = value.trimmed();
    switch (m_kind) {
    case Kind::Text:
    case Kind::Memo:
        switch (column.type) {
        case FieldType::Character:
        case FieldType::Memo: {
            QByteArray bytes = value.toUtf8();
            if (m_size > 0 && m_kind == Kind::Text)
                bytes = codec::cutUtf8(bytes, m_size);
            if (column.type == FieldType::Memo)
                w.setMemo(bytes);
            else
                codec::setText(w.image(), column, bytes);
            break;
        }
        case FieldType::Numeric:
        case FieldType::Float:
            // Text that is no number is refused with the conversion error:
            // other dBase readers take whatever the column holds for a number.
            if (trimmed.isEmpty())
                codec::clear(w.image(), column);
            else
                codec::setNumber(w.image(), column, format::strToFloat(trimmed));
            break;
        case FieldType::Date:
            if (trimmed.isEmpty())
                codec::clear(w.image(), column);
            else
                codec::setDate(w.image(), column, format::strToDate(trimmed));
            break;
        case FieldType::Logical: {
            if (trimmed.isEmpty()) {
                codec::clear(w.image(), column);
                break;
            }
            const auto parsed = parseLogical(trimmed);
            if (!parsed)
                throw format::ConversionError(QStringLiteral("„%1” nem érvényes logikai érték").arg(trimmed));
            codec::setLogical(w.image(), column, *parsed);
            break;
        }
        }
        w.done();
        return;
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::LargeInt:
        if (trimmed.isEmpty()) {
            clear();
            return;
        }
        // Non-text kinds parse the trimmed text and store it through their own setter. For
        // example, "12" into an Integer field on a character column ends in setAsLargeInt writing
        // "12".
        setAsLargeInt(format::strToInt64(trimmed));
        return;
    case Kind::Float:
    case Kind::Currency:
        if (trimmed.isEmpty()) {
            clear();
            return;
        }
        setAsFloat(format::strToFloat(trimmed));
        return;
    case Kind::Logical: {
        if (trimmed.isEmpty()) {
            clear();
            return;
        }
        const auto parsed = parseLogical(trimmed);
        if (!parsed)
            throw format::ConversionError(QStringLiteral("„%1” nem érvényes logikai érték").arg(trimmed));
        setAsBoolean(*parsed);
        return;
    }
    case Kind::Date:
        if (trimmed.isEmpty()) {
            clear();
            return;
        }
        setAsDate(format::strToDate(trimmed));
        return;
    }
}

void Field::setAsLargeInt(qint64 value)
{
    FieldWriter::write(this, QVariant::fromValue(value), [&](FieldWriter &w, const FieldDescriptor &column) {
        switch (column.type) {
        case FieldType::Numeric:
        case FieldType::Float:
            // A column without decimals takes the integer as it is. A column with decimals takes
            // it as a double.
            if (column.decimals == 0)
                codec::setInteger(w.image(), column, value);
            else
                codec::setNumber(w.image(), column, static_cast<double>(value));
            break;
        case FieldType::Logical: codec::setLogical(w.image(), column, value != 0); break;
        case FieldType::Character:
            // Number text for a character column is cut to the field's size or, without one, to
            // the column width.
            codec::setText(w.image(), column, codec::cutUtf8(format::intToStr(value).toUtf8(), m_size > 0 ? m_size : column.width));
            break;
        case FieldType::Memo: w.setMemo(format::intToStr(value).toUtf8()); break;
        case FieldType::Date:
            // Date columns refuse numbers with a ConversionError rather than storing anything.
            throw format::ConversionError(QStringLiteral("%1: dátummezőbe nem írható szám").arg(m_name));
        }
    });
}

void Field::setAsInteger(qint32 value)
{
    setAsLargeInt(value);
}

void Field::setAsFloat(double value)
{
    FieldWriter::write(this, value, [&](FieldWriter &w, const FieldDescriptor &column) {
        switch (column.type) {
        case FieldType::Numeric:
        case FieldType::Float:
            // An integer kind, or a column without decimals, stores the value rounded half to
            // even, so 2.5 writes 2 and 3.5 writes 4.
            if (isIntegerKind(m_kind) || column.decimals == 0)
                codec::setInteger(w.image(), column, roundToInteger(value));
            else
                codec::setNumber(w.image(), column, value);
            break;
        case FieldType::Logical: codec::setLogical(w.image(), column, value != 0.0); break;
        case FieldType::Character:
            codec::setText(w.image(), column, codec::cutUtf8(format::floatToStr(value).toUtf8(), m_size > 0 ? m_size : column.width));
            break;
        case FieldType::Memo: w.setMemo(format::floatToStr(value).toUtf8()); break;
        case FieldType::Date:
            throw format::ConversionError(QStringLiteral("%1: dátummezőbe nem írható szám").arg(m_name));
        }
    });
}

void Field::setAsBoolean(bool value)
{
    FieldWriter::write(this, value, [&](FieldWriter &w, const FieldDescriptor &column) {
        switch (column.type) {
        case FieldType::Logical: codec::setLogical(w.image(), column, value); break;
        case FieldType::Numeric:
        case FieldType::Float: codec::setInteger(w.image(), column, value ? 1 : 0); break;
        // "T" and "F" in a character column, and "True" and "False" in a memo, are read back by
        // parseLogical, which ignores case.
        case FieldType::Character: codec::setText(w.image(), column, value ? QByteArrayView("T") : QByteArrayView("F")); break;
        case FieldType::Memo: w.setMemo(value ? "True" : "False"); break;
        case FieldType::Date:
            throw format::ConversionError(QStringLiteral("%1: dátummezőbe nem írható logikai érték").arg(m_name));
        }
    });
}

void Field::setAsDate(const QDate &value)
{
    FieldWriter::write(this, value, [&](FieldWriter &w, const FieldDescriptor &column) {
        switch (column.type) {
        case FieldType::Date: codec::setDate(w.image(), column, value); break;
        case FieldType::Character:
            // An invalid date leaves a character or memo column empty.
            codec::setText(w.image(), column, value.isValid() ? format::dateToStr(value).toUtf8() : QByteArray());
            break;
        case FieldType::Memo: w.setMemo(value.isValid() ? format::dateToStr(value).toUtf8() : QByteArray()); break;
        default:
            // Numeric and logical columns refuse dates with a ConversionError.
            throw format::ConversionError(QStringLiteral("%1: a mezőbe nem írható dátum").arg(m_name));
        }
    });
}

void Field::clear()
{
    if (m_calculated) {
        m_table->d->requireEditing(this);
        // Without its entry, the field reads as null and its value is invalid.
        m_table->d->activeCalculated().remove(this);
        return;
    }
    Writer w(this);
    if (!w.bound())
        return;
    const FieldDescriptor &column = w.column();
    // A memo is cleared by an empty pending text. Other columns are blanked by the codec.
    if (column.type == FieldType::Memo)
        w.setMemo({});
    else
        codec::clear(w.image(), column);
    w.done();
}

QString Field::displayText() const
{
    // A null field shows empty text whatever its format.
    if (isNull())
        return {};
    if (!m_displayFormat.isEmpty() && (isFloatKind(m_kind) || isIntegerKind(m_kind))) {
        const double number = asFloat();
        // A format starting with '%', such as "%9.2N", goes to formatNumber, and any other format
        // to formatFloat. Integer kinds are formatted through asFloat as well.
        return m_displayFormat.startsWith(QLatin1Char('%')) ? format::formatNumber(m_displayFormat, number)
                                                            : format::formatFloat(m_displayFormat, number);
    }
    // Without a display format, a float field with a precision below 15 shows to that precision,
    // as ARFOLYAM does with 8 in the foreign-currency register.
    if (isFloatKind(m_kind) && m_precision < 15)
        return format::floatToStrPrecision(asFloat(), m_precision);
    return asString();
}

} // namespace dbase
