#include "registers/CardSupport.h"

#include "platform/ui/MessageBox.h"

#include <QPointer>
#include <QTimer>

namespace registers {

void setBackground(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

void tabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

bool requireFilled(QWidget *box, const QString &text, const QString &message)
{
    if (!text.isEmpty())
        return true;
    ui::MessageBox::information(message);
    // The focus is on its way to another control: send it back once it has arrived.
    const QPointer<QWidget> back(box);
    QTimer::singleShot(0, box, [back] {
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

} // namespace registers
