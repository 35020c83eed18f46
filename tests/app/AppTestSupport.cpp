/*
 * Prepares a data folder and the process around a program start in tests. It resets shared
 * settings, message-box answers and the date format, writes the settings and colour tables, reads
 * stored field texts back, and swaps PATH for a temporary folder. SoundPlayer and its script talk
 * only through files in that folder: the script writes cwd and args, waits for go, then writes
 * done, and the methods poll for those files.
 */
#include "AppTestSupport.h"

#include "data/Layouts.h"
#include "data/SettingsValues.h"
#include "data/TableDefinitions.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/file/DbfFile.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace apptest {

void resetProgramState()
{
    settings::reset();
    format::setDateSettings({});
    ui::MessageBox::clear();
    // Four "go on" answers, so up to four unexpected boxes are recorded rather than waiting for a
    // click.
    for (int i = 0; i < 4; ++i)
        ui::MessageBox::setNextAnswer(ui::MessageBox::Answer::GoOn);
}

std::unique_ptr<Program> startProgram()
{
    auto program = std::make_unique<Program>();
    program->start();
    return program;
}

void writeSettings(const QList<QVariantMap> &records)
{
    // Both files go first, so the table opened below holds only the given records.
    QFile::remove(QStringLiteral("System.DBF"));
    QFile::remove(QStringLiteral("System.dbt"));
    dbase::Table table;
    data::setUpTable(table, data::tables::settings());
    table.open();
    // Each map becomes one record, its keys looked up as field names; post() stores it before the
    // next append.
    for (const QVariantMap &record : records) {
        table.append();
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            table.fieldByName(it.key())->setValue(it.value());
        table.post();
    }
    table.close();
}

void markFirstStartDone()
{
    datatest::openAndClose(data::tables::system1());
    // The one table that only the first start creates: the VTSZ register
    // opens it without creating it.
    datatest::openAndClose(data::tables::dataModuleItjsztj());
}

void writeColours(const QList<QStringList> &records)
{
    markFirstStartDone();
    dbase::Table table;
    data::setUpTable(table, data::tables::szinek());
    table.open();
    for (const QStringList &texts : records) {
        table.append();
        for (int i = 0; i < texts.size(); ++i)
            table.fieldByName(QStringLiteral("SZIN%1").arg(i + 1, 2, 10, QLatin1Char('0')))->setAsString(texts.at(i));
        table.post();
    }
    table.close();
}

QStringList storedTexts(const QString &dbfPath, const char *field)
{
    QStringList texts;
    const quint32 count = datatest::recordCount(dbfPath);
    // Record numbers start at 1; an empty table gives an empty list.
    for (quint32 recno = 1; recno <= count; ++recno)
        texts << QString::fromUtf8(datatest::storedText(dbfPath, recno, field));
    return texts;
}

QStringList tableFileNames()
{
    return {QStringLiteral("System.DBF"),        QStringLiteral("system1.dbf"),  QStringLiteral("cikktorzs.dbf"),
            QStringLiteral("ugyfelek.dbf"),      QStringLiteral("varosok.dbf"),  QStringLiteral("itjsztj.dbf"),
            QStringLiteral("naptar1.dbf"),       QStringLiteral("mszkifej.dbf"), QStringLiteral("mktet.dbf"),
            QStringLiteral("mktetwork.dbf"),     QStringLiteral("mszkifej_deviza.dbf"),
            QStringLiteral("mktet_deviza.dbf"),  QStringLiteral("mktetwork_deviza.dbf"),
            QStringLiteral("forg100.dbf"),       QStringLiteral("ptabla.dbf"),   QStringLiteral("szinek.dbf"),
            QStringLiteral("hang.dbf"),          QStringLiteral("kulbefej.dbf"), QStringLiteral("kbtet.dbf"),
            QStringLiteral("kbtetwork.dbf")};
}

// --- the sound player stand-in ---

SoundPlayer::SoundPlayer(bool installed) : m_path(qgetenv("PATH"))
{
    if (installed) {
        // The arguments are written as args.tmp and then renamed, so a test that sees args never
        // reads half of it; the wait loop also ends once the folder is gone.
        QFile script(file("play"));
        if (!script.open(QIODevice::WriteOnly))
            QTest::qFail("cannot write the stand-in player", __FILE__, __LINE__);
        // PATH holds nothing but this folder; the script's own tools are found
        // in the system's.
        script.write("#!/bin/sh\n"
                     "PATH=/usr/bin:/bin\n"
                     "dir=$(dirname \"$0\")\n"
                     "pwd > \"$dir/cwd\"\n"
                     "printf '%s\\n' \"$@\" > \"$dir/args.tmp\" && mv \"$dir/args.tmp\" \"$dir/args\"\n"
                     "while [ -d \"$dir\" ] && [ ! -e \"$dir/go\" ]; do sleep 0.02; done\n"
                     "touch \"$dir/done\" 2>/dev/null\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // PATH is replaced even without the script, so no `play` elsewhere on the system is found; the
    // old value is kept in m_path.
    qputenv("PATH", QFile::encodeName(m_bin.path()));
}

SoundPlayer::~SoundPlayer()
{
    // A player still waiting ends now rather than outliving the test.
    letFinish();
    // PATH comes back before the bounded wait; m_bin is removed after this body, which also ends a
    // script still looping.
    qputenv("PATH", m_path);
    waitUntilFinished(2000);
}

QString SoundPlayer::file(const char *name) const
{
    return QDir(m_bin.path()).filePath(QLatin1String(name));
}

bool SoundPlayer::waitUntilStarted(int timeoutMs) const
{
    return QTest::qWaitFor([this] { return QFile::exists(file("args")); }, timeoutMs);
}

QStringList SoundPlayer::arguments() const
{
    // One argument per line; empty lines are dropped, so an empty argument does not show.
    return QString::fromUtf8(testsupport::readFile(file("args"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString SoundPlayer::workingFolder() const
{
    return QString::fromUtf8(testsupport::readFile(file("cwd"))).trimmed();
}

bool SoundPlayer::finished() const
{
    return QFile::exists(file("done"));
}

void SoundPlayer::letFinish() const
{
    QFile go(file("go"));
    // The script checks only that go exists; a failed open is ignored.
    if (go.open(QIODevice::WriteOnly))
        go.close();
}

bool SoundPlayer::waitUntilFinished(int timeoutMs) const
{
    // Without args the script never wrote its arguments, so there is nothing to wait for.
    if (!QFile::exists(file("args")))
        return true; // never started
    return QTest::qWaitFor([this] { return finished(); }, timeoutMs);
}

} // namespace apptest
