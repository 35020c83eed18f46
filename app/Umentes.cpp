/*
 * Builds the backup window and runs it. The constructor lays out the target folder edit, preset to
 * "./mentes", the identifier edit and the two buttons. FormCreate then colours the window,
 * proposes "m" followed by today's date as YYMMDD and makes the default folder. The start button
 * passes the current directory and the trimmed edit texts to backup::copyTables and reports the
 * outcome.
 */
#include "app/Umentes.h"

#include "app/Backup.h"
#include "app/Today.h"
#include "data/SettingsValues.h"
#include "platform/format/Formats.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a label owned by the parent, under the object name given.
QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

// Creates an empty line edit owned by the parent, under the object name given.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *result = new QLineEdit(parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

} // namespace

Tmentes::Tmentes(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("mentes"));
    setCaption(QStringLiteral("Adatmentés készítése"));

    Label1 = label(this, "Label1", QStringLiteral("A mentett adatok helye:"));
    edcelnev = edit(this, "edcelnev");
    edcelnev->setText(QStringLiteral("./mentes"));
    Label2 = label(this, "Label2", QStringLiteral("Mentési azonosító"));
    mentesnev = edit(this, "mentesnev");

    bt_mentes = new QPushButton(QStringLiteral("Mentés indítása"), this);
    bt_mentes->setObjectName(QStringLiteral("bt_mentes"));
    connect(bt_mentes, &QPushButton::clicked, this, ui::guarded([this] { Button2Click(); }));
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setObjectName(QStringLiteral("button1"));
    connect(button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
    for (QPushButton *button : {bt_mentes, button1})
        button->setMinimumSize(130, 30);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(edcelnev);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addWidget(mentesnev);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bt_mentes);
    buttons->addStretch(1);
    buttons->addWidget(button1);
    layout->addLayout(buttons);

    setClientSize(448, 206);
    setCentredOnDesktop(true);
    edcelnev->setFocus();
}

Tmentes::~Tmentes() = default;

void Tmentes::FormCreate()
{
    setColor(settings::szin01);
    // The settings colours are read here and not in the constructor, so settings::szin01 must
    // already hold its loaded value when FormCreate runs.
    const QString today = format::dateToStr(shell::today()); // "yyyy.mm.dd"
    // Cuts YYMMDD out of the "yyyy.mm.dd" text: mid(2,2) takes the last two digits of the year,
    // mid(5,2) the month and mid(8,2) the day. So "m" plus these gives an identifier like
    // "myymmdd".
    m_datumresz = today.mid(2, 2) + today.mid(5, 2) + today.mid(8, 2);
    mentesnev->setText(QLatin1Char('m') + m_datumresz);
    // The proposed target; an existing folder is left as it is.
    QDir().mkdir(QStringLiteral("mentes"));
}

void Tmentes::Button2Click()
{
    // An empty result means the copy succeeded; any other text is the message shown to the user.
    // Both edits are trimmed, so surrounding blanks never reach the folder or identifier name.
    const QString failure =
        backup::copyTables(QDir::current(), edcelnev->text().trimmed(), mentesnev->text().trimmed());
    if (failure.isEmpty())
        ui::MessageBox::information(QStringLiteral("Az adatmentés befejeződött."));
    else
        ui::MessageBox::error(failure);
}

void Tmentes::Button1Click()
{
    // Leaves without copying; the window does no other cleanup.
    close();
}
