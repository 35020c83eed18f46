#include "tests/platform/report/ReportTestSupport.h"

#include "platform/report/Report.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace reporttest {

QString templatesDir()
{
    return qEnvironmentVariable("MEROVALD_SOURCE_DIR") + QStringLiteral("/tests/platform/report/templates");
}

bool copyTemplate(const QString &name)
{
    QFile::remove(name);
    return QFile::copy(templatesDir() + QLatin1Char('/') + name, name);
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
    file.write(bytes);
}

QByteArray largePng(const QSize &size, int mark)
{
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    image.setPixel(mark % size.width(), mark / size.width(), 1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString &pdfPath)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdfPath,
                            QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed on %1: %2")
                                    .arg(pdfPath, QString::fromUtf8(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return QStringLiteral("");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString popplerOutput(const QString &tool, const QString &pdfPath)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {pdfPath});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfPageSize(const QString &pdfPath)
{
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), pdfPath);
    if (info.isNull())
        return {};
    static const QRegularExpression size(QStringLiteral("Page size: +([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch match = size.match(info);
    return QStringLiteral("%1 x %2").arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble()));
}

QList<PdfWord> pdfWords(const QString &pdfPath)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression element(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" "
                       "xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = -1;
    QSizeF sheet;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(1) > 0) {
            ++page;
            sheet = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        QString text = match.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(match.captured(3).toDouble(), match.captured(4).toDouble());
        const QPointF bottomRight(match.captured(5).toDouble(), match.captured(6).toDouble());
        words.append(PdfWord{page, sheet, text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

QString renderedText(report::Report &report)
{
    report.prepareReport();
    report.exportPdf(QStringLiteral("out.pdf"));
    return pdfText(QStringLiteral("out.pdf"));
}

QStringList pdfPages(const QString &text)
{
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void onNextModal(const std::function<void(QWidget *)> &act)
{
    QWidget *const before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(20000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, act, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (deadline.hasExpired()) {
            timer->deleteLater();
            timer->stop();
            return;
        }
        if (!modal || modal == before)
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(20);
}

} // namespace reporttest
