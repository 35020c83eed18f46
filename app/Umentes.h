#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The backup window: proposes the target folder "./mentes" and an identifier
// made from today's date, and copies the tables there on "Mentés indítása".
class Tmentes : public ui::Form
{
    Q_OBJECT

public:
    explicit Tmentes(QWidget *parent = nullptr);
    ~Tmentes() override;

    void FormCreate() override;
    void Button2Click(); // Mentés indítása
    void Button1Click(); // Kilépés

    // Today's date as YYMMDD, from the creation on.
    const QString &datumresz() const { return m_datumresz; }

    QLabel *Label1 = nullptr;
    QLineEdit *edcelnev = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *mentesnev = nullptr;
    QPushButton *bt_mentes = nullptr;
    QPushButton *button1 = nullptr;

private:
    QString m_datumresz;
};

// The backup window while it is shown.
inline Tmentes *mentes = nullptr;
