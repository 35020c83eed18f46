#pragma once

#include <QDate>
#include <QList>
#include <QObject>

class QWidget;

namespace ui {

// The date dialog a window keeps as a component: it holds a date between
// uses and opens on it. OK takes the date chosen in the calendar (also a
// double click on a day); Cancel keeps the held one. execute() tells which,
// so that a caller acts on OK only.
class CalendarDialog : public QObject
{
    Q_OBJECT

public:
    explicit CalendarDialog(QWidget *parent);

    void setDate(const QDate &date) { m_date = date; }
    QDate date() const { return m_date; }
    void setShowHeadings(bool show) { m_headings = show; }   // month and year with their arrows
    void setShowDayNames(bool show) { m_dayNames = show; }

    bool execute(); // true when closed with OK

private:
    QWidget *m_owner;
    QDate m_date;
    bool m_headings = true;
    bool m_dayNames = true;
};

// The colour dialog a window keeps as a component: it holds a colour value
// (black at creation) between uses and opens on it; OK takes the chosen
// colour, Cancel keeps the held one.
class ColorDialog : public QObject
{
    Q_OBJECT

public:
    explicit ColorDialog(QWidget *parent);

    void setColor(quint32 value) { m_color = value; }
    quint32 color() const { return m_color; }
    // Offered beside the basic colours (as many as the dialog has places for).
    void setCustomColors(const QList<quint32> &colours) { m_custom = colours; }

    bool execute(); // true when closed with OK

private:
    QWidget *m_owner;
    quint32 m_color = 0;
    QList<quint32> m_custom;
};

} // namespace ui
