#pragma once

#include "data/TableDefinitions.h"
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <initializer_list>

class QFrame;
class QHBoxLayout;

namespace registers {

// Where one register looks for what is typed into its grid, and which order
// it returns to afterwards. Tags are given in lower case; the files hold them
// in upper case.
struct SearchKeys
{
    QString codeTag;   // searched for a code
    QString codeField;
    QString nameTag;   // searched for a name when no code begins with the text
    QString nameField;
    QString mode1Tag;  // selected again after a search in code order (rendezes 1)
    QString mode2Tag;  // ... in name order (rendezes 2)
};

// A code is looked for only while the text is this short, a name only while
// it is this short; a longer text finds nothing.
inline constexpr int codeSearchLimit = 5;
inline constexpr int nameSearchLimit = 10;

// The type-ahead search of a register over the text of its search box:
// locates the first code, else the first name, that begins with the text
// (the search options `settings::keresopcio`), and keeps the hit only when
// the record really begins with the text in the same letter case. The record
// last located stays current, and the order of the sort mode is selected
// again (1: code order, 2: name order, anything else: the tag stays as it
// was). Each tag is searched in its own order, filter included.
//
// The tags are walked by a component of its own on the same file, so the
// register's table changes its order and cursor once at most and its grid
// follows once, whatever the search went through.
class TypeAheadSearch
{
public:
    TypeAheadSearch(dbase::Table &table, SearchKeys keys);
    ~TypeAheadSearch();
    TypeAheadSearch(const TypeAheadSearch &) = delete;
    TypeAheadSearch &operator=(const TypeAheadSearch &) = delete;

    // Returns the text the search box keeps: `text` when found, else empty.
    // Throws what the table throws.
    QString run(qint32 rendezes, const QString &text);
    // The search for a code alone, however long: the first record whose
    // code begins with `code`, then the order of the sort mode. True when
    // found.
    bool findCode(qint32 rendezes, const QString &code);

private:
    void restoreOrder(qint32 rendezes);
    bool locate(const QString &tag, const QString &field, const QString &text);
    bool beginsWith(const QString &field, const QString &text) const;

    dbase::Table &m_table;
    const SearchKeys m_keys;
    dbase::Table m_finder;
};

// What the four register windows share: one table in a read-only grid with
// its memo, the search box `betuk` filled by typing in the grid, the order
// switch, deletion after a confirmation, and picking a record for another
// window. The windows live for the whole run and keep their state between
// shows; what is typed into a record is stored when the record is left,
// when the window closes and when the program ends.
//
// Picking: while a caller picks, the exit button is the pick button and the
// hidden "Mégse" is shown. A record is picked only on purpose: Enter or a
// double-click on a row of the grid, or the pick button. "Mégse", Escape in
// the grid and the close box leave without a pick.
class RegisterForm : public ui::Form
{
    Q_OBJECT

public:
    // Activation (every show, as a picker too): the grid gets the focus; the
    // search box keeps its text and nothing is searched.
    void FormActivate() override;
    // Closing stores the record being edited; a record that cannot be
    // stored keeps the window open (the user has been told why).
    void done(int result) override;

    // Shows the register for a pick and tells whether the user picked its
    // current record. A `startText` (the code the caller holds) goes into
    // the search box and is searched, so the register opens on the first
    // record whose code begins with it; when none does, the box is emptied.
    // Without one the box keeps its text. The exit button reads
    // `pickCaption` meanwhile; both buttons are as they were afterwards.
    bool pick(const QString &startText = {}, const QString &pickCaption = QStringLiteral("Kiválasztás"));
    bool isPicking() const { return m_picking; }

    // Writes what the window's controls hold and stores the record being
    // edited (a record nobody changed is dropped). False, after telling
    // the user, when it cannot be stored.
    bool storePendingEdit();

    // "Töröl": deletes the current record after the register's question.
    void BitBtn4Click();

    dbase::Table *const table1;
    dbase::DataSource *const Datasource1;
    ui::DBGrid *const DBGrid1;
    ui::DBMemo *const DBMemo1;
    QLineEdit *const betuk;
    QPushButton *const BitBtn4; // "Töröl"

    // Sort mode: 1 code order, 2 name order. Set by the creation handler,
    // so a window whose table failed to open keeps 0 and restores no order.
    qint32 rendezes = 0;

protected:
    RegisterForm(QWidget *parent, const SearchKeys &keys, const QString &deleteQuestion);

    // The grid's key handler: a typed character goes into the search box and
    // the search runs on the box's new text. Enter and Escape search nothing:
    // in the grid of a picker they pick and cancel; otherwise it returns true
    // for them so the window can give them its own meaning.
    bool searchTypedKey(QChar key);
    // The search once more on the box's text as it stands.
    void searchAgain();
    // Selects the tag of a sort mode ("Sorszám" / "Név") and shows its order.
    void setSortOrder(qint32 mode, const QString &tag);
    // The exit button: picks the current record while a caller picks,
    // otherwise closes the window.
    void exitOrPick();
    // Picks the current record and closes; an empty register closes
    // without a pick.
    void pickCurrent();
    // "Mégse": closes without a pick.
    void cancelPick();
    // The colours of the settings values, taken once at creation; `panels`
    // take the window's background.
    void applyColours(std::initializer_list<QFrame *> panels = {});

    // The widgets every register shows the same way.
    static QPushButton *boldButton(const QString &text, const char *name, QWidget *parent);
    static QPushButton *plainButton(const QString &text, const char *name, QWidget *parent);
    // The bottom row: the memo, then the hidden "Mégse" and the exit button,
    // which are the buttons of a pick.
    QHBoxLayout *memoRow(QPushButton *cancel, QPushButton *exit);
    static QRadioButton *radioButton(const QString &text, const char *name, QWidget *parent);
    // The order switch: its caption above "Sorszám" and "Név" in `frame`.
    static void layOutOrderSwitch(QFrame *frame, const QString &caption, QRadioButton *sorszam,
                                  QRadioButton *vevonev);

private:
    TypeAheadSearch m_search;
    QString m_deleteQuestion;
    QPushButton *m_exit = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_picking = false;
    bool m_picked = false;
};

// A register whose records are edited in a card window over the register's
// own data source (products, customers). The card writes into the record
// being inserted or edited; the register posts or drops it afterwards.
class CardRegisterForm : public RegisterForm
{
    Q_OBJECT

public:
    // The edit state text: "INS" before a new record, "MOD" before a change;
    // the card's "Mégsem" sets "xxx". Empty at creation.
    QString muvelet;

protected:
    using RegisterForm::RegisterForm;

    // Creates the card into its instance variable, lets `prepare` put the
    // record into insert or edit state, shows the card, then drops the record
    // when the card was left with "Mégsem" and posts it otherwise. The card
    // is freed before this returns, whatever happens.
    template <typename Card, typename Prepare>
    void editInCard(Card *&variable, Prepare &&prepare)
    {
        // A change typed under the grid is stored first: the card's
        // "Mégsem" drops only what the card changed.
        if (!storePendingEdit())
            return;
        auto card = ui::createForm(variable, this);
        prepare();
        card->showModal();
        finishCardEdit();
    }

private:
    void finishCardEdit();
};

// The texts of the edit state.
inline const QString newRecord = QStringLiteral("INS");
inline const QString changedRecord = QStringLiteral("MOD");
inline const QString cancelledEdit = QStringLiteral("xxx");

// Keeps a table's controls from following it while it is walked or
// searched; they catch up once when this ends, also after an error.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(dbase::Table &table) : m_table(table) { m_table.disableControls(); }
    ~ControlsDisabled() { m_table.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    dbase::Table &m_table;
};

// Sets up a register's table from its definition, so that the field objects
// listed after it can take their types and widths from the stored layout.
dbase::Table *setUp(dbase::Table *table, const data::TableDefinition &definition);

// Frames a register's group of controls (the order switch, the filter,
// the edit panel) the way the windows draw them.
QFrame *panel(const char *name, QWidget *parent);

} // namespace registers
