#pragma once

#include "platform/dbase/Field.h"
#include "platform/dbase/file/FieldTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace dbase {

class DbfFile;

enum class OpenMode {
    AutoCreate, // a missing file is created from the stored definitions
    Temporary,  // the same; the file stays when the table closes
    Normal,     // a missing file fails with the file-not-found error
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions
{
    bool caseInsensitive = false; // whole Unicode letters: "ár" finds "Árvíztűrő"
    bool partialKey = false;      // the key is the beginning of the field
};

using Bookmark = quint32; // a record number; 0 = none

// The table component: what a window holds to reach one table file. It plays
// the part of a dataset with a cursor, a current-record buffer and the
// browse/edit/insert state machine. Several components may have the same file
// open at once, each with its own fields, order and cursor; they share one
// open file object, so a record posted through one is seen by all.
//
// Errors are thrown as DbaseError with a text for the user.
class Table : public QObject
{
    Q_OBJECT

public:
    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    // A run of posts that is synced to the disk once, at its end, instead of
    // post by post (the conversions, the maintenance commands, the line
    // transfer): it is done, and then safe, when the outermost batch ends.
    // The end throws when that final sync fails, unless an error is already
    // on its way.
    class Batch
    {
    public:
        Batch();
        ~Batch() noexcept(false);
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        int m_unwinding;
    };

    // --- definition (before open) ---
    void setTableName(const QString &name);  // "cikktorzs.dbf"
    const QString &tableName() const;
    // The folder the file is looked up in. A backslash counts as a folder
    // separator; ".\" is the working folder, ".\forras" its subfolder.
    void setFilePath(const QString &folder);
    const QString &filePath() const;
    QString absoluteFileName() const;
    void setOpenMode(OpenMode mode);
    OpenMode openMode() const;
    void setTableLevel(int level); // 3 or 4: what the component expects; files are created at 4
    void setExclusive(bool exclusive);
    void setReadOnly(bool readOnly);

    // The stored layout and tags the component creates a missing file with.
    void setStoredDefs(const FieldDefs &fields);
    void setIndexDefs(const TagDefs &tags);
    const FieldDefs &storedDefs() const;
    const TagDefs &indexDefs() const;

    // Field objects. With none listed, opening gives one per stored column.
    Field *addField(const QString &name, Field::Kind kind, int size = 0);
    Field *addCalculatedField(const QString &name, Field::Kind kind, int size = 0);
    Field *fieldByName(const QString &name) const; // throws when absent
    Field *findField(const QString &name) const;   // nullptr when absent
    QList<Field *> fields() const;

    // Runs just before every open (the window gives the data folder here).
    std::function<void(Table &)> beforeOpen;
    // Fills the calculated fields; runs for every record presented.
    std::function<void(Table &)> onCalcFields;

    // --- order, filter, master link ---
    // Selecting a tag by name, any case; a name the file lacks gives record
    // order without an error. The current record stays current.
    void setIndexName(const QString &tag);
    const QString &indexName() const;
    QStringList tagNames() const; // tags of the open file
    void setFilter(const QString &expression);
    const QString &filter() const;
    void setFiltered(bool on);
    bool isFiltered() const;
    // Detail side of a master link: shows only records whose `detailTag` key
    // equals the master's `masterField`, following the master's cursor.
    void setMasterLink(Table *master, const QString &masterField, const QString &detailTag);

    // --- lifecycle and state ---
    void open();
    void close();
    bool isActive() const;
    DataSetState state() const;

    void append();
    void edit(); // on an empty table: append
    void post();
    void cancel();
    // Ends an edit the way leaving the record does: a changed record is
    // posted, an unchanged one dropped. Browsing: nothing happens.
    void checkBrowseMode();
    void deleteRecord(); // the current record
    void emptyTable();
    void refresh();

    // --- navigation in the current order ---
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recNo() const; // physical record number of the current record; 0 when none
    int recordCount() const; // records passing the current order, range and filter

    bool locate(const QString &fieldName, const QVariant &key, LocateOptions options);

    Bookmark bookmark() const;
    void gotoBookmark(Bookmark bookmark);

    // While disabled (counted), no change notifications go out.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // --- row access for grids and reports, without moving the cursor ---
    // Rows are the records of the current order, range and filter. While
    // `fn` runs, the fields read the values of row `row` (calculated fields
    // computed); the cursor and state are untouched and no signal is sent.
    int rowCount() const;
    int currentRow() const; // -1 when empty
    void withRow(int row, const std::function<void()> &fn) const;
    void moveToRow(int row);

    std::shared_ptr<DbfFile> file() const;

Q_SIGNALS:
    void opened();
    void closed();
    void stateChanged();
    void recordMoved();     // another record became current
    void dataSetChanged();  // records or their order changed (post, delete, order, filter, refresh)
    void fieldChanged(dbase::Field *field);

private:
    friend class Field;
    friend class FieldReader;
    friend class FieldWriter;
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace dbase
