// Any bytes as the .mdx of a sound table: opening detects the damage and
// rebuilds (or refuses with an error); walking and writing never crash.

#include "FuzzSupport.h"

#include "platform/dbase/file/RecordCodec.h"

namespace {

// One static set, so the table is created and later opened with the same tag definitions.
const dbase::TagDefs &tags()
{
    static const dbase::TagDefs defs = {{"KOD", "KOD", false, false},
                                        {"NEV", "UPPER(NEV)", false, false},
                                        {"SZAM", "SZAM", true, false}};
    return defs;
}

const QString &tablePath()
{
    // Built once per process; index.orig then keeps the untouched table as the start of every
    // input.
    static const QString path = [] {
        const QString dbf = fuzzing::scratchFile(QStringLiteral("index.dbf"));
        dbase::DbfFile::create(dbf,
                               {{"KOD", dbase::FieldType::Character, 5, 0},
                                {"NEV", dbase::FieldType::Character, 12, 0},
                                {"SZAM", dbase::FieldType::Numeric, 6, 0}},
                               tags());
        {
            const auto file = dbase::DbfFile::open(dbf);
            for (int i = 1; i <= 150; ++i) {
                QByteArray image = file->blankRecord();
                // Codes K0 to K36 and two alternating names give every tag duplicate keys; SZAM
                // runs from -50 to 50, e.g. i = 1 gives 7 - 50 = -43.
                dbase::codec::setText(image, file->fields()[0], QByteArray("K" + QByteArray::number(i % 37)));
                dbase::codec::setText(image, file->fields()[1], i % 2 ? QByteArray("alma") : QByteArray("Árvíz"));
                dbase::codec::setInteger(image, file->fields()[2], i * 7 % 101 - 50);
                file->append(image);
            }
        }
        QFile::copy(dbf, fuzzing::scratchFile(QStringLiteral("index.orig")));
        return dbf;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dbase::DbfFile::setSyncWrites(false);
    const QString &dbf = tablePath();
    // QFile::copy does not overwrite, so the table a previous input may have changed is removed
    // first.
    QFile::remove(dbf);
    QFile::copy(fuzzing::scratchFile(QStringLiteral("index.orig")), dbf);
    fuzzing::writeFile(dbase::DbfFile::indexPathFor(dbf), QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        // The parity of the size decides whether the tag definitions are passed to open.
        const auto file = dbase::DbfFile::open(dbf, false, size % 2 ? tags() : dbase::TagDefs{});
        fuzzing::readAll(file);
        if (file->isWritable()) {
            // Appending a copy of record 3 and rewriting record 5 with key K0 makes the index take
            // both an insert and a key change.
            QByteArray image = file->readRecord(3);
            file->append(image);
            dbase::codec::setText(image, file->fields()[0], "K0");
            file->update(5, image);
            fuzzing::readAll(file);
        }
    } catch (const dbase::DbaseError &) {
    }
    return 0;
}
