// Prepared-report files (.lrp) are opened from anywhere the user points the
// preview at: reading one must end in pages or a ReportError, never in a
// crash or a hang, and what was read must write and read back the same.
#include "fuzz/report/Spelling.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/ReportError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList texts(const report::PreparedReport &prepared)
{
    QStringList result;
    for (const report::PreparedPage &page : prepared.pages) {
        result << QStringLiteral("--");
        for (const report::PageItem &item : page.items) {
            if (const auto *text = std::get_if<report::TextItem>(&item))
                result << text->text;
            else
                result << QString::number(item.index());
        }
    }
    return result;
}

// The words of the format.
constexpr const char *words[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<preparedReport version=\"1\"", "</preparedReport>", "<page>",
    "</page>", "<page/>", "<text", "</text>", "<line", "<rect", "<picture", "</picture>", ">", "/>", " x=\"", " y=\"",
    " width=\"", " height=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " line-width=\"", " font-family=\"",
    " font-size=\"", " bold=\"", " italic=\"", " align=\"", " valign=\"", " wrap=\"", " frame=\"",
    " frame-width=\"", " keep-aspect=\"", " name=\"", " size=\"A4\"", " orientation=\"landscape\"", "\"", "true",
    "right", "middle", "all", "left top", "12.5", "-3", "1e4", "&#13;", "&amp;", "<!-- -->", fuzzreport::tinyPng,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzreport::spelt(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), words,
                                               "<preparedReport version=\"1\"><page>", "</page></preparedReport>");
    report::PreparedReport parsed;
    try {
        parsed = report::parsePreparedReport(bytes, QStringLiteral("fuzz.lrp"));
    } catch (const report::ReportError &) {
        return 0;
    }
    // Whatever was accepted is written in a form that is accepted again.
    try {
        const report::PreparedReport again =
            report::parsePreparedReport(report::preparedReportXml(parsed), QStringLiteral("fuzz.lrp"));
        if (again.orientation != parsed.orientation || again.name != parsed.name || texts(again) != texts(parsed))
            std::abort();
    } catch (const report::ReportError &) {
        std::abort();
    }
    return 0;
}
