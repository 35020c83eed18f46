/*
 * Builds a JSON snapshot of a dBase table and compares two snapshots, for use in tests. engineDump
 * opens the table and records its field layout and tag definitions. For each tag it walks a cursor
 * to list live record numbers in index order, then decodes every non-deleted record's fields into
 * strings through fieldValue. dumpText turns raw bytes into a QString without losing bytes that
 * are not valid UTF-8, and it flags them so the record can list those fields under "non_utf8".
 * compareDumps reports the first difference as a message, or an empty string when the snapshots
 * match.
 */
#include "DumpJson.h"

#include "platform/dbase/file/DbfFile.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dbase::testing {

namespace {

// Returns the length of a well-formed UTF-8 sequence starting at i, or 0 if the lead byte is not a
// valid lead or the sequence is cut short or has a bad continuation byte. For example, lead 0xE5
// needs two following bytes of the form 10xxxxxx, giving 3.
int utf8SequenceLength(QByteArrayView s, qsizetype i)
{
    const quint8 b = quint8(s[i]);
    if (b < 0x80)
        return 1;
    int n = 0;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4;
    else
        return 0;
    // A sequence that runs past the end of the buffer counts as invalid rather than being read out
    // of range.
    if (i + n > s.size())
        return 0;
    for (int k = 1; k < n; ++k)
        if ((quint8(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// Converts field index of one record image into a JSON value, using null for empty text, for
// values the codec cannot parse and for unknown types, so blank fields compare equal across dumps.
QJsonValue fieldValue(const DbfFile &file, QByteArrayView image, int index, bool *nonUtf8)
{
    const FieldDescriptor &field = file.fields()[index];
    switch (field.type) {
    case FieldType::Character: {
        const QByteArray text = codec::text(image, field);
        return text.isEmpty() ? QJsonValue() : QJsonValue(dumpText(text, nonUtf8));
    }
    case FieldType::Numeric:
    case FieldType::Float:
        // Numbers with decimals are formatted in fixed notation with exactly the field's decimal
        // count, so 3.5 in a field with 2 decimals becomes "3.50". Integers are written as strings
        // too.
        if (field.decimals > 0) {
            const auto value = codec::number(image, field);
            return value ? QJsonValue(QString::number(*value, 'f', field.decimals)) : QJsonValue();
        } else {
            const auto value = codec::integer(image, field);
            return value ? QJsonValue(QString::number(*value)) : QJsonValue();
        }
    case FieldType::Logical: {
        const auto value = codec::logical(image, field);
        return value ? QJsonValue(*value ? QStringLiteral("T") : QStringLiteral("F")) : QJsonValue();
    }
    case FieldType::Date: {
        const auto value = codec::date(image, field);
        return value ? QJsonValue(value->toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue();
    }
    case FieldType::Memo: {
        // Memo text is fetched through the file, since the record image holds only a reference to
        // it.
        const QByteArray text = file.readMemo(image, index);
        return text.isEmpty() ? QJsonValue() : QJsonValue(dumpText(text, nonUtf8));
    }
    }
    return {};
}

// Renders a value for an error message, with arrays and objects as compact JSON and scalars as
// their variant text.
QString show(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

} // namespace

// An invalid byte becomes the character with that byte's Latin-1 code point, so no byte is
// dropped. The flag, if a pointer is given, is only ever set to true and never cleared.
QString dumpText(QByteArrayView bytes, bool *nonUtf8)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = utf8SequenceLength(bytes, i);
        if (n == 0) {
            out += QChar(quint8(bytes[i]));
            if (nonUtf8)
                *nonUtf8 = true;
            ++i;
        } else {
            out += QString::fromUtf8(bytes.sliced(i, n));
            i += n;
        }
    }
    return out;
}

QJsonObject engineDump(const QString &dbfPath, bool readOnly)
{
    // The dump is opened without any tag list. Passing readOnly through lets callers snapshot a
    // table that must not be modified.
    const std::shared_ptr<DbfFile> file = DbfFile::open(dbfPath, false, {}, readOnly);
    QJsonObject dump;
    QJsonArray fields;
    for (const FieldDescriptor &field : file->fields())
        fields.append(QJsonObject{{"name", QString::fromLatin1(field.name)},
                                  {"type", QString(QChar::fromLatin1(char(field.type)))},
                                  {"size", field.width},
                                  {"decimals", field.decimals}});
    dump["fields"] = fields;
    QJsonArray tags;
    QJsonObject orders;
    for (int t = 0; t < file->tagCount(); ++t) {
        const TagDescriptor &tag = file->tag(t);
        tags.append(QJsonObject{{"name", QString::fromLatin1(tag.name)},
                                {"expression", QString::fromLatin1(tag.expression)},
                                {"unique", tag.unique},
                                {"descending", tag.descending}});
        QJsonArray order;
        TagCursor cursor(file, t);
        // Tag orders keep only live records, so deleted entries that are still in an index do not
        // affect the comparison.
        for (bool more = cursor.first(); more; more = cursor.next())
            if (!DbfFile::isDeleted(file->readRecord(cursor.recno())))
                order.append(qint64(cursor.recno()));
        orders[QString::fromLatin1(tag.name)] = order;
    }
    dump["tags"] = tags;
    dump["tag_orders"] = orders;
    QJsonArray records;
    qint64 live = 0;
    for (quint32 recno = 1; recno <= file->recordCount(); ++recno) {
        const QByteArray image = file->readRecord(recno);
        if (DbfFile::isDeleted(image))
            continue;
        ++live;
        QJsonObject values;
        QJsonArray nonUtf8;
        for (int i = 0; i < file->fields().size(); ++i) {
            bool bad = false;
            values[QString::fromLatin1(file->fields()[i].name)] = fieldValue(*file, image, i, &bad);
            if (bad)
                nonUtf8.append(QString::fromLatin1(file->fields()[i].name));
        }
        QJsonObject record{{"recno", qint64(recno)}, {"values", values}};
        if (!nonUtf8.isEmpty())
            record["non_utf8"] = nonUtf8;
        records.append(record);
    }
    dump["records"] = records;
    // record_count includes deleted records, while live_record_count counts only those placed in
    // "records".
    dump["record_count"] = qint64(file->recordCount());
    dump["live_record_count"] = live;
    return dump;
}

QString compareDumps(const QJsonObject &expected, const QJsonObject &actual)
{
    // Header keys are checked first, so a schema mismatch is reported before any of the per-record
    // differences it would cause.
    for (const char *key : {"fields", "tags", "record_count", "live_record_count"}) {
        if (expected.value(key) != actual.value(key))
            return QStringLiteral("%1: expected %2, got %3").arg(key, show(expected.value(key)), show(actual.value(key)));
    }
    const QJsonArray er = expected.value("records").toArray(), ar = actual.value("records").toArray();
    // Records are compared by position up to the longer list. A missing record on one side shows
    // as an empty string, because at() yields an undefined value when the index is out of range.
    for (qsizetype i = 0; i < qMax(er.size(), ar.size()); ++i)
        if (i >= er.size() || i >= ar.size() || er[i] != ar[i])
            return QStringLiteral("record #%1: expected %2, got %3").arg(i).arg(show(er.at(i)), show(ar.at(i)));
    const QJsonObject eo = expected.value("tag_orders").toObject(), ao = actual.value("tag_orders").toObject();
    // Tag names must match as sets before the orders are compared one tag at a time.
    if (eo.keys() != ao.keys())
        return QStringLiteral("tag_orders: tags %1 vs %2").arg(eo.keys().join(','), ao.keys().join(','));
    for (const QString &tag : eo.keys())
        if (eo[tag] != ao[tag])
            return QStringLiteral("tag order %1: expected %2, got %3").arg(tag, show(eo[tag]), show(ao[tag]));
    return {};
}

} // namespace dbase::testing
