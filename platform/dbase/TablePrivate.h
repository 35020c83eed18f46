#pragma once

// Internal state of a table component, shared by Table.cpp and Field.cpp.

#include "platform/dbase/FilterExpression.h"
#include "platform/dbase/TableRows.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace dbase {

class Table::Private
{
public:
    explicit Private(Table *owner) : q(owner) {}

    Table *q;

    // definition
    QString tableName;
    QString filePath;
    OpenMode openMode = OpenMode::AutoCreate;
    int tableLevel = 4;
    bool exclusive = false;
    bool readOnly = false;
    FieldDefs storedDefs;
    TagDefs indexDefs;
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<std::unique_ptr<Field>> defaultFields; // made at open when none are listed
    QString indexName;
    QString filterText;
    bool filtered = false;
    QPointer<Table> master;
    QString masterField;

    // open state
    std::shared_ptr<DbfFile> file;
    DataSetState state = DataSetState::Inactive;
    int tag = -1;
    std::optional<FilterExpression> filter;
    bool bof = true;
    bool eof = true;
    quint32 current = 0;           // physical record number; 0 = none
    QByteArray buffer;             // the current record, with any edits
    QHash<int, QByteArray> memos;  // column -> memo text (read lazily, or edited)
    QHash<int, bool> memosEdited;
    QHash<const Field *, QVariant> calculated;
    bool modified = false;
    int disableCount = 0;
    bool openChangedWhileDisabled = false;

    // a record shown without moving the cursor (grid painting, reports)
    struct View
    {
        QByteArray image;
        quint32 recno = 0;
        QHash<int, QByteArray> memos;
        QHash<const Field *, QVariant> calculated;
    };
    View *view = nullptr;
    bool inCalc = false;

    // The rows of the orders, shared with the other components of the file,
    // and the one of the current tag and filter while the set keeps it.
    std::shared_ptr<SharedRows> shared;
    mutable const RowOrder *orderRows = nullptr;
    mutable quint64 orderVersion = ~quint64(0);
    const QList<FieldDescriptor> *columns = nullptr; // the file's

    // The rows of a master link's range (the few records of one master key),
    // read again when the master moves or the file changes.
    struct Range
    {
        std::vector<quint32> recnos;
        bool valid = false;
        quint64 generation = 0;
        int tag = -1;
        QString filter;
        QByteArray masterKey;
    };
    mutable Range range;

    // Where a walk of a tag order that was not built stands: at the current
    // record's entry (found again from the record when it is not).
    mutable std::optional<TagCursor> walker;

    // Records read ahead in one read while a walk goes through record order.
    struct ReadAhead
    {
        QByteArray data;
        quint32 first = 0;
        quint32 count = 0;
        quint64 generation = 0;
    };
    mutable ReadAhead window;
    // The record read last: a walk tests a record and then loads it.
    mutable quint32 lastRecno = 0;
    mutable quint64 lastGeneration = 0;
    mutable QByteArray lastImage;

    // The locale's decimal separator, taken whenever a record is presented,
    // so that reading a number does not ask the locale every time.
    QChar decimalPoint = QLatin1Char('.');

    // --- helpers ---
    const QByteArray &activeImage() const { return view ? view->image : buffer; }
    QHash<const Field *, QVariant> &activeCalculated() { return view ? view->calculated : calculated; }
    QByteArray memoText(int column);
    // Fails with the error of a damaged value in `column` of the record shown.
    [[noreturn]] void damaged(int column, const QString &what) const;
    const FieldDescriptor &column(int index) const { return (*columns)[index]; }

    void requireActive() const;
    void requireWritable() const;
    void requireEditing(const Field *field) const;
    QString resolvedPath() const;

    bool isVisible(quint32 recno, QByteArrayView image) const;
    bool isVisible(quint32 recno) const;
    QByteArray masterKey() const;
    bool inRange(QByteArrayView key) const;
    bool ranged() const { return master && tag >= 0; }
    const QString &filterKey() const
    {
        static const QString none;
        return filter ? filterText : none;
    }

    QByteArray readImage(quint32 recno) const;
    void imageWritten(quint32 recno, quint64 generationBefore);

    // Rows of the current order, built when first asked for.
    void ensureRange() const;
    const RowOrder *builtOrder() const; // null when not built (or ranged)
    const RowOrder &order() const;       // builds it
    void forgetOrder() const { orderVersion = ~quint64(0); }
    size_t rowTotal() const;
    quint32 rowAt(size_t row) const; // 0 past the end
    int rowOf(quint32 recno) const;  // -1 when not in the order
    bool inOrder(quint32 recno) const;

    // Walking the current order, through its rows where they are built and
    // through the tag or the file where not. 0 when there is none; no value
    // when `from` is not in the order.
    quint32 edge(bool last) const;
    std::optional<quint32> step(quint32 from, bool forward) const;

    // Locate through a tag: the tag whose key is the field (or its UPPER()),
    // the records whose key begins with the text in that tag's order, and
    // which of several comes first in the current order.
    struct Candidate
    {
        quint32 recno = 0;
        QByteArray image;
    };
    int locateTag(const FieldDescriptor &column, bool caseInsensitive) const;
    // `matches` is given the field's stored text without its trailing blanks.
    std::vector<Candidate> tagMatches(int searched, const FieldDescriptor &column, const QString &wanted,
                                      bool caseInsensitive, bool firstOnly,
                                      const std::function<bool(QByteArrayView)> &matches) const;
    quint32 firstInOrder(const std::vector<Candidate> &candidates) const;

    // After a write through this component: the shared rows and the read
    // caches follow the record (`before` empty for an appended one).
    void written(quint32 recno, QByteArrayView before, const QByteArray &after, quint64 generationBefore);

    void forgetReads(); // read caches, walker and range
    void load(quint32 recno);
    void loadNone();
    void calculate();
    void bindFields();
    void checkBrowseMode();
    void setState(DataSetState newState);

    void notifyRecordMoved();
    void notifyDataSetChanged();
    void notifyOthers();
};

} // namespace dbase
