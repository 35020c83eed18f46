#pragma once

#include "platform/dbase/DataSource.h"
#include "platform/ui/DBControls.h"

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <initializer_list>

// What the product and customer cards share in building their windows.
namespace registers {

// Lays out a card's controls in a grid, each data control under its label,
// bound to the register's data source.
class CardBuilder
{
public:
    CardBuilder(QGridLayout *grid, dbase::DataSource *source) : m_grid(grid), m_source(source) {}

    // The label goes into `row`, the control under it; `maxLength` 0 leaves
    // the typing unlimited.
    template <typename Control>
    void field(Control *control, const char *name, const char *label, const char *fieldName, int maxLength, int row,
               int column, int rowSpan = 1, int columnSpan = 1)
    {
        control->setObjectName(QLatin1String(name));
        control->setDataSource(m_source);
        control->setDataField(QLatin1String(fieldName));
        if constexpr (requires { control->setMaxLength(maxLength); }) {
            if (maxLength > 0)
                control->setMaxLength(maxLength);
        }
        if (label[0] != '\0')
            m_grid->addWidget(new QLabel(QString::fromUtf8(label)), row, column, 1, columnSpan);
        m_grid->addWidget(control, row + 1, column, rowSpan, columnSpan);
    }

    void button(QPushButton *button, const char *name, int row, int column)
    {
        button->setObjectName(QLatin1String(name));
        m_grid->addWidget(button, row, column);
    }

private:
    QGridLayout *m_grid;
    dbase::DataSource *m_source;
};

void setBackground(QWidget *control, const QColor &colour);

// Tab visits the controls in this order.
void tabOrder(std::initializer_list<QWidget *> controls);

// The check of a box that must not be left empty: the message, and the
// focus goes back into the box. True when the box holds text.
bool requireFilled(QWidget *box, const QString &text, const QString &message);

} // namespace registers
