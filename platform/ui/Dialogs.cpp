/*
 * Builds and runs the two modal dialogs a window keeps as components. Each execute() makes a fresh
 * dialog that opens on the held value and runs it through execModal, so the window active before
 * it is activated again. The chosen value is written back only on OK. Colours cross as packed
 * 32-bit values through toQColor and fromQColor.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Form.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

CalendarDialog::CalendarDialog(QWidget *parent) : QObject(parent), m_owner(parent) {}

bool CalendarDialog::execute()
{
    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("CalendarDialog"));
    dialog.setWindowTitle(QStringLiteral("Dátum"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setNavigationBarVisible(m_headings);
    if (!m_dayNames)
        calendar->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    // A held date that is invalid, as the default QDate at creation is, opens the calendar on
    // today.
    calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    layout->addWidget(calendar);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // activated lets a double click on a day, or Enter, accept the dialog the same way OK does.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept); // double click, Enter

    if (execModal(dialog) != QDialog::Accepted)
        return false;
    // Read only after acceptance, so Cancel leaves the held date as it was.
    m_date = calendar->selectedDate();
    return true;
}

ColorDialog::ColorDialog(QWidget *parent) : QObject(parent), m_owner(parent) {}

bool ColorDialog::execute()
{
    // Custom colours are shared by every QColorDialog in the process. Entries past customCount()
    // are ignored, and places without an entry keep their earlier colour.
    const int places = QColorDialog::customCount();
    for (int i = 0; i < places && i < m_custom.size(); ++i)
        QColorDialog::setCustomColor(i, toQColor(m_custom[i]));

    QColorDialog dialog(toQColor(m_color), m_owner);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // Qt's own dialog, so it looks and behaves alike everywhere (and tests can drive it).
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (execModal(dialog) != QDialog::Accepted)
        return false;
    // fromQColor converts to RGB and drops any alpha.
    m_color = fromQColor(dialog.selectedColor());
    return true;
}

} // namespace ui
