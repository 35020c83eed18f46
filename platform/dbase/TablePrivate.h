#pragma once

// Internal state of a table component, shared by Table.cpp and Field.cpp.

#include "platform/dbase/FilterExpression.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QVariant>

#include <map>
#include <optional>
#include <tuple>

namespace dbase {

// The records of one order (tag or record order), range and filter, in that
// order. Built as far as someone asks and thrown away when the file changes.
struct RowList
{
    std::vector<quint32> recnos;
    bool complete = false;
    // Where the building goes on.
    quint32 nextRecno = 1;                 // record order
    std::optional<TagCursor> cursor;       // tag order
    bool cursorStarted = false;
    std::vector<int> rowOfRecno;           // -1 where unknown
};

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

    // The rows of the current order, and those of the orders used before
    // (a type-ahead search switches tags on every key), while the file stays
    // unchanged.
    struct OrderKey
    {
        int tag = -1;
        QString filter;
        bool linked = false;
        QByteArray masterKey;
        bool operator<(const OrderKey &other) const
        {
            return std::tie(tag, filter, linked, masterKey) < std::tie(other.tag, other.filter, other.linked, other.masterKey);
        }
        bool operator==(const OrderKey &other) const
        {
            return std::tie(tag, filter, linked, masterKey) == std::tie(other.tag, other.filter, other.linked, other.masterKey);
        }
    };
    mutable RowList rows;
    mutable OrderKey rowsKey;
    mutable std::map<OrderKey, RowList> parkedRows;
    mutable quint64 rowsGeneration = 0;
    mutable bool rowsValid = false;
    OrderKey currentOrderKey() const;

    // --- helpers ---
    const QByteArray &activeImage() const { return view ? view->image : buffer; }
    QHash<const Field *, QVariant> &activeCalculated() { return view ? view->calculated : calculated; }
    QByteArray memoText(int column);
    const FieldDescriptor &column(int index) const { return file->fields().at(index); }

    void requireActive() const;
    void requireWritable() const;
    void requireEditing(const Field *field) const;
    QString resolvedPath() const;

    bool isVisible(quint32 recno, QByteArrayView image) const;
    bool isVisible(quint32 recno) const;
    QByteArray masterKey() const;
    bool inRange(QByteArrayView key) const;

    void invalidateRows() const
    {
        rowsValid = false;
        parkedRows.clear();
    }
    void ensureRowsCurrent() const;
    bool extendRows(size_t wanted) const; // false when no more rows exist
    int rowOf(quint32 recno) const;
    void dropRow(size_t row) const; // the record at `row` left the order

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
