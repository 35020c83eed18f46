#pragma once

#include "platform/dbase/DataSource.h"
#include "platform/ui/Form.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

// How a data-aware control follows its data source: it re-connects when the
// source is pointed at another table and passes on what the table reports.
class DataLink : public QObject
{
    Q_OBJECT

public:
    explicit DataLink(QObject *parent);

    void setDataSource(dbase::DataSource *source);
    dbase::DataSource *dataSource() const { return m_source; }
    dbase::Table *table() const { return m_table; } // null without a source or table
    bool isActive() const { return m_table && m_table->isActive(); }
    bool isEditing() const;

    // Puts the table into edit state when it browses (an empty table appends).
    // Throws what the table throws.
    void edit();

Q_SIGNALS:
    void layoutChanged();  // another table, or the table opened or closed
    void stateChanged();
    void recordMoved();
    void dataSetChanged();
    void fieldChanged(dbase::Field *field);

private:
    void connectTable();

    QPointer<dbase::DataSource> m_source;
    QPointer<dbase::Table> m_table;
    QMetaObject::Connection m_replaced;
    QList<QMetaObject::Connection> m_connections;
};

// The link of a control bound to one field: it keeps the typed text apart
// from the field until the focus leaves the control, as data-aware edits do.
//
// The control gives two functions: how to read its text and how to show one.
// The control tells userEdited() when the user changes its text.
class FieldEditor : public QObject
{
    Q_OBJECT

public:
    FieldEditor(QWidget *control, std::function<QString()> text, std::function<void(const QString &)> show);

    DataLink &link() { return m_link; }
    const DataLink &link() const { return m_link; }
    void setDataField(const QString &name);
    const QString &dataField() const { return m_fieldName; }
    dbase::Field *field() const; // null while the table is closed or lacks the field

    bool isModified() const { return m_modified; }
    // The user changed the text: the table goes into edit state (reported
    // through the error report when it cannot; the text is then restored).
    void userEdited();
    // A rule the typed text must meet before it is written (a text field
    // that holds a date): it throws, with the text for the user, to refuse.
    void setCheck(std::function<void(const QString &)> check) { m_check = std::move(check); }
    // Writes the typed text into the field when it was changed. Throws the
    // field's conversion errors and the check's refusal; the text stays.
    void write();
    // write(); on a refusal the control takes the focus before the error goes on.
    void commit();
    // Shows the field's text again and forgets the typed one.
    void refresh();

protected:
    // The focus leaving the control writes; an error goes to the error
    // report and the control gets the focus back.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    DataLink m_link;
    QString m_fieldName;
    std::function<QString()> m_text;
    std::function<void(const QString &)> m_show;
    std::function<void(const QString &)> m_check;
    bool m_modified = false;
    bool m_quiet = false; // our own edit(): its signals must not wipe the typed text
};

// What every control bound to one field offers its window.
class FieldControl : public PendingEdit
{
public:
    void setDataSource(dbase::DataSource *source) { m_editor->link().setDataSource(source); }
    dbase::DataSource *dataSource() const { return m_editor->link().dataSource(); }
    void setDataField(const QString &name) { m_editor->setDataField(name); }
    const QString &dataField() const { return m_editor->dataField(); }
    dbase::Field *field() const { return m_editor->field(); }
    bool hasPendingEdit() const { return m_editor->isModified(); } // typed text not yet in the field
    void setCheck(std::function<void(const QString &)> check) { m_editor->setCheck(std::move(check)); }
    void writePending() override { m_editor->commit(); }
    void discardPending() override { m_editor->refresh(); }

protected:
    FieldControl() = default;
    FieldEditor *m_editor = nullptr; // set by the control's constructor; a child of the control
};

} // namespace ui
