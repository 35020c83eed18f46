#pragma once

#include "data/TableDefinitions.h"
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Field.h"
#include "platform/dbase/Table.h"
#include "platform/report/TableDataSet.h"
#include "platform/ui/Form.h"

#include <QString>

#include <array>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class Tnyomtatasok;

// The main window: menu bar, the two rows of command buttons, the issuer
// line and the status panel. Its creation handler runs before any other
// window or the data module exists and prepares what the rest of the
// program reads from it: the settings record (created with sample issuer
// data in a new data folder) copied into the settings values, the date
// format of the whole process, the welcome sound, the search options and the
// colours. Closing it ends the program.
class Tfomenu : public ui::Form
{
    Q_OBJECT

public:
    explicit Tfomenu(QWidget *parent = nullptr);
    ~Tfomenu() override;

    void FormCreate() override;

    // Plays a sound signal by its name without waiting for it: "üdv" the
    // welcome sound, "vége" the closing one; other names play nothing. The
    // player reads the sound file from the data folder.
    void hang(const QString &nev);
    // The message of the commands that are not ready yet.
    void fejlalatt();

    // --- commands ---
    void MenuItem4Click();  // Alapadatok / Naptár
    void MenuItem5Click();  // Számlatétel szótár
    void MenuItem6Click();  // Ügyfelek
    void MenuItem7Click();  // Települések
    void MenuItem8Click();  // VTSZ számok
    void Button2Click();    // Esemény karton
    void Button5Click();    // Számlázás (belföld)
    void BitBtn6Click();    // Számlázás (EU)
    void BitBtn2Click();    // Beállítás
    void BitBtn4Click();    // Szinek
    void BitBtn3Click();    // Információ
    void BitBtn5Click();    // Hang
    void MenuItem11Click(); // Kiállított számlák
    void MenuItem12Click(); // Kifizetetlen számlák
    void MenuItem18Click(); // Számlák törlése
    void MenuItem24Click(); // Áfa konvertálása
    void MenuItem28Click(); // conversion of the earlier program's system data
    void MenuItem29Click(); // ... customers
    void MenuItem30Click(); // ... products
    void MenuItem31Click(); // ... calendar
    void MenuItem32Click(); // ... towns
    void MenuItem14Click(); // Adatmentések / Mentés
    void MenuItem15Click(); // Adatmentések / Betöltés
    void MenuItem23Click(); // Befejezés / Kilépés

    // Each table component gets the data folder just before it opens.
    void table1BeforeOpen(dbase::Table &DataSet);
    void tptablaBeforeOpen(dbase::Table &DataSet);
    void tszinekBeforeOpen(dbase::Table &DataSet);

private:
    dbase::Table *table(const char *name, const data::TableDefinition &definition,
                        void (Tfomenu::*beforeOpen)(dbase::Table &));
    static std::array<dbase::Field *, 9> colourFields(const dbase::Table &colours);
    QAction *item(QMenu *menu, const char *name, const QString &caption, void (Tfomenu::*handler)() = nullptr);
    QMenu *submenu(QWidget *owner, const char *name, const QString &caption, QAction *&action);
    QPushButton *button(const char *name, const QString &caption, void (Tfomenu::*handler)());
    void buildMenu();
    void buildWindow();

    // Shows an invoice list: the settings table is open only while the module
    // prepares the template, and the module lives until its preview closes.
    void showInvoiceList(std::unique_ptr<Tnyomtatasok> module, const QString &templateName);

    void appendSampleSettings();
    void loadSettings();
    void showStatusLines();
    void loadColours();

public:
    // The settings record (System.DBF): other windows open it for the
    // templates, which read every field of it.
    dbase::Table *const table1 = table("table1", data::tables::settings(), &Tfomenu::table1BeforeOpen);
    dbase::DataSource *const Datasource1 = new dbase::DataSource(table1, this);
    // The settings record as the list templates read it, under the name "System".
    report::TableDataSet frDBDataSetSystem{table1};
    // The print-parameter record (ptabla.dbf), filled before every invoice print.
    dbase::Table *const tptabla = table("tptabla", data::tables::ptabla(), &Tfomenu::tptablaBeforeOpen);
    dbase::DataSource *const Datasource5 = new dbase::DataSource(tptabla, this);
    // The colours (szinek.dbf).
    dbase::Table *const tszinek = table("tszinek", data::tables::szinek(), &Tfomenu::tszinekBeforeOpen);
    dbase::DataSource *const Datasource6 = new dbase::DataSource(tszinek, this);

    dbase::Field *const table1AKTEV = table1->fieldByName(QStringLiteral("AKTEV"));
    dbase::Field *const table1TULAJDONOS = table1->fieldByName(QStringLiteral("TULAJDONOS"));
    dbase::Field *const table1TULAJDON1 = table1->fieldByName(QStringLiteral("TULAJDON1"));
    dbase::Field *const table1ADOSZAM = table1->fieldByName(QStringLiteral("ADOSZAM"));
    dbase::Field *const table1EUADOSZAM = table1->fieldByName(QStringLiteral("EUADOSZAM"));
    dbase::Field *const table1IRSZAM = table1->fieldByName(QStringLiteral("IRSZAM"));
    dbase::Field *const table1VAROS = table1->fieldByName(QStringLiteral("VAROS"));
    dbase::Field *const table1CIM = table1->fieldByName(QStringLiteral("CIM"));
    dbase::Field *const table1BANK = table1->fieldByName(QStringLiteral("BANK"));
    dbase::Field *const table1ALAIRAS = table1->fieldByName(QStringLiteral("ALAIRAS"));
    dbase::Field *const table1EUBANK = table1->fieldByName(QStringLiteral("EUBANK"));
    dbase::Field *const table1BF_SZAM = table1->fieldByName(QStringLiteral("BF_SZAM"));
    dbase::Field *const table1SWIFTKOD = table1->fieldByName(QStringLiteral("SWIFTKOD"));
    dbase::Field *const table1PELDANYSZ = table1->fieldByName(QStringLiteral("PELDANYSZ"));
    dbase::Field *const table1KELLKESES = table1->fieldByName(QStringLiteral("KELLKESES"));
    dbase::Field *const table1KELLSZOVEG = table1->fieldByName(QStringLiteral("KELLSZOVEG"));
    dbase::Field *const table1SZ_SZOVEG = table1->fieldByName(QStringLiteral("SZ_SZOVEG"));
    dbase::Field *const table1K_SZOVEG = table1->fieldByName(QStringLiteral("K_SZOVEG"));
    dbase::Field *const table1LEPORELLO = table1->fieldByName(QStringLiteral("LEPORELLO"));
    dbase::Field *const table1KELLSOUND = table1->fieldByName(QStringLiteral("KELLSOUND"));
    dbase::Field *const table1KELLLOGO = table1->fieldByName(QStringLiteral("KELLLOGO"));
    dbase::Field *const table1KELLJELSZO = table1->fieldByName(QStringLiteral("KELLJELSZO"));
    dbase::Field *const table1LOGIKA2 = table1->fieldByName(QStringLiteral("LOGIKA2"));
    dbase::Field *const table1LOGIKA4 = table1->fieldByName(QStringLiteral("LOGIKA4"));
    dbase::Field *const table1LOGIKA5 = table1->fieldByName(QStringLiteral("LOGIKA5"));

    // SZIN01 ... SZIN09: the nine colour settings.
    const std::array<dbase::Field *, 9> tszinekSZIN = colourFields(*tszinek);

    // --- controls ---
    QMenuBar *MainMenu1 = nullptr;
    QAction *MenuItem1 = nullptr; // Alapadatok
    QAction *MenuItem4 = nullptr;
    QAction *MenuItem5 = nullptr;
    QAction *MenuItem6 = nullptr;
    QAction *MenuItem7 = nullptr;
    QAction *MenuItem8 = nullptr;
    QAction *MenuItem2 = nullptr; // Forgalmazás
    QAction *MenuItem9 = nullptr;
    QAction *MenuItem10 = nullptr; // Listák
    QAction *MenuItem11 = nullptr;
    QAction *MenuItem12 = nullptr;
    QAction *MenuItem16 = nullptr; // Special
    QAction *MenuItem17 = nullptr;
    QAction *MenuItem18 = nullptr;
    QAction *MenuItem24 = nullptr;
    QAction *MenuItem19 = nullptr; // Konverzió
    QAction *MenuItem27 = nullptr;
    QAction *MenuItem28 = nullptr;
    QAction *MenuItem29 = nullptr;
    QAction *MenuItem30 = nullptr;
    QAction *MenuItem31 = nullptr;
    QAction *MenuItem32 = nullptr;
    QAction *MenuItem13 = nullptr; // Adatmentések
    QAction *MenuItem14 = nullptr;
    QAction *MenuItem15 = nullptr;
    QAction *MenuItem3 = nullptr; // Befejezés
    QAction *MenuItem23 = nullptr;

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *labtulajdonos = nullptr;
    QLabel *uzenet = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *lleporello = nullptr;
    QLabel *lbizonylaton_kell_kedvezmenysor = nullptr;
    QLabel *lvonalkodolvaso = nullptr;
};

// The main window of the run; the program entry creates it first.
inline Tfomenu *fomenu = nullptr;
