// Any bytes as the .dbt of a sound table whose records point at blocks
// 1, 2, 3, ...: every memo reads or fails cleanly, and a new memo can still
// be written behind whatever is there.

#include "FuzzSupport.h"

#include "platform/dbase/file/RecordCodec.h"

namespace {

const QString &tablePath()
{
    static const QString path = [] {
        const QString dbf = fuzzing::scratchFile(QStringLiteral("memo.dbf"));
        const QString copy = fuzzing::scratchFile(QStringLiteral("memo.orig"));
        dbase::DbfFile::create(dbf, {{"KOD", dbase::FieldType::Character, 4, 0}, {"MEGJ", dbase::FieldType::Memo, 10, 0}}, {});
        {
            const auto file = dbase::DbfFile::open(dbf);
            for (int i = 1; i <= 40; ++i) {
                QByteArray image = file->blankRecord();
                image.replace(file->fields()[1].offset, 10, QByteArray::number(i).rightJustified(10, i % 2 ? '0' : ' '));
                file->append(image);
            }
        }
        QFile::copy(dbf, copy);
        return dbf;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dbase::DbfFile::setSyncWrites(false);
    const QString &dbf = tablePath();
    QFile::remove(dbf);
    QFile::copy(fuzzing::scratchFile(QStringLiteral("memo.orig")), dbf);
    fuzzing::writeFile(dbase::DbfFile::memoPathFor(dbf), QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const auto file = dbase::DbfFile::open(dbf);
        fuzzing::readAll(file);
        const quint32 recno = file->append(file->blankRecord(), {{1, "új memó"}});
        if (file->readMemo(file->readRecord(recno), 1) != "új memó")
            abort();
    } catch (const dbase::DbaseError &) {
    }
    return 0;
}
