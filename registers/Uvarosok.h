#pragma once

#include "registers/InPlaceRegister.h"

// The town register "Települések táblázata": postcodes and town names
// (varosok.dbf), from which the customer card fills a customer's postcode and
// town. Towns are entered and changed in the edit panel.
class Tvarosok : public InPlaceRegisterForm
{
    Q_OBJECT

public:
    explicit Tvarosok(QWidget *parent = nullptr);
    ~Tvarosok() override;

    void table1BeforeOpen(dbase::Table &DataSet);
    void DBE_kodKeyPress(QChar &Key);

};

inline Tvarosok *varosok = nullptr;
