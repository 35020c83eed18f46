#pragma once

#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QXmlStreamReader>

#include <functional>
#include <initializer_list>

namespace report {

// Strict reading of the engine's XML files (templates and prepared reports),
// which come from outside the program: a document type declaration is
// refused (so no entity can pull in another file), unknown elements and
// attributes are errors, numbers must lie in their range, and every fault is
// reported at its line and column.
class XmlInput
{
public:
    // Builds the error for a fault at a line and column of the file (0 when
    // unknown).
    using ErrorMaker = std::function<ReportError(int line, int column, const QString &detail)>;

    XmlInput(const QByteArray &xml, ErrorMaker makeError);

protected:
    // Reads the document up to its root element `rootName` and calls
    // `readRoot` on it; fails on anything else at the top.
    void readDocument(const char *rootName, const std::function<void()> &readRoot);

    [[noreturn]] void fail(const QString &detail) const; // at the reader's place
    [[noreturn]] void failAt(int line, const QString &detail) const;
    // The line where the text that the reader has just read begins.
    int textLine() const;
    // Fails when the reader met malformed XML.
    void checkXml() const;

    void checkAttributes(std::initializer_list<const char *> allowed) const;
    bool has(const char *name) const;
    QString text(const char *name, const QString &fallback = QString()) const;
    double number(const char *name, double fallback, double minimum = -maxMillimetres,
                  double maximum = maxMillimetres) const;
    double requiredNumber(const char *name, double minimum = -maxMillimetres) const;
    bool flag(const char *name, bool fallback) const;

    // The paper of `size` and `orientation`: always A4, turned or not.
    QPageLayout::Orientation paperOrientation() const;
    // x, y, width and height of an object (the last two not negative).
    QRectF bounds() const;
    // The text attributes that templates and prepared pages share.
    FontStyle font() const;
    FrameStyle frame() const;
    Qt::Alignment alignment() const;

    // Moves to the next child element of the current element: false at its
    // end. Only blanks and comments may stand between the children.
    bool nextChild();
    // Elements without content of their own; comments and blanks are allowed.
    void skipEmpty();
    // The text content of an element that has no child elements.
    QString elementText();

    // A picture's base64 content as bytes.
    QByteArray base64Content(const QString &content) const;
    // A PNG or JPEG picture of a sane size. A picture that stands in the
    // file more than once is decoded once and shared; the different pictures
    // of one file together have at most maxPicturePixelsInAll pixels, checked
    // before each is decoded.
    QImage decodePicture(const QByteArray &bytes);

    static constexpr double maxMillimetres = 10000;
    static constexpr qint64 maxPictureBytes = 16 * 1024 * 1024;
    static constexpr int maxPicturePixels = 8000; // per side
    static constexpr qint64 maxPicturePixelsInAll = 64 * 1024 * 1024;

    QXmlStreamReader m_xml;

private:
    ErrorMaker m_makeError;
    QHash<QByteArray, QImage> m_pictures;
    qint64 m_picturePixels = 0;
};

} // namespace report
