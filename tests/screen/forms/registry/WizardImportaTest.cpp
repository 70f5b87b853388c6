/*
 * Feeds the wizard's import and its paste action with text built in the tests, then checks the
 * archive through SQL. A test writes its files, opens the form, queues the instructions and file
 * dialogs with Scegli, queues the replies for pickers, questions or further message boxes, and
 * then starts the import. Messaggi collects the texts shown: entry 0 is the instructions, and what
 * follows is a warning, a question or an error. A refused file is undone whole while the files
 * read before it in the same run stay.
 */
#include "WizardFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Scratch.h"

#include <QDir>

#include <fstream>
#include <string>
#include <vector>

namespace wizard::test {
namespace {

using contesto::test::BackendName;

// The exports as the previous program writes them: Windows-1252, one row per line.
const std::string kUnitaIntestazione =
    "Palazzina;Gruppo;Progressivo;Piano;Interno;Codice;Tipo;Ruolo;Saldo;Denominazione;Titolo;Indirizzo;CAP;"
    "Citt\xE0;Prov;Nazione;Sped. Denominazione;Sped. Indirizzo;Sped. CAP;Sped. Citt\xE0;Sped. Prov;Sped. Nazione;"
    "CodFisc;P.IVA;Tel1;Tel2;Tel3;Fax;Email;Pec;Sub;Note;Altro";

// A units row: the cells named, the others empty.
std::string RigaUnita(const std::string& interno, const std::string& ruolo, const std::string& saldo,
                      const std::string& nome, const std::string& gruppo = "", const std::string& titolo = "",
                      const std::string& note = "", const std::string& altro = "")
{
    // The 33 cells follow kUnitaIntestazione by position, from Palazzina at 0 to Altro at 32. A
    // column added to that header moves the indexes used below.
    std::vector<std::string> celle(33);
    celle[1] = gruppo;
    celle[3] = "1";
    celle[4] = interno;
    celle[6] = "Appartamento";
    celle[7] = ruolo;
    celle[8] = saldo;
    celle[9] = nome;
    celle[10] = titolo;
    celle[11] = "Via Po 1";
    celle[12] = "10100";
    celle[13] = "Torino";
    celle[14] = "TO";
    celle[31] = note;
    celle[32] = altro;
    std::string riga;
    // The separator goes before each cell but the first, so 33 cells give 32 semicolons and the
    // empty cells at the end keep their places.
    for (std::size_t i = 0; i < celle.size(); ++i)
        riga += (i == 0 ? "" : ";") + celle[i];
    return riga;
}

// Thirty-one columns, the last being NascitaData. The fourth, CAP, is the one that marks a file as
// suppliers.
const std::string kFornitoriIntestazione =
    "Ditta;Titolo;Indirizzo;CAP;Citt\xE0;Provincia;Nazione;CF;PIVA;Telefono;Cellulare;Telefono2;Fax;Email;Pec;"
    "SpedNome;SpedIndirizzo;Sped. Cap;SpedComune;SpedProvincia;SpedNazione;Note;Tipologia;Pagamento;Banca;"
    "Anagrafe Tributaria;Cognome;Nome;NascitaComune;NascitaProvincia;NascitaData";

// Index 22 is Tipologia, stored as the supplier's type. With an empty `ditta` the row begins with
// a semicolon, which the quoting test cuts off to put its own first cell there.
std::string RigaFornitore(const std::string& ditta, const std::string& tipo = "Manutentori")
{
    std::vector<std::string> celle(31);
    celle[0] = ditta;
    celle[2] = "Via Roma 2";
    celle[3] = "00100";
    celle[4] = "Roma";
    celle[22] = tipo;
    std::string riga;
    for (std::size_t i = 0; i < celle.size(); ++i)
        riga += (i == 0 ? "" : ";") + celle[i];
    return riga;
}

// The names mislead about where the cells go: Conto names the chapter (Capitoli) and Risorsa the
// account (Conti). Descrizione ends up in Movimenti.Note, which is how the tests find their rows,
// and Rif.pag. in MovCC.Descrizione. The test rows stop after the eleventh cell, so the columns
// from Imprevisto on are absent and the import must accept that.
const std::string kSpeseIntestazione = "Protoc.;Dt.compet.;Dt.pagam.;Dt.fattur.;Descrizione;Importo;Fornitore;Conto;"
                                       "Documento;Risorsa;Rif.pag.;Imprevisto;Ripartizione;Scadenza;Note interne;"
                                       "Riconciliato";
// Here the unit is the fourth column and the amount the seventh, while an expense has its amount
// in the sixth.
const std::string kVersamentiIntestazione =
    "Protoc.;Dt.compet.;Dt.pagam.;Unit\xE0;Anagrafica;Descrizione;Importo;Risorsa;Documento;Rif.pag.;Riconciliato";

// Adds to the wizard fixture the writing of export files, the queue of file dialogs and short
// queries on the result.
class WizardImportaTest : public WizardTest {
protected:
    // Binary mode keeps the line ends, the single-byte accents and even a NUL exactly as given.
    // Truncation lets a loop reuse one file name. The stream is a temporary, closed at the end of
    // its statement, so the file is complete before the path is returned.
    QString File(const std::string& nome, const std::string& testo)
    {
        const QString percorso = QDir(QString::fromStdString(support::ScratchDir())).filePath(QString::fromStdString(nome));
        std::ofstream(percorso.toStdString(), std::ios::binary | std::ios::trunc) << testo;
        return percorso;
    }
    // The instructions, then the files chosen in order; fewer than four end with a cancelled dialog.
    void Scegli(const std::vector<QString>& percorsi)
    {
        // This reply also appends the box's text to Messaggi, which makes the instructions entry 0
        // after a clear. Replies for message boxes that come later are queued by the test itself.
        contesto::test::RispondiMessaggio(Messaggi);
        for (const QString& percorso : percorsi)
            support::Answer(
                [percorso](vcl::TModalCall& call) {
                    // The path is captured by copy because the dialog opens after Scegli has
                    // returned.
                    call.Value = percorso;
                    return static_cast<int>(vcl::IDOK);
                },
                "file");
        if (percorsi.size() < 4)
            support::AnswerWith(vcl::IDCANCEL, "file");
    }
    // Reads one column of the current management's entry as text, found by its note. Amounts are
    // therefore compared as written by the database layer, such as "-7.1" for -7,10, and a null
    // column reads as "<null>".
    std::string Spesa(const std::string& campo, const std::string& nota)
    {
        return Text("select " + campo + " from Movimenti where Note='" + nota + "' and idGestione=" +
                    std::to_string(idGestione));
    }
    // Each row ends with CR LF, the last one too, so line n of the file is element n - 1 of the
    // vector.
    std::string Unisci(const std::vector<std::string>& righe)
    {
        std::string testo;
        for (const std::string& riga : righe)
            testo += riga + "\r\n";
        return testo;
    }
    // Takes all that follows "from", joins and conditions included.
    long long Conta(const std::string& sql) { return Int("select count(*) from " + sql); }
};

// The files depend on each other in this order: readings need the units, and expenses need the
// suppliers. The expected counts below come from the rows built here, so a changed row changes
// several of them.
TEST_P(WizardImportaTest, FourExportsInOrderMakeTheCondominium)
{
    // Paid expenses are registered under the cause named Dare, which is counted near the end of
    // the test.
    Exec("insert into Causali(Nome) values('Dare')");
    // Nine rows name eight people, as Rossi Mario owns both unit 1 and unit 11. The five owner
    // rows make the five units 1, 2, 10, 11 and 3; the other four add holders to a unit already
    // made.
    const std::string unita = Unisci({kUnitaIntestazione, RigaUnita("1", "Proprietario", "100", "Rossi Mario", "Scala A"),
                                      RigaUnita("1", "Affittuario", "-20,5", "Bianchi Anna", "", "Sig.ra", "N", "L"),
                                      RigaUnita("2", "Proprietario", "", "Verdi Luca"),
                                      RigaUnita("10", "Proprietario", "", "Neri Eva"),
                                      RigaUnita("10", "Usufruttuario", "", "Gialli Ugo"),
                                      RigaUnita("11", "Proprietario", "", "Rossi Mario"),
                                      RigaUnita("3", "Proprietario", "", "Blu Carla"),
                                      RigaUnita("3", "Conduttore", "", "Viola Dario"),
                                      RigaUnita("3", "Affittuario", "", "Marrone Ezio")});
    // The cells mix number styles: "200,5" and "1.5" are decimals, "1.000" is a thousand. Unit 10
    // has an empty Scale cell, and unit 99 does not exist, so its row must leave no reading.
    const std::string tabelle = Unisci({"Palazzina;Gruppo;Interno;Proprietario;Generale;Scale",
                                        ";;1;Rossi Mario;200,5;1.5", ";;2;Verdi Luca;1.000;0",
                                        ";;10;Neri Eva;1,23456;", ";;11;Rossi Mario;300;10", ";;3;Blu Carla;299,5;20",
                                        ";;99;Nessuno;5;5"});
    // Idraulica Blu comes twice and must be stored once; the apostrophe in D'Amico must survive
    // the import's SQL.
    const std::string fornitori = Unisci({kFornitoriIntestazione, RigaFornitore("Idraulica Blu"),
                                          RigaFornitore("D'Amico Srl"), RigaFornitore("Idraulica Blu"),
                                          RigaFornitore("Elettrica Nord", "Elettricisti")});
    // Each row tests a different date case. Row 1 is complete, row 2 has no payment date and row 3
    // has no accrual date. Row 4 uses dashes with a two-digit year, then dots with a time of day,
    // and both must be read.
    const std::string spese =
        Unisci({kSpeseIntestazione,
                "1;10/01/2024;15/01/2024;05/01/2024;Riparazione;1.234,56;Idraulica Blu;Manutenzioni;F1;Banca Uno;bonifico",
                "2;11/01/2024;;06/01/2024;Luce;200;D'Amico Srl;Energia;F2;Banca Uno;",
                "3;;20/01/2024;07/01/2024;Senza data;50;Elettrica Nord;Energia;F3;Cassa;",
                "4;12-01-24;21.01.2024 10:30;08/01/2024;Storno;-5;Elettrica Nord;Energia;F4;Cassa;nota"});
    TfrmWizardCondominioNew* form = Apri();
    Scegli({File("unita.csv", unita), File("tabelle.csv", tabelle), File("fornitori.csv", fornitori),
            File("spese.csv", spese)});
    // A chapter that does not exist yet asks for its table when it is made. Replies are queued in
    // the order the rows bring the chapters, and Energia asks once though rows 2 and 4 both use
    // it.
    ScegliPrimo("tabella di Manutenzioni");
    ScegliPrimo("tabella di Energia");
    ASSERT_TRUE(form->ImportaGestionalePrecedente()) << ::testing::PrintToString(Messaggi);
    // One message means the instructions alone: this import must raise no warning.
    ASSERT_EQ(Messaggi.size(), 1u) << ::testing::PrintToString(Messaggi);
    EXPECT_NE(Messaggi[0].find("Caricali nell'ordine indicato sopra."), std::string::npos);

    // Persons: each name once, the notes joined, the order of the rows.
    EXPECT_EQ(Conta("Persone where idCondominio=" + Condominio()), 8);
    // The Titolo, Note and Altro cells of the row, "Sig.ra", "N" and "L", are joined with a bar
    // between them.
    EXPECT_EQ(Text("select Note from Persone where Nominativo='Bianchi Anna'"), "Sig.ra | N | L");
    EXPECT_EQ(Text("select Ordine from Persone where Nominativo='Bianchi Anna'"), "2");
    EXPECT_EQ(Text("select Comune from Persone where Nominativo='Verdi Luca'"), "Torino");
    // Units: one per owner row with its holders; the second tenant of a unit stays a person only.
    EXPECT_EQ(Conta("Unita where idCondominio=" + Condominio()), 5);
    // Gives the name of the person whom the given holder column of a unit points to.
    const auto titolare = [&](const std::string& interno, const char* campo) {
        return Text("select Nominativo from Unita inner join Persone on Unita." + std::string(campo) +
                    "=Persone.idPersona where Unita.idCondominio=" + Condominio() + " and Interno='" + interno + "'");
    };
    EXPECT_EQ(titolare("1", "idProprietarioUni"), "Rossi Mario");
    EXPECT_EQ(titolare("1", "idAffittuarioUni"), "Bianchi Anna");
    EXPECT_EQ(titolare("10", "idUsufruttuarioUni"), "Gialli Ugo");
    // Conduttore counts as a tenant like Affittuario, and the first tenant keeps the place: Viola
    // Dario stays and Marrone Ezio does not replace him.
    EXPECT_EQ(titolare("3", "idAffittuarioUni"), "Viola Dario");
    EXPECT_EQ(Text("select Nome from Gruppi inner join Unita on Gruppi.idGruppo=Unita.idGruppoUni where "
                   "Unita.idCondominio=" + Condominio() + " and Interno='1'"),
              "Scala A");
    // The list follows the export, not the internal numbers as text.
    std::vector<std::string> ordine;
    for (int n = 1; n <= 5; ++n)
        ordine.push_back(Text("select Interno from Unita where idCondominio=" + Condominio() + " and Ordine=" +
                              std::to_string(n)));
    // Sorted as text the units would run 1, 10, 11, 2, 3, and sorted as numbers 1, 2, 3, 10, 11.
    // The expected list matches neither, so any sorting shows up here.
    EXPECT_EQ(ordine, (std::vector<std::string>{"1", "2", "10", "11", "3"}));
    // Opening balances with the sign reversed.
    EXPECT_EQ(Conta("Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi)), 2);
    // The two filled balance cells are 100 and -20,5. Their sum is 79.5, stored as -79.5; empty
    // balance cells make no entry.
    EXPECT_DOUBLE_EQ(std::stod(Text("select sum(Importo) from Movimenti where idCapitolo=" +
                                    std::to_string(idCapitoloSaldi))),
                     -79.5);

    // Tables: both, with the actual and the budget reading of each unit by position.
    const std::string generale = Text("select idTabella from Tabelle where Nome='Generale' and idEsercizio=" +
                                      std::to_string(idEsercizio));
    const std::string scale = Text("select idTabella from Tabelle where Nome='Scale' and idEsercizio=" +
                                   std::to_string(idEsercizio));
    // Tipo tells the two readings of a unit in a table apart, 0 and 1. The import fills both from
    // the same cell.
    const auto lettura = [&](const std::string& tabella, const std::string& interno, int tipo) {
        return Text("select Lettura from Letture inner join Unita on Letture.idUnita=Unita.idUnita where idTabella=" +
                    tabella + " and Tipo=" + std::to_string(tipo) + " and Interno='" + interno + "'");
    };
    // Readings are rounded to four decimals, so 1,23456 is expected as 1.2346.
    const std::pair<const char*, double> generali[] = {{"1", 200.5}, {"2", 1000}, {"10", 1.2346}, {"11", 300},
                                                        {"3", 299.5}};
    for (const auto& [interno, valore] : generali)
        for (int tipo : {0, 1})
            EXPECT_DOUBLE_EQ(std::stod(lettura(generale, interno, tipo)), valore) << interno << " " << tipo;
    EXPECT_DOUBLE_EQ(std::stod(lettura(scale, "1", 1)), 1.5);
    // A written 0 is a reading and is kept, unlike the empty cell checked next.
    EXPECT_DOUBLE_EQ(std::stod(lettura(scale, "2", 0)), 0);
    // An empty cell ends its row: no reading of the later tables for that unit.
    EXPECT_EQ(Conta("Letture inner join Unita on Letture.idUnita=Unita.idUnita where idTabella=" + scale +
                    " and Interno='10'"),
              0);
    // Five units with two readings each; the row for unit 99 has added nothing.
    EXPECT_EQ(Conta("Letture where idTabella=" + generale), 10);

    // Suppliers: each once.
    EXPECT_EQ(Conta("Fornitori where Ditta in('Idraulica Blu','D''Amico Srl','Elettrica Nord')"), 3);

    // Expenses: the dated rows, on their chapters, with a registration where paid.
    EXPECT_EQ(Spesa("Importo", "Riparazione"), "1234.56");
    // A negative expense keeps its sign, whereas the opening balances above are reversed.
    EXPECT_EQ(Spesa("Importo", "Storno"), "-5");
    // Row 3 has a payment date but no accrual date, and is left out without an error.
    EXPECT_EQ(Conta("Movimenti where Note='Senza data'"), 0);
    EXPECT_EQ(Text("select Ditta from Fornitori inner join Movimenti on Fornitori.idFornitore=Movimenti.idFornitore "
                   "where Movimenti.Note='Luce'"),
              "D'Amico Srl");
    EXPECT_EQ(Conta("Capitoli where Nome='Energia' and idEsercizio=" + std::to_string(idEsercizio)), 1);
    // Luce has no payment date, so the expense is stored without a registration.
    EXPECT_EQ(Conta("MovCC inner join Movimenti on MovCC.idMovimento=Movimenti.idMovimento where Movimenti.Note='Luce'"), 0);
    // This registration exists because the payment date "21.01.2024 10:30" was accepted with its
    // dots and its time.
    EXPECT_EQ(Text("select Conti.Nome from MovCC inner join Conti on MovCC.idConto=Conti.idConto inner join "
                   "Movimenti on MovCC.idMovimento=Movimenti.idMovimento where Movimenti.Note='Storno'"),
              "Cassa");
    EXPECT_EQ(Text("select MovCC.Descrizione from MovCC inner join Movimenti on MovCC.idMovimento="
                   "Movimenti.idMovimento where Movimenti.Note='Riparazione'"),
              "bonifico");
    // Rows 1 and 4 are the stored rows with a payment date, hence two registrations.
    EXPECT_EQ(Conta("MovCC inner join Causali on MovCC.idCausale=Causali.idCausale where Causali.Nome='Dare'"), 2);
    EXPECT_EQ(Spesa("NumeroDocumento", "Storno"), "F4");

    // Closed, the wizard leaves every unit its period with its holders.
    Chiudi(form);
    EXPECT_EQ(Conta("Subentri inner join Unita on Subentri.idUnita=Unita.idUnita where Unita.idCondominio=" +
                    Condominio()),
              5);
    // Closing the wizard makes the periods from people already there, so the count is still eight.
    EXPECT_EQ(Conta("Persone where idCondominio=" + Condominio()), 8);
}

// Follows four amounts from the file to the entry, the registration, the account balance and the
// counters. It also checks that a document registered twice gives a warning and does not stop the
// import.
TEST_P(WizardImportaTest, ExpensesKeepTheirFiguresToTheCentWithTheirRegistrations)
{
    const std::string esercizio = std::to_string(idEsercizio);
    // The sign -1 makes registrations lower the account: 1234.56 - 7.10 + 99999.99 is 101227.45,
    // so the balance checked below is -101227.45.
    Exec("insert into Causali(Nome,Segno) values('Dare',-1)");
    // The warning of a supplier's document registered twice is on, as in a new archive's settings.
    Exec("insert into Defaults(bAvvisoDocDuplicati) values(" + std::string(sqlEngine->SqlTrue()) + ")");
    // The row was inserted by SQL, past the dataset, which has to be read again to show the
    // setting.
    RefreshDataSet(damCondavero->tblDefaults);
    // The year is set to contain the file's payment dates, so that the new registrations share it
    // with the row numbered 7.
    Exec("update Esercizi set Inizio='2024-01-01',Fine='2024-12-31' where idEsercizio=" + esercizio);
    // The register year already holds number 7: the new registrations follow it.
    Exec("insert into MovCC(idCondominio,idEsercizio,idEsercizioReg,Progressivo,Data,Importo) values(" + Condominio() +
         "," + esercizio + "," + esercizio + ",7,'2024-01-02',1)");
    const std::string fornitori = Unisci({kFornitoriIntestazione, RigaFornitore("Idraulica Blu")});
    // Rows 1 and 3 have the same supplier, document F1 and invoice date, which makes the
    // duplicate. Row 2 is unpaid. Row 4 names a supplier that neither the file nor the archive
    // has, and must be stored without one.
    const std::string spese = Unisci(
        {kSpeseIntestazione, "1;10/01/2024;15/01/2024;05/01/2024;Prima;1.234,56;Idraulica Blu;Manutenzioni;F1;Banca Uno;uno",
         "2;11/01/2024;;06/01/2024;Seconda;0,01;Idraulica Blu;Manutenzioni;F2;Banca Uno;",
         "3;12/01/2024;16/01/2024;05/01/2024;Terza;-7,10;Idraulica Blu;Manutenzioni;F1;Banca Uno;storno",
         "4;13/01/2024;17/01/2024;07/01/2024;Quarta;99.999,99;Nessuno;Manutenzioni;F4;Banca Uno;"});
    TfrmWizardCondominioNew* form = Apri();
    Scegli({File("fornitori.csv", fornitori), File("spese.csv", spese)});
    ScegliPrimo("tabella di Manutenzioni");
    // This second message reply is for the duplicate warning of the third row; the first was
    // queued by Scegli for the instructions.
    contesto::test::RispondiMessaggio(Messaggi);
    ASSERT_TRUE(form->ImportaGestionalePrecedente()) << ::testing::PrintToString(Messaggi);

    // The first number depends on the management's counter, so the later ones are checked relative
    // to it.
    const long long primo = Int("select Numero from Movimenti where Note='Prima'");
    const std::string fornitore = Text("select idFornitore from Fornitori where Ditta='Idraulica Blu'");
    const struct {
        const char* nota;
        const char* importo;
        const char* documento;
        bool conFornitore;
    } righe[] = {{"Prima", "1234.56", "F1", true}, {"Seconda", "0.01", "F2", true}, {"Terza", "-7.1", "F1", true},
                 {"Quarta", "99999.99", "F4", false}};
    for (std::size_t i = 0; i < std::size(righe); ++i) {
        const std::string nota = righe[i].nota;
        EXPECT_EQ(Spesa("Importo", nota), righe[i].importo) << nota;
        // Numbers follow the rows without gaps, the unpaid one included: primo, then primo + 1, +
        // 2 and + 3.
        EXPECT_EQ(Int("select Numero from Movimenti where Note='" + nota + "'"), primo + static_cast<long long>(i)) << nota;
        EXPECT_EQ(Spesa("NumeroDocumento", nota), righe[i].documento) << nota;
        EXPECT_EQ(Spesa("idFornitore", nota), righe[i].conFornitore ? fornitore : "<null>") << nota;
        // Pagato is 0 for the paid rows as well; what marks a payment in this test is the MovCC
        // row.
        EXPECT_EQ(Spesa("Pagato", nota), "0") << nota;
    }
    // The counter holds the last number given, which after four rows is primo + 3.
    EXPECT_EQ(Int("select Valore from ContatoriGestione where Contatore='M1' and idGestione=" + std::to_string(idGestione)),
              primo + 3);
    // The registrations: the paid rows in the file's order, numbered after the register year's last.
    const auto registrazione = [&](const char* campi, const std::string& nota) {
        // The joins are inner joins: a registration lacking its account, its cause or the right
        // register year gives no row, and each comparison on it fails.
        return Text(std::string("select ") + campi +
                    " from MovCC inner join Movimenti on MovCC.idMovimento=Movimenti.idMovimento inner join Conti on "
                    "MovCC.idConto=Conti.idConto inner join Causali on MovCC.idCausale=Causali.idCausale where "
                    "MovCC.idEsercizioReg=" + esercizio + " and Movimenti.Note='" + nota + "'");
    };
    // Seconda has no registration and uses up no number, so the three paid rows take 8, 9 and 10.
    // An empty reference is stored as an empty text, not as null.
    const std::pair<const char*, const char*> pagate[][4] = {
        {{"MovCC.Importo", "1234.56"}, {"MovCC.Progressivo", "8"}, {"MovCC.Descrizione", "uno"}, {"Conti.Nome", "Banca Uno"}},
        {{"MovCC.Importo", "-7.1"}, {"MovCC.Progressivo", "9"}, {"MovCC.Descrizione", "storno"}, {"Causali.Nome", "Dare"}},
        {{"MovCC.Importo", "99999.99"}, {"MovCC.Progressivo", "10"}, {"MovCC.Descrizione", ""}, {"Conti.Nome", "Banca Uno"}}};
    const char* const note[] = {"Prima", "Terza", "Quarta"};
    for (std::size_t i = 0; i < std::size(note); ++i)
        for (const auto& [campo, valore] : pagate[i])
            EXPECT_EQ(registrazione(campo, note[i]), valore) << note[i] << " " << campo;
    EXPECT_EQ(Conta("MovCC inner join Movimenti on MovCC.idMovimento=Movimenti.idMovimento where Movimenti.Note='Seconda'"),
              0);
    // The account's balance moved by the registrations, the account marked to recalculate.
    EXPECT_DOUBLE_EQ(std::stod(Text("select Saldo from Conti where Nome='Banca Uno'")), -101227.45);
    EXPECT_EQ(Conta("Gestioni where idGestione=" + std::to_string(idGestione) + " and bErroreRiparto=" + sqlEngine->SqlTrue()),
              1);
    // The second entry of document F1 of 05/01/2024 is told of the first.
    ASSERT_EQ(Messaggi.size(), 2u) << ::testing::PrintToString(Messaggi);
    // The warning prints the year with two digits, although the file has four.
    EXPECT_NE(Messaggi[1].find("documento Numero F1 del 05/01/24"), std::string::npos) << Messaggi[1];
    EXPECT_NE(Messaggi[1].find("al Movimento N." + std::to_string(primo)), std::string::npos) << Messaggi[1];
}

// The second row falls on a chapter that splits what is entered, so storing the file's amount as
// it stands would be wrong for it.
TEST_P(WizardImportaTest, AChapterWhoseRulesChangeTheEntryTakesTheYearModulesWay)
{
    Exec("insert into Causali(Nome) values('Dare')");
    const std::string esercizio = std::to_string(idEsercizio);
    // The expense chapter is made first because the collection chapter has to point to its id.
    Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Ordine) values(" + esercizio + ",'Spese di incasso','U',90)");
    const std::string spese = Text("select idCapitolo from Capitoli where Nome='Spese di incasso'");
    // A collection of this chapter is reduced by its expenses, which become an entry of their own.
    Exec("insert into Capitoli(idEsercizio,idGruppo,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) values(" +
         esercizio + "," + std::to_string(idGruppoFoglia) + ",'Incassi','E',91,-1," + spese + ",2)");
    // Both chapters were inserted by SQL, so the year module's dataset is read again before the
    // wizard opens.
    RefreshDataSet(damEsercizio->tblCapitoli);
    TfrmWizardCondominioNew* form = Apri();
    Scegli({File("spese.csv", Unisci({kSpeseIntestazione,
                                      "1;10/01/2024;15/01/2024;05/01/2024;Prima;50;;Manutenzioni;F1;Banca Uno;",
                                      "2;11/01/2024;16/01/2024;06/01/2024;Incasso;100;;Incassi;F2;Banca Uno;"}))});
    // Incassi already exists and asks nothing; the one picker is for the new chapter Manutenzioni.
    ScegliPrimo("tabella di Manutenzioni");
    ASSERT_TRUE(form->ImportaGestionalePrecedente()) << ::testing::PrintToString(Messaggi);
    EXPECT_EQ(Spesa("Importo", "Prima"), "50");
    // The chapter takes a fixed 2 off the collection: 100 becomes 98, and the 2 goes to the
    // expense chapter as an entry tied to this one by idMovimentoBaseSpese.
    EXPECT_EQ(Spesa("Importo", "Incasso"), "98");
    EXPECT_EQ(Text("select Movimenti.Importo from Movimenti inner join Movimenti Base on "
                   "Movimenti.idMovimentoBaseSpese=Base.idMovimento where Base.Note='Incasso' and Movimenti.idCapitolo=" +
                   spese),
              "2");
    // The two rows of the file keep consecutive numbers, even though the second also makes an
    // entry of its own.
    EXPECT_EQ(Int("select Numero from Movimenti where Note='Incasso'") - Int("select Numero from Movimenti where Note='Prima'"),
              1);
    // The registrations add up to the amounts in the file, 50 + 100, and not to the reduced 98.
    EXPECT_EQ(Text("select sum(MovCC.Importo) from MovCC inner join Movimenti on MovCC.idMovimento=Movimenti.idMovimento "
                   "where Movimenti.Note in('Prima','Incasso')"),
              "150");
}

// The same person owns unit 1 and rents unit 2, so the name alone cannot tell which unit a payment
// belongs to. The unit cell of the row has to decide.
TEST_P(WizardImportaTest, PaymentsOfUnitHoldersGoToTheUnitTheRowNames)
{
    // Persona puts the name into SQL unescaped, so the row is made without the apostrophe and
    // renamed afterwards with the quote doubled.
    const int rossi = Persona("DAmico Rita");
    Exec("update Persone set Nominativo='D''Amico Rita' where idPersona=" + std::to_string(rossi));
    const int altra = Persona("Altra");
    const int prima = Unita("1", rossi);
    const int seconda = Unita("2", altra, rossi);
    TfrmWizardCondominioNew* form = Apri();
    // The first two amounts are the same value, with and without the thousands dot. The third is a
    // refund and must stay negative.
    const std::string versamenti = Unisci(
        {kVersamentiIntestazione, "1;10/01/2024;11/01/2024;1;D'Amico Rita;Rata uno;1.234,56;Banca Nuova;;rif1;",
         "2;12/01/2024;13/01/2024;2;D'Amico Rita;Rata due;1234,56;Banca Nuova;;rif2;",
         "3;14/01/2024;15/01/2024;2;D'Amico Rita;Rimborso;-5;Banca Nuova;;rif3;"});
    Scegli({File("versamenti.csv", versamenti)});
    ASSERT_TRUE(form->ImportaGestionalePrecedente()) << ::testing::PrintToString(Messaggi);
    EXPECT_EQ(Spesa("idUnita", "Rata uno"), std::to_string(prima));
    EXPECT_EQ(Spesa("idUnita", "Rata due"), std::to_string(seconda));
    EXPECT_EQ(Spesa("idPersona", "Rata due"), std::to_string(rossi));
    EXPECT_EQ(Spesa("Importo", "Rata due"), "1234.56");
    EXPECT_EQ(Spesa("Importo", "Rimborso"), "-5");
    // Three rows name the new account, and the first one makes it for all.
    EXPECT_EQ(Conta("Conti where Nome='Banca Nuova'"), 1);
    // 1234.56 twice, less 5, is 2464.12: the refund lowers the total.
    EXPECT_EQ(Text("select sum(MovCC.Importo) from MovCC inner join Movimenti on MovCC.idMovimento="
                   "Movimenti.idMovimento where Movimenti.idGestione=" + std::to_string(idGestione)),
              "2464.12");
}

// The bad row comes last, after ten good ones have made entries, a chapter and an account. Undoing
// the file must remove all of these while the suppliers file read before it stays.
TEST_P(WizardImportaTest, ABadDateUndoesItsWholeFileAndNamesWhereItIs)
{
    Exec("insert into Causali(Nome) values('Dare')");
    std::vector<std::string> righe{kSpeseIntestazione};
    for (int n = 1; n <= 10; ++n)
        righe.push_back(std::to_string(n) + ";10/01/2024;15/01/2024;05/01/2024;Spesa " + std::to_string(n) +
                        ";10;;Nuovo capitolo;F;Nuovo conto;");
    righe.push_back("11;31/02/2024;15/01/2024;05/01/2024;Sbagliata;10;;Nuovo capitolo;F;Nuovo conto;");
    const std::string fornitori = Unisci({kFornitoriIntestazione, RigaFornitore("Prima Ditta")});
    TfrmWizardCondominioNew* form = Apri();
    Scegli({File("fornitori.csv", fornitori), File("spese.csv", Unisci(righe))});
    ScegliPrimo("tabella del capitolo");
    // Queued for the error box, which becomes the second entry of Messaggi.
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(form->ImportaGestionalePrecedente());
    ASSERT_EQ(Messaggi.size(), 2u) << ::testing::PrintToString(Messaggi);
    const std::string& errore = Messaggi[1];
    for (const char* parte : {"spese.csv", "riga 12, colonna 2", "31/02/2024"})
        EXPECT_NE(errore.find(parte), std::string::npos) << errore;
    EXPECT_EQ(Conta("Movimenti where Note like 'Spesa%'"), 0);
    // The fixture's archive starts with no registrations, so the whole table can be checked for
    // being empty.
    EXPECT_EQ(Conta("MovCC"), 0);
    // The chapter and the account were made on the way by the first good row, and must go with the
    // entries.
    EXPECT_EQ(Conta("Capitoli where Nome='Nuovo capitolo'"), 0);
    EXPECT_EQ(Conta("Conti where Nome='Nuovo conto'"), 0);
    EXPECT_EQ(Conta("Fornitori where Ditta='Prima Ditta'"), 1);
    // The wizard's lists show what the archive holds.
    EXPECT_EQ(form->tblMovimentiConsuntivo->RecordCount(), Conta("Movimenti where idGestione=" +
                                                                  std::to_string(idGestione) + " and Tipo=1"));
}

// An amount is either stored to the cent or refuses its file; it must not be cut short or guessed.
// Both lists run through the same file layout, one import per amount.
TEST_P(WizardImportaTest, AnAmountIsReadWholeOrItsFileIsRefusedWithItsPlace)
{
    Exec("insert into Causali(Nome) values('Dare')");
    // The amount is the sixth cell, which gives column 6 in the refusals. The supplier cell is
    // left empty so that no supplier has to exist.
    const auto riga = [](const std::string& importo) {
        return "1;10/01/2024;15/01/2024;05/01/2024;Spesa;" + importo + ";;Capitolo;F;Conto;";
    };
    // With both separators present the last one is the decimal, so "1.234,56" and "1,234.56" give
    // the same value. The byte 0x80 is the euro sign in Windows-1252 and may stand before or after
    // the number. The last two amounts check that large figures keep their cents.
    const struct {
        const char* importo;
        const char* atteso;  // the stored amount, or nothing stored
    } buoni[] = {{"1.234,56", "1234.56"}, {"1234,56", "1234.56"}, {"1,234.56", "1234.56"}, {"12,50 \x80", "12.5"},
                 {"\x80 12,50", "12.5"}, {"-50,00", "-50"}, {"\"1.234,56\"", "1234.56"},
                 {"999.999.999.999,99", "999999999999.99"}, {"-608.624.183.915,18", "-608624183915.18"}};
    const char* const cattivi[] = {"1 234,56", "1'234,56", "(50,00)", "+10,00", "abc", "1e309", "-", "12,345", "",
                                   "922337203685477,58", "1.000.000.000.000,00"};
    // Length picks the expected reason. The two amounts that are too large have 18 and 20
    // characters, the malformed ones 8 at most. A new case must keep to this split or the wrong
    // text is expected. The messages are UTF-8, unlike the Windows-1252 files.
    const auto motivo = [](const std::string& importo) {
        return importo.size() > 12 ? " supera i limiti ammessi" : " non \xC3\xA8 un importo valido";
    };
    for (const auto& caso : buoni) {
        TfrmWizardCondominioNew* form = Apri();
        // Cleared in each round, so that the indexes and sizes checked afterwards count from this
        // round's instructions.
        Messaggi.clear();
        Scegli({File("spese.csv", Unisci({kSpeseIntestazione, riga(caso.importo)}))});
        ScegliPrimo("tabella del capitolo");
        ASSERT_TRUE(form->ImportaGestionalePrecedente()) << caso.importo << ::testing::PrintToString(Messaggi);
        EXPECT_EQ(Spesa("Importo", "Spesa"), caso.atteso) << caso.importo;
        EXPECT_EQ(Text("select MovCC.Importo from MovCC inner join Movimenti on MovCC.idMovimento="
                       "Movimenti.idMovimento where Movimenti.Note='Spesa'"),
                  caso.atteso)
            << caso.importo;
        // Registrations go before the entries they point to, and entries before their chapter.
        // With the chapter gone, the next round asks for its table again and uses up the picker
        // reply queued for it.
        Exec("delete from MovCC");
        Exec("delete from Movimenti where Note='Spesa'");
        Exec("delete from Capitoli where Nome='Capitolo'");
    }
    for (const char* importo : cattivi) {
        TfrmWizardCondominioNew* form = Apri();
        Messaggi.clear();
        Scegli({File("spese.csv", Unisci({kSpeseIntestazione, riga("10"), riga(importo)}))});
        ScegliPrimo("tabella del capitolo");
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_FALSE(form->ImportaGestionalePrecedente()) << importo;
        ASSERT_EQ(Messaggi.size(), 2u) << importo << ::testing::PrintToString(Messaggi);
        EXPECT_EQ(Messaggi[1], "Il file \"spese.csv\" non \xC3\xA8 stato acquisito (riga 3, colonna 6):\n\n'" +
                                   std::string(importo) + "'" + motivo(importo) +
                                   "\n\nI file precedenti restano acquisiti.")
            << importo;
        // Nothing has to be deleted in this loop: the refusal itself must remove the good row, its
        // registration and its chapter. Anything left would also upset the next round.
        EXPECT_EQ(Conta("Movimenti where Note='Spesa'"), 0) << importo;
        EXPECT_EQ(Conta("MovCC"), 0) << importo;
        EXPECT_EQ(Conta("Capitoli where Nome='Capitolo'"), 0) << importo;
    }
}

// A reading is kept with every digit on both databases: at the most a double keeps exactly it is stored as read, one
// digit past them its file is refused with its place and nothing of it stays.
TEST_P(WizardImportaTest, AReadingKeepsItsDigitsOrItsFileIsRefusedWithItsPlace)
{
    const std::string unita = Unisci({kUnitaIntestazione, RigaUnita("1", "Proprietario", "", "Rossi Mario")});
    const struct {
        const char* lettura;
        const char* atteso;  // the stored reading, or nothing stored
    } casi[] = {{"99.999.999.999,9999", "99999999999.9999"}, {"-99.999.999.999,9999", "-99999999999.9999"},
                {"999.999.999.999,99", "999999999999.99"},   {"100.000.000.000,0001", nullptr},
                {"-999.999.999.999,9999", nullptr}};
    // Rows of earlier rounds are left in place, so readings are counted as a difference from the
    // start of the round.
    for (const auto& caso : casi) {
        TfrmWizardCondominioNew* form = Apri();
        Messaggi.clear();
        // The readings read: the new table's rows for the units made before are empty.
        const long long prima = Conta("Letture where Lettura<>0");
        // The units file goes first so that unit 1 exists when the reading arrives. It is also
        // accepted in the refused cases, where the tables file alone is undone.
        Scegli({File("unita.csv", unita),
                File("tabelle.csv", Unisci({"Palazzina;Gruppo;Interno;Proprietario;Generale",
                                            std::string(";;1;Rossi Mario;") + caso.lettura}))});
        if (caso.atteso != nullptr) {
            ASSERT_TRUE(form->ImportaGestionalePrecedente()) << caso.lettura << ::testing::PrintToString(Messaggi);
            // One cell gives two readings, one for each Tipo.
            EXPECT_EQ(Conta("Letture where Lettura<>0") - prima, 2) << caso.lettura;
            // Earlier rounds have left readings too, so the newest is picked by its id.
            EXPECT_EQ(Text("select Lettura from Letture where idLettura=(select max(idLettura) from Letture)"),
                      caso.atteso);
            continue;
        }
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_FALSE(form->ImportaGestionalePrecedente()) << caso.lettura;
        ASSERT_FALSE(Messaggi.empty()) << caso.lettura;
        EXPECT_EQ(Messaggi.back(), "Il file \"tabelle.csv\" non \xC3\xA8 stato acquisito (riga 2, colonna 5):\n\n'" +
                                       std::string(caso.lettura) +
                                       "' supera i limiti ammessi: si conservano esatte al pi\xC3\xB9 15 cifre, come "
                                       "99.999.999.999,9999\n\nI file precedenti restano acquisiti.");
        EXPECT_EQ(Conta("Letture where Lettura<>0"), prima) << caso.lettura;
    }
}

// Places in a refusal are counted in lines of the file, not in records, so that the user can find
// them in an editor. The same table of cases checks what may follow a date.
TEST_P(WizardImportaTest, ARefusalNamesTheFilesLineAndADateWithTextAfterItIsRefused)
{
    Exec("insert into Causali(Nome) values('Dare')");
    const auto riga = [](const std::string& data, const std::string& descrizione, const std::string& importo) {
        return "1;" + data + ";15/01/2024;05/01/2024;" + descrizione + ";" + importo + ";;Capitolo;F;Conto;\r\n";
    };
    const std::string intestazione = kSpeseIntestazione + "\r\n";
    const struct {
        const char* nome;
        std::string testo;
        const char* errore;  // empty: stored
    } casi[] = {
        {"two empty lines", intestazione + "\r\n\n" + riga("10/01/2024", "Spesa", "10") + riga("10/01/2024", "Spesa", "abc"),
         "(riga 5, colonna 6):\n\n'abc' non \xC3\xA8 un importo valido"},
        {"a quoted line break",
         intestazione + riga("10/01/2024", "\"Spesa\r\ndi due righe\"", "10") + riga("10/01/2024", "Spesa", "abc"),
         "(riga 4, colonna 6):\n\n'abc' non \xC3\xA8 un importo valido"},
        {"text after the date", intestazione + riga("10/01/2024 abc", "Spesa", "10"),
         "(riga 2, colonna 2):\n\n'10/01/2024 abc' non \xC3\xA8 una data valida (giorno/mese/anno): dopo la data "
         "c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"},
        {"no time of day", intestazione + riga("10/01/2024 25:99", "Spesa", "10"),
         "(riga 2, colonna 2):\n\n'10/01/2024 25:99' non \xC3\xA8 una data valida (giorno/mese/anno): dopo la data "
         "c'\xC3\xA8 '25:99', che non \xC3\xA8 un'ora"},
        {"minutes past the hour", intestazione + riga("10/01/2024 10:60", "Spesa", "10"),
         "(riga 2, colonna 2):\n\n'10/01/2024 10:60' non \xC3\xA8 una data valida (giorno/mese/anno): dopo la data "
         "c'\xC3\xA8 '10:60', che non \xC3\xA8 un'ora"},
        {"a day February lacks", intestazione + riga("30/02/2024", "Spesa", "10"),
         "(riga 2, colonna 2):\n\n'30/02/2024' non \xC3\xA8 una data valida (giorno/mese/anno): febbraio 2024 ha 29 "
         "giorni"},
        {"a time of day", intestazione + riga("10/01/2024 23:59:59", "Spesa", "10"), ""},
        {"a byte-order mark", "\xEF\xBB\xBF" + intestazione + riga("10/01/2024 9:05", "Spesa", "10"), ""},
    };
    for (const auto& caso : casi) {
        // Names the case in each failure, as the cases share the same checks.
        SCOPED_TRACE(caso.nome);
        TfrmWizardCondominioNew* form = Apri();
        Messaggi.clear();
        Scegli({File("spese.csv", caso.testo)});
        ScegliPrimo("tabella del capitolo");
        if (*caso.errore == '\0') {
            ASSERT_TRUE(form->ImportaGestionalePrecedente()) << ::testing::PrintToString(Messaggi);
            // The time is accepted but the day stays the same: 23:59:59 must not move the entry to
            // 11/01/2024.
            EXPECT_EQ(Text("select Data from Movimenti where Note='Spesa'"), "10/01/2024");
        } else {
            contesto::test::RispondiMessaggio(Messaggi);
            EXPECT_FALSE(form->ImportaGestionalePrecedente());
            ASSERT_EQ(Messaggi.size(), 2u) << ::testing::PrintToString(Messaggi);
            EXPECT_EQ(Messaggi[1], std::string("Il file \"spese.csv\" non \xC3\xA8 stato acquisito ") + caso.errore +
                                       "\n\nI file precedenti restano acquisiti.");
        }
        // The first two cases have a good row before the bad one, and it must be gone as well.
        EXPECT_EQ(Conta("Movimenti where Note='Spesa'"), *caso.errore == '\0' ? 1 : 0);
        // Also run after a refusal, where there is nothing to delete. After a stored case it
        // brings back the state in which the chapter is new and its picker appears.
        Exec("delete from MovCC");
        Exec("delete from Movimenti where Note='Spesa'");
        Exec("delete from Capitoli where Nome='Capitolo'");
    }
}

// Checks quoting first, with doubled quotes and a separator inside a cell, and then a NUL byte,
// which refuses the file even though the row before it is good.
TEST_P(WizardImportaTest, SuppliersAreReadAsRfc4180AndANulRefusesTheirFile)
{
    const std::string intestazione = kFornitoriIntestazione + "\r\n";
    TfrmWizardCondominioNew* form = Apri();
    // RigaFornitore("") begins with a semicolon. substr(1) drops it because the quoted first cell
    // written here brings its own.
    Scegli({File("fornitori.csv", intestazione + "\"Ditta \"\"Blu\"\" Srl\";" + RigaFornitore("").substr(1) + "\r\n" +
                                    "\"Rossi; Bianchi\";" + RigaFornitore("").substr(1) + "\r\n")});
    ASSERT_TRUE(form->ImportaGestionalePrecedente()) << ::testing::PrintToString(Messaggi);
    EXPECT_EQ(Conta("Fornitori where Ditta='Ditta \"Blu\" Srl'"), 1);
    EXPECT_EQ(Conta("Fornitori where Ditta='Rossi; Bianchi'"), 1);

    // Apri deletes the form opened before, so the pointer has to be taken again.
    form = Apri();
    Messaggi.clear();
    const long long prima = Conta("Fornitori");
    Scegli({File("nul.csv", intestazione + RigaFornitore("Prima") + "\r\n" + "Ditta" + std::string(1, '\0') +
                                RigaFornitore("Seconda") + "\r\n")});
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(form->ImportaGestionalePrecedente());
    ASSERT_EQ(Messaggi.size(), 2u) << ::testing::PrintToString(Messaggi);
    // This message ends without the sentence about earlier files that the refused amounts and
    // dates have.
    EXPECT_EQ(Messaggi[1], "Il file \"nul.csv\" non \xC3\xA8 stato acquisito (riga 3, colonna 1):\n\nil campo "
                           "contiene un "
                           "carattere nullo (NUL)");
    EXPECT_EQ(Conta("Fornitori"), prima);
}

TEST_P(WizardImportaTest, AHeaderOutOfPlaceAsksAndNoReadsByPosition)
{
    // Thirty columns: the thirty-first header reads as empty.
    std::string corta = kFornitoriIntestazione.substr(0, kFornitoriIntestazione.rfind(';'));
    // The rows still have 31 cells under 30 headers, so the type at index 22 is found by position.
    // Its TAB is there for the check on TipoFornitori below.
    const std::string righe = Unisci({corta, RigaFornitore("Per Posizione", "Pulizie\tvetri")});
    const std::string rifiutata = Unisci({corta, RigaFornitore("Rifiutata")});
    const std::string terza = Unisci({kFornitoriIntestazione, RigaFornitore("Terza")});
    TfrmWizardCondominioNew* form = Apri();
    Scegli({File("a.csv", righe), File("b.csv", rifiutata), File("c.csv", terza)});
    // The replies are used in the order of the files. No for a.csv means read it by position
    // anyway, and Yes for b.csv leaves that file out. c.csv has the full header and asks nothing;
    // it is still read after the skipped file.
    RispondiDomanda(vcl::IDNO);
    RispondiDomanda(vcl::IDYES);
    ASSERT_TRUE(form->ImportaGestionalePrecedente());
    // The instructions and the two questions.
    ASSERT_EQ(Messaggi.size(), 3u);
    // rfind with position 0 can match at the start alone, so this asks whether the text begins
    // with the sentence.
    EXPECT_EQ(Messaggi[1].rfind("L'intestazione delle colonne non sembra coincidere", 0), 0u) << Messaggi[1];
    EXPECT_EQ(Conta("Fornitori where Ditta='Per Posizione'"), 1);
    // A TAB inside a cell is a blank: the fields after it stay in place.
    EXPECT_EQ(Conta("TipoFornitori where Tipo='Pulizie vetri'"), 1);
    EXPECT_EQ(Conta("Fornitori where Ditta='Rifiutata'"), 0);
    EXPECT_EQ(Conta("Fornitori where Ditta='Terza'"), 1);
}

TEST_P(WizardImportaTest, TheFourthHeaderNamesTheKindWhateverItsCase)
{
    Unita("1", Persona("Rossi"));
    // `domanda` says whether the header question appears, `pagina` which page is shown afterwards,
    // and `tabella` whether a table named Nuova is made.
    struct Caso {
        const char* quarta;
        bool domanda;
        int pagina;
        bool tabella;
    };
    // The fourth column tells the exports apart: Piano for units, Proprietario for tables, CAP for
    // suppliers, Unità for payments and Dt.fattur. for expenses. Case does not matter, but the
    // whole name must match: "Unità immobiliare" is no known kind, asks nothing and leaves the
    // page as it was.
    const Caso casi[] = {{"piano", true, 3, false},      {"PROPRIETARIO", false, 5, true}, {"cap", true, 0, false},
                         {"Unit\xE0", true, 1, false},    {"Dt.fattur.", true, 1, false},
                         {"Unit\xE0 immobiliare", false, 5, false}};
    for (const Caso& caso : casi) {
        TfrmWizardCondominioNew* form = Apri();
        // Starting on page 5 makes a move visible, as the kinds that ask end on page 0, 1 or 3.
        form->VaiAPagina(5);
        Messaggi.clear();
        const long long tabelle = Conta("Tabelle where Nome='Nuova'");
        Scegli({File("tipo.csv", std::string("a;b;c;") + caso.quarta + ";Nuova\r\n;;;;1\r\n")});
        // The other headers are made up, so a recognised kind with fixed columns asks. Yes leaves
        // the file out, yet the wizard still goes to the page of that kind.
        if (caso.domanda)
            RispondiDomanda(vcl::IDYES);
        ASSERT_TRUE(form->ImportaGestionalePrecedente()) << caso.quarta;
        EXPECT_EQ(Messaggi.size(), caso.domanda ? 2u : 1u) << caso.quarta;
        if (!caso.tabella) {
            EXPECT_EQ(form->pagWizard->ActivePageIndex(), caso.pagina) << caso.quarta;
        }
        EXPECT_EQ(Conta("Tabelle where Nome='Nuova'") - tabelle, caso.tabella ? 1 : 0) << caso.quarta;
    }
    // An empty file: nothing; cancelling the first dialog: nothing read, and the action says "Ok".
    TfrmWizardCondominioNew* form = Apri();
    Messaggi.clear();
    Scegli({File("vuoto.csv", "")});
    EXPECT_TRUE(form->ImportaGestionalePrecedente());
    EXPECT_EQ(Messaggi.size(), 1u);
    Messaggi.clear();
    // With no paths the one file dialog queued is a cancelled one.
    Scegli({});
    EXPECT_TRUE(form->ImportaGestionalePrecedente());
    EXPECT_EQ(Messaggi.size(), 1u);
}

// The unit already there has order 5, because Unita writes the internal number as the order too. A
// pasted row without an order takes the highest so far plus one: 6, then 7. The third row brings
// its own 9, so the fourth takes 10 and the free 8 is not used.
TEST_P(WizardImportaTest, PastedUnitsWithoutAnOrderTakeTheNextNumbers)
{
    Unita("5", Persona("Rossi"));
    TfrmWizardCondominioNew* form = Apri();
    form->VaiAPagina(3);
    RispondiDomanda(vcl::IDYES);
    // Cells are parted by tabs: the internal number is the second, the owner the fifth and the
    // order the ninth, filled in the third row alone.
    Appunti("1\t1\t\t\tRossi\r\n1\t10\t\t\tRossi\r\n1\t2\t\t\tRossi\t\t\t\t9\r\n1\t3\t\t\tRossi\r\n");
    form->actIncollaExecute();
    const auto ordine = [&](const char* interno) {
        return Text("select Ordine from Unita where idCondominio=" + Condominio() + " and Interno='" + interno + "'");
    };
    EXPECT_EQ(ordine("1"), "6");
    EXPECT_EQ(ordine("10"), "7");
    EXPECT_EQ(ordine("2"), "9");
    EXPECT_EQ(ordine("3"), "10");
}

// The owners' list is a dataset of its own in the condominium module, apart from the wizard's list
// of persons. It has to show the pasted people without being reopened by the test.
TEST_P(WizardImportaTest, PastedPersonsReachEveryPersonListOnceThePasteEnds)
{
    Persona("Rossi");
    TfrmWizardCondominioNew* form = Apri();
    db::TDataSet* proprietari = damCondominio->FindComponent<db::TADOTable>("tblProprietari");
    ASSERT_NE(proprietari, nullptr);
    if (!proprietari->Active())
        proprietari->Open();
    // Counted before the paste and with the dataset open, so that the check sees a refresh and not
    // a first opening.
    const int prima = proprietari->RecordCount();
    form->VaiAPagina(2);
    RispondiDomanda(vcl::IDYES);
    Appunti("Bianchi\r\nVerdi\r\nNeri\r\n");
    form->actIncollaExecute();
    EXPECT_EQ(proprietari->RecordCount(), prima + 3);
    // Rossi and the three pasted names.
    EXPECT_EQ(form->tblPersone->RecordCount(), 4);
}

// Each test runs once per database, and BackendName builds the suffix of its name from the
// parameter.
INSTANTIATE_TEST_SUITE_P(Database, WizardImportaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace wizard::test
