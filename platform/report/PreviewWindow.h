#pragma once

#include "platform/report/Prepared.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace report {

class PageView;

// The preview of a prepared report: its pages under each other, with zoom,
// open (a saved prepared report), save (as PDF or as a prepared report),
// print (through the printer dialog), find, help and close. It keeps its own
// reference to the pages, so it stays usable after the report that prepared
// them is gone.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PreviewWindow(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const PreparedReport &report() const { return *m_report; }

    double zoom() const; // 1.0 = actual size
    void setZoom(double zoom);

    // Finds the next text on the pages that contains `text` (any letter case),
    // after the last one found, and scrolls to it. False when there is none.
    bool findNext(const QString &text);
    int foundPage() const; // 0-based page of the last text found, -1 when none
    QString foundText() const;

    // Writes the pages into a PDF file. Throws ReportError.
    void saveAsPdf(const QString &fileName) const;
    // Writes the pages into a prepared-report file (.lrp). Throws ReportError.
    void saveAsPrepared(const QString &fileName) const;
    // Shows the pages of a prepared-report file in place of the present ones.
    // Throws ReportError, and then keeps the present pages.
    void openPrepared(const QString &fileName);

    void done(int result) override;

Q_SIGNALS:
    // Sent once, when the window closes in any way.
    void closed();

private:
    void zoomBy(int steps);
    void findClicked();
    void openClicked();
    void saveClicked();
    void printClicked();
    void helpClicked();
    void showZoom();
    void showTitle();
    void showError(const QString &text);

    std::shared_ptr<const PreparedReport> m_report;
    PageView *m_pages = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findText = nullptr;
    QLabel *m_status = nullptr;
    int m_foundPage = -1;
    int m_foundItem = -1;
    bool m_closed = false;
};

} // namespace report
