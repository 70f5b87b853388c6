/*
 * Drives the new-condominium wizard through clipboard, typed and CSV input, then checks what
 * reaches the database and what the user is told. A test seeds rows through the fixture, opens the
 * form, goes to a page and queues the dialog answers before it calls the action, since the action
 * asks its questions while it runs. Results are mostly read back with SQL, and from the form where
 * its grid or list is itself under test. Questions and messages both land in Messaggi. The page
 * decides what pasted columns mean: 0 takes suppliers, 2 persons, 3 units and 4 readings.
 */
#include "WizardFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"
#include "tests/support/Scratch.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QDir>
#include <QGuiApplication>
#include <QFile>

#include <stdexcept>
#include <string>
#include <vector>

namespace wizard::test {
namespace {

using contesto::test::BackendName;

// Adds to the fixture the plain paste and the lookups the tests share. The lookups return the
// database's text, so a missing row or a null shows up as a marker and not as an empty string.
class WizardIncollaTest : public WizardTest {
protected:
    // Pastes the text on the page, answering Yes to the question of the order of the columns.
    void Incolla(TfrmWizardCondominioNew* form, int pagina, const std::string& testo)
    {
        // The page comes first because the same action reads the clipboard differently on another
        // page. The queued Yes covers a single question, so pastes on page 4, which need two
        // answers, don't go through this helper.
        form->VaiAPagina(pagina);
        Appunti(testo);
        RispondiDomanda(vcl::IDYES);
        form->actIncollaExecute();
    }
    // campo goes into the select as it stands, so a caller may pass an expression such as
    // coalesce(Indirizzo2,'') as well as a column name. The search is limited to the fixture's
    // condominium.
    std::string Persona1(const std::string& campo, const std::string& nome)
    {
        return Text("select " + campo + " from Persone where Nominativo='" + nome + "' and idCondominio=" +
                    Condominio());
    }
    // Looks at Tipo 0 readings only; the rows of Tipo 1 for the same unit and table don't show
    // here. The result stays text so that a caller can compare the exact digits.
    std::string Lettura(int idTabella, int idUnita)
    {
        return Text("select Lettura from Letture where idTabella=" + std::to_string(idTabella) +
                    " and Tipo=0 and idUnita=" + std::to_string(idUnita));
    }
    // A missing row becomes -1, which none of the tests stores as a reading, so it can't be
    // mistaken for a stored 0. Other text goes to std::stod, which throws when it doesn't start
    // with a number, as with the "<null>" marker.
    double Valore(const std::string& testo) { return testo == "<none>" ? -1 : std::stod(testo); }
};

TEST_P(WizardIncollaTest, APersonLineReadsItsAddressAndItsMailListAndNamesAreMatchedWithoutPatterns)
{
    Persona("Rossi");
    TfrmWizardCondominioNew* form = Apri();
    // The first line's address cell holds street, CAP, town and province together, and those parts
    // win over the separate cells: 00100 Roma RM is stored, not 11111 Milano MI, and "scala B" is
    // dropped. In the second line the mail list is column 9 and the order column 14. Line ends are
    // mixed and one line is blank on purpose; the last line repeats a name.
    Incolla(form, 2,
            "Bianchi Anna\tVia Roma 1 - 00100 Roma (RM)\tscala B\t11111\tMilano\tMI\r\n"
            "Verdi Luca\tVia Po 2\t\t20100\tMilano\tMI\t\t\t[\"a@b.it\",\"c@d.it\"]\t\t\t\t\t7\n"
            "\r\n"
            "Bianchi Anna\tdoppione\n");
    EXPECT_EQ(Persona1("Indirizzo", "Bianchi Anna"), "Via Roma 1");
    EXPECT_EQ(Persona1("CAP", "Bianchi Anna"), "00100");
    EXPECT_EQ(Persona1("Comune", "Bianchi Anna"), "Roma");
    EXPECT_EQ(Persona1("Provincia", "Bianchi Anna"), "RM");
    EXPECT_EQ(Persona1("coalesce(Indirizzo2,'')", "Bianchi Anna"), "");
    EXPECT_EQ(Persona1("EMail", "Verdi Luca"), "<a@b.it><c@d.it>");
    EXPECT_EQ(Persona1("Ordine", "Verdi Luca"), "7");
    // The repeated line neither adds a second person nor replaces the address, which the checks
    // above still find as the first line gave it.
    EXPECT_EQ(Int("select count(*) from Persone where Nominativo='Bianchi Anna'"), 1);
    // "R%" is a name, not a pattern that matches Rossi.
    RispondiTesto("R%");
    form->actAggiungiExecute();
    // Rossi, the two pasted names and "R%" make four. Had "R%" been matched as a pattern, Rossi
    // would have counted as already there and the total would be three.
    EXPECT_EQ(Int("select count(*) from Persone where idCondominio=" + Condominio()), 4);
}

TEST_P(WizardIncollaTest, ASupplierListPastedTwiceAddsEachSupplierAndANewTypeOnceAndLinksThemToTheCondominium)
{
    // A supplier already in the registry, linked to another condominium only.
    Exec("insert into Fornitori(Ditta) values('Giardini Verdi')");
    const std::string giardini = Text("select idFornitore from Fornitori where Ditta='Giardini Verdi'");
    // The id is 1000 above the fixture's, so this link belongs to another condominium and must
    // neither satisfy nor block the one the paste has to add.
    Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + std::to_string(idCondominio + 1000) +
         "," + giardini + ")");
    TfrmWizardCondominioNew* form = Apri();
    std::string righe;
    for (const char* ditta : {"Idraulica Blu", "Elettrica Nord", "Giardini Verdi"}) {
        std::string riga = ditta;
        // Nineteen tabs here and one more before the type put "Manutentori Zeta" in column 21,
        // which leaves the birth date in column 26.
        for (int campo = 2; campo <= 20; ++campo)
            riga += "\t";
        riga += "\tManutentori Zeta\tCognome\tNome\tRoma\tRM\t31/12/1970\r\n";
        righe += riga;
    }
    Incolla(form, 0, righe);
    // The second, identical paste finds the suppliers, the type and the links already there; the
    // counts below would double if one of those lookups missed.
    Incolla(form, 0, righe);
    EXPECT_EQ(Int("select count(*) from Fornitori where Ditta in('Idraulica Blu','Elettrica Nord')"), 2);
    EXPECT_EQ(Int("select count(*) from TipoFornitori where Tipo='Manutentori Zeta'"), 1);
    // Two and not three: Giardini Verdi was in the registry before the paste and keeps its own row
    // as it was, without taking the pasted type.
    EXPECT_EQ(Int("select count(*) from Fornitori inner join TipoFornitori on Fornitori.idTipo="
                  "TipoFornitori.idTipoFornitore where Tipo='Manutentori Zeta'"),
              2);
    EXPECT_EQ(Int("select count(*) from Fornitori where Ditta='Giardini Verdi'"), 1);
    // Only the first ten characters are compared, so a time after the date would not matter.
    EXPECT_EQ(Text("select NascitaData from Fornitori where Ditta='Elettrica Nord'").substr(0, 10), "31/12/1970");
    // Each pasted supplier is one of the condominium's once, so that its entries can name it.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio inner join Fornitori on FornitoriCondominio.idFornitore="
                  "Fornitori.idFornitore where idCondominio=" + Condominio() +
                  " and Ditta in('Idraulica Blu','Elettrica Nord','Giardini Verdi')"),
              3);
    // One link is the seeded one to the other condominium, the second comes from the first paste.
    // The repeated paste must not add a third.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=" + giardini), 2);
}

// A number or a date of a pasted cell is read whole: anything else refuses the paste at its cell and nothing of it
// is stored.
TEST_P(WizardIncollaTest, AnUnreadableNumberOrDateRefusesThePasteAtItsCellAndStoresNothing)
{
    Persona("Rossi");
    const int tabella = Tabella("Scale");
    // Two units give the readings page two rows, enough to take both lines of the page 4 cases.
    Unita("41", 0);
    Unita("42", 0);
    // Twenty tabs put the type in column 21 and nascita in column 26, the column the two date
    // cases expect in their message.
    const auto fornitore = [](const std::string& ditta, const std::string& nascita) {
        return ditta + std::string(20, '\t') + "Manutentori Zeta\tCognome\tNome\tRoma\tRM\t" + nascita + "\r\n";
    };
    const char* const oltre =
        "supera i limiti ammessi: si conservano esatte al pi\xC3\xB9 15 cifre, come 99.999.999.999,9999";
    // luogo, valore and motivo are the variable parts of the refusal. Row and column count from 1
    // within the pasted text, not within the grid: on page 4 the paste starts at grid column 2,
    // yet the bad cell is "colonna 1". Several cases put a good line before the bad one, to show
    // that the good line isn't kept either.
    const struct {
        int pagina;
        std::string testo;
        const char* luogo;
        const char* valore;
        const char* motivo;
    } casi[] = {
        {3, "1\t31\t\tBox\tRossi\t\t\t\t\t100\r\n1\t32\t\tBox\tRossi\t\t\t\t\t1 234,56\r\n", "riga 2, colonna 10",
         "1 234,56", "non \xC3\xA8 un importo valido"},
        {3, "1\t33\t\tBox\tRossi\t\t\t\t\t\t(50,00)\r\n", "riga 1, colonna 11", "(50,00)", "non \xC3\xA8 un importo valido"},
        {3, "1\t34\t\tBox\tRossi\t\t\t\tprimo\r\n", "riga 1, colonna 9", "primo", "non \xC3\xA8 un numero intero valido"},
        {2, "Neri Ugo\t\t\t\t\t\t\t\t\t\t\t\t\t7a\n", "riga 1, colonna 14", "7a", "non \xC3\xA8 un numero intero valido"},
        {4, "10\nabc\n", "riga 2, colonna 1", "abc", "non \xC3\xA8 un importo valido"},
        // One ten-thousandth past the digits a double keeps exactly, as SQLite keeps a reading or a balance.
        {4, "10\n-100.000.000.000,0001\n", "riga 2, colonna 1", "-100.000.000.000,0001", oltre},
        {3, "1\t35\t\tBox\tRossi\t\t\t\t\t100.000.000.000,0001\r\n", "riga 1, colonna 10", "100.000.000.000,0001",
         oltre},
        {0, fornitore("Idraulica Blu", "31/12/1970") + fornitore("Elettrica Nord", "31/02/1970"), "riga 2, colonna 26",
         "31/02/1970", "non \xC3\xA8 una data valida: febbraio 1970 ha 28 giorni"},
        {0, fornitore("Idraulica Blu", "1970"), "riga 1, colonna 26", "1970",
         "non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
    };
    const auto righe = [&] {
        return std::vector<long long>{Int("select count(*) from Unita where idCondominio=" + Condominio()),
                                Int("select count(*) from Movimenti"), Int("select count(*) from Persone"),
                                Int("select count(*) from Letture where idTabella=" + std::to_string(tabella)),
                                Int("select count(*) from TipoUnita where Descrizione='Box'"),
                                Int("select count(*) from Fornitori"), Int("select count(*) from TipoFornitori"),
                                Int("select count(*) from FornitoriCondominio")};
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        TfrmWizardCondominioNew* form = Apri();
        // Taken after the wizard is open, so anything that opening it writes is in both counts and
        // the comparison shows the paste alone.
        const std::vector<long long> prima = righe();
        Messaggi.clear();
        form->VaiAPagina(caso.pagina);
        // Readings go in from the selected cell downwards. Column 2 is the first table's and row 1
        // the first unit's, as row 0 is the heading.
        if (caso.pagina == 4)
            form->grdTabelle->SelectCell(2, 1);
        Appunti(caso.testo);
        RispondiDomanda(vcl::IDYES);
        // Page 4 asks a second question before it pastes; the other pages used here ask one.
        if (caso.pagina == 4)
            RispondiDomanda(vcl::IDYES);
        contesto::test::RispondiMessaggio(Messaggi);
        form->actIncollaExecute();
        // Stops the test here when nothing was said, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(Messaggi.empty());
        // The refusal is the last entry, as the questions answered before it are recorded too. The
        // first case reads "Non ho incollato nulla (riga 2, colonna 10):", a blank line, then "'1
        // 234,56' non è un importo valido."
        EXPECT_EQ(Messaggi.back(), std::string("Non ho incollato nulla (") + caso.luogo + "):\r\n\r\n'" + caso.valore +
                                       "' " + caso.motivo + ".");
        EXPECT_EQ(righe(), prima);
    }
}

TEST_P(WizardIncollaTest, APersonsWrongIbanRefusesThePasteWithThePersonAndTheValue)
{
    // Twenty-four tabs after the name put the IBAN in column 25, the one the refusals name.
    const auto riga = [](const std::string& nome, const std::string& iban) {
        return nome + std::string(24, '\t') + iban + "\r\n";
    };
    // The refused cases come first and the accepted one last. That order matters: the accepted
    // line leaves Neri Ugo in the database, and a refused case after it would no longer count zero
    // persons. The first case pairs a valid IBAN with one that differs in its last digit, so a
    // good first line has to be given up for a bad second one.
    const struct {
        std::string testo;
        std::string messaggio;  // empty: stored
    } casi[] = {
        {riga("Neri Ugo", "IT60X0542811101000000123456") + riga("Gialli Eva", "IT60X0542811101000000123457"),
         "Non ho incollato nulla (riga 2, colonna 25):\r\n\r\nGialli Eva: L'IBAN IT60X0542811101000000123457 non "
         "\xC3\xA8 valido: le cifre di controllo non corrispondono."},
        {riga("Gialli Eva", "IT60X05428111010000001234"),
         "Non ho incollato nulla (riga 1, colonna 25):\r\n\r\nGialli Eva: 'IT60X05428111010000001234' non \xC3\xA8 "
         "un IBAN: ha 25 caratteri, un IBAN italiano ne ha 27."},
        {riga("Gialli Eva", "conto corrente"),
         "Non ho incollato nulla (riga 1, colonna 25):\r\n\r\nGialli Eva: 'conto corrente' non \xC3\xA8 un IBAN: "
         "dopo il paese non ha le due cifre di controllo."},
        {riga("Neri Ugo", "it60 x054 2811 1010 0000 0123 456"), ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        TfrmWizardCondominioNew* form = Apri();
        Messaggi.clear();
        form->VaiAPagina(2);
        Appunti(caso.testo);
        RispondiDomanda(vcl::IDYES);
        // An answer is queued only for a case that expects a refusal, since the accepted paste
        // shows no message to use it up.
        if (!caso.messaggio.empty())
            contesto::test::RispondiMessaggio(Messaggi);
        form->actIncollaExecute();
        if (caso.messaggio.empty()) {
            // Spaces and small letters don't make an IBAN invalid, and the value is kept as it was
            // pasted, not in a normalised form.
            EXPECT_EQ(Persona1("IBAN", "Neri Ugo"), "it60 x054 2811 1010 0000 0123 456");
        } else {
            ASSERT_FALSE(Messaggi.empty());
            EXPECT_EQ(Messaggi.back(), caso.messaggio);
        }
        // Both names are counted together, so in the first case the valid Neri Ugo must be missing
        // as well as the refused Gialli Eva.
        EXPECT_EQ(Int("select count(*) from Persone where Nominativo in ('Neri Ugo','Gialli Eva')"),
                  caso.messaggio.empty() ? 1 : 0);
    }
}

TEST_P(WizardIncollaTest, AUnitLineTurnsItsBalancesIntoMovementsWithTheSignReversed)
{
    const int rossi = Persona("Rossi");
    Persona("Bianchi");
    const int verdi = Persona("Verdi");
    TfrmWizardCondominioNew* form = Apri();
    // Columns 5 to 7 name the persons and columns 10 to 12 hold their balances in the same order.
    // 100 in column 10 becomes -100 for Rossi, the empty column 11 makes no movement, and 50 in
    // column 12 becomes -50 for Verdi. The second line ends after column 5, so its missing cells
    // must be taken as empty.
    Incolla(form, 3,
            "1\t9\t" + NomeGruppoFoglia + "\tBox\tRossi\tBianchi\tVerdi\tnota\t3\t100\t\t50\r\n"
            "1\t10\t\tBox\tRossi\r\n");
    const std::string unita = Text("select idUnita from Unita where Interno='9' and idCondominio=" + Condominio());
    // Two balances were filled in, hence two movements; a zero movement for an empty balance would
    // raise the count.
    EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi)), 2);
    EXPECT_DOUBLE_EQ(std::stod(Text("select Importo from Movimenti where idUnita=" + unita +
                                    " and idPersona=" + std::to_string(rossi))),
                     -100);
    EXPECT_DOUBLE_EQ(std::stod(Text("select Importo from Movimenti where idUnita=" + unita +
                                    " and idPersona=" + std::to_string(verdi))),
                     -50);
    // Both lines name the type, so the second has to reuse what the first created.
    EXPECT_EQ(Int("select count(*) from TipoUnita where Descrizione='Box'"), 1);
    // An empty group name makes no group.
    EXPECT_EQ(Int("select count(*) from Gruppi where idCondominio=" + Condominio() + " and coalesce(Nome,'')=''"), 0);
    // The unit refers to no group at all: "<null>" is how a null column reads through Text.
    EXPECT_EQ(Text("select idGruppoUni from Unita where Interno='10' and idCondominio=" + Condominio()), "<null>");
}

// Every pasted unit gets, as one typed in, a reading of each kind in the year's table by thousandths, in the unit's
// order, and the row of its group; a unit without a group gets none.
TEST_P(WizardIncollaTest, PastedUnitsGetTheirReadingsAndTheirGroupRow)
{
    Persona("Rossi");
    TfrmWizardCondominioNew* form = Apri();
    const std::string tabella = std::to_string(Tabella("Generale"));
    Exec("update Tabelle set Tipo='M' where idTabella=" + tabella);
    Incolla(form, 3,
            "1\t21\t" + NomeGruppoFoglia + "\t\tRossi\t\t\t\t7\r\n"
            "1\t22\t\t\tRossi\t\t\t\t8\r\n");
    struct Caso {
        const char* interno;
        const char* ordine;
        int righeGruppo;
    };
    // Unit 21 names the leaf group and takes order 7, unit 22 names none and takes order 8. The
    // orders differ so that a reading numbered from the wrong unit would be noticed.
    for (const Caso& caso : {Caso{"21", "7", 1}, Caso{"22", "8", 0}}) {
        SCOPED_TRACE(caso.interno);
        const std::string unita = Text(std::string("select idUnita from Unita where Interno='") + caso.interno +
                                       "' and idCondominio=" + Condominio());
        for (const char* tipo : {"0", "1"}) {
            const std::string dove = " from Letture where idUnita=" + unita + " and idTabella=" + tabella +
                                     " and Tipo=" + tipo;
            EXPECT_EQ(Int("select count(*)" + dove), 1);
            EXPECT_EQ(Text("select Ordine" + dove), caso.ordine);
        }
        // This count takes in all groups and the next just the leaf group. Together they say that
        // unit 21 has one row and that it is the leaf group's, with no row for another group
        // beside it.
        EXPECT_EQ(Int("select count(*) from GruppiUnita where idUnita=" + unita), caso.righeGruppo);
        EXPECT_EQ(Int("select count(*) from GruppiUnita where idUnita=" + unita + " and idGruppo=" +
                      std::to_string(idGruppoFoglia)),
                  caso.righeGruppo);
        // The list shows the owner's name once the paste is over.
        ASSERT_TRUE(LocateId(form->tblUnita.get(), "idUnita", std::stoi(unita)));
        // Reads the record LocateId has just moved the list to, so the order of these two steps
        // matters.
        EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(form->tblUnita.get(), "calProprietario")), "Rossi");
    }
}

// Stands outside the test because qInstallMessageHandler takes a plain function pointer: the
// handler can't capture, so it can't reach a local vector. It outlives a test, which is why the
// test clears it before installing the handler.
std::vector<std::string> avvisiQt;

// Readings typed with the keys, each ended by Enter: stored (a typed point is the decimal comma), the cursor one row
// down and from the last row to the top, and no word from Qt about an editor that is no longer the grid's.
TEST_P(WizardIncollaTest, ReadingsTypedWithEnterAreStoredAndMoveDownQuietly)
{
    int unita[2];
    for (int i = 0; i < 2; ++i)
        unita[i] = Unita(std::to_string(5 + i), 0);
    const int tabella = Tabella("Scale");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    support::Activate(form);
    avvisiQt.clear();
    // In place before the first cell is selected, so warnings from opening, committing and closing
    // the editors are all collected. The earlier handler is kept to be put back afterwards.
    const QtMessageHandler prima = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& testo) {
        avvisiQt.push_back(testo.toStdString());
    });
    form->grdTabelle->SelectCell(2, 1);
    std::vector<int> righe;
    for (const char* testo : {"7", "3.5"}) {
        // The keys go to the cell's editor, which the move to the cell has opened, or a click opens.
        support::ProcessEvents();
        // Looked up anew for each value: after Enter the cursor is on another cell, and the editor
        // found before may be gone.
        auto* editor = form->grdTabelle->findChild<QLineEdit*>();
        if (editor == nullptr) {
            form->grdTabelle->edit(form->grdTabelle->currentIndex());
            editor = form->grdTabelle->findChild<QLineEdit*>();
        }
        ASSERT_NE(editor, nullptr) << testo;
        QTest::keyClicks(editor, QString::fromLatin1(testo));
        QTest::keyClick(editor, Qt::Key_Return);
        support::ProcessEvents();
        // The row is read after the events have run, so that it shows where Enter finally left the
        // cursor.
        righe.push_back(form->grdTabelle->Row());
    }
    qInstallMessageHandler(prima);
    EXPECT_EQ(avvisiQt, std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[0])), 7);
    EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[1])), 3.5);
    // With two units the first Enter goes from row 1 to row 2, and the second from row 2, the
    // last, back to row 1.
    EXPECT_EQ(righe, (std::vector<int>{2, 1}));
}

TEST_P(WizardIncollaTest, AReadingsPasteTakesEveryLineEndAndTheTypedCellsFollowTheDatabase)
{
    int unita[3];
    for (int i = 0; i < 3; ++i)
        unita[i] = Unita(std::to_string(5 + i), 0);
    const int tabella = Tabella("Scale");
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(4);
    // One heading row and three units. Grid row r therefore belongs to unita[r - 1], as the calls
    // below assume.
    ASSERT_EQ(form->grdTabelle->rowCount(), 4);
    for (const char* testo : {"10\n20\n", "10\r\n20\r\n", "10\r20\r"}) {
        // Selected again on each pass, because the paste starts from the current cell.
        form->grdTabelle->SelectCell(2, 1);
        Appunti(testo);
        RispondiDomanda(vcl::IDYES);
        RispondiDomanda(vcl::IDYES);
        form->actIncollaExecute();
        EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[0])), 10) << testo;
        EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[1])), 20) << testo;
        // The clipboard has two values and a final line end, which must not count as a third line.
        // The third unit reads 0, not the -1 that Valore gives for a missing row.
        EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[2])), 0) << testo;
        // Repeated pastes write over the same three rows and add none.
        EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(tabella) + " and Tipo=0"), 3);
    }
    // The most digits a reading keeps exactly, either sign, are stored as pasted.
    form->grdTabelle->SelectCell(2, 1);
    Appunti("99.999.999.999,9999\n-99.999.999.999,9999\n");
    RispondiDomanda(vcl::IDYES);
    RispondiDomanda(vcl::IDYES);
    form->actIncollaExecute();
    // Eleven digits before the comma and four after make the fifteen that are kept. The thousands
    // points go and the decimal comma becomes a point. The text is compared, so a change in the
    // last digit can't pass as rounding.
    EXPECT_EQ(Lettura(tabella, unita[0]), "99999999999.9999");
    EXPECT_EQ(Lettura(tabella, unita[1]), "-99999999999.9999");
    // The rows are removed behind the form's back, so the grid has to be loaded again before it
    // treats its cells as empty and inserts on the next entry.
    Exec("delete from Letture where idTabella=" + std::to_string(tabella));
    form->CaricaGrigliaTabelle();

    // A new cell inserts, a second change updates the same row by its keys, emptying deletes it.
    form->grdTabelle->TypeText(2, 2, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[1])), 12.5);
    // A row made from the grid takes the order of its unit, here the one created as "6".
    EXPECT_EQ(Text("select Ordine from Letture where idUnita=" + std::to_string(unita[1])), "6");
    form->grdTabelle->TypeText(2, 2, QStringLiteral("12,75"));
    EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[1])), 12.75);
    // Still one row after two entries, so the second entry changed the first one's row and didn't
    // insert beside it.
    EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(tabella)), 1);
    form->CaricaGrigliaTabelle();
    EXPECT_EQ(form->grdTabelle->Cell(2, 2).toStdString(), "12,75");
    // IdLetture leaves out the heading row and the two leading columns: cell (2, 2) is
    // IdLetture[1][0]. An id above zero says that the loaded cell has a stored row behind it.
    EXPECT_GT(form->IdLetture[1][0], 0);
    form->grdTabelle->TypeText(2, 2, QString());
    EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(tabella)), 0);
    // The sum of the selected table.
    form->grdTabelle->TypeText(2, 1, QStringLiteral("7"));
    // Row 2 was emptied just before and stays so: 7 + 3,5 gives 10,5, with the empty cell adding
    // nothing. The selection then moves to that empty cell, which shows that the sum follows the
    // column and not the row.
    form->grdTabelle->TypeText(2, 3, QStringLiteral("3,5"));
    form->grdTabelle->SelectCell(2, 2);
    EXPECT_EQ(form->txtSomma->Text().toStdString(), "10,5");

    // Enter goes down, and from the last row to the top of the next table column (here the only one again); a
    // typed point is the decimal comma.
    QChar tasto(13);
    form->grdTabelle->SelectCell(2, 2);
    // The handler takes the key by reference and answers through it: a null character means that
    // the key has been used up, another character replaces the typed one. That is why tasto is set
    // again before each call.
    form->grdTabelleKeyPress(form->grdTabelle, tasto);
    EXPECT_EQ(form->grdTabelle->Row(), 3);
    EXPECT_TRUE(tasto.isNull());
    tasto = QChar(13);
    form->grdTabelleKeyPress(form->grdTabelle, tasto);
    EXPECT_EQ(form->grdTabelle->Row(), 1);
    EXPECT_EQ(form->grdTabelle->Col(), 2);
    tasto = QLatin1Char('.');
    form->grdTabelleKeyPress(form->grdTabelle, tasto);
    EXPECT_EQ(tasto, QLatin1Char(','));

    // A statement the database refuses: the error shows and the cell reads what is stored.
    db::TADOConnection* connessione = damCondavero->dbCondavero;
    // PostgreSQL needs a function for the trigger to run, while SQLite takes the body in the
    // trigger itself. Both fire on update only, so the cell typed into later must already have a
    // stored row, and (2, 1) has its 7.
    if (IsPostgres()) {
        connessione->Execute("create function rifiuta() returns trigger as $$ begin if new.Lettura = 666 then raise exception "
             "'no'; end if; return new; end $$ language plpgsql");
        connessione->Execute("create trigger rifiuta_lettura before update on Letture for each row execute function rifiuta()");
    } else {
        connessione->Execute("create trigger rifiuta_lettura before update on Letture when new.Lettura=666 begin select "
             "raise(abort,'no'); end");
    }
    form->CaricaGrigliaTabelle();
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    form->grdTabelle->TypeText(2, 1, QStringLiteral("666"));
    ASSERT_EQ(Messaggi.size(), 1u);
    // The grid must not go on showing 666 once the update is refused: the cell goes back to the
    // stored 7, and the next line checks that the row still holds it.
    EXPECT_EQ(form->grdTabelle->Cell(2, 1).toStdString(), "7");
    EXPECT_DOUBLE_EQ(Valore(Lettura(tabella, unita[0])), 7);
}

// A paste is written whole or not at all: the rows before the refused one go too, in the archive and in the list.
TEST_P(WizardIncollaTest, APasteThatFailsWritesNoneOfItsRowsAndGivesTheListBack)
{
    // The trigger refuses one name on insert, so the failure comes from the database in the middle
    // of the paste and not from a check on the clipboard beforehand.
    db::TADOConnection* connessione = damCondavero->dbCondavero;
    if (IsPostgres()) {
        connessione->Execute("create function rifiuta_persona() returns trigger as $$ begin if new.Nominativo = "
                             "'Guasto' then raise exception 'persona rifiutata'; end if; return new; end $$ "
                             "language plpgsql");
        connessione->Execute("create trigger rifiuta_persona before insert on Persone for each row execute "
                             "function rifiuta_persona()");
    } else {
        connessione->Execute("create trigger rifiuta_persona before insert on Persone when new.Nominativo='Guasto' "
                             "begin select raise(abort,'persona rifiutata'); end");
    }
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(2);
    // Prima is written before the failure and has to be taken back; Terza comes after it and must
    // not be reached or kept.
    Appunti("Prima\r\nGuasto\r\nTerza\r\n");
    RispondiDomanda(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    // Goes through the action, where the other tests call actIncollaExecute directly, so the
    // database error ends as a message and doesn't leave the test as an exception.
    form->actIncolla->trigger();
    // The question is the first entry and the error the second.
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_NE(Messaggi[1].find("persona rifiutata"), std::string::npos) << Messaggi[1];
    EXPECT_EQ(Int("select count(*) from Persone where Nominativo in('Prima','Guasto','Terza')"), 0);
    // A failed paste must leave the list usable: its controls enabled again and no insert left
    // open.
    EXPECT_FALSE(form->tblPersone->ControlsDisabled());
    EXPECT_EQ(form->tblPersone->State(), db::TDataSetState::dsBrowse);
    int mostrate = 0;
    // Walks the list itself, since a row undone in the database could still be held by the open
    // dataset.
    for (form->tblPersone->First(); !form->tblPersone->Eof(); form->tblPersone->Next())
        mostrate += GetFieldAsString(form->tblPersone, "Nominativo").ToStdString() == "Prima" ? 1 : 0;
    EXPECT_EQ(mostrate, 0);
}

TEST_P(WizardIncollaTest, TheGenericCsvBecomesPersonsNumberedByTheirRow)
{
    const char* colonne[] = {"Unita'", "Gruppo unita'", "Tipo unita'", "Subalterno unita'",
                             "Estensione subalterno unita'", "Tipologia immobile", "Parte immobile",
                             "Sezione urbana/comune catastale", "Foglio", "Particella", "Tipo particella",
                             "Estensione particella", "Subalterno", "Denominazione soggetto", "Tipo rapporto",
                             "Data inizio rapporto", "Data fine rapporto", "Percentuale rapporto",
                             "Codice fiscale soggetto", "Saldo soggetto", "Indirizzo soggetto", "Cap soggetto",
                             "Citta' soggetto", "Sigla provincia soggetto", "Telefono soggetto",
                             "Cellulare soggetto", "EmailJson soggetto"};
    std::string intestazione;
    // The headings are written in capitals and joined by semicolons; the test for an empty string
    // keeps a separator from coming before the first.
    for (const char* colonna : colonne)
        intestazione += (intestazione.empty() ? "" : ";") + QString::fromLatin1(colonna).toUpper().toStdString();
    std::string dati;
    // Thirteen semicolons after the unit put the name in column 14, "Denominazione soggetto". Six
    // more after the "P" put the address in column 21, and the mail list is the 27th and last.
    for (const char* nome : {"Gialli Ugo", "Neri Eva"})
        dati += std::string("1;;;;;;;;;;;;;") + nome + ";P;;;;;;Via Po 1;10100;Torino;TO;011;333;[\"x@y.it\"]\r\n";
    const QString file = QDir(QString::fromStdString(support::ScratchDir())).filePath(QStringLiteral("generico.csv"));
    QFile scrittura(file);
    ASSERT_TRUE(scrittura.open(QIODevice::WriteOnly));
    scrittura.write((intestazione + "\r\n" + dati).c_str());
    // Closed before the import so that the whole text is on disk when the wizard opens the file.
    scrittura.close();

    TfrmWizardCondominioNew* form = Apri();
    // Stands in for the user choosing the file: the path goes back in the call's Value and IDOK
    // confirms it.
    support::Answer([file](vcl::TModalCall& call) {
        call.Value = file;
        return static_cast<int>(vcl::IDOK);
    }, "file");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_TRUE(form->ImportaCSVGenerico());
    EXPECT_EQ(Messaggi, std::vector<std::string>{"File di tipo \"generico\""});
    // The numbers go up by two from one line to the next: the first person gets 3 and the second
    // 5.
    EXPECT_EQ(Text("select Ordine from Persone where Nominativo='Gialli Ugo'"), "3");
    EXPECT_EQ(Text("select Ordine from Persone where Nominativo='Neri Eva'"), "5");
    EXPECT_EQ(Text("select EMail from Persone where Nominativo='Neri Eva'"), "<x@y.it>");
    EXPECT_EQ(Text("select Comune from Persone where Nominativo='Neri Eva'"), "Torino");
    EXPECT_EQ(Int("select count(*) from Persone where idCondominio=" + Condominio()), 2);
}

TEST_P(WizardIncollaTest, CopyDeleteAndFileImportFollowThePage)
{
    int unita[3];
    for (int i = 0; i < 3; ++i)
        unita[i] = Unita(std::to_string(i + 1), 0);
    const int tabella = Tabella("Scale");
    // The table brought a reading row without a value for every unit: its cell is empty.
    Exec("update Letture set Lettura=12.5 where Tipo=0 and idTabella=" + std::to_string(tabella) +
         " and idUnita=" + std::to_string(unita[0]));
    Persona("Rossi");
    TfrmWizardCondominioNew* form = Apri();

    form->VaiAPagina(4);
    form->grdTabelle->SelectCell(2, 1);
    contesto::test::RispondiMessaggio(Messaggi);
    form->actCopiaExecute();
    // The copy takes the selected table's column without a heading, one line per unit: 12,5 with
    // the decimal comma for the first and a blank line for the two units without a value. The
    // blank lines keep the later values against their units.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "12,5\r\n\r\n\r\n");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "I millesimi della Tabella Scale sono stati copiati negli appunti di Windows");

    form->VaiAPagina(2);
    contesto::test::RispondiMessaggio(Messaggi);
    form->actCopiaExecute();
    const std::string copiato = QGuiApplication::clipboard()->text().toStdString();
    // rfind from position 0 compares the start of the text only. Unlike the readings, the persons
    // are copied with a heading line.
    EXPECT_EQ(copiato.rfind("Nominativo\tIndirizzo\tIndirizzo2\tCAP", 0), 0u) << copiato;
    EXPECT_NE(copiato.find("\r\nRossi\t"), std::string::npos) << copiato;

    Messaggi.clear();
    // These three pages have nothing to copy, and each has to say so instead of doing nothing.
    for (int pagina : {1, 5, 6}) {
        form->VaiAPagina(pagina);
        contesto::test::RispondiMessaggio(Messaggi);
        form->actCopiaExecute();
    }
    EXPECT_EQ(Messaggi, std::vector<std::string>(3, "Esportazione non disponibile!"));

    // Deleting: refused on the suppliers page; No on the persons page keeps the person.
    Messaggi.clear();
    form->VaiAPagina(0);
    contesto::test::RispondiMessaggio(Messaggi);
    form->actEliminaExecute();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Questo dato non pu", 0), 0u) << Messaggi[0];
    form->VaiAPagina(2);
    RispondiDomanda(vcl::IDNO);
    form->actEliminaExecute();
    // The question is recorded too, so its text can be checked even though the answer was No.
    EXPECT_EQ(Messaggi.back(), "Vuoi eliminare la Persona 'Rossi'?");
    EXPECT_EQ(Int("select count(*) from Persone where idCondominio=" + Condominio()), 1);

    // The import of the previous program's exports: its instructions, no file chosen, and "Ok".
    Messaggi.clear();
    // The answers are queued in the order the dialogs come up: the kind of file, the instructions,
    // the file dialog, which is cancelled, and the closing message.
    ScegliPrimo("tipo di file");
    contesto::test::RispondiMessaggio(Messaggi);
    support::AnswerWith(vcl::IDCANCEL, "file");
    contesto::test::RispondiMessaggio(Messaggi);
    form->actCaricaCSVExecute();
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0].rfind("Partendo dal vecchio gestionale", 0), 0u) << Messaggi[0];
    EXPECT_EQ(Messaggi[1], "Ok");

    // A list of file kinds that fails is said once: no import error follows it.
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    {
        // A named object in its own block, so that it lasts through the call below and is gone
        // straight after it.
        const support::SceltaFallita fallita;
        form->actCaricaCSVExecute();
    }
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find(support::SceltaFallita::Errore), std::string::npos) << Messaggi[0];
}

// Runs the tests above once for each database; IsPostgres picks the trigger syntax where the two
// differ.
INSTANTIATE_TEST_SUITE_P(Database, WizardIncollaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace wizard::test
