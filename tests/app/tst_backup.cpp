// The backup window: its identifier from today's date, the ./mentes folder,
// and "Mentés indítása", which reports success only for a complete copy of
// every table file and replaces nothing but an earlier backup.

#include "AppTestSupport.h"

#include "app/Backup.h"
#include "app/Today.h"
#include "app/Umentes.h"
#include "data/SettingsValues.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/GuiTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using Kind = ui::MessageBox::Kind;

namespace {

// Records a test failure when the file cannot be opened or fewer bytes are written than given.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

QByteArray someBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A data folder's table files in every letter case, with files that are no
// part of any table beside them.
const QStringList tables{"B.DBF", "B.MDX", "System.DBF", "System.dbt", "a.dbf", "a.dbt", "a.mdx", "c.DBT", "c.Dbf"};
// orphan.mdx has no table of its name, and a.dbf.bak ends in another extension, so neither is a
// table file.
const QStringList others{"orphan.mdx", "notes.txt", "szamla.lrf", "start.wav", "a.dbf.bak"};

void fillDataFolder()
{
    // Sizes grow by 37 bytes per character of the name: B.DBF gets 285 bytes, System.DBF 470.
    for (const QString &name : tables + others)
        writeFile(name, someBytes(100 + name.size() * 37));
    // regi.dbf sits in a subfolder, so it is no table file of the data folder itself.
    QDir().mkdir(QStringLiteral("forras"));
    writeFile(QStringLiteral("forras/regi.dbf"), "earlier program");
}

QMap<QString, QByteArray> contents(const QDir &folder)
{
    QMap<QString, QByteArray> files;
    // Only files directly in `folder`, so subfolders such as mentes do not count.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, testsupport::readFile(folder.filePath(name)));
    return files;
}

// A backup folder's files without the mark that makes it one.
QMap<QString, QByteArray> savedFiles(const QString &folder)
{
    QMap<QString, QByteArray> files = contents(QDir(folder));
    files.remove(backup::markFileName());
    return files;
}

bool isMarked(const QString &folder)
{
    // isFile, so a folder of the mark's name does not count.
    return QFileInfo(QDir(folder).filePath(backup::markFileName())).isFile();
}

// Everything under `root`, byte for byte: files with their contents,
// folders and links (not followed) with what they are.
QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> entries;
    // Without FollowSymlinks the iterator does not descend into links, so a link to the data
    // folder is recorded once, by its target.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = QDir(root).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            entries.insert(name, "link to " + entry.symLinkTarget().toUtf8());
        else if (entry.isDir())
            entries.insert(name, "folder");
        else
            entries.insert(name, testsupport::readFile(entry.filePath()));
    }
    return entries;
}

// The entries of `entries` outside the folder `folder`.
QMap<QString, QByteArray> outside(QMap<QString, QByteArray> entries, const QString &folder)
{
    for (auto it = entries.begin(); it != entries.end();) {
        // The slash keeps a sibling whose name only starts with `folder` in the map.
        if (it.key() == folder || it.key().startsWith(folder + QLatin1Char('/')))
            it = entries.erase(it);
        else
            ++it;
    }
    return entries;
}

// Runs as an ordinary user would, also under root: without the right to
// pass over a folder's permissions (this thread only).
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride()
    {
        // capget fills m_saved with the thread's current sets; if it fails, nothing is changed and
        // the destructor restores nothing.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        // Version 3 splits each set into two 32-bit words; both capabilities are below 32, so only
        // the first word's effective set is cleared, leaving the permitted set intact so the
        // destructor can raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // pid 0 in the header means the calling thread.
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

QMap<QString, QByteArray> tableContents()
{
    QMap<QString, QByteArray> files;
    // Read from the current folder at call time, so a file changed since setup is read as it is
    // now.
    for (const QString &name : tables)
        files.insert(name, testsupport::readFile(name));
    return files;
}

// Hidden folders the backup works in, left behind.
QStringList leftovers(const QString &folder)
{
    // With Hidden, names starting with a dot are listed; the filter keeps only those.
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void identifier_data();
    void identifier();
    void existingBackupFolderLeftAlone();
    void tableFilesOfTheFolder();
    void copiesEveryTable_data();
    void copiesEveryTable();
    void replacesAnEarlierBackupOfTheSameName();
    void replacesNothingElse_data();
    void replacesNothingElse();
    void failures_data();
    void failures();
    void incompleteCopyIsNoBackup();

private:
    // Every test works in a data folder of table files on 20 June 2012.
    std::unique_ptr<testsupport::DataFolder> m_folder;
    std::unique_ptr<shell::FixedToday> m_today;

    // Opens the window as the command does, sets its boxes and presses
    // "Mentés indítása"; returns the message shown.
    static ui::MessageBox::Record startBackup(const QString &target, const QString &identifier);
};

void TestBackup::init()
{
    apptest::resetProgramState();
    format::setDateSettings({QStringLiteral("yyyy.mm.dd"), QLatin1Char('.'), QStringLiteral("yyyy.mm.dd"),
                             QLatin1Char(':')});
    // Set so that identifier can check the window takes its colour from this setting.
    settings::szin01 = 0x815E3D;
    m_folder = std::make_unique<testsupport::DataFolder>();
    m_today = std::make_unique<shell::FixedToday>(QDate(2012, 6, 20));
    fillDataFolder();
}

void TestBackup::cleanup()
{
    m_today.reset();
    m_folder.reset();
}

ui::MessageBox::Record TestBackup::startBackup(const QString &target, const QString &identifier)
{
    ui::MessageBox::clear();
    // One Ok answer for the single box the backup is expected to show.
    ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::Ok);
    const auto window = ui::createForm(mentes);
    window->show();
    window->edcelnev->setText(target);
    window->mentesnev->setText(identifier);
    testsupport::clickButton(window.get(), QStringLiteral("bt_mentes"));
    // Anything but exactly one box fails the test and returns an empty record.
    if (ui::MessageBox::shown().size() != 1) {
        QTest::qFail("one message expected", __FILE__, __LINE__);
        return {};
    }
    return ui::MessageBox::shown().first();
}

void TestBackup::identifier_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    // The identifier is m plus the date as yyMMdd; the century is dropped, so 1 March 2104 gives
    // m040301.
    QTest::newRow("20 June 2012") << QDate(2012, 6, 20) << "m120620";
    QTest::newRow("5 January 2009") << QDate(2009, 1, 5) << "m090105";
    QTest::newRow("31 December 2000") << QDate(2000, 12, 31) << "m001231";
    QTest::newRow("1 March 2104") << QDate(2104, 3, 1) << "m040301";
}

void TestBackup::identifier()
{
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    const shell::FixedToday fixed(today);
    const auto window = ui::createForm(mentes);
    QCOMPARE(window->mentesnev->text(), expected);
    // datumresz is the identifier without its leading m.
    QCOMPARE(window->datumresz(), expected.mid(1));
    QCOMPARE(window->edcelnev->text(), QStringLiteral("./mentes"));
    QCOMPARE(window->color(), 0x815E3Du);
    // Creating the window is enough to make ./mentes in the data folder.
    QVERIFY(QFileInfo(m_folder->file(QStringLiteral("mentes"))).isDir());
}

void TestBackup::existingBackupFolderLeftAlone()
{
    QVERIFY(QDir().mkdir(QStringLiteral("mentes")));
    writeFile(QStringLiteral("mentes/regi.txt"), "kept");
    QString first;
    {
        const auto window = ui::createForm(mentes);
        first = window->mentesnev->text();
    }
    const auto again = ui::createForm(mentes);
    QCOMPARE(again->mentesnev->text(), first);
    // Only regi.txt, byte for byte: opening the window neither empties nor adds to an existing
    // mentes.
    QCOMPARE(QDir(QStringLiteral("mentes")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("regi.txt")});
    QCOMPARE(testsupport::readFile(QStringLiteral("mentes/regi.txt")), QByteArray("kept"));
    QVERIFY(ui::MessageBox::shown().isEmpty());
}

void TestBackup::tableFilesOfTheFolder()
{
    // The expected list is in byte order, upper case before lower, and leaves out everything in
    // `others` and the forras subfolder.
    QCOMPARE(backup::tableFiles(QDir::current()), tables);
}

void TestBackup::copiesEveryTable_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("savedIn"); // relative to the data folder
    QTest::newRow("proposed folder") << "./mentes" << "m120620" << "mentes/m120620";
    QTest::newRow("folders to be made") << "masolat/2012/junius" << "heti" << "masolat/2012/junius/heti";
    // Blanks around both texts are dropped, so the backup lands in mentes/m120620.
    QTest::newRow("blanks around the texts") << "  ./mentes " << " m120620  " << "mentes/m120620";
}

void TestBackup::copiesEveryTable()
{
    QFETCH(QString, target);
    QFETCH(QString, identifier);
    QFETCH(QString, savedIn);
    const auto before = contents(QDir::current());

    const auto message = startBackup(target, identifier);
    QCOMPARE(message.kind, Kind::Information);
    QCOMPARE(message.text, QStringLiteral("Az adatmentés befejeződött."));
    QCOMPARE(savedFiles(m_folder->file(savedIn)), tableContents());
    QVERIFY(isMarked(m_folder->file(savedIn)));
    // Top-level files of the data folder are unchanged; subfolders are not compared here.
    QCOMPARE(contents(QDir::current()), before);
    // No hidden working folder is left beside the backup.
    QVERIFY(leftovers(QFileInfo(m_folder->file(savedIn)).path()).isEmpty());
}

void TestBackup::replacesAnEarlierBackupOfTheSameName()
{
    QCOMPARE(startBackup(QStringLiteral("./mentes"), QStringLiteral("m120620")).kind, Kind::Information);
    // A file added by hand to the old backup and a changed table: the replaced backup must hold
    // exactly the new table contents, without kezzel.txt.
    writeFile(QStringLiteral("mentes/m120620/kezzel.txt"), "added by hand");
    writeFile(QStringLiteral("a.dbf"), "changed since");

    const auto message = startBackup(QStringLiteral("./mentes"), QStringLiteral("m120620"));
    QCOMPARE(message.text, QStringLiteral("Az adatmentés befejeződött."));
    QCOMPARE(savedFiles(QStringLiteral("mentes/m120620")), tableContents());
    QVERIFY(isMarked(QStringLiteral("mentes/m120620")));
    QVERIFY(leftovers(QStringLiteral("mentes")).isEmpty());
}

void TestBackup::replacesNothingElse_data()
{
    // The data folder is <root>/kulso/adat, "@" stands for <root>.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("savedIn"); // relative to the data folder; empty when refused
    QTest::addColumn<QString>("named");   // what the refusal says

    const QString liveFolder = QStringLiteral("adatmappa");
    const QString notOurs = QStringLiteral("nem a program korábbi mentése");
    // Target plus identifier names the folder to write: .. and adat give the data folder itself.
    QTest::newRow("the data folder, from its parent") << ".." << "adat" << "" << liveFolder;
    QTest::newRow("the data folder, absolute") << "@/kulso" << "adat" << "" << liveFolder;
    QTest::newRow("the folder holding the data folder") << "../.." << "kulso" << "" << liveFolder;
    // mentes/link is a symbolic link to the data folder, made in replacesNothingElse.
    QTest::newRow("a link to the data folder") << "mentes" << "link" << "" << liveFolder;
    // Existing folders and files without a proper mark are refused, not replaced.
    QTest::newRow("the folder of the backups") << "." << "mentes" << "" << notOurs;
    QTest::newRow("the earlier program's tables") << "." << "forras" << "" << notOurs;
    QTest::newRow("a live table") << "." << "System.DBF" << "" << notOurs;
    QTest::newRow("a live memo file, absolute") << "@/kulso/adat" << "a.dbt" << "" << notOurs;
    QTest::newRow("a template beside the tables") << "./" << "szamla.lrf" << "" << notOurs;
    QTest::newRow("a folder made by hand") << "mentes" << "kezi" << "" << notOurs;
    // Refused although a file of the mark's name is there.
    QTest::newRow("a folder with a false mark") << "mentes" << "hamis" << "" << notOurs;
    // zart has no write permission; the test drops root's override so this holds under root too.
    QTest::newRow("an unwritable target") << "../../zart" << "m120620" << "" << "nem lehet írni";
    // m120619 is a real earlier backup made by copyTables, so it is replaced.
    QTest::newRow("an earlier backup") << "./mentes" << "m120619" << "mentes/m120619" << "";
    QTest::newRow("blanks and quotes") << "./mentes/Régi \"mentés\" 'b'" << "m 120620 \"a\" 'c'"
                                       << "mentes/Régi \"mentés\" 'b'/m 120620 \"a\" 'c'" << "";
}

void TestBackup::replacesNothingElse()
{
    QFETCH(QString, target);
    QFETCH(QString, identifier);
    QFETCH(QString, savedIn);
    QFETCH(QString, named);

    // A data folder two levels down, with an earlier backup, a folder made
    // by hand and a link beside the backups, and a folder nobody may write.
    const QString root = m_folder->path();
    QVERIFY(QDir().mkpath(QStringLiteral("kulso/adat")));
    QVERIFY(QDir().mkdir(QStringLiteral("zart")));
    QVERIFY(QFile::setPermissions(QStringLiteral("zart"), QFile::ReadOwner | QFile::ExeOwner));
    // The guard uses root's absolute path, as the current folder changes below, and gives back
    // write permission so the folder can be removed at the end.
    const auto writable = qScopeGuard([root] {
        QFile::setPermissions(QDir(root).filePath(QStringLiteral("zart")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(QDir::setCurrent(QStringLiteral("kulso/adat")));
    fillDataFolder();
    // An empty result from copyTables means success; this makes the earlier backup m120619.
    QVERIFY(backup::copyTables(QDir::current(), QStringLiteral("mentes"), QStringLiteral("m120619")).isEmpty());
    // Changed after that backup, so a replaced m120619 must show the new bytes.
    writeFile(QStringLiteral("a.dbf"), "changed since");
    QVERIFY(QDir().mkpath(QStringLiteral("mentes/kezi")));
    writeFile(QStringLiteral("mentes/kezi/fontos.txt"), "kept by hand");
    QVERIFY(QDir().mkpath(QStringLiteral("mentes/hamis")));
    writeFile(QStringLiteral("mentes/hamis/") + backup::markFileName(), "something else");
    writeFile(QStringLiteral("mentes/hamis/fontos.txt"), "kept by hand");
    QVERIFY(QFile::link(QDir::currentPath(), QStringLiteral("mentes/link")));
    // Taken after all setup, so the comparison sees only what the backup does.
    const auto before = tree(root);

    ui::MessageBox::Record message;
    {
        // Scoped to the backup only: without the DAC override, root could write into zart.
        const WithoutPermissionOverride asAUser;
        // replace changes target in place, turning @ into the absolute root.
        message = startBackup(target.replace(QLatin1Char('@'), root), identifier);
    }
    const auto after = tree(root);

    if (savedIn.isEmpty()) {
        QCOMPARE(message.kind, Kind::Error);
        QVERIFY2(message.text.contains(named), qPrintable(message.text));
        QVERIFY2(message.text.contains(QStringLiteral("A mentés nem készült el.")), qPrintable(message.text));
        // A refusal leaves the whole tree, links and folders included, unchanged.
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(message.kind, Kind::Information);
    QCOMPARE(message.text, QStringLiteral("Az adatmentés befejeződött."));
    QCOMPARE(savedFiles(savedIn), tableContents());
    QVERIFY(isMarked(savedIn));
    QVERIFY(leftovers(QFileInfo(savedIn).path()).isEmpty());
    // Nothing changed but the backup and the folders made for it.
    const QString backupEntry = QStringLiteral("kulso/adat/") + savedIn;
    auto changed = outside(after, backupEntry);
    // Folders made on the way to the backup were absent before; the loop drops them from the
    // changed map up to the first that existed, so for the quotes row it drops mentes/Régi
    // "mentés" 'b' and stops at kulso/adat/mentes.
    for (QString folder = QFileInfo(backupEntry).path(); !before.contains(folder); folder = QFileInfo(folder).path())
        changed.remove(folder);
    // Both maps lose the backup's own entries, so only changes elsewhere would differ.
    QCOMPARE(changed, outside(before, backupEntry));
}

void TestBackup::failures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("named"); // what the message names

    QTest::newRow("target is a file") << "System.DBF" << "m120620" << "System.DBF";
    QTest::newRow("target below a file") << "a.dbf/mentes" << "m120620" << "a.dbf/mentes";
    QTest::newRow("no target") << "" << "m120620" << "hova";
    QTest::newRow("no identifier") << "./mentes" << "" << "azonosító";
    // The identifier must name a folder directly inside the target: ../m120620 would land in the
    // data folder, which the last check rules out.
    QTest::newRow("identifier naming another folder") << "./mentes" << "../m120620" << "azonosító";
}

void TestBackup::failures()
{
    QFETCH(QString, target);
    QFETCH(QString, identifier);
    QFETCH(QString, named);
    const auto before = contents(QDir::current());

    const auto message = startBackup(target, identifier);
    QCOMPARE(message.kind, Kind::Error);
    QVERIFY2(message.text.contains(named), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("A mentés nem készült el.")), qPrintable(message.text));
    // No file of the data folder changed, and mentes, made when the window opened, stays empty
    // with hidden entries included.
    QCOMPARE(contents(QDir::current()), before);
    QCOMPARE(QDir(QStringLiteral("mentes")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});
    QVERIFY(!QFileInfo::exists(QStringLiteral("m120620")));
}

void TestBackup::incompleteCopyIsNoBackup()
{
    // First a complete backup under the same name, to check that it survives the failed one.
    QCOMPARE(startBackup(QStringLiteral("./mentes"), QStringLiteral("m120620")).kind, Kind::Information);
    const auto earlier = contents(QDir(QStringLiteral("mentes/m120620")));

    // A table larger than what may still be written: the copy breaks off
    // in the middle of that file.
    writeFile(QStringLiteral("nagy.dbf"), someBytes(256 * 1024));
    ui::MessageBox::Record message;
    {
        // The 128 KiB limit is half the 262144 bytes of nagy.dbf, so its copy breaks off; the
        // limit ends with the scope, before the checks read files.
        const testsupport::FileSizeLimit fullDisk(128 * 1024);
        message = startBackup(QStringLiteral("./mentes"), QStringLiteral("m120620"));
    }
    QCOMPARE(message.kind, Kind::Error);
    // nagy.dbf is not in `tables` but ends in .dbf, so it is copied and named as the file that
    // failed.
    QVERIFY2(message.text.contains(QStringLiteral("nagy.dbf")), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("A mentés nem készült el.")), qPrintable(message.text));
    // The earlier backup of that name stays whole, and no part copy is left.
    QCOMPARE(contents(QDir(QStringLiteral("mentes/m120620"))), earlier);
    // Hidden entries are listed too, so a half-made working folder would show here.
    QCOMPARE(QDir(QStringLiteral("mentes")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("m120620")});
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
