/*
 * Helpers shared by the dbase fuzz targets: the fuzzed bytes are written as files into one
 * temporary folder, and readAll then exercises every read path of the opened table. readAll caps
 * records at 2000 and each tag walk at 5000 steps, and catches DbaseError per memo and per tag so
 * one damaged part does not stop the rest.
 */
#pragma once

#include "platform/dbase/file/DbfFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace fuzzing {

// One scratch folder for the whole run.
inline const QString &scratch()
{
    // Created on first call and kept until the process ends, so each input reuses the same folder
    // and file names.
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

inline QString scratchFile(const QString &name)
{
    return scratch() + QLatin1Char('/') + name;
}

inline void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes.data(), bytes.size());
}

// Reads everything a table offers, bounded so that a damaged file cannot
// make the run endless: records, memos, and each tag walked both ways.
inline void readAll(const std::shared_ptr<dbase::DbfFile> &file)
{
    const quint32 records = qMin<quint32>(file->recordCount(), 2000);
    for (quint32 recno = 1; recno <= records; ++recno) {
        const QByteArray image = file->readRecord(recno);
        for (int f = 0; f < file->fields().size(); ++f) {
            if (file->fields()[f].type != dbase::FieldType::Memo)
                continue;
            try {
                file->readMemo(image, f);
            } catch (const dbase::DbaseError &) {
            }
        }
    }
    for (int t = 0; t < file->tagCount(); ++t) {
        try {
            dbase::TagCursor cursor(file, t);
            int steps = 0;
            for (bool more = cursor.first(); more && steps < 5000; more = cursor.next())
                ++steps;
            steps = 0;
            for (bool more = cursor.last(); more && steps < 5000; more = cursor.prior())
                ++steps;
            // Lookups run after the walks; seekRecord is skipped on an empty table, since record
            // numbers start at 1.
            cursor.seek("K");
            if (records > 0)
                cursor.seekRecord(records);
        } catch (const dbase::DbaseError &) {
        }
    }
}

} // namespace fuzzing
