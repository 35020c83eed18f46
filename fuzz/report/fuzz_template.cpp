// Template files come from the data folder, where anyone may put anything:
// reading one, and laying it out over a small data set, must end in a page
// list or a ReportError, never in a crash or a hang.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Preparer.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <QByteArray>
#include <QDate>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        // No folder: a picture named by file is never found.
        const report::Template parsed = report::parseTemplate(bytes, QStringLiteral("fuzz.lrf"),
                                                              QStringLiteral("/nonexistent-report-fuzz"));
        report::MemoryDataSet rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        rows.appendRow({QStringLiteral("2024.01.02"), 12.5, QStringLiteral("Kp")});
        rows.appendRow({QStringLiteral("2024.02.03"), -3, QStringLiteral("Átutalás")});
        rows.appendRow({QVariant(), 0, QString()});
        report::MemoryDataSet lines({QStringLiteral("A"), QStringLiteral("D")});
        lines.appendRow({QStringLiteral("2024.01.02"), 1});
        lines.setMasterLink(&rows, QStringLiteral("A"), QStringLiteral("A"));
        const report::DataSetMap dataSets{{QStringLiteral("t"), &rows}, {QStringLiteral("u"), &lines}};
        const report::VariableMap variables{{QStringLiteral("v"), report::Value(QStringLiteral("x"))}};
        report::prepareReport(parsed, dataSets, variables, QDate(2024, 2, 29));
    } catch (const report::ReportError &) {
    }
    return 0;
}
