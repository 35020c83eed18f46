/*
 * Implements a data-set component over a dBase file: opening the file (creating it when the open
 * mode allows), moving through records in record or tag order, filtering, master-detail ranges,
 * editing, posting, deleting and locating. Table forwards nearly everything to Private, which
 * holds the cursor state: the current record number, its buffer image, memo caches, calculated
 * values and several read caches (last image, read-ahead window, tag walker, range list). Row
 * order comes either from a per-file SharedRows order that every Table on the same DbfFile uses,
 * or, when ranged() holds, from a range list rebuilt whenever the generation, tag, filter or
 * master key changes. Writes go through the file, then `written` updates the shared rows and
 * caches, and `notifyOthers` reloads the other tables on that file. Signals are held back while
 * disableCount is nonzero and sent again by enableControls.
 */
#include "platform/dbase/Table.h"

#include "platform/dbase/TablePrivate.h"
#include "platform/dbase/file/Collation.h"
#include "platform/dbase/file/DbaseError.h"
#include "platform/dbase/file/RecordCodec.h"
#include "platform/format/Formats.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <exception>

namespace dbase {

namespace {

// How much a walk through record order reads at once.
constexpr qint64 kReadAheadBytes = 128 * 1024;

// Past this many candidates a locate ranks them by the rows of the current
// order, building it if need be.
constexpr size_t kRankByRows = 32;

// The locale's decimal separator. Asking the system locale for it costs far
// more than telling whether the locale is still the one asked last.
QChar localeDecimalPoint()
{
    // Both statics are shared by every caller. The separator is fetched again only when the
    // default QLocale no longer equals the one cached here.
    static std::optional<QLocale> asked;
    static QChar point;
    const QLocale now;
    if (!asked || *asked != now) {
        asked = now;
        point = format::decimalSeparator();
    }
    return point;
}

// Every open table component by the file it holds, so a write through one
// can tell the others that their rows have changed.
QMultiHash<const DbfFile *, Table *> &openTables()
{
    // Built on first use. Entries are added by open and removed by close, by the destructor and by
    // a failed open. One file maps to several tables when more than one Table holds the same
    // DbfFile.
    static QMultiHash<const DbfFile *, Table *> tables;
    return tables;
}

// Picks the Field kind for a column when no fields were added. Numeric widths map to integer
// sizes: N(4,0) gives SmallInt, N(6,0) gives Integer, N(12,0) gives LargeInt, and any decimals
// give Float. An unlisted type falls back to Text.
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

// The reverse mapping, used when open creates a file from the added fields. Each kind gets a fixed
// stored width. Text uses the field size but never less than 1, and Float and Currency both become
// N(18,8).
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
    // Order of insertion is the code point itself, then its lower, upper, title and case-folded
    // forms. Duplicates are dropped, so a letter whose title and folded forms equal its upper or
    // lower form yields just two spellings.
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
    // Works byte by byte through detail::upperKeyByte. A multibyte UTF-8 sequence is therefore
    // mapped per byte, not per character.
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

// Writing needs an open table, no read-only setting on the table, and a file that reports itself
// writable.
void Table::Private::requireWritable() const
{
    requireActive();
    if (readOnly || !file->isWritable())
        throw DbaseError(tableName, QStringLiteral("a tábla csak olvasható"));
}

// A calculated field may be assigned inside the calculation callback or at any time while the
// table is open. Every other field may be assigned only in Edit or Insert state.
void Table::Private::requireEditing(const Field *field) const
{
    if (field->isCalculated() && (inCalc || state != DataSetState::Inactive))
        return;
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        throw DbaseError(tableName, QStringLiteral("a tábla nincs szerkesztés alatt (%1 mező)").arg(field->fieldName()));
}

// Backslashes become slashes, and an empty folder means the current directory. A relative folder
// resolves against the process's current directory: folder "data\sub" with table "x.dbf" gives
// <cwd>/data/sub/x.dbf.
QString Table::Private::resolvedPath() const
{
    QString folder = filePath;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder + QLatin1Char('/') + tableName));
}

// Memo text is cached per column, in the view's cache while withRow shows another row and in the
// table's own cache otherwise. A read error or a zero byte reaches `damaged`, which throws. The
// insert below therefore runs only for good text, so a failure is never cached.
QByteArray Table::Private::memoText(int columnIndex)
{
    auto &store = view ? view->memos : memos;
    auto it = store.find(columnIndex);
    if (it == store.end()) {
        QByteArray text;
        try {
            text = file->readMemo(activeImage(), columnIndex);
        } catch (const DbaseError &error) {
            damaged(columnIndex, error.message());
        }
        // Memo text holds no zero byte: such a block is not the memo's.
        if (text.contains('\0'))
            damaged(columnIndex, QStringLiteral("a memóblokk nem szöveget tartalmaz"));
        it = store.insert(columnIndex, text);
    }
    return *it;
}

void Table::Private::damaged(int columnIndex, const QString &what) const
{
    // The record number reported is the viewed row's number, 0 for a record being inserted, or
    // else the current record.
    const quint32 recno = view ? view->recno : (state == DataSetState::Insert ? 0 : current);
    const QString field = QString::fromUtf8(column(columnIndex).name);
    const QString where = recno == 0 ? QStringLiteral("az új rekord %1 mezőjében").arg(field)
                                     : QStringLiteral("a(z) %1. rekord %2 mezőjében").arg(recno).arg(field);
    // Always throws. Callers such as memoText rely on this call never returning.
    throw DamagedValueError(tableName, QStringLiteral("%1 sérült adat áll (%2)").arg(where, what));
}

bool Table::Private::isVisible(quint32 recno, QByteArrayView image) const
{
    Q_UNUSED(recno);
    // This overload works on an image already in hand. A deleted record is hidden before the
    // filter is even tried.
    if (DbfFile::isDeleted(image))
        return false;
    return !filter || filter->matches(image);
}

bool Table::Private::isVisible(quint32 recno) const
{
    // Record numbers outside 1..recordCount are never visible. Without a filter, the shared set of
    // live records, when known, answers without reading the record.
    if (recno == 0 || recno > file->recordCount())
        return false;
    if (!filter && shared->hasLive())
        return shared->live().contains(recno);
    return isVisible(recno, readImage(recno));
}

QByteArray Table::Private::masterKey() const
{
    // Gives an empty key when there is no master, when the master is closed, or when the master
    // field is missing.
    if (!master || !master->isActive())
        return {};
    const Field *field = master->findField(masterField);
    return field ? field->asBytes() : QByteArray();
}

bool Table::Private::inRange(QByteArrayView key) const
{
    if (!master)
        return true;
    // A key is in range when it begins with the master's value and the rest is only blanks. With
    // master "12", key "12  " is in, "123 " is out. With an empty master key, only all-blank keys
    // are in.
    const QByteArray wanted = masterKey();
    if (!key.startsWith(wanted))
        return false;
    const QByteArrayView rest = key.sliced(wanted.size());
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
}

QByteArray Table::Private::readImage(quint32 recno) const
{
    // The same record at the same generation returns the cached image. A write raises the
    // generation, so an image read before a write is never returned after it.
    const quint64 generation = file->generation();
    if (recno == lastRecno && generation == lastGeneration && !lastImage.isNull())
        return lastImage;
    const qint64 length = file->recordLength();
    const bool inWindow = window.count > 0 && window.generation == generation && recno >= window.first
        && recno - window.first < window.count;
    // Read-ahead starts only on a sequential step (the record just after the last one read) that
    // falls outside a usable window. Random access reads records one by one.
    if (!inWindow && recno == lastRecno + 1 && lastRecno != 0 && recno <= file->recordCount()) {
        // The walk goes on through record order: the records after this one
        // come in the same read.
        window.count = std::min<quint32>(quint32(std::max<qint64>(1, kReadAheadBytes / length)),
                                         file->recordCount() - recno + 1);
        window.data.resize(qint64(window.count) * length);
        try {
            file->readRecords(recno, window.count, window.data.data());
        } catch (...) {
            // The window is marked empty on failure, so half-filled data is never served.
            window.count = 0;
            throw;
        }
        window.first = recno;
        window.generation = generation;
    }
    QByteArray image;
    // The window is checked again here because it may have just been filled above.
    if (window.count > 0 && window.generation == generation && recno >= window.first && recno - window.first < window.count)
        image = QByteArray(window.data.constData() + qint64(recno - window.first) * length, length);
    else
        image = file->readRecord(recno);
    // Caches this image for the next same-record read.
    lastRecno = recno;
    lastGeneration = generation;
    lastImage = image;
    return image;
}

void Table::Private::written(quint32 recno, QByteArrayView before, const QByteArray &after, quint64 generationBefore)
{
    const quint64 generation = file->generation();
    // More than the one change (the engine put its files right on the way):
    // the orders are built again when next asked for, the records read again.
    const bool onlyThis = generation == generationBefore + 1;
    try {
        if (onlyThis)
            shared->written(recno, before, after);
        else
            shared->drop();
    } catch (const DbaseError &) {
        shared->drop(); // the record is stored; the orders are built again
    }
    // The window is patched in place only when it was current just before this write and nothing
    // else changed. Otherwise its old generation makes readImage ignore it.
    if (window.count > 0 && window.generation == generationBefore && onlyThis) {
        if (recno >= window.first && recno - window.first < window.count)
            memcpy(window.data.data() + qint64(recno - window.first) * after.size(), after.constData(), size_t(after.size()));
        window.generation = generation;
    }
    // The new image is cached at the new generation, so reading the record straight after the
    // write skips the file.
    lastRecno = recno;
    lastGeneration = generation;
    lastImage = after;
}

void Table::Private::ensureRange() const
{
    const quint64 generation = file->generation();
    const QByteArray key = masterKey();
    const QString filterName = filterKey();
    // The range list is keyed by generation, tag, filter text and master key. When any of them
    // differs, the list is rebuilt.
    if (range.valid && range.generation == generation && range.tag == tag && range.filter == filterName
        && range.masterKey == key)
        return;
    range.valid = false;
    range.recnos.clear();
    QSet<quint32> seen;
    TagCursor cursor(file, tag);
    // Seeks the master key and walks forward while keys stay in range, keeping visible records in
    // tag order.
    for (bool more = cursor.seek(key); more && inRange(cursor.key()); more = cursor.next()) {
        const quint32 recno = cursor.recno();
        // An index that lists a record twice must not show it twice.
        if (seen.contains(recno) || !isVisible(recno))
            continue;
        seen.insert(recno);
        range.recnos.push_back(recno);
    }
    // Marked valid only after the walk finishes. An exception during the walk leaves the list
    // invalid, so it is rebuilt next time.
    range.valid = true;
    range.generation = generation;
    range.tag = tag;
    range.filter = filterName;
    range.masterKey = key;
}

const RowOrder *Table::Private::builtOrder() const
{
    // A ranged table never uses the shared orders. The cached pointer is fetched again only when
    // the shared version differs from the one it was taken at. A null result lets callers fall
    // back to walking records without building an order.
    if (ranged())
        return nullptr;
    shared->sync();
    if (orderVersion != shared->version()) {
        orderRows = shared->builtOrder(tag, filterKey());
        orderVersion = shared->version();
    }
    return orderRows;
}

const RowOrder &Table::Private::order() const
{
    if (const RowOrder *built = builtOrder())
        return *built;
    orderRows = &shared->order(tag, filterKey());
    orderVersion = shared->version();
    return *orderRows;
}

size_t Table::Private::rowTotal() const
{
    // Both branches may build something: the range list or the shared order.
    if (ranged()) {
        ensureRange();
        return range.recnos.size();
    }
    return order().size();
}

quint32 Table::Private::rowAt(size_t row) const
{
    if (ranged()) {
        ensureRange();
        // A row past the end gives 0, which callers treat as no record.
        return row < range.recnos.size() ? range.recnos[row] : 0;
    }
    return order().at(row);
}

int Table::Private::rowOf(quint32 recno) const
{
    // Returns -1 for no record or for a record not in the order. In a range the search is linear.
    if (recno == 0)
        return -1;
    if (ranged()) {
        ensureRange();
        const auto it = std::find(range.recnos.begin(), range.recnos.end(), recno);
        return it == range.recnos.end() ? -1 : int(it - range.recnos.begin());
    }
    return order().rowOf(recno);
}

bool Table::Private::inOrder(quint32 recno) const
{
    // Prefers an order already built. Otherwise it only tests visibility, so asking never builds
    // an order. This test does not cover tag membership.
    if (recno == 0)
        return false;
    if (ranged()) {
        ensureRange();
        return std::find(range.recnos.begin(), range.recnos.end(), recno) != range.recnos.end();
    }
    if (const RowOrder *order = builtOrder())
        return order->contains(recno);
    return isVisible(recno);
}

// Finds the first or last visible record while avoiding an order build. It uses the range list or
// a built order when there is one. Otherwise it scans record numbers from one end, or walks the
// tag from one end. The tag cursor that found the record is kept as `walker`, so the next step
// goes on from there without a new seek.
quint32 Table::Private::edge(bool last) const
{
    if (ranged()) {
        ensureRange();
        return range.recnos.empty() ? 0 : (last ? range.recnos.back() : range.recnos.front());
    }
    if (const RowOrder *order = builtOrder())
        return order->isEmpty() ? 0 : order->at(last ? order->size() - 1 : 0);
    const quint32 records = file->recordCount();
    if (tag < 0) {
        for (quint32 i = 0; i < records; ++i) {
            // Going last, the scan visits records, records-1, ... down to 1; going first, 1 up to
            // records.
            const quint32 recno = last ? records - i : i + 1;
            if (isVisible(recno))
                return recno;
        }
        return 0;
    }
    TagCursor cursor(file, tag);
    for (bool more = last ? cursor.last() : cursor.first(); more; more = last ? cursor.prior() : cursor.next()) {
        const quint32 recno = cursor.recno();
        if (isVisible(recno)) {
            walker = std::move(cursor);
            return recno;
        }
    }
    return 0;
}

std::optional<quint32> Table::Private::step(quint32 from, bool forward) const
{
    if (ranged()) {
        ensureRange();
        const auto it = std::find(range.recnos.begin(), range.recnos.end(), from);
        if (it == range.recnos.end())
            return std::nullopt;
        if (forward)
            return it + 1 == range.recnos.end() ? 0 : *(it + 1);
        return it == range.recnos.begin() ? 0 : *(it - 1);
    }
    if (const RowOrder *order = builtOrder()) {
        const int row = order->rowOf(from);
        if (row < 0)
            return std::nullopt;
        if (forward)
            return order->at(size_t(row) + 1);
        return row == 0 ? 0 : order->at(size_t(row) - 1);
    }
    if (!isVisible(from))
        return std::nullopt;
    const quint32 records = file->recordCount();
    if (tag < 0) {
        // In record order it scans outward and skips invisible records. Going backward from 1,
        // recno becomes 0, fails the loop test, and the result is 0.
        for (quint32 recno = forward ? from + 1 : from - 1; recno >= 1 && recno <= records; forward ? ++recno : --recno) {
            if (isVisible(recno))
                return recno;
        }
        return 0;
    }
    // The walker is reused when it is on this tag and sits at `from`, as after edge or a previous
    // step. Otherwise a new cursor is positioned on that record.
    if (!walker || walker->tag() != tag || walker->recno() != from) {
        walker.emplace(file, tag);
        if (!walker->seekRecord(from)) {
            walker.reset();
            return std::nullopt;
        }
    }
    while (forward ? walker->next() : walker->prior()) {
        const quint32 recno = walker->recno();
        // Skips an entry for `from` itself, for a tag that lists the record more than once.
        if (recno != from && isVisible(recno))
            return recno;
    }
    return 0;
}

int Table::Private::locateTag(const FieldDescriptor &column, bool caseInsensitive) const
{
    // Only Character columns can use a tag. Other types make locate walk the records.
    if (column.type != FieldType::Character)
        return -1;
    const QByteArray name = column.name.toUpper();
    int plain = -1;
    int upper = -1;
    for (int t = 0; t < file->tagCount(); ++t) {
        const TagDescriptor &desc = file->tag(t);
        if (desc.descending || desc.keyType != 'C')
            continue;
        // A tag serves the column when its trimmed, uppercased expression is exactly the field
        // name or UPPER(name). Descending tags and keys that are not character keys are skipped.
        const QByteArray expression = desc.expression.trimmed().toUpper();
        const bool isPlain = expression == name;
        const bool isUpper = expression == "UPPER(" + name + ")";
        if ((isPlain || isUpper) && t == tag)
            return t; // the current order's own tag also gives the first match at once
        if (isPlain && plain < 0)
            plain = t;
        if (isUpper && upper < 0)
            upper = t;
    }
    // Case-insensitive searches prefer an UPPER tag, else a plain tag where every case spelling is
    // sought; case-sensitive searches prefer a plain tag. With NAME as tag 0, UPPER(NAME) as tag 1
    // and no current tag, insensitive gives 1 and sensitive gives 0.
    if (caseInsensitive)
        return upper >= 0 ? upper : plain;
    return plain >= 0 ? plain : upper;
}

std::vector<Table::Private::Candidate> Table::Private::tagMatches(int searched, const FieldDescriptor &column,
                                                                 const QString &wanted, bool caseInsensitive,
                                                                 bool firstOnly,
                                                                 const std::function<bool(QByteArrayView)> &matches) const
{
    // Collects the records whose key in tag `searched` begins with some spelling of `wanted` and
    // whose text `matches` accepts. With firstOnly it stops at the first record taken, which is
    // the first in that tag's order.
    std::vector<Candidate> found;
    const TagDescriptor &desc = file->tag(searched);
    // The length is measured in UTF-8 bytes. A text longer than the key can never be a key prefix.
    if (wanted.toUtf8().size() > desc.keyLength)
        return found;
    const bool upperTag = desc.expression.trimmed().toUpper().startsWith("UPPER(");
    // Orders byte strings by the tag's own comparison, so spellings are sorted in the order their
    // keys appear in the tag.
    const auto before = [this, searched](const QByteArray &a, const QByteArray &b) {
        return file->compareKeys(searched, a, b) < 0;
    };
    // Every spelling of each character that the comparison accepts, as the
    // tag stores it, lowest first.
    QList<QList<QByteArray>> variants;
    bool distinct = true; // no spelling begins another or sorts level with it
    for (const char32_t codePoint : wanted.toUcs4()) {
        QList<QByteArray> spellings =
            caseInsensitive ? caseVariants(codePoint) : QList<QByteArray>{QString::fromUcs4(&codePoint, 1).toUtf8()};
        // For an UPPER tag, each spelling is replaced by the bytes the tag stores for it.
        // Spellings that map to the same bytes collapse into one.
        if (upperTag) {
            QList<QByteArray> mapped;
            for (const QByteArray &spelling : spellings) {
                const QByteArray upper = upperKeyBytes(spelling);
                if (!mapped.contains(upper))
                    mapped.append(upper);
            }
            spellings = mapped;
        }
        std::sort(spellings.begin(), spellings.end(), before);
        // `distinct` stays true only while each adjacent pair sorts strictly before the next. Two
        // spellings that compare equal clear it and force the combination search below.
        for (qsizetype i = 1; i < spellings.size(); ++i)
            distinct = distinct && before(spellings[i - 1], spellings[i]);
        variants.append(spellings);
    }

    const quint32 records = file->recordCount();
    // A key that is the field's own bytes tells whether the record matches,
    // and the live records are known: nothing has to be read for the test.
    const bool keyTells = !upperTag && desc.keyLength == column.width && !filter && !ranged() && shared->hasLive();
    QSet<quint32> seen;
    // Takes the record of an entry whose key begins with a wanted spelling;
    // true when it is one.
    const auto take = [&](quint32 recno, QByteArrayView key) {
        // Each record is judged once, even when several spellings or duplicate entries lead to it.
        if (recno == 0 || recno > records || seen.contains(recno))
            return false;
        seen.insert(recno);
        if (keyTells) {
            // The key's trailing pad blanks are dropped before `matches` sees it.
            while (!key.isEmpty() && key.back() == ' ')
                key.chop(1);
            if (!shared->live().contains(recno) || !matches(key))
                return false;
            found.push_back({recno, QByteArray()});
            return true;
        }
        QByteArray image = readImage(recno);
        if (!isVisible(recno, image) || !matches(codec::text(image, column)))
            return false;
        // In a ranged table the record must also have a current-tag key inside the master range.
        if (ranged() && !inRange(file->keyFor(tag, image)))
            return false;
        found.push_back({recno, std::move(image)});
        return true;
    };
    // Builds the smallest continuation from `position` onward: the lowest spelling of each
    // remaining character.
    const auto lowestFrom = [&](qsizetype position) {
        QByteArray bytes;
        for (qsizetype i = position; i < variants.size(); ++i)
            bytes += variants[i].front();
        return bytes;
    };

    TagCursor cursor(file, searched);
    if (!distinct) {
        // Spellings the order cannot tell apart: every combination is sought.
        const std::function<bool(const QByteArray &, qsizetype)> search = [&](const QByteArray &prefix, qsizetype position) {
            if (!cursor.seek(prefix) || !cursor.key().startsWith(prefix))
                return false;
            if (position == variants.size()) {
                // A full prefix: every entry that begins with it is taken, in tag order.
                do {
                    const QByteArray key = cursor.key();
                    if (!key.startsWith(prefix))
                        return false;
                    if (take(cursor.recno(), key) && firstOnly)
                        return true;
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
        return found;
    }

    // The keys that begin with some spelling of the text lie in runs, in the
    // order of the spellings. The walk goes through a run entry by entry and
    // from an entry that leaves it seeks the next spelling that can follow,
    // so it seeks about once per run instead of once per combination.
    std::vector<int> chosen(size_t(variants.size()), 0);
    std::vector<qsizetype> starts(size_t(variants.size()), 0);
    // Starts at the lowest combination of spellings.
    bool more = cursor.seek(lowestFrom(0));
    while (more) {
        const QByteArray key = cursor.key();
        qsizetype position = 0;
        qsizetype offset = 0;
        // Reads the key against the spellings position by position, taking the first spelling in
        // sorted order that the rest of the key begins with. `chosen` and `starts` record which
        // spelling matched and where, for the backtracking below.
        for (; position < variants.size(); ++position) {
            const QList<QByteArray> &spellings = variants[position];
            const QByteArrayView rest = QByteArrayView(key).sliced(offset);
            const auto match = std::find_if(spellings.begin(), spellings.end(),
                                            [&](const QByteArray &spelling) { return rest.startsWith(spelling); });
            if (match == spellings.end())
                break;
            chosen[size_t(position)] = int(match - spellings.begin());
            starts[size_t(position)] = offset;
            offset += match->size();
        }
        // The whole text matched: this entry belongs to a run, and the walk goes to the next
        // entry.
        if (position == variants.size()) {
            if (take(cursor.recno(), key) && firstOnly)
                break;
            more = cursor.next();
            continue;
        }
        // The entry left the run at `position`: the next spelling there that
        // sorts after it, or else the next one at an earlier position.
        const QByteArray rest = key.mid(offset);
        const QList<QByteArray> &spellings = variants[position];
        const auto later = std::find_if(spellings.begin(), spellings.end(), [&](const QByteArray &spelling) {
            return file->compareKeys(searched, spelling, rest) > 0;
        });
        QByteArray target;
        if (later != spellings.end()) {
            // The key keeps its bytes up to `position`, takes the later spelling, and continues
            // with the lowest spellings after it. With spellings p < q at position 1 and an entry
            // whose rest sorts between them, the seek goes to the first-position bytes + q + the
            // lowest remaining spellings.
            target = key.left(offset) + *later + lowestFrom(position + 1);
        } else {
            // With no later spelling at this position, it backs up to the nearest earlier position
            // that still has a next spelling. It moves that one forward and resets the positions
            // after it to their lowest. When no position has one, every run has been walked.
            qsizetype back = position - 1;
            while (back >= 0 && chosen[size_t(back)] + 1 >= variants[back].size())
                --back;
            if (back < 0)
                break;
            target = key.left(starts[size_t(back)]) + variants[back][chosen[size_t(back)] + 1] + lowestFrom(back + 1);
        }
        more = cursor.seek(target);
    }
    return found;
}

quint32 Table::Private::firstInOrder(const std::vector<Candidate> &candidates) const
{
    // A single candidate needs no ranking.
    if (candidates.size() == 1)
        return candidates.front().recno;
    // Keeps the candidate with the lowest non-negative rank. A negative rank (not in the order) is
    // ignored, and 0 is returned when no candidate is ranked.
    const auto firstBy = [&](auto rank) {
        quint32 best = 0;
        qint64 bestRank = 0;
        for (const Candidate &candidate : candidates) {
            const qint64 r = rank(candidate.recno);
            if (r >= 0 && (best == 0 || r < bestRank)) {
                best = candidate.recno;
                bestRank = r;
            }
        }
        return best;
    };
    // Many candidates are ranked quicker by the rows of the order than by
    // reading each one's key; the order, once built, stays.
    if (tag >= 0 && !ranged() && candidates.size() > kRankByRows)
        order();
    // In a range, the rank is the position in the range list.
    if (ranged())
        return firstBy([this](quint32 recno) { return qint64(rowOf(recno)); });
    if (const RowOrder *built = builtOrder()) {
        std::vector<quint32> recnos;
        recnos.reserve(candidates.size());
        for (const Candidate &candidate : candidates)
            recnos.push_back(candidate.recno);
        // A built order picks the first of the candidates directly.
        return built->firstOf(recnos);
    }
    // Record order: the lowest record number comes first.
    if (tag < 0)
        return firstBy([](quint32 recno) { return qint64(recno); });
    // A tag order not built: the lowest key wins; among equal keys the tag
    // itself tells which comes first.
    const bool descending = file->tag(tag).descending;
    std::vector<std::pair<QByteArray, quint32>> keyed;
    for (const Candidate &candidate : candidates)
        keyed.emplace_back(file->keyFor(tag, candidate.image.isNull() ? readImage(candidate.recno) : candidate.image),
                           candidate.recno);
    const auto before = [&](const QByteArray &a, const QByteArray &b) {
        const int c = file->compareKeys(tag, a, b);
        return descending ? c > 0 : c < 0;
    };
    const QByteArray lowest =
        std::min_element(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return before(a.first, b.first); })
            ->first;
    // Collects every candidate whose key equals the first key.
    std::vector<quint32> tied;
    for (const auto &[key, recno] : keyed)
        if (file->compareKeys(tag, key, lowest) == 0)
            tied.push_back(recno);
    if (tied.size() == 1)
        return tied.front();
    // A tie is settled by walking the tag's entries with that key and taking the first one that is
    // a tied candidate. The first tied candidate is the fallback.
    TagCursor cursor(file, tag);
    for (bool more = cursor.seek(lowest); more && file->compareKeys(tag, cursor.key(), lowest) == 0; more = cursor.next())
        if (std::find(tied.begin(), tied.end(), cursor.recno()) != tied.end())
            return cursor.recno();
    return tied.front();
}

void Table::Private::calculate()
{
    // The values are cleared before the callback, so a value from the previous record never shows
    // on this one.
    activeCalculated().clear();
    if (!q->onCalcFields)
        return;
    const bool wasInCalc = inCalc;
    // inCalc lets requireEditing accept writes to calculated fields. It is restored on every exit,
    // so nested calculations leave it as they found it.
    inCalc = true;
    try {
        q->onCalcFields(*q);
    } catch (const DamagedValueError &) {
        // A record is still shown and walked past when a value its
        // calculation reads is damaged: the calculated fields it did not
        // reach stay without a value, and reading the damaged field itself
        // tells of the damage.
    } catch (...) {
        inCalc = wasInCalc;
        throw;
    }
    inCalc = wasInCalc;
}

void Table::Private::load(quint32 recno)
{
    // Reads the image, drops the memo caches and memo edits, clears `modified`, refreshes the
    // decimal separator and recomputes the calculated fields.
    current = recno;
    buffer = readImage(recno);
    if (!memos.isEmpty())
        memos.clear();
    if (!memosEdited.isEmpty())
        memosEdited.clear();
    modified = false;
    decimalPoint = localeDecimalPoint();
    calculate();
}

void Table::Private::loadNone()
{
    current = 0;
    // A blank record image makes the fields read as empty values. bof and eof both set mark a
    // table with no current record.
    buffer = file->blankRecord();
    memos.clear();
    memosEdited.clear();
    modified = false;
    bof = true;
    eof = true;
    decimalPoint = localeDecimalPoint();
    calculate();
}

void Table::Private::bindFields()
{
    // Default fields exist only when no fields were added: one per column, with text fields sized
    // by the column width.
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
    // Ends a pending edit before the table moves: it posts when something changed and cancels
    // otherwise. A failing post throws and stops the move.
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    if (modified)
        q->post();
    else
        q->cancel();
}

void Table::Private::setState(DataSetState newState)
{
    // Sends nothing when the state is unchanged or controls are disabled. enableControls later
    // sends stateChanged regardless.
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
    // The list is copied before the loop, so handlers that open or close tables do not disturb the
    // walk.
    const auto others = openTables().values(file.get());
    for (Table *other : others) {
        if (other == q)
            continue;
        Private *o = other->d.get();
        // Only a browsing table on a record that still exists reloads its buffer. A table that is
        // editing keeps its buffer, and every other table gets dataSetChanged.
        if (o->state == DataSetState::Browse && o->current != 0 && o->current <= file->recordCount()) {
            o->buffer = o->readImage(o->current);
            o->memos.clear();
            o->calculate();
        }
        o->notifyDataSetChanged();
    }
}

void Table::Private::forgetReads()
{
    // Drops every read cache: the window, the last image, the walker, the range list and the
    // cached order pointer.
    window.count = 0;
    lastRecno = 0;
    lastImage.clear();
    walker.reset();
    range.valid = false;
    forgetOrder();
}

// ---------------------------------------------------------------- Table

Table::Table(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

Table::~Table()
{
    // Unregisters this table, so notifyOthers never reaches a destroyed table.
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
    // Already open: the field is bound now. Otherwise bindFields binds it at open.
    if (d->file)
        field->bind(d->file->fieldIndex(name.toUtf8()));
    return field;
}

Field *Table::addCalculatedField(const QString &name, Field::Kind kind, int size)
{
    // A calculated field is never bound to a column.
    d->fields.push_back(std::make_unique<Field>(this, name, kind, size, true));
    return d->fields.back().get();
}

Field *Table::findField(const QString &name) const
{
    // Added fields are searched before default fields, by name without regard to case; the first
    // match wins.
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
    // Any pending edit ends first. The name is stored even while the table is closed, and open
    // resolves it to a tag.
    if (isActive())
        d->checkBrowseMode();
    d->indexName = tag;
    if (!isActive())
        return;
    d->tag = tag.isEmpty() ? -1 : d->file->tagIndex(tag.toUtf8());
    // While a master link is set, a descending tag is not used and the order falls back to record
    // order.
    if (d->tag >= 0 && d->file->tag(d->tag).descending && d->master)
        d->tag = -1;
    // The current record stays current; only the cached order and walker are dropped.
    d->walker.reset();
    d->forgetOrder();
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
    // Applying the filter again through setFiltered parses the new text into a fresh
    // FilterExpression, and a parse error throws from there.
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
    // Whether a filter was in force before this call.
    const bool wasActive = d->filter.has_value();
    d->filtered = on;
    if (!isActive())
        return;
    // Blank text means no filter even when filtering is on.
    if (on && !d->filterText.trimmed().isEmpty())
        d->filter.emplace(d->filterText, d->file->fields());
    else
        d->filter.reset();
    d->forgetOrder();
    // No filter before or after: the rows are unchanged, so nothing is announced.
    if (!wasActive && !d->filter)
        return;
    // A current record that fails the new filter gives way to the first record.
    if (d->current != 0 && !d->inOrder(d->current))
        first();
    d->notifyDataSetChanged();
}

bool Table::isFiltered() const { return d->filtered; }

void Table::setMasterLink(Table *master, const QString &masterField, const QString &detailTag)
{
    // Connections to the previous master are removed before the new link is set.
    if (d->master)
        disconnect(d->master, nullptr, this, nullptr);
    // The master is set before setIndexName, so a descending detail tag is refused there.
    d->master = master;
    d->masterField = masterField;
    setIndexName(detailTag);
    if (!master)
        return;
    // Each time the master moves, changes or opens, the detail ends its edit, goes to its first
    // record in the new range, and announces the change.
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
    // A missing file is an error in Normal mode. Otherwise it is created from the stored
    // definitions, or, when there are none, from the non-calculated added fields.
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
    // Registered before the remaining steps. The catch block undoes all of them and leaves the
    // table inactive.
    openTables().insert(d->file.get(), this);
    try {
        d->shared = SharedRows::of(d->file);
        d->columns = &d->file->fields();
        d->forgetReads();
        d->bindFields();
        d->tag = d->indexName.isEmpty() ? -1 : d->file->tagIndex(d->indexName.toUtf8());
        if (d->filtered && !d->filterText.trimmed().isEmpty())
            d->filter.emplace(d->filterText, d->file->fields());
        // The state becomes Browse before first(), because first() requires an active table.
        d->state = DataSetState::Browse;
        first();
    } catch (...) {
        openTables().remove(d->file.get(), this);
        d->forgetReads();
        d->shared.reset();
        d->file.reset();
        d->state = DataSetState::Inactive;
        d->filter.reset();
        throw;
    }
    // While controls are disabled, the open is remembered, so enableControls announces it as an
    // open.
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
    // Unregisters, then drops the filter, caches, shared rows, record state and file, and the
    // default fields built for this file.
    openTables().remove(d->file.get(), this);
    d->state = DataSetState::Inactive;
    d->filter.reset();
    d->forgetReads();
    d->shared.reset();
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
    // Checks activity, ends any pending edit, then checks writability. The new row starts as a
    // blank image, and `current` is kept so cancel can go back to it.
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
    // Editing an empty table, or with no current record, becomes an append.
    if (isEmpty() || d->current == 0) {
        append();
        return;
    }
    // Reloads the record, so an edit starts from the stored image and not from a stale buffer.
    d->load(d->current);
    d->setState(DataSetState::Edit);
}

void Table::post()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->requireWritable();
    // Only memo columns marked as edited are written, with their cached text.
    QList<MemoChange> memos;
    for (auto it = d->memosEdited.cbegin(); it != d->memosEdited.cend(); ++it)
        memos.append({it.key(), d->memos.value(it.key())});
    const bool inserting = d->state == DataSetState::Insert;
    // Syncs and reads the generation before the write, so `written` can tell whether this write
    // was the only change.
    d->shared->sync();
    const quint64 generation = d->file->generation();
    // The before-image is needed for an update only; an insert has none.
    const QByteArray before = inserting ? QByteArray() : d->readImage(d->current);
    try {
        if (inserting)
            d->current = d->file->append(d->buffer, memos);
        else
            d->file->update(d->current, d->buffer, memos);
    } catch (...) {
        // A failed write drops the shared rows, so the orders are built again.
        d->shared->drop();
        throw;
    }
    // The after-image is read back from the file rather than taken from the buffer, so the shared
    // rows see what was stored.
    d->written(d->current, before, d->file->readRecord(d->current), generation);
    d->state = DataSetState::Browse;
    // Reloaded after returning to Browse, which also resets memo caches and the calculated fields.
    d->load(d->current);
    d->notifyOthers();
    if (d->disableCount == 0) {
        Q_EMIT stateChanged();
        Q_EMIT dataSetChanged();
    }
}

void Table::checkBrowseMode()
{
    if (isActive())
        d->checkBrowseMode();
}

void Table::cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    // Goes back to Browse and reloads the current record when it is still visible. An insert that
    // began on an empty table, or whose record has since gone, moves to the first visible record
    // or to none.
    const bool wasInsert = d->state == DataSetState::Insert;
    d->state = DataSetState::Browse;
    if (d->current != 0 && d->isVisible(d->current)) {
        d->load(d->current);
    } else if (wasInsert) {
        // Appending on an empty table, or after the record it started from was deleted.
        if (const quint32 first = d->edge(false))
            d->load(first);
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
    // Deleting the row being inserted only cancels the insert.
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty() || d->current == 0)
        throw DbaseError(d->tableName, QStringLiteral("a tábla üres, nincs törölhető rekord"));
    d->requireWritable();
    if (d->state == DataSetState::Edit)
        cancel();
    // The record after it becomes current, or at the end the one before it.
    const quint32 recno = d->current;
    // The neighbours are found before the deletion, since afterwards step no longer finds the
    // record. The preceding record is sought only when the following one is known.
    const std::optional<quint32> following = d->step(recno, true);
    const quint32 preceding = following ? d->step(recno, false).value_or(0) : 0;
    d->shared->sync();
    const quint64 generation = d->file->generation();
    QByteArray image = d->readImage(recno);
    try {
        d->file->setDeleted(recno, true);
    } catch (...) {
        d->shared->drop();
        throw;
    }
    const QByteArray before = image;
    // The after-image for `written` sets the deletion flag byte to '*' instead of reading the
    // record again.
    image[0] = '*';
    d->written(recno, before, image, generation);
    // With order 3, 5, 9: deleting 5 loads 9 with bof false. Deleting 9 finds no following record,
    // loads 5 and sets eof. Deleting the only record loads none.
    if (following && *following != 0) {
        d->load(*following);
        d->bof = preceding == 0;
        d->eof = false;
    } else if (preceding != 0) {
        d->load(preceding);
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
    // Any edit is discarded without posting. The caches are dropped whether the zap succeeds or
    // fails.
    d->requireWritable();
    d->state = DataSetState::Browse;
    try {
        d->file->zap();
    } catch (...) {
        d->shared->drop();
        d->forgetReads();
        throw;
    }
    d->shared->drop();
    d->forgetReads();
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
    // The read caches are dropped first, so the record is read again from the file. A record that
    // has left the order gives way to the first one.
    d->forgetReads(); // the current record is read again
    if (d->current != 0 && d->inOrder(d->current))
        d->load(d->current);
    else
        first();
    d->notifyDataSetChanged();
}

void Table::first()
{
    d->requireActive();
    d->checkBrowseMode();
    // First record: bof true, eof false; an empty order loads none.
    if (const quint32 recno = d->edge(false)) {
        d->load(recno);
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
    // Last record: eof true, bof false.
    if (const quint32 recno = d->edge(true)) {
        d->load(recno);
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
    if (d->current == 0) {
        d->eof = true;
        return;
    }
    // At the end the record stays current, eof is set and no signal is sent.
    const std::optional<quint32> following = d->step(d->current, true);
    if (!following) {
        // The current record has left the order (deleted or filtered out elsewhere).
        first();
        return;
    }
    if (*following == 0) {
        d->eof = true;
        return;
    }
    d->load(*following);
    d->bof = false;
    d->eof = false;
    d->notifyRecordMoved();
}

void Table::prior()
{
    d->requireActive();
    d->checkBrowseMode();
    if (d->current == 0) {
        d->bof = true;
        return;
    }
    // At the start the record stays current, bof is set and no signal is sent.
    const std::optional<quint32> preceding = d->step(d->current, false);
    if (!preceding) {
        first();
        return;
    }
    if (*preceding == 0) {
        d->bof = true;
        return;
    }
    d->load(*preceding);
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
    // May walk the file to find a visible record when no order has been built.
    return d->edge(false) == 0;
}

int Table::recNo() const
{
    // Inside withRow the viewed row's number is reported; an inserted row reports 0.
    if (d->view)
        return static_cast<int>(d->view->recno);
    return d->state == DataSetState::Insert ? 0 : static_cast<int>(d->current);
}

int Table::recordCount() const
{
    if (!isActive())
        return 0;
    return static_cast<int>(d->rowTotal());
}

bool Table::locate(const QString &fieldName, const QVariant &key, LocateOptions options)
{
    d->requireActive();
    d->checkBrowseMode();
    // An unknown field, or one not bound to a column such as a calculated field, is never found.
    // The key is compared as text via QVariant::toString.
    const Field *field = findField(fieldName);
    if (!field || field->column() < 0)
        return false;
    const FieldDescriptor &column = d->column(field->column());
    const QString wanted = key.toString();
    const Qt::CaseSensitivity sensitivity = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

    const auto matchesText = [&](QByteArrayView text) {
        const QString value = QString::fromUtf8(text);
        return options.partialKey ? value.startsWith(wanted, sensitivity) : value.compare(wanted, sensitivity) == 0;
    };
    // A memo column never matches. Non-text columns compare their trimmed text.
    const auto matches = [&](QByteArrayView image) {
        if (column.type == FieldType::Memo)
            return false;
        const QByteArray text = codec::text(image, column);
        return matchesText(column.type == FieldType::Character ? QByteArrayView(text) : QByteArrayView(text.trimmed()));
    };

    quint32 found = 0;
    const int searched = d->locateTag(column, options.caseInsensitive);
    // An empty partial key on a text column matches the first visible record.
    if (options.partialKey && wanted.isEmpty() && column.type == FieldType::Character) {
        found = d->edge(false); // every text begins with nothing
    } else if (searched >= 0) {
        // The first candidate in the searched tag is the answer when that tag
        // is the current order; otherwise every candidate is collected and
        // the current order decides among them.
        const std::vector<Private::Candidate> candidates =
            d->tagMatches(searched, column, wanted, options.caseInsensitive, searched == d->tag, matchesText);
        // When the searched tag is the current order, the first record taken is already the first
        // in order. Otherwise firstInOrder ranks the candidates.
        found = candidates.empty() ? 0 : searched == d->tag ? candidates.front().recno : d->firstInOrder(candidates);
    } else {
        // Without a usable tag, it walks the current order and reads each record until one
        // matches.
        for (quint32 recno = d->edge(false); recno != 0;) {
            if (matches(d->readImage(recno))) {
                found = recno;
                break;
            }
            const std::optional<quint32> following = d->step(recno, true);
            recno = following ? *following : 0;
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

// A bookmark is the record number, or 0 when closed or positioned on no record.
Bookmark Table::bookmark() const { return d->state == DataSetState::Inactive ? 0 : d->current; }

void Table::gotoBookmark(Bookmark bookmark)
{
    d->requireActive();
    d->checkBrowseMode();
    if (bookmark == 0)
        return;
    // A bookmark whose record is deleted, filtered out or out of range throws; bookmark 0 is
    // ignored.
    if (!d->isVisible(bookmark))
        throw DbaseError(d->tableName, QStringLiteral("a megjelölt rekord már nem létezik"));
    d->load(bookmark);
    d->bof = false;
    d->eof = false;
    d->notifyRecordMoved();
}

// Calls nest: each disableControls needs a matching enableControls.
void Table::disableControls() { ++d->disableCount; }

void Table::enableControls()
{
    if (d->disableCount == 0)
        return;
    // When the count reaches zero, all three change signals are sent, even if nothing changed.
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
    // A row being inserted counts as one extra row after the last.
    return recordCount() + (d->state == DataSetState::Insert ? 1 : 0);
}

int Table::currentRow() const
{
    if (!isActive())
        return -1;
    // The row being inserted sits after the last stored row.
    if (d->state == DataSetState::Insert)
        return recordCount();
    return d->rowOf(d->current);
}

void Table::withRow(int row, const std::function<void()> &fn) const
{
    d->requireActive();
    if (row < 0)
        return;
    // The current row needs no view: fn runs against the table's own buffer.
    if (row == currentRow()) {
        fn();
        return;
    }
    const quint32 recno = d->rowAt(static_cast<size_t>(row));
    if (recno == 0)
        return;
    // A temporary View makes fields, memos and calculated values read the row's record without
    // moving the current one. Restore puts the previous view back on every exit, including
    // exceptions, so nested withRow calls unwind in order.
    Private::View view;
    view.recno = recno;
    view.image = d->readImage(recno);
    Private::View *previous = d->view;
    d->view = &view;
    struct Restore
    {
        Private *p;
        Private::View *previous;
        ~Restore() { p->view = previous; }
    } restore{d.get(), previous};
    d->decimalPoint = localeDecimalPoint();
    d->calculate();
    fn();
}

void Table::moveToRow(int row)
{
    d->requireActive();
    // A negative or out-of-range row does nothing. Row 0 also sets bof.
    if (row == currentRow())
        return;
    d->checkBrowseMode();
    const quint32 recno = row < 0 ? 0 : d->rowAt(static_cast<size_t>(row));
    if (recno == 0)
        return;
    d->load(recno);
    d->bof = row == 0;
    d->eof = false;
    d->notifyRecordMoved();
}

std::shared_ptr<DbfFile> Table::file() const { return d->file; }

// Records how many exceptions were in flight at construction, so the destructor can tell a normal
// exit from stack unwinding. Each Batch pairs one beginBatch with one endBatch.
Table::Batch::Batch() : m_unwinding(std::uncaught_exceptions())
{
    DbfFile::beginBatch();
}

Table::Batch::~Batch() noexcept(false)
{
    // During unwinding, an endBatch error is swallowed so that a second exception does not end the
    // program. On a normal exit endBatch errors propagate, which noexcept(false) allows.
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
