#pragma once

#include "platform/dbase/file/BinaryFile.h"
#include "platform/dbase/file/Collation.h"
#include "platform/dbase/file/FieldTypes.h"
#include "platform/dbase/file/KeyExpression.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dbase {

// One tag of a production index as this engine keeps it in memory.
struct IndexTag
{
    TagDescriptor desc;
    quint32 headerPage = 0;
    quint32 root = 0;
    quint32 pageUnits = 0; // tag header 0x04, kept as dBase IV writers keep it
    int entryLength = 0;
    int keysPerPage = 0;
    // Empty when this engine cannot compute the tag's keys; such a tag can
    // be walked but not kept up to date.
    std::optional<detail::KeyExpression> expression;
};

// A dBase IV production index (.mdx): a header, a table of tags, and one
// B-tree per tag in 1024-byte pages. Inner pages hold n keys and n+1 child
// pointers, each key being the last key of its child; leaves hold (record
// number, key) entries. Equal keys keep the order in which records got them.
//
// The same trees can live in memory only, for a read-only table whose index
// on disk cannot be trusted: the orders are then built for the session.
class IndexFile
{
public:
    struct Step
    {
        quint32 page = 0;
        int slot = 0;
    };
    using Path = std::vector<Step>;
    struct Entry
    {
        QByteArray key;
        quint32 recno = 0;
    };

    // Reads the header and the tag table of an existing file. Throws
    // DbaseError when they cannot be read at all; a tag header that makes no
    // sense is reported by problem() instead, so the caller can rebuild.
    static std::unique_ptr<IndexFile> open(const QString &path, const QString &displayName, bool writable,
                                           const detail::Collation &collation,
                                           const QList<FieldDescriptor> &fields);
    // A new file (an existing one is replaced) with an empty tree per tag.
    static std::unique_ptr<IndexFile> create(const QString &path, const QString &displayName,
                                             const QByteArray &tableBaseName, quint8 languageDriver,
                                             const QList<IndexTag> &tags, const detail::Collation &collation);
    static std::unique_ptr<IndexFile> inMemory(const QString &displayName, const QList<IndexTag> &tags,
                                               const detail::Collation &collation);

    // Tag descriptors for new tags: key type, lengths and keys per page.
    static IndexTag makeTag(const TagDescriptor &desc, const detail::KeyExpression &expression);

    const QString &name() const { return m_name; }
    bool isInMemory() const { return !m_file.has_value(); }
    quint8 languageDriver() const { return m_language; }
    QString problem() const { return m_problem; }
    int tagCount() const { return int(m_tags.size()); }
    const IndexTag &tag(int t) const { return m_tags[t]; }
    const QList<IndexTag> &tags() const { return m_tags; }

    // Ascending collation order of two keys of tag `t` (prefix semantics
    // when one is shorter).
    int compare(int t, QByteArrayView a, QByteArrayView b) const;

    // --- maintenance ---
    // Inserts after every equal key.
    void insert(int t, QByteArrayView key, quint32 recno);
    // Removes the entry of `recno` under `key`; false when there is none.
    bool remove(int t, QByteArrayView key, quint32 recno);
    // Replaces tag t's tree by one built from `entries`, already in order.
    void build(int t, const std::vector<Entry> &entries);
    void sync();

    // --- navigation; a path ends at a leaf slot ---
    bool first(int t, Path &path) const;
    bool last(int t, Path &path) const;
    bool next(int t, Path &path) const;
    bool prior(int t, Path &path) const;
    // The first entry not less than `key` in the tag's order; with
    // `prefix`, only key.size() bytes of each entry take part.
    bool lowerBound(int t, QByteArrayView key, bool prefix, Path &path) const;
    bool find(int t, QByteArrayView key, quint32 recno, Path &path) const;
    QByteArray keyAt(int t, const Path &path) const;
    // Visits every entry of tag t in order, reading each page once past the
    // page cache (a whole walk must not push out the pages that seeks use),
    // until `visit` returns false.
    void walk(int t, const std::function<bool(quint32 recno, QByteArrayView key)> &visit) const;

    quint32 recnoAt(int t, const Path &path) const;

    // An order-free digest of (record number, key) pairs: two lists of
    // pairs give the same digest when they hold the same pairs.
    struct Digest
    {
        quint64 a = 0;
        quint64 b = 0;
        void add(quint32 recno, QByteArrayView key);
        bool operator==(const Digest &other) const { return a == other.a && b == other.b; }
    };
    // Reads every page of every tag: each reached once, inside the file,
    // leaves at one depth, keys in order (also across the keys of the inner
    // pages), record numbers between 1 and `recordCount`, each exactly once.
    // Empty when all are sound; `digests` then holds each tag's entries.
    QString verify(quint32 recordCount, std::vector<Digest> &digests) const;

    // --- the file itself ---
    qint64 fileSize() const { return m_fileSize; }
    qint64 modified() const;
    void setModified(qint64 nanoseconds);
    // Bytes of the header that dBase leaves unused: what DbfFile keeps there
    // to recognise its own clean close. Empty for an index in memory.
    QByteArray cleanMark() const { return m_cleanMark; }
    void writeCleanMark(QByteArrayView mark);
    static constexpr int kCleanMarkSize = 32;

private:
    IndexFile() = default;

    QByteArray loadPage(int t, quint32 page) const;
    // `t` < 0: a page outside the trees (a tag header).
    QByteArray rawPage(quint32 page, int t = -1) const;
    size_t cacheCapacity() const;
    void storePage(quint32 page, const QByteArray &data);
    quint32 allocatePage(int t);
    void writeHeader(const QByteArray &tableBaseName);
    void writeTagHeader(int t);
    void patchTagHeader(int t);

    bool isLeaf(int t, const QByteArray &page) const;
    int treeCompare(int t, QByteArrayView a, QByteArrayView b, bool prefix) const;
    QString verifyTag(int t, quint32 recordCount, const std::function<QByteArray(quint32)> &page, Digest &digest) const;
    void descend(int t, QByteArrayView key, bool upper, bool prefix, Path &path) const;
    void descendEdge(int t, quint32 page, bool leftmost, Path &path) const;
    void insertAt(int t, Path &path, int level, int pos, quint32 pointer, QByteArrayView key);
    void removeAt(int t, Path &path, int level);
    void propagateLastKey(int t, const Path &path, int level, QByteArrayView key);

    QString m_name;
    std::optional<detail::BinaryFile> m_file;
    QHash<quint32, QByteArray> m_memoryPages;
    const detail::Collation *m_collation = nullptr;
    QList<IndexTag> m_tags;
    QString m_problem;
    QByteArray m_cleanMark;
    quint8 m_language = 0;
    int m_pageSize = 1024;
    quint32 m_nextFree = 0; // in 512-byte units

    // A page cache in front of the file, sized to a part of the index so the
    // memory an open table holds stays a small share of its files. Inner
    // pages are few (a leaf's share of the keys per page) and every descent
    // passes through them, so leaves make room first: a seek in a large tree
    // then costs at most the read of its leaf.
    static constexpr size_t kMinCachePages = 384;
    static constexpr qint64 kIndexShareOfCache = 12; // the cache holds up to 1/12 of the file's pages
    struct CachedPage
    {
        QByteArray data;
        bool inner = false;
        std::list<quint32>::iterator place;
    };
    mutable std::list<quint32> m_leafLru;
    mutable std::list<quint32> m_innerLru;
    mutable std::unordered_map<quint32, CachedPage> m_cache;
    mutable qint64 m_fileSize = 0;
};

} // namespace dbase
