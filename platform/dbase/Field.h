#pragma once

#include "platform/dbase/file/DbaseError.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

namespace dbase {

class Table;

// A stored value that is not what its field holds: letters in a number
// field, a memo pointer outside the memo file, a memo block that holds no
// text. Reading it fails with this error, whose text names the table, the
// record and the field; the bytes stay as they are until the field is
// written. A control that shows the field shows it empty and reports the
// error once.
class DamagedValueError : public DbaseError
{
public:
    using DbaseError::DbaseError;
};

// A field object: one named value of a table component's current record, read
// and written through the type it declares. It is bound by name to a stored
// column when the table opens; a name the file lacks leaves it unbound: it
// then holds no value and stores nothing. Calculated fields belong to the
// component alone and are filled by its calculation handler.
class Field
{
public:
    enum class Kind {
        Text,      // text of `size` bytes
        SmallInt,  // 16-bit integer
        Integer,   // 32-bit integer
        LargeInt,  // 64-bit integer
        Float,     // floating point
        Currency,  // floating point shown as money
        Logical,
        Memo,
        Date,
    };

    Field(Table *table, QString name, Kind kind, int size, bool calculated);

    Table *table() const { return m_table; }
    const QString &fieldName() const { return m_name; }
    Kind kind() const { return m_kind; }
    int size() const { return m_size; } // bytes for text; 0 otherwise
    // The most bytes of text this field keeps in its stored text column: the
    // narrower of its declared width and the column's. 0 when what it keeps
    // is not cut to a width: a memo, a number or date column, an unbound or
    // calculated field, or a table that is not open.
    int textCapacity() const;
    bool isCalculated() const { return m_calculated; }
    bool isBound() const { return m_column >= 0 || m_calculated; }

    // No value: a blank stored value, an unbound field, or a calculated field
    // that the handler left unset.
    bool isNull() const;

    QString asString() const;
    qint32 asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QVariant value() const; // null QVariant when isNull()
    // The stored bytes of a text or memo, unconverted (an earlier program's
    // 8-bit text is copied with these byte for byte).
    QByteArray asBytes() const;

    // Writing needs the table in edit or insert state (calculated fields: in
    // the calculation handler). Text is converted through the field's kind:
    // "27" into an integer field stores 27; text that is no number fails with
    // a conversion error, also through a text field object bound to a number
    // column: such a column never receives text.
    void setAsString(const QString &value);
    void setAsInteger(qint32 value);
    void setAsLargeInt(qint64 value);
    void setAsFloat(double value);
    void setAsBoolean(bool value);
    void setAsDate(const QDate &value);
    void setValue(const QVariant &value);
    void setAsBytes(const QByteArray &value);
    void clear();

    // Display: a format such as "0.00" for numbers; empty = general form,
    // with at most `precision` significant digits (15 unless set).
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setPrecision(int digits) { m_precision = digits; }
    int precision() const { return m_precision; }
    QString displayText() const;

    // Set by the table when it binds its fields.
    void bind(int column) { m_column = column; }
    int column() const { return m_column; }

private:
    friend class FieldWriter;
    Table *m_table;
    QString m_name;
    Kind m_kind;
    int m_size;
    bool m_calculated;
    int m_column = -1;
    QString m_displayFormat;
    int m_precision = 15;
};

} // namespace dbase
