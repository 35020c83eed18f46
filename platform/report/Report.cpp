/*
 * Keeps a report's inputs (data sets and variables, both keyed by lowercased name) next to the
 * loaded template and the last prepared pages, and hands those pages to the preview, the printer
 * and the PDF writer. The calls run in order: loadFromFile, then prepareReport (showReport also
 * prepares), then any output. Each output goes through prepared(), which throws until a prepare
 * has succeeded. The prepared pages sit behind a shared pointer, and the same pointer is passed to
 * each preview window.
 */
#include "platform/report/Report.h"

#include "platform/report/PreviewWindow.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QPointer>

namespace report {

Report::Report(QObject *parent) : QObject(parent)
{
}

Report::~Report() = default;

void Report::addDataSet(const QString &name, DataSet *dataSet)
{
    m_dataSets.insert(name.toLower(), dataSet);
}

void Report::removeDataSet(const QString &name)
{
    m_dataSets.remove(name.toLower());
}

DataSet *Report::dataSet(const QString &name) const
{
    return m_dataSets.value(name.toLower());
}

void Report::addVariable(const QString &name)
{
    // A case-insensitive scan keeps names that differ only in letter case out of the list. The
    // spelling added first is the one variableNames returns.
    for (const QString &known : std::as_const(m_variableNames)) {
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return;
    }
    m_variableNames.append(name);
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    addVariable(name);
    // The value is stored under the lowercased key. The name list keeps its own spelling through
    // addVariable.
    m_values.insert(name.toLower(), Value::fromVariant(value));
}

QVariant Report::variable(const QString &name) const
{
    const auto found = m_values.constFind(name.toLower());
    // An unknown name and a stored empty value both give an invalid QVariant. Otherwise the checks
    // go number, text, bool, and whatever is left is read as a date.
    if (found == m_values.cend() || found->isEmpty())
        return {};
    if (found->isNumber())
        return found->number();
    if (found->isText())
        return found->text();
    if (found->isBool())
        return found->boolean();
    return found->date();
}

QStringList Report::variableNames() const
{
    return m_variableNames;
}

void Report::setModalPreview(bool modal)
{
    m_modalPreview = modal;
}

bool Report::modalPreview() const
{
    return m_modalPreview;
}

void Report::loadFromFile(const QString &fileName)
{
    // Both are dropped before loading. So when loadTemplate throws, the Report holds neither the
    // old template nor pages prepared from it.
    m_template.reset();
    m_prepared.reset();
    m_template = loadTemplate(QDir::currentPath(), fileName);
}

QString Report::fileName() const
{
    return m_template ? m_template->fileName : QString();
}

void Report::prepareReport()
{
    if (!m_template)
        throw ReportError(QStringLiteral("Nincs betöltött jelentéssablon: előbb egy sablont kell betölteni."));
    // Reset before preparing: if preparation throws, m_prepared stays null and every output
    // throws, instead of using pages from an earlier prepare.
    m_prepared.reset();
    m_prepared = std::make_shared<const PreparedReport>(
        report::prepareReport(*m_template, m_dataSets, m_values, QDate::currentDate()));
}

std::shared_ptr<const PreparedReport> Report::preparedReport() const
{
    return m_prepared;
}

const PreparedReport &Report::prepared() const
{
    if (!m_prepared)
        throw ReportError(QStringLiteral("Nincs előkészített jelentés: a jelentést előbb elő kell készíteni."));
    return *m_prepared;
}

PreviewWindow *Report::showReport(QWidget *parent)
{
    prepareReport();
    return showPreparedReport(parent);
}

PreviewWindow *Report::showPreparedReport(QWidget *parent)
{
    // Called only for its check: it throws when nothing is prepared, before any window is made.
    prepared();
    // With WA_DeleteOnClose the window deletes itself when closed, and the QPointer then turns
    // null instead of dangling.
    QPointer<PreviewWindow> preview = new PreviewWindow(m_prepared, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &PreviewWindow::closed, this, &Report::previewClosed);
    if (m_modalPreview) {
        preview->exec(); // deletes the window as it returns
        return nullptr;
    }
    preview->show();
    return preview;
}

void Report::printPreparedReport()
{
    // prepared() throws before the default printer is looked up.
    printOnDefaultPrinter(prepared());
}

void Report::exportPdf(const QString &fileName) const
{
    writePdf(prepared(), fileName);
}

} // namespace report
