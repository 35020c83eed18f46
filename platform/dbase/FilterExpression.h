#pragma once

#include "platform/dbase/file/FieldTypes.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace dbase {

// A filter expression over the stored fields of a record:
//   comparisons  FIELD = 'text'  FIELD <> 12  FIELD >= 1.5  FIELD = .T.
//   operators    AND  OR  NOT  ( )          (any case)
//   literals     'text' or "text", numbers, .T. / .F.
// Text compares after trailing blanks are dropped, case-sensitively; numbers
// numerically; a blank number counts as 0 and a blank logical as false.
// Nothing in an expression can do more than read the record it is given.
class FilterExpression
{
public:
    // Parses `text` against the fields of a file. Throws DbaseError with the
    // place of the fault when the text is not an expression or names a field
    // the file lacks.
    FilterExpression(const QString &text, const QList<FieldDescriptor> &fields);
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    bool matches(QByteArrayView recordImage) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace dbase
