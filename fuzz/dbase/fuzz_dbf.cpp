// Any bytes as a .dbf: an error or a table, never a crash or a hang.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dbase::DbfFile::setSyncWrites(false);
    const QString path = fuzzing::scratchFile(QStringLiteral("t.dbf"));
    fuzzing::writeFile(path, QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    // An empty memo file, so that tables with memo fields open.
    QByteArray memo(512, '\0');
    memo[0] = 1;
    memo[0x15] = 2;
    fuzzing::writeFile(dbase::DbfFile::memoPathFor(path), memo);
    QFile::remove(dbase::DbfFile::indexPathFor(path));
    try {
        const auto file = dbase::DbfFile::open(path);
        fuzzing::readAll(file);
        if (file->isWritable())
            file->append(file->blankRecord());
    } catch (const dbase::DbaseError &) {
    }
    return 0;
}
