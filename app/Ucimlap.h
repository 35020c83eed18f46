#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QTimer;

// The splash window, on the screen while the program creates its long-lived
// windows. It runs nothing: the event loop is not running while it is
// shown, and its timer stays off.
class Tcimlap : public ui::Form
{
    Q_OBJECT

public:
    explicit Tcimlap(QWidget *parent = nullptr);
    ~Tcimlap() override;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The splash window during start-up.
inline Tcimlap *cimlap = nullptr;
