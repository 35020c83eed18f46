#pragma once

#include "platform/ui/DataLink.h"
#include "platform/ui/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class QToolButton;

namespace ui {

// The data-aware controls. Each is bound to a data source and a field name;
// it shows the field of the current record and follows the table: another
// record, a post or cancel, or a field set from code show at once. Typing
// puts the table into edit state; the typed text is written into the field
// when the focus leaves the control (or the window closes, or a navigator
// posts). Text the field cannot take (letters in a number field) goes to the
// error report and the focus stays in the control. A box bound to a text
// column takes no more text than the column keeps, counted in bytes (UTF-8),
// so what the user sees is what is stored.

class DBEdit : public QLineEdit, public FieldControl
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget *parent = nullptr);

    // Shows `text` as if the user had typed it: the table goes into edit
    // state, and the text reaches the field as typed text does (when the
    // focus leaves, the window closes or a navigator posts). Cut to the
    // length limits like typing.
    void setTypedText(const QString &text);

private:
    ByteLimit *m_limit;
};

class DBMemo : public QPlainTextEdit, public FieldControl
{
    Q_OBJECT

public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setColor(quint32 value); // background

private:
    bool m_showing = false;
};

// A list to choose from plus free text; choosing from the list writes at once.
class DBComboBox : public QComboBox, public FieldControl
{
    Q_OBJECT

public:
    explicit DBComboBox(QWidget *parent = nullptr);

    QString text() const { return currentText(); }
};

// A logical field as a check box; a click writes at once.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DBCheckBox(QWidget *parent = nullptr);

    void setDataSource(dbase::DataSource *source) { m_link->setDataSource(source); }
    dbase::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString &name);
    const QString &dataField() const { return m_fieldName; }
    dbase::Field *field() const;

private:
    void refresh();
    void userClicked(bool checked);

    DataLink *m_link;
    QString m_fieldName;
};

// Buttons that edit, post, cancel or re-read the current record of a data
// source; a window shows only the ones it asks for.
class DBNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { Edit = 1, Post = 2, Cancel = 4, Refresh = 8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(dbase::DataSource *source) { m_link->setDataSource(source); }
    dbase::DataSource *dataSource() const { return m_link->dataSource(); }
    void setVisibleButtons(Buttons buttons);
    Buttons visibleButtons() const { return m_visible; }
    QToolButton *button(Button which) const;

private:
    void updateButtons();
    void press(Button which);

    DataLink *m_link;
    Buttons m_visible = Buttons(Edit | Post | Cancel | Refresh);
    QList<std::pair<Button, QToolButton *>> m_buttons;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::DBNavigator::Buttons)
