#include "platform/ui/DBGrid.h"

#include "platform/dbase/Table.h"
#include "platform/format/Formats.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <limits>
#include <utility>

namespace ui {

namespace {

bool isNumeric(dbase::Field::Kind kind)
{
    switch (kind) {
    case dbase::Field::Kind::SmallInt:
    case dbase::Field::Kind::Integer:
    case dbase::Field::Kind::LargeInt:
    case dbase::Field::Kind::Float:
    case dbase::Field::Kind::Currency:
        return true;
    default:
        return false;
    }
}

QString colourName(quint32 value)
{
    return toQColor(value).name();
}

// The declared width of a stored numeric column; 0 when the field has none.
int storedWidth(const dbase::Field &field)
{
    if (!field.table() || field.isCalculated())
        return 0;
    for (const dbase::FieldDef &def : field.table()->storedDefs()) {
        if (QString::fromLatin1(def.name).compare(field.fieldName(), Qt::CaseInsensitive) == 0)
            return def.width;
    }
    return 0;
}

// An amount as large as the windows are to show whole, negative as a
// reversal's amounts are.
constexpr double widestAmount = -999999999.99;

// The widest amount in a pattern format, with every decimal it may show:
// a "#" after the point shows a digit only where the value has one.
QString widestInPattern(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const qsizetype optional = point < 0 ? 0 : pattern.mid(point).count(QLatin1Char('#'));
    return format::formatFloat(pattern, widestAmount) + QString(optional, QLatin1Char('9'));
}

QString widestValue(const dbase::Field &field, const QString &columnFormat)
{
    using Kind = dbase::Field::Kind;
    // Figures: codes, numbers and dates fill the text fields of the tables,
    // and a figure is at least as wide as an average letter.
    const QChar figure = QLatin1Char('0');
    if (!columnFormat.isEmpty() && isNumeric(field.kind()))
        return widestInPattern(columnFormat);
    const QString &own = field.displayFormat();
    if (!own.isEmpty() && isNumeric(field.kind()))
        return own.startsWith(QLatin1Char('%')) ? format::formatNumber(own, widestAmount) : widestInPattern(own);
    switch (field.kind()) {
    case Kind::Text:
        return QString(field.size(), figure);
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::LargeInt: {
        if (const int width = storedWidth(field); width > 0)
            return QString(width, QLatin1Char('9'));
        if (field.kind() == Kind::SmallInt)
            return format::intToStr(std::numeric_limits<qint16>::min());
        if (field.kind() == Kind::Integer)
            return format::intToStr(std::numeric_limits<qint32>::min());
        return format::intToStr(std::numeric_limits<qint64>::min());
    }
    case Kind::Float:
    case Kind::Currency:
        return field.precision() < 15 ? format::floatToStrPrecision(widestAmount, field.precision())
                                      : format::floatToStr(widestAmount);
    case Kind::Logical:
        return QStringLiteral("False");
    case Kind::Date:
        return format::dateToStr(QDate(2888, 12, 28));
    case Kind::Memo:
        break;
    }
    return {};
}

} // namespace

// The table's rows as the view sees them. The row count is taken when the
// table reports a change, so the view and the model agree between reports.
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(DBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.column() >= m_shown.size())
            return {};
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return rowTexts(index.row()).value(column);
        case Qt::EditRole: {
            QString text;
            if (const dbase::Field *field = m_fields.value(column))
                guardedRead(index.row(), [&] { text = field->asString(); });
            return text;
        }
        case Qt::BackgroundRole:
            if (m_shown[column].color)
                return toQColor(*m_shown[column].color);
            return {};
        case Qt::TextAlignmentRole:
            if (const dbase::Field *field = m_fields.value(column); field && isNumeric(field->kind()))
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section < m_shown.size() ? m_shown[section].title : QString();
        const dbase::Table *table = m_grid->table();
        if (!table || !table->isActive() || section != table->currentRow())
            return QString();
        return table->state() == dbase::DataSetState::Insert ? QStringLiteral("*") : QStringLiteral("▶");
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        const dbase::Field *field = m_fields.value(index.column());
        if (!m_grid->m_readOnly && field && !field->isCalculated() && !m_shown[index.column()].readOnly)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        dbase::Table *table = m_grid->table();
        dbase::Field *field = m_fields.value(index.column());
        // Only the cursor's row is written: an editor left open on a row the
        // cursor has left since (moved by code) is dropped.
        if (role != Qt::EditRole || !table || !field || index.row() != table->currentRow())
            return false;
        const bool written = runGuarded([&] {
            m_grid->m_link->edit();
            field->setAsString(value.toString());
        });
        m_grid->m_writeRefused = !written;
        return written;
    }

    const GridColumn *columnAt(int column) const { return column < m_shown.size() ? &m_shown[column] : nullptr; }
    dbase::Field *fieldAt(int column) const { return m_fields.value(column); }

    // The table opened or closed, or the columns were replaced.
    void reload()
    {
        beginResetModel();
        m_cache.clear();
        m_shown = m_grid->m_columns;
        m_fields.clear();
        const dbase::Table *table = m_grid->table();
        const bool active = table && table->isActive();
        if (active && m_shown.isEmpty()) {
            for (const dbase::Field *field : table->fields()) {
                GridColumn column;
                column.fieldName = field->fieldName();
                column.title = field->fieldName();
                m_shown.append(column);
            }
        }
        for (const GridColumn &column : std::as_const(m_shown))
            m_fields.append(active && !column.fieldName.isEmpty() ? table->findField(column.fieldName) : nullptr);
        m_rows = active ? table->rowCount() : 0;
        endResetModel();
    }

    // Rows came or went, or their values changed. Rows are added or taken at
    // the end and every value is read again, so the columns keep their
    // widths and order.
    void refreshRows()
    {
        const dbase::Table *table = m_grid->table();
        const int rows = table && table->isActive() ? table->rowCount() : 0;
        m_cache.clear();
        if (rows > m_rows) {
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows < m_rows) {
            beginRemoveRows({}, rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
        if (m_rows > 0 && !m_shown.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, std::max(0, m_rows - 1));
    }

    void refreshRow(int row)
    {
        m_cache.remove(row);
        if (row >= 0 && row < m_rows && !m_shown.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    // Only the rows that lose and gain the mark are repainted: a cursor move
    // in a large register must not touch every row.
    void refreshIndicator()
    {
        const dbase::Table *table = m_grid->table();
        const int row = table && table->isActive() ? table->currentRow() : -1;
        for (const int changed : {m_indicatorRow, row}) {
            if (changed >= 0 && changed < m_rows)
                Q_EMIT headerDataChanged(Qt::Vertical, changed, changed);
        }
        m_indicatorRow = row;
    }

private:
    void guardedRead(int row, const std::function<void()> &read) const
    {
        const dbase::Table *table = m_grid->table();
        if (!table || !table->isActive())
            return;
        // Painting must not stop at a value that cannot be read: its cell stays empty.
        try {
            table->withRow(row, read);
        } catch (const dbase::DamagedValueError &error) {
            reportDamagedValue(error);
        } catch (const std::exception &) {
        }
    }

    const QStringList &rowTexts(int row) const
    {
        if (const auto cached = m_cache.constFind(row); cached != m_cache.constEnd())
            return *cached;
        QStringList texts;
        texts.reserve(m_shown.size());
        guardedRead(row, [&] {
            for (qsizetype column = 0; column < m_shown.size(); ++column) {
                const dbase::Field *field = m_fields.value(column);
                QString text;
                // One damaged value empties its own cell, not the rest of the row.
                try {
                    if (field && !field->isNull()) {
                        const QString &pattern = m_shown[column].displayFormat;
                        text = !pattern.isEmpty() && isNumeric(field->kind())
                                   ? format::formatFloat(pattern, field->asFloat())
                                   : field->displayText();
                    }
                } catch (const dbase::DamagedValueError &error) {
                    reportDamagedValue(error);
                }
                texts.append(text);
            }
        });
        while (texts.size() < m_shown.size())
            texts.append(QString());
        if (m_cache.size() > 512)
            m_cache.clear();
        return *m_cache.insert(row, texts);
    }

    DBGrid *m_grid;
    int m_rows = 0;
    int m_indicatorRow = -1; // the row that carries the cursor mark
    QList<GridColumn> m_shown;
    QList<dbase::Field *> m_fields;
    mutable QHash<int, QStringList> m_cache;
};

// In-place editors: a pick list where the column has one, and every key typed
// into an editor goes to the grid's key handler first. An editor takes no
// more text than its field keeps, as the data-aware edits do.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = nullptr;
        QLineEdit *typed = nullptr;
        const GridColumn *column = m_grid->m_model->columnAt(index.column());
        if (column && !column->pickList.isEmpty()) {
            auto *list = new QComboBox(parent);
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
            list->addItems(column->pickList);
            editor = list;
            typed = list->lineEdit();
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            typed = qobject_cast<QLineEdit *>(editor);
        }
        if (typed) {
            new ByteLimit(typed, [model = QPointer<GridModel>(m_grid->m_model), column = index.column()] {
                const dbase::Field *field = model ? model->fieldAt(column) : nullptr;
                return field ? field->textCapacity() : 0;
            });
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *list = qobject_cast<QComboBox *>(editor))
            list->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *list = qobject_cast<QComboBox *>(editor))
            model->setData(index, list->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    // What an editor made by createEditor() holds.
    static QString editorText(const QWidget *editor)
    {
        if (const auto *list = qobject_cast<const QComboBox *>(editor))
            return list->currentText();
        const QByteArray property = editor->metaObject()->userProperty().name();
        return editor->property(property.constData()).toString();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && object->isWidgetType()) {
            // The editor stays open, unwritten, for a command that decides about it.
            if (decidesPendingEdits(QApplication::focusWidget()))
                return false;
            // The focus went to another control of the window, a click on
            // another cell too: the text is written first, and a refused
            // one stays in the editor to be mended, as after Enter.
            auto *editor = static_cast<QWidget *>(object);
            if (leftForAnotherControl(*editor, *static_cast<QFocusEvent *>(event)) && !m_grid->writeEditor(editor))
                return true;
        }
        if (event->type() == QEvent::KeyPress && object->isWidgetType()) {
            auto *editor = static_cast<QWidget *>(object);
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (m_grid->handleEditorKey(editor, static_cast<QKeyEvent *>(event)))
                return true;
            // The keys that move to another cell write this one first, as
            // Enter does: a refused text stays to be mended.
            if (leavesTheCell(*editor, key) && !m_grid->writeEditor(editor))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static bool leftForAnotherControl(const QWidget &editor, const QFocusEvent &event)
    {
        // Another window or a pop-up taking the focus is no move within
        // this one: the view deals with it as it always does.
        if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
            return false;
        const QWidget *focus = QApplication::focusWidget();
        return focus && focus != &editor && !editor.isAncestorOf(focus);
    }

    static bool leavesTheCell(const QWidget &editor, int key)
    {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // A pick list uses these to go through its items.
            return !qobject_cast<const QComboBox *>(&editor);
        default:
            return false;
        }
    }

    DBGrid *m_grid;
};

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_link(new DataLink(this)), m_model(new GridModel(this)), m_delegate(new GridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setReadOnly(false);
    setRowSelect(false);
    setRowIndicator(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setFixedColor(m_fixedColor);

    connect(m_link, &DataLink::layoutChanged, this, [this] {
        m_model->reload();
        applyColumns();
        followCursor();
    });
    connect(m_link, &DataLink::dataSetChanged, this, [this] {
        m_model->refreshRows();
        followCursor();
    });
    connect(m_link, &DataLink::recordMoved, this, &DBGrid::followCursor);
    connect(m_link, &DataLink::stateChanged, this, [this] { m_model->refreshIndicator(); });
    connect(m_link, &DataLink::fieldChanged, this, [this] {
        if (const dbase::Table *current = table())
            m_model->refreshRow(current->currentRow());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { Q_EMIT cellClicked(index.column()); });
    // A width the user drags is kept; one widened for its title is not.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_applyingColumns && column < m_columns.size())
            m_columns[column].width = width;
    });
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(dbase::DataSource *source)
{
    m_link->setDataSource(source);
}

dbase::DataSource *DBGrid::dataSource() const
{
    return m_link->dataSource();
}

dbase::Table *DBGrid::table() const
{
    return m_link->table();
}

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_model->reload();
    applyColumns();
    followCursor();
}

void DBGrid::applyColumns()
{
    // A column is shown at least as wide as its title and its widest value,
    // so that nothing is cut; the grid scrolls where they do not all fit.
    const QScopedValueRollback applying(m_applyingColumns, true);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int title = horizontalHeader()->sectionSizeHint(column);
        const int value = widthToShow(widestText(column));
        const int given = column < m_columns.size() ? m_columns[column].width : m_model->columnAt(column)->width;
        setColumnWidth(column, std::max({given, title, value}));
    }
}

int DBGrid::widthToShow(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // As the cells measure their text, and the grid line beside them.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.widget = this;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() + (showGrid() ? 1 : 0);
}

QString DBGrid::widestText(int column) const
{
    const GridColumn *shown = column >= 0 ? m_model->columnAt(column) : nullptr;
    if (!shown)
        return {};
    if (!shown->widest.isEmpty())
        return shown->widest;
    const dbase::Table *rows = table();
    const dbase::Field *field = rows && !shown->fieldName.isEmpty() ? rows->findField(shown->fieldName) : nullptr;
    return field ? widestValue(*field, shown->displayFormat) : QString();
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Text of another size needs other widths.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyColumns();
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::setRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role,
                         rowSelect ? palette.color(QPalette::Active, role) : QPalette().color(QPalette::Inactive, role));
    }
    setPalette(palette);
}

void DBGrid::setRowIndicator(bool shown)
{
    verticalHeader()->setVisible(shown);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(shown ? 16 : 0);
}

void DBGrid::setColor(quint32 value)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, toQColor(value));
    setPalette(palette);
}

void DBGrid::setFixedColor(quint32 value)
{
    m_fixedColor = value;
    // The titles and row marks in a colour that reads on the chosen one.
    const QColor text = readableOn(toQColor(value), QApplication::palette().color(QPalette::ButtonText));
    const QString sheet = QStringLiteral("QHeaderView { color: %2; } "
                                         "QHeaderView::section { background-color: %1; border: none; "
                                         "border-right: 1px solid gray; border-bottom: 1px solid gray; padding: 1px 3px; } "
                                         "QTableCornerButton::section { background-color: %1; border: none; }")
                              .arg(colourName(value), text.name());
    horizontalHeader()->setStyleSheet(sheet);
    verticalHeader()->setStyleSheet(sheet);
    applyColumns();
}

void DBGrid::setFontColor(quint32 value)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, toQColor(value));
    setPalette(palette);
}

quint32 DBGrid::color() const
{
    return fromQColor(palette().color(QPalette::Base));
}

quint32 DBGrid::fontColor() const
{
    return fromQColor(palette().color(QPalette::Text));
}

int DBGrid::selectedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : (m_model->columnCount() > 0 ? m_column : -1);
}

void DBGrid::setSelectedColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        m_column = column;
        return;
    }
    setCurrentIndex(m_model->index(current.row(), column));
}

QString DBGrid::cellText(int row, int column) const
{
    return m_model->index(row, column).data(Qt::DisplayRole).toString();
}

void DBGrid::writePending()
{
    const QModelIndex at = currentIndex();
    QWidget *editor = isEditing() ? indexWidget(at) : nullptr;
    if (!editor)
        return;
    dbase::Table *cursor = table();
    dbase::Field *target = m_model->fieldAt(at.column());
    if (cursor && target && at.row() == cursor->currentRow()) {
        try {
            m_link->edit();
            target->setAsString(GridDelegate::editorText(editor));
        } catch (...) {
            editor->setFocus(Qt::OtherFocusReason);
            throw;
        }
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::discardPending()
{
    if (QWidget *editor = isEditing() ? indexWidget(currentIndex()) : nullptr)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base writes and closes an editor left on the previous cell first.
    QTableView::currentChanged(current, previous);
    m_model->refreshIndicator();
    if (current.isValid())
        m_column = current.column();
    if (!m_following && current.isValid()) {
        dbase::Table *cursor = table();
        if (cursor && cursor->isActive() && current.row() != cursor->currentRow()) {
            if (!runGuarded([&] { cursor->moveToRow(current.row()); }))
                QMetaObject::invokeMethod(this, &DBGrid::followCursor, Qt::QueuedConnection);
        }
    }
    if (previous.isValid() && current.isValid() && previous.column() != current.column())
        Q_EMIT columnExited(previous.column());
}

bool DBGrid::viewportEvent(QEvent *event)
{
    // A click while the open editor holds a text its field refused (the
    // editor, losing the focus to the click, has just said so and taken it
    // back) moves nowhere: the text stays to be mended. The rest of that
    // click goes with it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_holdingClick = isEditing() && m_writeRefused;
        if (m_holdingClick)
            return true;
        break;
    case QEvent::MouseMove:
        if (m_holdingClick)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (std::exchange(m_holdingClick, false))
            return true;
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void DBGrid::keyboardSearch(const QString &)
{
    // Typed characters belong to the window's key handler, not to a search of the view's own.
}

void DBGrid::followCursor()
{
    const dbase::Table *cursor = table();
    m_model->refreshIndicator();
    if (!cursor || !cursor->isActive())
        return;
    const int row = cursor->currentRow();
    if (row < 0 || row >= m_model->rowCount() || currentIndex().row() == row)
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : std::min(m_column, m_model->columnCount() - 1);
    m_following = true;
    setCurrentIndex(m_model->index(row, std::max(0, column)));
    m_following = false;
    scrollTo(currentIndex());
}

bool DBGrid::writeEditor(QWidget *editor)
{
    const QPointer<QWidget> alive(editor);
    m_writeRefused = false;
    Q_EMIT m_delegate->commitData(editor);
    if (!m_writeRefused)
        return true;
    if (alive && editor->isVisible())
        editor->setFocus(Qt::OtherFocusReason);
    return false;
}

bool DBGrid::handleEditorKey(QWidget *editor, QKeyEvent *event)
{
    const QChar typed = typedCharacter(*event);
    if (typed.isNull())
        return false;
    const QPointer<QWidget> alive(editor);
    // Enter writes the cell before the handler runs, so it reads the typed
    // value. A text the field refuses (the user has been told) stays in the
    // open editor to be mended: the key goes no further, so the handler
    // cannot move on without it.
    if (typed == QChar(key::Enter) && !writeEditor(editor))
        return true;
    const bool stop = dispatchKeyPress(this, editor, event);
    // The handler may have moved the grid, which closed this editor.
    return stop || !alive || !editor->isVisible();
}

} // namespace ui
