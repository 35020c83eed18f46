#pragma once

#include "platform/ui/DataLink.h"

#include <QStringList>
#include <QTableView>

#include <optional>

namespace ui {

class GridModel;
class GridDelegate;

// One column of a data grid, addressed by its index.
struct GridColumn
{
    QString fieldName;     // empty, or a name the table lacks: the cells stay empty
    QString title;
    int width = 64;
    QString displayFormat; // "0.00" ...; empty: the field's own display text
    bool readOnly = false;
    QStringList pickList;  // offered when the cell is edited; typing stays free
    std::optional<quint32> color; // cell background
    // The widest text the column is to show whole, where the values are
    // known to be narrower than their field allows (a computed mark); empty:
    // the widest value of the field.
    QString widest = {};
};

// A grid over the rows of a data source's table. Its current row follows the
// table's cursor, and moving in the grid moves the cursor (which posts a
// changed record, as leaving a record does). Key presses, also those typed
// into a cell being edited, reach the key handler set with ui::onKeyPress()
// before the grid; Enter first writes the edited cell, so the handler sees
// the typed value. A cell editor still open when its window writes its
// typed texts (closing, a command) is written like a data-aware edit.
class DBGrid : public QTableView, public PendingEdit
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(dbase::DataSource *source);
    dbase::DataSource *dataSource() const;
    dbase::Table *table() const;

    // No columns given: one per field of the table.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    void setReadOnly(bool readOnly);  // no editing in place
    bool isReadOnly() const { return m_readOnly; }
    void setRowSelect(bool rowSelect); // whole rows selected, the selection visible without the focus
    bool isRowSelect() const { return m_rowSelect; }
    void setRowIndicator(bool shown);  // a column of row marks: ▶ current, * new record

    void setColor(quint32 value);      // cell background
    void setFixedColor(quint32 value); // titles and row indicator
    void setFontColor(quint32 value);  // cell text
    quint32 color() const;
    quint32 fixedColor() const { return m_fixedColor; }
    quint32 fontColor() const;

    bool isEditing() const { return state() == QAbstractItemView::EditingState; } // a cell editor is open
    int selectedColumn() const;        // the current column's index, -1 when none
    void setSelectedColumn(int column);

    // The text a cell shows.
    QString cellText(int row, int column) const;
    // The widest text a column may have to show: its field filled to its
    // width, or the largest amount formatted as the column shows it. Every
    // column is at least as wide as this and as its title; where the columns
    // do not fit the grid, it scrolls.
    QString widestText(int column) const;

    // The open cell editor's text into its field and the editor closed; a
    // refused text keeps the editor open with the focus, and the error goes on.
    void writePending() override;
    void discardPending() override; // closes the editor unwritten

Q_SIGNALS:
    void cellClicked(int column);  // a click on a data cell, after the grid moved there
    void columnExited(int column); // the current column changed away from `column`

protected:
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyboardSearch(const QString &search) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class GridModel;
    friend class GridDelegate;
    void followCursor();
    void applyColumns();
    int widthToShow(const QString &text) const;
    bool handleEditorKey(QWidget *editor, QKeyEvent *event);
    // Writes the editor's text into its cell; false when the field refused
    // it (the user was told), the editor then keeping the text and the focus.
    bool writeEditor(QWidget *editor);

    DataLink *m_link;
    GridModel *m_model;
    GridDelegate *m_delegate;
    QList<GridColumn> m_columns;
    bool m_readOnly = false;
    bool m_rowSelect = false;
    quint32 m_fixedColor = 0xC0C0C0;
    int m_column = 0;          // the column kept while the grid has no rows
    bool m_following = false;  // moving the view to the cursor, not the cursor to the view
    bool m_writeRefused = false; // the last write of an editor's text failed (the user was told)
    bool m_holdingClick = false; // a click on the cells kept from moving off a refused text
    bool m_applyingColumns = false;
};

} // namespace ui
