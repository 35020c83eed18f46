/*
 * Binds Qt's line edit, plain text edit, combo box and check box, plus a row of tool buttons, to
 * table fields. The three text controls give a FieldEditor two callbacks: one reads the widget's
 * text, the other shows a field value. Typing is reported through userEdited(). For the edit and
 * the combo box, a ByteLimit also caps typed text at the field's textCapacity(). The check box and
 * the navigator instead listen to their own DataLink and redraw on its signals. Every user action
 * that changes the table runs under runGuarded(), so a refusal reaches the error report rather
 * than Qt.
 */
#include "platform/ui/DBControls.h"

#include "platform/dbase/Table.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Error.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ui {

// ---------------------------------------------------------------- DBEdit

namespace {

// What the control's field keeps of a text, in bytes; 0 while it is unbound.
int capacityOf(const FieldControl &control)
{
    const dbase::Field *field = control.field();
    return field ? field->textCapacity() : 0;
}

} // namespace

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    // The first callback gives FieldEditor what the box holds; the second shows a field value in
    // it.
    m_editor = new FieldEditor(this, [this] { return QLineEdit::text(); }, [this](const QString &shown) { setText(shown); });
    // The capacity is asked for through a callback, so the limit follows whatever field the
    // control is bound to when it checks.
    m_limit = new ByteLimit(this, [this] { return capacityOf(*this); });
    connect(m_limit, &ByteLimit::edited, m_editor, &FieldEditor::userEdited);
}

void DBEdit::setTypedText(const QString &text)
{
    // Cut to the field's capacity first, as typed text would be.
    setText(m_limit->fitted(text));
    // Reported as a user edit, so the table enters edit state and the text reaches the field
    // later, as typed text does.
    m_editor->userEdited();
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_editor = new FieldEditor(this, [this] { return toPlainText(); }, [this](const QString &shown) {
        // The text written back unchanged keeps the caret where the user left
        // it: an Enter that moves on from the memo still breaks the line there.
        if (shown == toPlainText())
            return;
        // m_showing marks this change as coming from the field, so the textChanged handler below
        // does not report it as typing and put the table into edit state.
        m_showing = true;
        setPlainText(shown);
        m_showing = false;
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_editor->userEdited();
    });
}

void DBMemo::setColor(quint32 value)
{
    // The memo's Base colour is set, with a text colour that stays readable on it.
    setBaseColour(this, toQColor(value));
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent)
{
    // Editable, so the field can hold any text, not only list items.
    setEditable(true);
    m_editor = new FieldEditor(this, [this] { return currentText(); }, [this](const QString &shown) { setEditText(shown); });
    setInsertPolicy(QComboBox::NoInsert); // typed text is the field's, not a new list item
    setDuplicatesEnabled(true);
    // The limit sits on the combo box's own line edit, which exists only once setEditable(true)
    // above has run.
    auto *limit = new ByteLimit(lineEdit(), [this] { return capacityOf(*this); });
    connect(limit, &ByteLimit::edited, m_editor, &FieldEditor::userEdited);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The chosen text is taken first and set again after userEdited(). It is then written at
        // once rather than on focus loss, and a refused write goes to the error report.
        const QString chosen = itemText(index);
        m_editor->userEdited();
        setEditText(chosen);
        runGuarded([this] { m_editor->write(); });
    });
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent), m_link(new DataLink(this))
{
    // Each of these can change the value shown, so each one redraws the box.
    for (const auto signal : {&DataLink::layoutChanged, &DataLink::recordMoved, &DataLink::dataSetChanged,
                              &DataLink::stateChanged})
        connect(m_link, signal, this, &DBCheckBox::refresh);
    // A field change redraws the box only when it is this box's field.
    connect(m_link, &DataLink::fieldChanged, this, [this](dbase::Field *changed) {
        if (changed == field())
            refresh();
    });
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::userClicked);
}

void DBCheckBox::setDataField(const QString &name)
{
    m_fieldName = name;
    refresh();
}

dbase::Field *DBCheckBox::field() const
{
    // Null while the link has no active table or no field name is set.
    return m_link->isActive() && !m_fieldName.isEmpty() ? m_link->table()->findField(m_fieldName) : nullptr;
}

void DBCheckBox::refresh()
{
    const dbase::Field *source = field();
    bool checked = false;
    try {
        // A missing field or a null value shows unticked.
        checked = source && !source->isNull() && source->asBoolean();
    } catch (const dbase::DamagedValueError &error) {
        reportDamagedValue(error);
    } catch (const std::exception &) {
        // a value the box cannot show leaves it unticked
    }
    setChecked(checked);
}

void DBCheckBox::userClicked(bool checked)
{
    // On failure (no field, or an edit or write refused), the box is redrawn from the field,
    // undoing the tick the click already made.
    if (!runGuarded([&] {
            dbase::Field *target = field();
            if (!target)
                throw Error(QStringLiteral("Az adatmező („%1”) nem érhető el.").arg(m_fieldName));
            m_link->edit();
            target->setAsBoolean(checked);
        }))
        refresh();
}

// ---------------------------------------------------------------- DBNavigator

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent), m_link(new DataLink(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct
    {
        Button which;
        const char *name;
        QStyle::StandardPixmap icon;
        const char *tip;
    } kinds[] = {
        {Edit, "edit", QStyle::SP_FileDialogDetailedView, "Adatsor szerkesztése"},
        {Post, "post", QStyle::SP_DialogApplyButton, "Változások mentése"},
        {Cancel, "cancel", QStyle::SP_DialogCancelButton, "Változások elvetése"},
        {Refresh, "refresh", QStyle::SP_BrowserReload, "Adatok frissítése"},
    };
    for (const auto &kind : kinds) {
        auto *tool = new QToolButton(this);
        tool->setObjectName(QLatin1String(kind.name));
        tool->setIcon(style()->standardIcon(kind.icon));
        tool->setToolTip(QString::fromUtf8(kind.tip));
        layout->addWidget(tool);
        // The kind is captured by value, so each button presses its own kind.
        connect(tool, &QToolButton::clicked, this, [this, which = kind.which] { press(which); });
        // button() searches these pairs and returns null for a value that is not a single kind,
        // e.g. Edit | Post.
        m_buttons.append({kind.which, tool});
    }
    for (const auto signal : {&DataLink::layoutChanged, &DataLink::stateChanged, &DataLink::dataSetChanged,
                              &DataLink::recordMoved})
        connect(m_link, signal, this, &DBNavigator::updateButtons);
    // Run once here, so the buttons match the link's state before any signal arrives.
    updateButtons();
}

void DBNavigator::setVisibleButtons(Buttons buttons)
{
    m_visible = buttons;
    updateButtons();
}

QToolButton *DBNavigator::button(Button which) const
{
    for (const auto &[kind, tool] : m_buttons) {
        if (kind == which)
            return tool;
    }
    return nullptr;
}

void DBNavigator::updateButtons()
{
    const bool active = m_link->isActive();
    const bool editing = m_link->isEditing();
    for (const auto &[kind, tool] : std::as_const(m_buttons)) {
        tool->setVisible(m_visible.testFlag(kind));
        // Post and Cancel are enabled only while editing, and Edit and Refresh only while not;
        // none are enabled without an active table. For example, active and editing gives Post and
        // Cancel on, Edit and Refresh off.
        tool->setEnabled(active && ((kind == Post || kind == Cancel) == editing));
    }
}

void DBNavigator::press(Button which)
{
    runGuarded([this, which] {
        dbase::Table *table = m_link->table();
        // Without a table, a press does nothing.
        if (!table)
            return;
        switch (which) {
        case Edit:
            table->edit();
            break;
        case Post:
            // The buttons take no focus: what the window's controls still
            // hold is written before the record is.
            writePendingEdits(window());
            table->post();
            break;
        case Cancel:
            table->cancel();
            break;
        case Refresh:
            table->refresh();
            break;
        }
    });
}

} // namespace ui
