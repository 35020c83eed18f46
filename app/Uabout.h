#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

// The about box: who made the program, its version, and thanks. Opened by
// "Információ" and on leaving the program.
class Tabout : public ui::Form
{
    Q_OBJECT

public:
    explicit Tabout(QWidget *parent = nullptr);
    ~Tabout() override;

    void Button1Click(); // Bezárás

    QLabel *ProgramIcon = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label8 = nullptr;
    QPushButton *Button1 = nullptr;
};

// The about box while it is shown.
inline Tabout *about = nullptr;
