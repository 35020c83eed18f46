#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

namespace dbase::testing {

// Text as the reference dumper writes it: valid UTF-8 passes, any other
// byte becomes the character of the same number (and sets *nonUtf8).
QString dumpText(QByteArrayView bytes, bool *nonUtf8 = nullptr);

// What this engine reads from a table, in the reference dumper's JSON
// layout: fields, tags, live records in stored order, tag orders as record
// numbers of live records. `readOnly` opens the table as a reader that
// must not change it.
QJsonObject engineDump(const QString &dbfPath, bool readOnly = false);

// Compares the parts of two dumps that both readers must agree on; an
// empty text when they agree, else where they differ first.
QString compareDumps(const QJsonObject &expected, const QJsonObject &actual);

} // namespace dbase::testing
