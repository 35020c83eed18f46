#include "platform/ui/DataLink.h"

#include "platform/dbase/Table.h"
#include "platform/ui/Error.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace ui {

DataLink::DataLink(QObject *parent) : QObject(parent) {}

void DataLink::setDataSource(dbase::DataSource *source)
{
    if (m_source == source)
        return;
    QObject::disconnect(m_replaced);
    m_source = source;
    if (source)
        m_replaced = connect(source, &dbase::DataSource::dataSetReplaced, this, &DataLink::connectTable);
    connectTable();
}

bool DataLink::isEditing() const
{
    return m_table && (m_table->state() == dbase::DataSetState::Edit || m_table->state() == dbase::DataSetState::Insert);
}

void DataLink::edit()
{
    if (m_table && m_table->state() == dbase::DataSetState::Browse)
        m_table->edit();
}

void DataLink::connectTable()
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_table = m_source ? m_source->dataSet() : nullptr;
    if (dbase::Table *table = m_table) {
        m_connections = {
            connect(table, &dbase::Table::opened, this, &DataLink::layoutChanged),
            connect(table, &dbase::Table::closed, this, &DataLink::layoutChanged),
            // A table freed with its window goes before the window's controls:
            // the controls hear of it only once the freeing is over, if they
            // are still there (a control repainting amid its half-freed
            // siblings brings the toolkit down).
            connect(table, &dbase::Table::destroyed, this,
                    [this] { QTimer::singleShot(0, this, [this] { Q_EMIT layoutChanged(); }); }),
            connect(table, &dbase::Table::stateChanged, this, &DataLink::stateChanged),
            connect(table, &dbase::Table::recordMoved, this, &DataLink::recordMoved),
            connect(table, &dbase::Table::dataSetChanged, this, &DataLink::dataSetChanged),
            connect(table, &dbase::Table::fieldChanged, this, &DataLink::fieldChanged),
        };
    }
    Q_EMIT layoutChanged();
}

FieldEditor::FieldEditor(QWidget *control, std::function<QString()> text, std::function<void(const QString &)> show)
    : QObject(control), m_control(control), m_link(this), m_text(std::move(text)), m_show(std::move(show))
{
    control->installEventFilter(this);
    const auto reload = [this] {
        if (!m_quiet)
            refresh();
    };
    connect(&m_link, &DataLink::layoutChanged, this, reload);
    connect(&m_link, &DataLink::recordMoved, this, reload);
    connect(&m_link, &DataLink::dataSetChanged, this, reload);
    // Going into edit state keeps what is typed; leaving it (post, cancel) shows the field.
    connect(&m_link, &DataLink::stateChanged, this, [this, reload] {
        if (!m_link.isEditing())
            reload();
    });
    connect(&m_link, &DataLink::fieldChanged, this, [this](dbase::Field *changed) {
        if (changed == field())
            refresh();
    });
}

void FieldEditor::setDataField(const QString &name)
{
    m_fieldName = name;
    refresh();
}

dbase::Field *FieldEditor::field() const
{
    if (!m_link.isActive() || m_fieldName.isEmpty())
        return nullptr;
    return m_link.table()->findField(m_fieldName);
}

void FieldEditor::userEdited()
{
    if (m_modified)
        return;
    m_modified = true;
    const bool ok = runGuarded([this] {
        m_quiet = true;
        struct Loud
        {
            bool &quiet;
            ~Loud() { quiet = false; }
        } loud{m_quiet};
        if (!field())
            throw Error(QStringLiteral("Az adatmező („%1”) nem érhető el.").arg(m_fieldName));
        m_link.edit();
    });
    if (!ok)
        refresh();
}

void FieldEditor::write()
{
    if (!m_modified)
        return;
    dbase::Field *target = field();
    if (!target) {
        m_modified = false;
        return;
    }
    const QString typed = m_text();
    if (m_check)
        m_check(typed);
    m_link.edit();
    target->setAsString(typed);
    m_modified = false;
    refresh(); // shows what the field kept (cut to its width, converted)
}

void FieldEditor::commit()
{
    try {
        write();
    } catch (...) {
        m_control->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

bool FieldEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control || event->type() != QEvent::FocusOut)
        return false;
    // The focus going to a list popup or another window is no leaving.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // Nor is the focus moving into another window (one opening over this).
    // A command that decides about the typed text itself gets it unwritten.
    const QWidget *next = QApplication::focusWidget();
    if (next && (next->window() != m_control->window() || decidesPendingEdits(next)))
        return false;
    if (!runGuarded([this] { write(); })) {
        const QPointer<QWidget> back(m_control);
        QTimer::singleShot(0, m_control, [back] {
            if (back)
                back->setFocus(Qt::OtherFocusReason);
        });
    }
    return false;
}

void FieldEditor::refresh()
{
    m_modified = false;
    const dbase::Field *source = field();
    QString text;
    if (source) {
        try {
            text = source->displayText();
        } catch (const dbase::DamagedValueError &error) {
            text.clear();
            reportDamagedValue(error);
        } catch (const std::exception &) {
            text.clear(); // a value the field cannot show is shown empty
        }
    }
    m_show(text);
}

bool storePendingEdits(QWidget *window, dbase::Table &table)
{
    return runGuarded([&] {
        writePendingEdits(window);
        table.checkBrowseMode();
    });
}

namespace {

// The longest beginning of `text` that takes at most `bytes` bytes in UTF-8.
QString utf8Prefix(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype width = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(end, width).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        end += width;
    }
    return text.left(end);
}

} // namespace

ByteLimit::ByteLimit(QLineEdit *edit, std::function<int()> capacity)
    : QObject(edit), m_edit(edit), m_capacity(std::move(capacity)), m_before(edit->text())
{
    // A user's change is reported before the text counts as changed, so
    // m_before still holds the text the user changed.
    connect(edit, &QLineEdit::textEdited, this, &ByteLimit::userChanged);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

QString ByteLimit::fitted(const QString &text) const
{
    const int capacity = m_capacity();
    return capacity > 0 ? utf8Prefix(text, capacity) : text;
}

void ByteLimit::userChanged(const QString &text)
{
    const int capacity = m_capacity();
    if (capacity <= 0 || text.toUtf8().size() <= capacity) {
        Q_EMIT edited();
        return;
    }
    // What the change put in stands between what it kept of the text before.
    qsizetype head = 0;
    while (head < text.size() && head < m_before.size() && text.at(head) == m_before.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < text.size() - head && tail < m_before.size() - head
           && text.at(text.size() - 1 - tail) == m_before.at(m_before.size() - 1 - tail))
        ++tail;
    const QString kept = text.left(head) + text.right(tail);
    const qsizetype room = capacity - kept.toUtf8().size();
    QString result;
    qsizetype caret = 0;
    if (room < 0) {
        result = utf8Prefix(text, capacity);
        caret = result.size();
    } else {
        const QString inserted = utf8Prefix(text.mid(head, text.size() - head - tail), room);
        result = text.left(head) + inserted + text.right(tail);
        caret = head + inserted.size();
    }
    const bool changed = result != m_before;
    m_edit->setText(result);
    m_edit->setCursorPosition(static_cast<int>(caret));
    if (changed)
        Q_EMIT edited();
}

} // namespace ui
