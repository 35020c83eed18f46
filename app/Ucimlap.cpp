/*
 * Builds the splash window without a layout: a picture that covers the whole client area, and a
 * caption placed at fixed coordinates over it. resizeEvent keeps the picture covering the window
 * at every size.
 */
#include "app/Ucimlap.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>

Tcimlap::Tcimlap(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("cimlap"));
    setCaption(QStringLiteral("Üdvözlet"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/cimlap.png")));
    Image1->setScaledContents(true);

    // Created after the picture, so it is stacked above it.
    Label1 = new QLabel(QStringLiteral("Dravenko V 3.0.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setStyleHint(QFont::Serif);
    serif.setPixelSize(16);
    Label1->setFont(serif);
    QPalette silver = Label1->palette();
    silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
    Label1->setPalette(silver);
    // Sized to its text before it is moved to its fixed place.
    Label1->adjustSize();
    Label1->move(16, 14);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    setClientSize(368, 303);
    setCentredOnDesktop(true);
}

Tcimlap::~Tcimlap() = default;

void Tcimlap::resizeEvent(QResizeEvent *event)
{
    Image1->setGeometry(rect());
    ui::Form::resizeEvent(event);
}
