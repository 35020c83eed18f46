/*
 * Builds the about box entirely in code: two square pictures flank a bold title, the version and a
 * word-wrapped thank-you span the width below, and the close button sits at the bottom right of a
 * grid. The helpers give each widget its object name, text colour or picture size, so the
 * constructor only places and styles them.
 */
#include "app/Uabout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// The colour goes into a copy of the label's own palette under WindowText, so only the text colour
// changes.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QColor &colour)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(QLatin1String(name));
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, colour);
    result->setPalette(palette);
    return result;
}

QLabel *image(QWidget *parent, const char *name, const QString &resource)
{
    auto *result = new QLabel(parent);
    result->setObjectName(QLatin1String(name));
    result->setPixmap(QPixmap(resource));
    result->setScaledContents(true);
    // Each picture is stretched to 89 by 89, whatever the resource's own size.
    result->setFixedSize(89, 89);
    return result;
}

} // namespace

Tabout::Tabout(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("about"));
    setCaption(QStringLiteral("Impresszum"));
    setColor(0xB9B9B9); // red, green and blue 185 each

    ProgramIcon = image(this, "ProgramIcon", QStringLiteral(":/MAINICON"));
    Image1 = image(this, "Image1", QStringLiteral(":/pictures/szamologep.png"));

    const QColor maroon(128, 0, 0);
    const QColor navy(0, 0, 128);
    Label6 = label(this, "Label6", QStringLiteral("Számlázó program"), maroon);
    QFont bold = Label6->font();
    bold.setBold(true);
    // The title is 1.4 times the inherited point size, e.g. 10 points become 14.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    Label6->setFont(bold);
    Label6->setAlignment(Qt::AlignCenter);
    Version = label(this, "Version", QStringLiteral("Verziószám 3.0.x "), Qt::black);
    Version->setAlignment(Qt::AlignCenter);
    Label8 = label(this, "Label8", QStringLiteral("Köszönöm hogy megtisztelte figyelmével programomat."), navy);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("Bezárás"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    QFont buttonFont = Button1->font();
    buttonFont.setBold(true);
    Button1->setFont(buttonFont);
    Button1->setMinimumSize(100, 30);
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(ProgramIcon, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Label6, 0, 1);
    layout->addWidget(Image1, 0, 2, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(Version, 1, 0, 1, 3);
    layout->addWidget(Label8, 2, 0, 1, 3);
    layout->addWidget(Button1, 3, 2, Qt::AlignRight | Qt::AlignBottom);
    // Only the title column and the thank-you row take spare room, so the pictures stay in the top
    // corners and the button stays at the bottom.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    setClientSize(467, 260);
    setCentredOnDesktop(true);
    Button1->setFocus();
}

Tabout::~Tabout() = default;

void Tabout::Button1Click()
{
    close();
}
