#include "platform/dbase/Table.h"

#include "platform/dbase/TablePrivate.h"
#include "platform/dbase/file/Collation.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/RecordCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>

#include <algorithm>
#include <exception>

namespace dbase {

namespace {

// Every open table component by the file it holds, so a write through one
// can tell the others that their rows have changed.
QMultiHash<const DbfFile *, Table *> &openTables()
{
    static QMultiHash<const DbfFile *, Table *> tables;
    return tables;
}

Field::Kind defaultKind(const FieldDescriptor &column)
{
    switch (column.type) {
    case FieldType::Character: return Field::Kind::Text;
    case FieldType::Numeric:
    case FieldType::Float:
        if (column.decimals > 0)
            return Field::Kind::Float;
        if (column.width <= 4)
            return Field::Kind::SmallInt;
        if (column.width <= 9)
            return Field::Kind::Integer;
        return Field::Kind::LargeInt;
    case FieldType::Logical: return Field::Kind::Logical;
    case FieldType::Date: return Field::Kind::Date;
    case FieldType::Memo: return Field::Kind::Memo;
    }
    return Field::Kind::Text;
}

FieldDef storedDefFor(const Field &field)
{
    const QByteArray name = field.fieldName().toUtf8();
    switch (field.kind()) {
    case Field::Kind::Text: return {name, FieldType::Character, std::max(1, field.size()), 0};
    case Field::Kind::SmallInt: return {name, FieldType::Numeric, 4, 0};
    case Field::Kind::Integer: return {name, FieldType::Numeric, 9, 0};
    case Field::Kind::LargeInt: return {name, FieldType::Numeric, 18, 0};
    case Field::Kind::Float:
    case Field::Kind::Currency: return {name, FieldType::Numeric, 18, 8};
    case Field::Kind::Logical: return {name, FieldType::Logical, 1, 0};
    case Field::Kind::Memo: return {name, FieldType::Memo, 10, 0};
    case Field::Kind::Date: return {name, FieldType::Date, 8, 0};
    }
    return {name, FieldType::Character, 1, 0};
}

// The spellings of one character that a case-insensitive search must accept,
// as UTF-8 bytes.
QList<QByteArray> caseVariants(char32_t codePoint)
{
    QList<QByteArray> variants;
    const auto add = [&variants](char32_t c) {
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        if (!variants.contains(bytes))
            variants.append(bytes);
    };
    add(codePoint);
    add(QChar::toLower(codePoint));
    add(QChar::toUpper(codePoint));
    add(QChar::toTitleCase(codePoint));
    add(QChar::toCaseFolded(codePoint));
    return variants;
}

// The key bytes an UPPER() tag stores for the given bytes.
QByteArray upperKeyBytes(QByteArray bytes)
{
    for (char &c : bytes)
        c = static_cast<char>(detail::upperKeyByte(static_cast<quint8>(c)));
    return bytes;
}

} // namespace

// ---------------------------------------------------------------- Private

void Table::Private::requireActive() const
{
    if (state == DataSetState::Inactive)
        throw DbaseError(tableName, QStringLiteral("a tábla nincs megnyitva"));
}

void Table::Private::requireWritable() const
{
    requireActive();
    if (readOnly || !file->isWritable())
        throw DbaseError(tableName, QStringLiteral("a tábla csak olvasható"));
}

void Table::Private::requireEditing(const Field *field) const
{
    if (field->isCalculated() && (inCalc || state != DataSetState::Inactive))
        return;
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        throw DbaseError(tableName, QStringLiteral("a tábla nincs szerkesztés alatt (%1 mező)").arg(field->fieldName()));
}

QString Table::Private::resolvedPath() const
{
    QString folder = filePath;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder + QLatin1Char('/') + tableName));
}

QByteArray Table::Private::memoText(int columnIndex)
{
    auto &store = view ? view->memos : memos;
    auto it = store.find(columnIndex);
    if (it == store.end())
        it = store.insert(columnIndex, file->readMemo(activeImage(), columnIndex));
    return *it;
}

bool Table::Private::isVisible(quint32 recno, QByteArrayView image) const
{
    Q_UNUSED(recno);
    if (DbfFile::isDeleted(image))
        return false;
    return !filter || filter->matches(image);
}

bool Table::Private::isVisible(quint32 recno) const
{
    if (recno == 0 || recno > file->recordCount())
        return false;
    return isVisible(recno, file->readRecord(recno));
}

QByteArray Table::Private::masterKey() const
{
    if (!master || !master->isActive())
        return {};
    const Field *field = master->findField(masterField);
    return field ? field->asBytes() : QByteArray();
}

bool Table::Private::inRange(QByteArrayView key) const
{
    if (!master)
        return true;
    const QByteArray wanted = masterKey();
    if (!key.startsWith(wanted))
        return false;
    const QByteArrayView rest = key.sliced(wanted.size());
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
}

Table::Private::OrderKey Table::Private::currentOrderKey() const
{
    OrderKey key;
    key.tag = tag;
    key.filter = filter ? filterText : QString();
    key.linked = !master.isNull();
    if (key.linked)
        key.masterKey = masterKey();
    return key;
}

void Table::Private::ensureRowsCurrent() const
{
    const OrderKey key = currentOrderKey();
    if (!rowsValid || rowsGeneration != file->generation()) {
        parkedRows.clear();
        rows = RowList();
        rowsKey = key;
        rowsGeneration = file->generation();
        rowsValid = true;
        return;
    }
    if (key == rowsKey)
        return;
    parkedRows.insert_or_assign(rowsKey, std::move(rows));
    const auto parked = parkedRows.find(key);
    if (parked != parkedRows.end()) {
        rows = std::move(parked->second);
        parkedRows.erase(parked);
    } else {
        rows = RowList();
    }
    rowsKey = key;
}

bool Table::Private::extendRows(size_t wanted) const
{
    ensureRowsCurrent();
    while (rows.recnos.size() < wanted && !rows.complete) {
        quint32 candidate = 0;
        if (tag < 0) {
            if (rows.nextRecno > file->recordCount()) {
                rows.complete = true;
                break;
            }
            candidate = rows.nextRecno++;
        } else {
            if (!rows.cursor)
                rows.cursor.emplace(file, tag);
            bool positioned = false;
            if (!rows.cursorStarted) {
                rows.cursorStarted = true;
                positioned = master ? rows.cursor->seek(masterKey()) : rows.cursor->first();
            } else {
                positioned = rows.cursor->next();
            }
            if (!positioned || !inRange(rows.cursor->key())) {
                rows.complete = true;
                break;
            }
            candidate = rows.cursor->recno();
        }
        if (candidate == 0 || candidate > file->recordCount() || !isVisible(candidate))
            continue;
        if (rows.rowOfRecno.size() <= candidate)
            rows.rowOfRecno.resize(std::max<size_t>(candidate + 1, file->recordCount() + 1), -1);
        if (rows.rowOfRecno[candidate] >= 0)
            continue; // an index that lists a record twice must not show it twice
        rows.rowOfRecno[candidate] = static_cast<int>(rows.recnos.size());
        rows.recnos.push_back(candidate);
    }
    return rows.recnos.size() >= wanted;
}

void Table::Private::dropRow(size_t row) const
{
    const quint32 recno = rows.recnos[row];
    rows.recnos.erase(rows.recnos.begin() + static_cast<std::ptrdiff_t>(row));
    rows.rowOfRecno[recno] = -1;
    for (size_t i = row; i < rows.recnos.size(); ++i)
        rows.rowOfRecno[rows.recnos[i]] = static_cast<int>(i);
}

int Table::Private::rowOf(quint32 recno) const
{
    if (recno == 0)
        return -1;
    ensureRowsCurrent();
    for (;;) {
        if (recno < rows.rowOfRecno.size() && rows.rowOfRecno[recno] >= 0)
            return rows.rowOfRecno[recno];
        if (rows.complete)
            return -1;
        extendRows(rows.recnos.size() + 256);
    }
}

void Table::Private::calculate()
{
    activeCalculated().clear();
    if (!q->onCalcFields)
        return;
    const bool wasInCalc = inCalc;
    inCalc = true;
    try {
        q->onCalcFields(*q);
    } catch (...) {
        inCalc = wasInCalc;
        throw;
    }
    inCalc = wasInCalc;
}

void Table::Private::load(quint32 recno)
{
    current = recno;
    buffer = file->readRecord(recno);
    memos.clear();
    memosEdited.clear();
    modified = false;
    calculate();
}

void Table::Private::loadNone()
{
    current = 0;
    buffer = file->blankRecord();
    memos.clear();
    memosEdited.clear();
    modified = false;
    bof = true;
    eof = true;
    calculate();
}

void Table::Private::bindFields()
{
    defaultFields.clear();
    if (fields.empty()) {
        for (const FieldDescriptor &column : file->fields()) {
            const Field::Kind kind = defaultKind(column);
            defaultFields.push_back(std::make_unique<Field>(
                q, QString::fromUtf8(column.name), kind, kind == Field::Kind::Text ? column.width : 0, false));
        }
    }
    const auto bindAll = [this](std::vector<std::unique_ptr<Field>> &list) {
        for (auto &field : list)
            field->bind(field->isCalculated() ? -1 : file->fieldIndex(field->fieldName().toUtf8()));
    };
    bindAll(fields);
    bindAll(defaultFields);
}

void Table::Private::checkBrowseMode()
{
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    if (modified)
        q->post();
    else
        q->cancel();
}

void Table::Private::setState(DataSetState newState)
{
    if (state == newState)
        return;
    state = newState;
    if (disableCount == 0)
        Q_EMIT q->stateChanged();
}

void Table::Private::notifyRecordMoved()
{
    if (disableCount == 0)
        Q_EMIT q->recordMoved();
}

void Table::Private::notifyDataSetChanged()
{
    if (disableCount == 0)
        Q_EMIT q->dataSetChanged();
}

void Table::Private::notifyOthers()
{
    const auto others = openTables().values(file.get());
    for (Table *other : others) {
        if (other == q)
            continue;
        Private *o = other->d.get();
        o->invalidateRows();
        if (o->state == DataSetState::Browse && o->current != 0 && o->current <= file->recordCount()) {
            o->buffer = file->readRecord(o->current);
            o->memos.clear();
            o->calculate();
        }
        o->notifyDataSetChanged();
    }
}

// ---------------------------------------------------------------- Table

Table::Table(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

Table::~Table()
{
    if (d->file)
        openTables().remove(d->file.get(), this);
}

void Table::setTableName(const QString &name) { d->tableName = name; }
const QString &Table::tableName() const { return d->tableName; }
void Table::setFilePath(const QString &folder) { d->filePath = folder; }
const QString &Table::filePath() const { return d->filePath; }
QString Table::absoluteFileName() const { return d->resolvedPath(); }
void Table::setOpenMode(OpenMode mode) { d->openMode = mode; }
OpenMode Table::openMode() const { return d->openMode; }
void Table::setTableLevel(int level) { d->tableLevel = level; }
void Table::setExclusive(bool exclusive) { d->exclusive = exclusive; }
void Table::setReadOnly(bool readOnly) { d->readOnly = readOnly; }
void Table::setStoredDefs(const FieldDefs &fields) { d->storedDefs = fields; }
void Table::setIndexDefs(const TagDefs &tags) { d->indexDefs = tags; }
const FieldDefs &Table::storedDefs() const { return d->storedDefs; }
const TagDefs &Table::indexDefs() const { return d->indexDefs; }

Field *Table::addField(const QString &name, Field::Kind kind, int size)
{
    d->fields.push_back(std::make_unique<Field>(this, name, kind, size, false));
    Field *field = d->fields.back().get();
    if (d->file)
        field->bind(d->file->fieldIndex(name.toUtf8()));
    return field;
}

Field *Table::addCalculatedField(const QString &name, Field::Kind kind, int size)
{
    d->fields.push_back(std::make_unique<Field>(this, name, kind, size, true));
    return d->fields.back().get();
}

Field *Table::findField(const QString &name) const
{
    for (const auto *list : {&d->fields, &d->defaultFields}) {
        for (const auto &field : *list) {
            if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
                return field.get();
        }
    }
    return nullptr;
}

Field *Table::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    throw DbaseError(d->tableName, QStringLiteral("nincs ilyen mező: %1").arg(name));
}

QList<Field *> Table::fields() const
{
    QList<Field *> result;
    for (const auto *list : {&d->fields, &d->defaultFields}) {
        for (const auto &field : *list)
            result.append(field.get());
    }
    return result;
}

void Table::setIndexName(const QString &tag)
{
    if (isActive())
        d->checkBrowseMode();
    d->indexName = tag;
    if (!isActive())
        return;
    d->tag = tag.isEmpty() ? -1 : d->file->tagIndex(tag.toUtf8());
    if (d->tag >= 0 && d->file->tag(d->tag).descending && d->master)
        d->tag = -1;
    d->notifyDataSetChanged();
}

const QString &Table::indexName() const { return d->indexName; }

QStringList Table::tagNames() const
{
    QStringList names;
    if (d->file) {
        for (int i = 0; i < d->file->tagCount(); ++i)
            names.append(QString::fromUtf8(d->file->tag(i).name));
    }
    return names;
}

void Table::setFilter(const QString &expression)
{
    d->filterText = expression;
    if (isActive() && d->filtered) {
        setFiltered(false);
        setFiltered(true);
    }
}

const QString &Table::filter() const { return d->filterText; }

void Table::setFiltered(bool on)
{
    if (isActive())
        d->checkBrowseMode();
    const bool wasActive = d->filter.has_value();
    d->filtered = on;
    if (!isActive())
        return;
    if (on && !d->filterText.trimmed().isEmpty())
        d->filter.emplace(d->filterText, d->file->fields());
    else
        d->filter.reset();
    if (!wasActive && !d->filter)
        return;
    if (d->current != 0 && d->rowOf(d->current) < 0)
        first();
    d->notifyDataSetChanged();
}

bool Table::isFiltered() const { return d->filtered; }

void Table::setMasterLink(Table *master, const QString &masterField, const QString &detailTag)
{
    if (d->master)
        disconnect(d->master, nullptr, this, nullptr);
    d->master = master;
    d->masterField = masterField;
    setIndexName(detailTag);
    if (!master)
        return;
    const auto follow = [this] {
        if (!isActive())
            return;
        d->checkBrowseMode();
        first();
        d->notifyDataSetChanged();
    };
    connect(master, &Table::recordMoved, this, follow);
    connect(master, &Table::dataSetChanged, this, follow);
    connect(master, &Table::opened, this, follow);
    if (isActive())
        follow();
}

void Table::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    const QString path = d->resolvedPath();
    if (!QFileInfo::exists(path)) {
        if (d->openMode == OpenMode::Normal)
            throw DbaseError(d->tableName, QStringLiteral("a fájl nem található (%1)").arg(QDir::toNativeSeparators(path)));
        FieldDefs defs = d->storedDefs;
        if (defs.isEmpty()) {
            for (const auto &field : d->fields) {
                if (!field->isCalculated())
                    defs.append(storedDefFor(*field));
            }
        }
        DbfFile::create(path, defs, d->indexDefs);
    }
    d->file = DbfFile::open(path, d->exclusive, d->indexDefs, d->readOnly);
    openTables().insert(d->file.get(), this);
    try {
        d->bindFields();
        d->tag = d->indexName.isEmpty() ? -1 : d->file->tagIndex(d->indexName.toUtf8());
        if (d->filtered && !d->filterText.trimmed().isEmpty())
            d->filter.emplace(d->filterText, d->file->fields());
        d->invalidateRows();
        d->state = DataSetState::Browse;
        first();
    } catch (...) {
        openTables().remove(d->file.get(), this);
        d->file.reset();
        d->state = DataSetState::Inactive;
        d->filter.reset();
        throw;
    }
    if (d->disableCount == 0) {
        Q_EMIT opened();
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
    } else {
        d->openChangedWhileDisabled = true;
    }
}

void Table::close()
{
    if (!isActive())
        return;
    openTables().remove(d->file.get(), this);
    d->state = DataSetState::Inactive;
    d->filter.reset();
    d->rows = RowList();
    d->rowsValid = false;
    d->current = 0;
    d->buffer.clear();
    d->memos.clear();
    d->memosEdited.clear();
    d->calculated.clear();
    d->modified = false;
    d->bof = d->eof = true;
    d->file.reset();
    d->defaultFields.clear();
    if (d->disableCount == 0) {
        Q_EMIT closed();
        Q_EMIT stateChanged();
    } else {
        d->openChangedWhileDisabled = true;
    }
}

bool Table::isActive() const { return d->state != DataSetState::Inactive; }
DataSetState Table::state() const { return d->state; }

void Table::append()
{
    d->requireActive();
    d->checkBrowseMode();
    d->requireWritable();
    d->buffer = d->file->blankRecord();
    d->memos.clear();
    d->memosEdited.clear();
    d->modified = false;
    d->bof = d->eof = false;
    d->state = DataSetState::Insert;
    d->calculate();
    if (d->disableCount == 0) {
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
        Q_EMIT recordMoved();
    }
}

void Table::edit()
{
    d->requireActive();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return;
    d->requireWritable();
    if (isEmpty() || d->current == 0) {
        append();
        return;
    }
    d->load(d->current);
    d->setState(DataSetState::Edit);
}

void Table::post()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->requireWritable();
    QList<MemoChange> memos;
    for (auto it = d->memosEdited.cbegin(); it != d->memosEdited.cend(); ++it)
        memos.append({it.key(), d->memos.value(it.key())});
    if (d->state == DataSetState::Insert)
        d->current = d->file->append(d->buffer, memos);
    else
        d->file->update(d->current, d->buffer, memos);
    d->invalidateRows();
    d->state = DataSetState::Browse;
    d->load(d->current);
    d->notifyOthers();
    if (d->disableCount == 0) {
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
    }
}

void Table::cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    const bool wasInsert = d->state == DataSetState::Insert;
    d->state = DataSetState::Browse;
    if (d->current != 0 && d->isVisible(d->current)) {
        d->load(d->current);
    } else if (wasInsert) {
        // Appending on an empty table, or after the record it started from was deleted.
        d->invalidateRows();
        if (d->extendRows(1))
            d->load(d->rows.recnos.front());
        else
            d->loadNone();
    }
    if (d->disableCount == 0) {
        Q_EMIT stateChanged();
        if (wasInsert)
            Q_EMIT dataSetChanged();
        Q_EMIT recordMoved();
    }
}

void Table::deleteRecord()
{
    d->requireActive();
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty() || d->current == 0)
        throw DbaseError(d->tableName, QStringLiteral("a tábla üres, nincs törölhető rekord"));
    d->requireWritable();
    if (d->state == DataSetState::Edit)
        cancel();
    const int row = d->rowOf(d->current);
    const bool rowsCurrent = d->rowsValid && d->rowsGeneration == d->file->generation();
    d->file->setDeleted(d->current, true);
    if (rowsCurrent && row >= 0) {
        // The order lost one record and nothing else changed: take it out
        // instead of reading the order again, so that deleting record after
        // record stays cheap in a large table.
        d->dropRow(static_cast<size_t>(row));
        d->rowsGeneration = d->file->generation();
        d->parkedRows.clear();
    } else {
        d->invalidateRows();
    }
    if (row >= 0 && d->extendRows(static_cast<size_t>(row) + 1)) {
        d->load(d->rows.recnos[static_cast<size_t>(row)]);
        d->bof = row == 0;
        d->eof = false;
    } else if (row > 0 && d->extendRows(static_cast<size_t>(row))) {
        d->load(d->rows.recnos[static_cast<size_t>(row) - 1]);
        d->bof = false;
        d->eof = true;
    } else {
        d->loadNone();
    }
    d->notifyOthers();
    d->notifyDataSetChanged();
    d->notifyRecordMoved();
}

void Table::emptyTable()
{
    d->requireWritable();
    d->state = DataSetState::Browse;
    d->file->zap();
    d->invalidateRows();
    d->loadNone();
    d->notifyOthers();
    if (d->disableCount == 0) {
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
        Q_EMIT recordMoved();
    }
}

void Table::refresh()
{
    d->requireActive();
    d->checkBrowseMode();
    d->invalidateRows();
    if (d->current != 0 && d->rowOf(d->current) >= 0)
        d->load(d->current);
    else
        first();
    d->notifyDataSetChanged();
}

void Table::first()
{
    d->requireActive();
    d->checkBrowseMode();
    if (d->extendRows(1)) {
        d->load(d->rows.recnos.front());
        d->bof = true;
        d->eof = false;
    } else {
        d->loadNone();
    }
    d->notifyRecordMoved();
}

void Table::last()
{
    d->requireActive();
    d->checkBrowseMode();
    d->extendRows(std::numeric_limits<size_t>::max());
    if (!d->rows.recnos.empty()) {
        d->load(d->rows.recnos.back());
        d->bof = false;
        d->eof = true;
    } else {
        d->loadNone();
    }
    d->notifyRecordMoved();
}

void Table::next()
{
    d->requireActive();
    d->checkBrowseMode();
    const int row = d->rowOf(d->current);
    if (row < 0) {
        // The current record has left the order (deleted or filtered out elsewhere).
        if (d->current == 0) {
            d->eof = true;
            return;
        }
        first();
        return;
    }
    if (d->extendRows(static_cast<size_t>(row) + 2)) {
        d->load(d->rows.recnos[static_cast<size_t>(row) + 1]);
        d->bof = false;
        d->eof = false;
        d->notifyRecordMoved();
    } else {
        d->eof = true;
    }
}

void Table::prior()
{
    d->requireActive();
    d->checkBrowseMode();
    const int row = d->rowOf(d->current);
    if (row <= 0) {
        if (row < 0 && d->current != 0) {
            first();
            return;
        }
        d->bof = true;
        return;
    }
    d->load(d->rows.recnos[static_cast<size_t>(row) - 1]);
    d->bof = false;
    d->eof = false;
    d->notifyRecordMoved();
}

bool Table::eof() const { return d->eof; }
bool Table::bof() const { return d->bof; }

bool Table::isEmpty() const
{
    if (!isActive())
        return true;
    return !d->extendRows(1);
}

int Table::recNo() const
{
    if (d->view)
        return static_cast<int>(d->view->recno);
    return d->state == DataSetState::Insert ? 0 : static_cast<int>(d->current);
}

int Table::recordCount() const
{
    if (!isActive())
        return 0;
    d->extendRows(std::numeric_limits<size_t>::max());
    return static_cast<int>(d->rows.recnos.size());
}

bool Table::locate(const QString &fieldName, const QVariant &key, LocateOptions options)
{
    d->requireActive();
    d->checkBrowseMode();
    const Field *field = findField(fieldName);
    if (!field || field->column() < 0)
        return false;
    const int columnIndex = field->column();
    const FieldDescriptor &column = d->column(columnIndex);
    const QString wanted = key.toString();
    const Qt::CaseSensitivity sensitivity = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

    const auto matches = [&](QByteArrayView image) {
        QString value;
        if (column.type == FieldType::Character)
            value = QString::fromUtf8(codec::text(image, column));
        else if (column.type == FieldType::Memo)
            return false;
        else
            value = QString::fromUtf8(codec::text(image, column)).trimmed();
        return options.partialKey ? value.startsWith(wanted, sensitivity)
                                  : value.compare(wanted, sensitivity) == 0;
    };

    quint32 found = 0;
    const TagDescriptor *tag = d->tag >= 0 ? &d->file->tag(d->tag) : nullptr;
    const QByteArray expression = tag ? tag->expression.trimmed().toUpper() : QByteArray();
    const QByteArray columnName = column.name.toUpper();
    const bool upperTag = expression == "UPPER(" + columnName + ")";
    const bool indexUsable = tag && !tag->descending && tag->keyType == 'C'
        && column.type == FieldType::Character && (expression == columnName || upperTag);

    if (indexUsable) {
        // Walk the candidates in the tag's order: every spelling of the key
        // that the comparison accepts, lowest first, so the first record that
        // passes is the first match of the current order.
        QList<QList<QByteArray>> variants;
        for (const char32_t codePoint : wanted.toUcs4()) {
            QList<QByteArray> spellings = options.caseInsensitive
                ? caseVariants(codePoint)
                : QList<QByteArray>{QString::fromUcs4(&codePoint, 1).toUtf8()};
            if (upperTag) {
                QList<QByteArray> mapped;
                for (const QByteArray &spelling : spellings) {
                    const QByteArray upper = upperKeyBytes(spelling);
                    if (!mapped.contains(upper))
                        mapped.append(upper);
                }
                spellings = mapped;
            }
            std::sort(spellings.begin(), spellings.end(), [this](const QByteArray &a, const QByteArray &b) {
                return d->file->compareKeys(d->tag, a, b) < 0;
            });
            variants.append(spellings);
        }
        if (QByteArray(wanted.toUtf8()).size() > tag->keyLength)
            return false;
        TagCursor cursor(d->file, d->tag);
        const std::function<bool(const QByteArray &, qsizetype)> search = [&](const QByteArray &prefix, qsizetype position) {
            if (!cursor.seek(prefix) || !cursor.key().startsWith(prefix))
                return false;
            if (position == variants.size()) {
                do {
                    if (!cursor.key().startsWith(prefix))
                        return false;
                    const quint32 recno = cursor.recno();
                    if (!d->inRange(cursor.key()) || recno == 0 || recno > d->file->recordCount())
                        continue;
                    const QByteArray image = d->file->readRecord(recno);
                    if (d->isVisible(recno, image) && matches(image)) {
                        found = recno;
                        return true;
                    }
                } while (cursor.next());
                return false;
            }
            for (const QByteArray &spelling : variants.at(position)) {
                if (search(prefix + spelling, position + 1))
                    return true;
            }
            return false;
        };
        search(QByteArray(), 0);
    } else {
        for (size_t row = 0; d->extendRows(row + 1); ++row) {
            const quint32 recno = d->rows.recnos[row];
            if (matches(d->file->readRecord(recno))) {
                found = recno;
                break;
            }
        }
    }
    if (found == 0)
        return false;
    d->load(found);
    d->bof = false;
    d->eof = false;
    d->notifyRecordMoved();
    return true;
}

Bookmark Table::bookmark() const { return d->state == DataSetState::Inactive ? 0 : d->current; }

void Table::gotoBookmark(Bookmark bookmark)
{
    d->requireActive();
    d->checkBrowseMode();
    if (bookmark == 0)
        return;
    if (!d->isVisible(bookmark))
        throw DbaseError(d->tableName, QStringLiteral("a megjelölt rekord már nem létezik"));
    d->load(bookmark);
    d->bof = false;
    d->eof = false;
    d->notifyRecordMoved();
}

void Table::disableControls() { ++d->disableCount; }

void Table::enableControls()
{
    if (d->disableCount == 0)
        return;
    if (--d->disableCount == 0) {
        // Controls bind their fields when the table opens: one that opened or
        // closed meanwhile is announced as such, not only as changed data.
        if (std::exchange(d->openChangedWhileDisabled, false))
            Q_EMIT isActive() ? opened() : closed();
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
        Q_EMIT recordMoved();
    }
}

bool Table::controlsDisabled() const { return d->disableCount > 0; }

int Table::rowCount() const
{
    if (!isActive())
        return 0;
    return recordCount() + (d->state == DataSetState::Insert ? 1 : 0);
}

int Table::currentRow() const
{
    if (!isActive())
        return -1;
    if (d->state == DataSetState::Insert)
        return recordCount();
    return d->rowOf(d->current);
}

void Table::withRow(int row, const std::function<void()> &fn) const
{
    d->requireActive();
    if (row < 0)
        return;
    if (row == currentRow()) {
        fn();
        return;
    }
    if (!d->extendRows(static_cast<size_t>(row) + 1))
        return;
    Private::View view;
    view.recno = d->rows.recnos[static_cast<size_t>(row)];
    view.image = d->file->readRecord(view.recno);
    Private::View *previous = d->view;
    d->view = &view;
    struct Restore
    {
        Private *p;
        Private::View *previous;
        ~Restore() { p->view = previous; }
    } restore{d.get(), previous};
    d->calculate();
    fn();
}

void Table::moveToRow(int row)
{
    d->requireActive();
    if (row == currentRow())
        return;
    d->checkBrowseMode();
    if (row < 0 || !d->extendRows(static_cast<size_t>(row) + 1))
        return;
    d->load(d->rows.recnos[static_cast<size_t>(row)]);
    d->bof = row == 0;
    d->eof = false;
    d->notifyRecordMoved();
}

std::shared_ptr<DbfFile> Table::file() const { return d->file; }

Table::Batch::Batch() : m_unwinding(std::uncaught_exceptions())
{
    DbfFile::beginBatch();
}

Table::Batch::~Batch() noexcept(false)
{
    if (std::uncaught_exceptions() > m_unwinding) {
        try {
            DbfFile::endBatch();
        } catch (const DbaseError &) {
            // the error already on its way is the one to report
        }
        return;
    }
    DbfFile::endBatch();
}

} // namespace dbase
