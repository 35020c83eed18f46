#include "invoicing/Uszamlaimp1.h"

#include "data/SettingsValues.h"
#include "invoicing/Ueladasok.h"
#include "platform/ui/Keys.h"

namespace {

invoicing::EntryLook domesticLook()
{
    invoicing::EntryLook look;
    look.caption = QStringLiteral("Számla tételeit megjelenítő ablak");
    look.size = {991, 650};
    look.work = data::tables::domesticEntryWork();
    look.rendmodLimit = 10;
    look.ratePickList = {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("18"), QStringLiteral("25"),
                         QStringLiteral("27")};
    look.rateWidth = 40;
    return look;
}

bool isEnter(QChar key)
{
    return key == QChar(ui::key::Enter);
}

} // namespace

Tszamlaimp1::Tszamlaimp1(QWidget *parent) : InvoiceEntryForm(parent, *eladasok, domesticLook())
{
    setObjectName(QStringLiteral("szamlaimp1"));
    ui::onKeyPress(Dbe_rendmod, [this](QChar &key) { Dbe_rendmodKeyPress(key); });
    ui::onKeyPress(DBcfizmod, [this](QChar &key) { DBcfizmodKeyPress(key); });
    ui::onKeyPress(dbe_teljdat, [this](QChar &key) { dbe_teljdatKeyPress(key); });
    ui::onKeyPress(dbe_szamlakelte, [this](QChar &key) { dbe_szamlakelteKeyPress(key); });
    ui::onKeyPress(dbe_fizhat, [this](QChar &key) { dbe_fizhatKeyPress(key); });
}

Tszamlaimp1::~Tszamlaimp1() = default;

invoicing::TotalsRule Tszamlaimp1::totalsRule() const
{
    return {{0, 5, 18, 25, 27}, settings::kerekites};
}

void Tszamlaimp1::Dbe_rendmodKeyPress(QChar &Key)
{
    if (isEnter(Key))
        DBcfizmod->setFocus(Qt::OtherFocusReason);
}

void Tszamlaimp1::DBcfizmodKeyPress(QChar &Key)
{
    if (isEnter(Key))
        dbe_teljdat->setFocus(Qt::OtherFocusReason);
}

void Tszamlaimp1::dbe_teljdatKeyPress(QChar &Key)
{
    if (isEnter(Key))
        dbe_szamlakelte->setFocus(Qt::OtherFocusReason);
}

void Tszamlaimp1::dbe_szamlakelteKeyPress(QChar &Key)
{
    if (isEnter(Key))
        dbe_fizhat->setFocus(Qt::OtherFocusReason);
}

void Tszamlaimp1::dbe_fizhatKeyPress(QChar &Key)
{
    if (isEnter(Key))
        focusLineGrid();
}
