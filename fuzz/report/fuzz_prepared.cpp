// Prepared-report files (.lrp) are opened from anywhere the user points the
// preview at: reading one must end in pages or a ReportError, never in a
// crash or a hang, and what was read must write and read back the same.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Inputs that start with byte 1 are the items of a page, so that the
    // fuzzer reaches the items without first finding the whole frame.
    if (!bytes.isEmpty() && bytes.front() == '\x01')
        bytes = "<preparedReport version=\"1\"><page>" + bytes.mid(1) + "</page></preparedReport>";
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
