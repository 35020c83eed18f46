// Filter expressions come from windows and templates; whatever the text, the
// parser must answer with an expression or a DbaseError, never a crash.
#include "platform/dbase/FilterExpression.h"
#include "platform/dbase/file/DbaseError.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace dbase;
    static const QList<FieldDescriptor> fields = {
        {"KOD", FieldType::Character, 5, 0, 1},
        {"AFA", FieldType::Numeric, 9, 0, 6},
        {"AKTIV", FieldType::Logical, 1, 0, 15},
        {"DATUM", FieldType::Date, 8, 0, 16},
    };
    static const QByteArray record = " 00001       27T20120620";
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const FilterExpression expression(text, fields);
        (void)expression.matches(record);
    } catch (const DbaseError &) {
    }
    return 0;
}
