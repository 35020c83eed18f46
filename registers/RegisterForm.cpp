/*
 * Shared base of the register windows: a read-only grid, a memo and a search box over one table, a
 * type-ahead search by code or name, deletion, and a pick mode in which another window opens the
 * register modally to choose a record. TypeAheadSearch does its lookups on a second table over the
 * same file, so switching to the code or name index does not disturb the grid's order. It then
 * moves the main table to the record found by bookmark and restores the main index from the mode
 * number. Pending edits are stored before the window closes, before a pick and when the
 * application quits.
 */
#include "registers/RegisterForm.h"

#include "data/SettingsValues.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace registers {

namespace {

// Selecting the tag already selected changes nothing but makes every control
// of the table show it again.
void select(dbase::Table &table, const QString &tag)
{
    // Tags are compared without letter case, so "KOD" and "kod" count as the same tag and the
    // index is not set again.
    if (table.indexName().compare(tag, Qt::CaseInsensitive) != 0)
        table.setIndexName(tag);
}

} // namespace

TypeAheadSearch::TypeAheadSearch(dbase::Table &table, SearchKeys keys) : m_table(table), m_keys(std::move(keys))
{
    m_finder.setOpenMode(dbase::OpenMode::Normal);
}

TypeAheadSearch::~TypeAheadSearch() = default;

QString TypeAheadSearch::run(qint32 rendezes, const QString &text)
{
    // On an inactive table the locate is left to raise the table's own error; if it returns
    // instead, the search gives nothing.
    if (!m_table.isActive()) {
        m_table.locate(m_keys.codeField, text, settings::keresopcio); // the table's own error
        return {};
    }
    if (m_table.state() != dbase::DataSetState::Browse)
        m_table.setIndexName(m_table.indexName()); // a record being edited is stored first, as a new order would
    const qsizetype n = text.size();
    bool found = false;
    // A text longer than a field's limit is not looked up in that field; one too long for both
    // finds nothing and empties the search box.
    if (n <= codeSearchLimit)
        found = locate(m_keys.codeTag, m_keys.codeField, text);
    // The locate ignores case, so a hit for "ab" on "ABC" is rejected here and the name field is
    // tried next.
    if (!beginsWith(m_keys.codeField, text))
        found = false;
    if (!found) {
        if (n <= nameSearchLimit)
            found = locate(m_keys.nameTag, m_keys.nameField, text);
        if (!beginsWith(m_keys.nameField, text))
            found = false;
    }
    // The shown order is restored whether or not anything was found.
    restoreOrder(rendezes);
    return found ? text : QString();
}

bool TypeAheadSearch::findCode(qint32 rendezes, const QString &code)
{
    // Unlike run, this always brings the table to browse mode before the finder moves it.
    m_table.checkBrowseMode();
    const bool found = locate(m_keys.codeTag, m_keys.codeField, code) && beginsWith(m_keys.codeField, code);
    restoreOrder(rendezes);
    return found;
}

void TypeAheadSearch::restoreOrder(qint32 rendezes)
{
    // Any mode other than 1 or 2 leaves the index as it was.
    if (rendezes == 1)
        select(m_table, m_keys.mode1Tag);
    else if (rendezes == 2)
        select(m_table, m_keys.mode2Tag);
}

bool TypeAheadSearch::locate(const QString &tag, const QString &field, const QString &text)
{
    // The finder is reopened only when it is closed or points at another file, so consecutive
    // keystrokes reuse it.
    if (!m_finder.isActive() || m_finder.absoluteFileName() != m_table.absoluteFileName()) {
        m_finder.close();
        m_finder.setTableName(m_table.tableName());
        m_finder.setFilePath(m_table.filePath());
        m_finder.open();
    }
    // The finder copies the table's filter and filter switch, so it finds only records the table
    // itself would show.
    if (m_finder.filter() != m_table.filter())
        m_finder.setFilter(m_table.filter());
    if (m_finder.isFiltered() != m_table.isFiltered())
        m_finder.setFiltered(m_table.isFiltered());
    select(m_finder, tag);
    if (!m_finder.locate(field, text, settings::keresopcio))
        return false;
    // The main table follows the finder by bookmark; its own index is not changed here.
    m_table.gotoBookmark(m_finder.bookmark());
    return true;
}

// The exact test: the record found must begin with the text as typed,
// letter case counting, though the locate ignored the case.
bool TypeAheadSearch::beginsWith(const QString &field, const QString &text) const
{
    // left() cuts the field to the typed length: "Kov" against "Kovács" compares "Kov" with "Kov".
    return m_table.fieldByName(field)->asString().left(text.size()) == text;
}

RegisterForm::RegisterForm(QWidget *parent, const SearchKeys &keys, const QString &deleteQuestion)
    : ui::Form(parent), table1(new dbase::Table(this)), Datasource1(new dbase::DataSource(table1, this)),
      DBGrid1(new ui::DBGrid(this)), DBMemo1(new ui::DBMemo(this)), betuk(new QLineEdit(this)),
      BitBtn4(boldButton(QStringLiteral("Töröl"), "BitBtn4", this)), m_search(*table1, keys),
      m_deleteQuestion(deleteQuestion)
{
    table1->setObjectName(QStringLiteral("table1"));
    Datasource1->setObjectName(QStringLiteral("Datasource1"));

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Datasource1);
    // The grid only shows and selects rows; records are changed elsewhere.
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setRowIndicator(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Datasource1);
    DBMemo1->setDataField(QStringLiteral("INFORMACIO"));
    DBMemo1->setTabChangesFocus(true);

    betuk->setObjectName(QStringLiteral("betuk"));

    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    // A double click picks only in pick mode and does nothing otherwise.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] {
        if (m_picking)
            pickCurrent();
    }));
    // The registers are hidden, not freed, between shows: what one still
    // holds when the program ends is stored then.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { storePendingEdit(); });
}

void RegisterForm::FormActivate()
{
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void RegisterForm::done(int result)
{
    // When the pending edit cannot be stored, the window refuses to close and stays open.
    if (storePendingEdit())
        ui::Form::done(result);
}

bool RegisterForm::storePendingEdit()
{
    return ui::storePendingEdits(this, *table1);
}

bool RegisterForm::pick(const QString &startText, const QString &pickCaption)
{
    // The exit caption is saved so the scope guard can restore it after the modal run, even if
    // showModal throws.
    const QString exitCaption = m_exit->text();
    m_exit->setText(pickCaption);
    m_cancel->setVisible(true);
    m_picking = true;
    m_picked = false;
    const auto restore = qScopeGuard([&] {
        m_picking = false;
        m_exit->setText(exitCaption);
        m_cancel->setVisible(false);
    });
    if (!startText.isEmpty()) {
        betuk->setText(startText);
        // The start text stays in the search box only when the table is open and a record with
        // that code is found.
        if (table1->isActive() && !m_search.findCode(rendezes, startText))
            betuk->clear();
    }
    // Blocks until pickCurrent or cancelPick closes the window; the m_picked they set is the
    // result.
    showModal();
    return m_picked;
}

bool RegisterForm::searchTypedKey(QChar key)
{
    // Enter and Escape never reach the search box: they either pass untouched or pick or cancel.
    if (key == QChar(ui::key::Enter) || key == QChar(ui::key::Escape)) {
        // A key that reached the window from another control (Enter ending a
        // town's name) is no pick.
        if (!m_picking || !DBGrid1->hasFocus())
            return true;
        if (key == QChar(ui::key::Enter))
            pickCurrent();
        else
            cancelPick();
        return false;
    }
    // Any other key is appended and the whole text is searched again: typing "k" then "o" searches
    // "ko".
    betuk->setText(betuk->text() + key);
    searchAgain();
    return false;
}

void RegisterForm::searchAgain()
{
    const QString kept = m_search.run(rendezes, betuk->text());
    // A text that finds nothing is cleared, so the next key starts a new search.
    if (kept.isEmpty())
        betuk->clear();
}

void RegisterForm::setSortOrder(qint32 mode, const QString &tag)
{
    table1->setIndexName(tag);
    // The mode number is kept for restoreOrder, which puts this order back after every search.
    rendezes = mode;
    table1->refresh();
}

void RegisterForm::BitBtn4Click()
{
    // Deletes only on Yes; in tests a queued answer decides in the same way.
    if (ui::MessageBox::confirm(m_deleteQuestion))
        table1->deleteRecord();
}

void RegisterForm::exitOrPick()
{
    if (m_picking)
        pickCurrent();
    else
        close();
}

void RegisterForm::pickCurrent()
{
    // A new record typed in the window is the one picked: it is stored first.
    if (!storePendingEdit())
        return;
    // A register without records has nothing to give: it is left without a pick.
    m_picked = table1->isActive() && !table1->isEmpty();
    // If the close is refused, the window stays open and nothing counts as picked.
    if (!close())
        m_picked = false;
}

void RegisterForm::cancelPick()
{
    // Cleared before close, so pick returns false whether or not the close succeeds.
    m_picked = false;
    close();
}

void RegisterForm::applyColours(std::initializer_list<QFrame *> panels)
{
    setColor(settings::szin01);
    DBGrid1->setColor(settings::szin06);
    DBGrid1->setFixedColor(settings::szin07);
    DBGrid1->setFontColor(settings::szin08);
    DBMemo1->setColor(settings::szin06);
    for (QFrame *frame : panels) {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, ui::toQColor(settings::szin01));
        frame->setPalette(palette);
        // Without auto-fill a frame does not paint its Window colour, and the panel would show the
        // parent's background.
        frame->setAutoFillBackground(true);
    }
}

QPushButton *RegisterForm::boldButton(const QString &text, const char *name, QWidget *parent)
{
    QPushButton *button = plainButton(text, name, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

QPushButton *RegisterForm::plainButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QHBoxLayout *RegisterForm::memoRow(QPushButton *cancel, QPushButton *exit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(DBMemo1, 1);
    row->addWidget(cancel, 0, Qt::AlignBottom);
    row->addWidget(exit, 0, Qt::AlignBottom);
    DBMemo1->setFixedHeight(75);
    // The cancel button stays hidden until pick shows it; pick relies on memoRow having stored
    // both buttons.
    cancel->setVisible(false);
    m_cancel = cancel;
    m_exit = exit;
    return row;
}

QRadioButton *RegisterForm::radioButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void RegisterForm::layOutOrderSwitch(QFrame *frame, const QString &caption, QRadioButton *sorszam,
                                     QRadioButton *vevonev)
{
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(new QLabel(caption, frame));
    // As wide as their texts: a click beside the text hits nothing.
    layout->addWidget(sorszam, 0, Qt::AlignLeft);
    layout->addWidget(vevonev, 0, Qt::AlignLeft);
    sorszam->setChecked(true);
}

void CardRegisterForm::finishCardEdit()
{
    // A card edit marked cancelledEdit is discarded; any other value of muvelet posts it.
    if (muvelet == cancelledEdit)
        table1->cancel();
    else
        table1->post();
}

dbase::Table *setUp(dbase::Table *table, const data::TableDefinition &definition)
{
    // Returns the table so a member initialiser can set it up before its fields are added.
    data::setUpTable(*table, definition);
    return table;
}

QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

} // namespace registers
