// Template files come from the data folder, where anyone may put anything:
// reading one, and laying it out over a small data set, must end in a page
// list or a ReportError, never in a crash or a hang.
#include "fuzz/report/Spelling.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Preparer.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <QByteArray>
#include <QDate>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

// The words of the format, with a few expressions over the data sets below.
constexpr const char *words[] = {
    "<page", " orientation=\"landscape\"", " margin-top=\"", " margin-bottom=\"", "<band", " type=\"",
    "pageHeader", "pageFooter", "title", "summary", "masterData", "detailData", "groupHeader", "groupFooter",
    " height=\"", " dataset=\"t\"", " dataset=\"u\"", " rows=\"current\"", " condition=\"", " group=\"g\"",
    " expression=\"", "</band>", "<text", "</text>", "<line", "<rect", "<picture", "</picture>", ">", "/>", "\"",
    " x=\"", " y=\"", " width=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " line-width=\"", " format=\"",
    " align=\"right", " wrap=\"true", " frame=\"all", " keep-aspect=\"", " file=\"", "%9.2N", "0.00",
    "%900000000N", "%.300f", "%",
    "yyyy.mm.dd", "[t.A]", "[t.B]", "[u.D]", "[t.C]", "[SUM(t.B)]", "[PAGE]", "[TOTALPAGES]", "[v]", "t.B &gt; 0",
    "IF(", "YEAR(", "LEFT(", "FORMAT(", ", ", ")", "5", "300", "0.5", fuzzreport::tinyPng,
    " grow=\"true", "\n",
};

} // namespace

// Growing texts are measured in their fonts, which need the application.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

// What fontconfig looked up for the font families a template names stays
// with it until the process ends; that is not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzreport::spelt(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), words,
                                               "<report>", "</report>");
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
