#pragma once

#include <QByteArray>
#include <QList>

namespace dbase {

// Field types as stored in a .dbf descriptor.
enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',   // dBase IV float: stored and read like Numeric
    Logical = 'L',
    Date = 'D',
    Memo = 'M',
};

// One stored column. `name` is the name as this engine reads it back, so a
// repeated ten-byte name in a header comes back with the suffix 2, 3, ...
struct FieldDescriptor
{
    QByteArray name;
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;
    int offset = 0; // byte offset inside the record image (the deletion flag is byte 0)
};

// What a table is created from: the names may be longer than ten bytes
// (TELEPHELYK2); only the first ten are stored.
struct FieldDef
{
    QByteArray name;
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;
};

struct TagDef
{
    QByteArray name;       // upper case, at most 10 characters
    QByteArray expression; // KOD, UPPER(NEV), KOD+NEV ...
    bool descending = false;
    bool unique = false;
};

struct TagDescriptor
{
    QByteArray name;
    QByteArray expression;
    bool descending = false;
    bool unique = false;
    char keyType = 'C'; // 'C' character, 'N' numeric
    int keyLength = 0;
};

using FieldDefs = QList<FieldDef>;
using TagDefs = QList<TagDef>;

} // namespace dbase
