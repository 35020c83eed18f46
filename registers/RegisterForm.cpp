#include "registers/RegisterForm.h"

#include "data/SettingsValues.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace registers {

namespace {

// The exact test: the record found must begin with the text as typed, letter
// case counting, even though the locate ignored the case.
bool beginsWith(const dbase::Table &table, const QString &field, const QString &text)
{
    return table.fieldByName(field)->asString().left(text.size()) == text;
}

} // namespace

QString typeAheadSearch(dbase::Table &table, const SearchKeys &keys, qint32 rendezes, const QString &text)
{
    const qsizetype n = text.size();
    bool found = false;
    table.setIndexName(keys.codeTag);
    if (n <= codeSearchLimit)
        found = table.locate(keys.codeField, text, settings::keresopcio);
    if (!beginsWith(table, keys.codeField, text))
        found = false;
    if (!found) {
        table.setIndexName(keys.nameTag);
        if (n <= nameSearchLimit)
            found = table.locate(keys.nameField, text, settings::keresopcio);
        if (!beginsWith(table, keys.nameField, text))
            found = false;
    }
    if (rendezes == 1)
        table.setIndexName(keys.mode1Tag);
    else if (rendezes == 2)
        table.setIndexName(keys.mode2Tag);
    return found ? text : QString();
}

RegisterForm::RegisterForm(QWidget *parent, const SearchKeys &keys, const QString &deleteQuestion)
    : ui::Form(parent), table1(new dbase::Table(this)), Datasource1(new dbase::DataSource(table1, this)),
      DBGrid1(new ui::DBGrid(this)), DBMemo1(new ui::DBMemo(this)), betuk(new QLineEdit(this)),
      BitBtn4(boldButton(QStringLiteral("Töröl"), "BitBtn4", this)), m_keys(keys),
      m_deleteQuestion(deleteQuestion)
{
    table1->setObjectName(QStringLiteral("table1"));
    Datasource1->setObjectName(QStringLiteral("Datasource1"));

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Datasource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setRowIndicator(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Datasource1);
    DBMemo1->setDataField(QStringLiteral("INFORMACIO"));
    DBMemo1->setTabChangesFocus(true);

    betuk->setObjectName(QStringLiteral("betuk"));

    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
}

void RegisterForm::FormActivate()
{
    DBGrid1->setFocus(Qt::ActiveWindowFocusReason);
}

bool RegisterForm::searchTypedKey(QChar key)
{
    if (key == QChar(ui::key::Enter) || key == QChar(ui::key::Escape))
        return true;
    betuk->setText(betuk->text() + key);
    searchAgain();
    return false;
}

void RegisterForm::searchAgain()
{
    const QString kept = typeAheadSearch(*table1, m_keys, rendezes, betuk->text());
    if (kept.isEmpty())
        betuk->clear();
}

void RegisterForm::setSortOrder(qint32 mode, const QString &tag)
{
    table1->setIndexName(tag);
    rendezes = mode;
    table1->refresh();
}

void RegisterForm::BitBtn4Click()
{
    if (ui::MessageBox::confirm(m_deleteQuestion))
        table1->deleteRecord();
}

void RegisterForm::cancelPick()
{
    betuk->setText(pickCancelled);
    close();
}

void RegisterForm::applyColours(std::initializer_list<QFrame *> panels)
{
    setColor(settings::szin01);
    DBGrid1->setColor(settings::szin06);
    DBGrid1->setFixedColor(settings::szin07);
    DBGrid1->setFontColor(settings::szin08);
    DBMemo1->setColor(settings::szin06);
    for (QFrame *frame : panels) {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, ui::toQColor(settings::szin01));
        frame->setPalette(palette);
        frame->setAutoFillBackground(true);
    }
}

QPushButton *RegisterForm::boldButton(const QString &text, const char *name, QWidget *parent)
{
    QPushButton *button = plainButton(text, name, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

QPushButton *RegisterForm::plainButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QHBoxLayout *RegisterForm::memoRow(QPushButton *cancel, QPushButton *exit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(DBMemo1, 1);
    row->addWidget(cancel, 0, Qt::AlignBottom);
    row->addWidget(exit, 0, Qt::AlignBottom);
    DBMemo1->setFixedHeight(75);
    cancel->setVisible(false);
    return row;
}

QRadioButton *RegisterForm::radioButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void RegisterForm::layOutOrderSwitch(QFrame *frame, const QString &caption, QRadioButton *sorszam,
                                     QRadioButton *vevonev)
{
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(new QLabel(caption, frame));
    // As wide as their texts: a click beside the text hits nothing.
    layout->addWidget(sorszam, 0, Qt::AlignLeft);
    layout->addWidget(vevonev, 0, Qt::AlignLeft);
    sorszam->setChecked(true);
}

void CardRegisterForm::finishCardEdit()
{
    if (muvelet == cancelledEdit)
        table1->cancel();
    else
        table1->post();
}

dbase::Table *setUp(dbase::Table *table, const data::TableDefinition &definition)
{
    data::setUpTable(*table, definition);
    return table;
}

QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

} // namespace registers
