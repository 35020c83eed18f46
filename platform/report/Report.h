#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/Preparer.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QWidget;

namespace report {

class PreviewWindow;

// The report component a window or data module holds: the data sets bound
// by name, the variable list, the loaded template and the prepared pages.
// Templates name the data sets and variables in any letter case.
class Report : public QObject
{
    Q_OBJECT

public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // The data set is not owned and must outlive every prepare.
    void addDataSet(const QString &name, DataSet *dataSet);
    void removeDataSet(const QString &name);
    DataSet *dataSet(const QString &name) const;

    // Adds a name to the variable list with an empty value (a set value stays).
    void addVariable(const QString &name);
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const; // invalid when unset
    QStringList variableNames() const;

    // Whether showReport and showPreparedReport wait for the preview to close.
    void setModalPreview(bool modal);
    bool modalPreview() const;

    // Reads a template from the data folder (the working folder). Throws
    // ReportError when it is missing or malformed; the previous template
    // and prepared pages are dropped either way.
    void loadFromFile(const QString &fileName);
    QString fileName() const;

    // Lays the template out with the data as it is now. Throws ReportError,
    // or the data sets' own errors.
    void prepareReport();
    std::shared_ptr<const PreparedReport> preparedReport() const; // null before prepare

    // Prepares and shows the preview.
    PreviewWindow *showReport(QWidget *parent = nullptr);
    // Shows the preview of the prepared pages. A modal preview returns when
    // it has been closed, with null; a non-modal one returns at once with
    // the window, which deletes itself when closed and sends `closed`.
    PreviewWindow *showPreparedReport(QWidget *parent = nullptr);

    // Prints every prepared page, one copy, on the desktop's current printer
    // without a dialog. Throws ReportError.
    void printPreparedReport();
    // Writes the prepared pages into a PDF file. Throws ReportError.
    void exportPdf(const QString &fileName) const;

Q_SIGNALS:
    // A preview of this report was closed.
    void previewClosed();

private:
    const PreparedReport &prepared() const;

    DataSetMap m_dataSets;
    VariableMap m_values;
    QStringList m_variableNames;
    bool m_modalPreview = true;
    std::optional<Template> m_template;
    std::shared_ptr<const PreparedReport> m_prepared;
};

} // namespace report
