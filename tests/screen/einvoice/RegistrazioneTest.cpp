/*
 * Imports sample invoices into a test archive, works the e-invoice form on them and checks the
 * outcome mostly by SQL on the tables. The usual path is import, a chapter set by SQL, a reopened
 * list, the list moved onto one invoice, dialog answers prepared, then the form's command. That
 * order matters: the commands act on the row the list is on, and a dialog must find its answer
 * already waiting. The cases cover the year proposed for a date, registration with and without a
 * withholding row, linking and unlinking, filters, pickers and reading-only rights. They share the
 * fixture's form and ids, and run once per database backend.
 */
#include "FattureFixture.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/ports/Attesa.h"
#include "engine/common/Progress.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/app/shell/FormScelta.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fatture::test {
namespace {

using contesto::test::BackendName;

using Registrazione = FattureTest;

// The status texts shown while it lives.
class TestiStato : public condavero::PortaAttesa {
public:
    // The port in place is read in the initializer, before the body installs this object, so the
    // destructor can put the right one back.
    TestiStato() : prima_(condavero::PortaAttesaInstallata())
    {
        condavero::InstallaPortaAttesa(this);
        // Every text shown at once.
        condavero::ImpostaOrologioStato([this] { return adesso_ += 2000; });
    }
    // Undoes both installations. The clock's lambda holds this object's address and the port is a
    // bare pointer to it, so neither may stay installed once the object is gone.
    ~TestiStato() override
    {
        condavero::ImpostaOrologioStato({});
        condavero::InstallaPortaAttesa(prima_);
    }
    // A copy would not be the installed port, yet its destructor would still reset the clock and
    // the port under the original.
    TestiStato(const TestiStato&) = delete;
    TestiStato& operator=(const TestiStato&) = delete;
    bool IniziaAttesa(int&) override { return false; }
    void FinisciAttesa(int) override {}
    bool HaDestinazione() override { return true; }
    // The text is kept as a standard string in order of arrival, so the last element is the latest
    // status shown.
    void MostraTesto(int, const vornbase::clsString& testo, bool) override { Testi.push_back(testo.ToStdString()); }
    void Ridisegna() override {}
    void AvanzaBarra() override {}
    void ImpostaBarra(int, int) override {}
    std::vector<std::string> Testi;

private:
    // Not owned: it is only handed back at the end.
    condavero::PortaAttesa* prima_;
    // Moved on by 2000 at each reading of the clock, so the readings are 2000, 4000, 6000 and no
    // two are equal.
    std::int64_t adesso_ = 0;
};

// A first-sample invoice with its own number, amounts and withholding causal.
std::string Fattura(const std::string& numero, const std::string& altro)
{
    // The extra XML lands right after the closing tag of the number, so it must be made of whole
    // elements that may follow it there. Neither string is escaped. With an empty second argument
    // only the number changes.
    std::string testo = Variante("<Numero>123</Numero>", "<Numero>" + numero + "</Numero>" + altro);
    return testo;
}

// Moves the list onto the invoice of that number; its id.
int IdFattura(const std::string& numero)
{
    // Looks at the rows the list has loaded, so after a change made by SQL the dataset must be
    // reopened first. On success the cursor stays on the invoice found, which is what the form's
    // commands then work on; many callers use the function for that alone and drop the id.
    db::TDataSet* master = frmFattureElettroniche->Master();
    for (master->First(); !master->Eof(); master->Next())
        if (GetFieldAsString(master, "Numero").ToStdString() == numero)
            return GetFieldAsInt(master, "idFatturaElettronica");
    // The failure does not stop the test: the caller goes on with id 0 and the list at its end.
    ADD_FAILURE() << "nessuna fattura " << numero;
    return 0;
}

// The samples are dated 18/12/2014, before the archive's year: the question of a date outside the year.
void FuoriEsercizio(int risposta, std::vector<std::string>* domande = nullptr)
{
    // Prepares one answer for a question still to come, so it is called before the command that
    // asks. The vector is held by address and must outlive that command.
    support::Answer(
        [risposta, domande](vcl::TModalCall& call) {
            // Without a vector the text of the question is dropped and only the answer is given.
            if (domande != nullptr)
                domande->push_back(call.Text.toStdString());
            return risposta;
        },
        "data fuori dall'esercizio");
}

// Regression: an invoice dated before every year went into the oldest year, already closed and carried, without a
// word. The year proposed is the current one, and a date outside the year is asked about; "No" registers nothing.
// Inside the years, the year of its day, its first and last day included.
TEST_P(Registrazione, ADateOutsideTheYearIsAskedAboutAndTheCurrentYearIsProposed)
{
    // An older year of the condominium, still after the document's date.
    Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + std::to_string(idCondominio) +
         ",'Esercizio 2020','2020-01-01','2020-12-31')");
    Importa(Cartella({{"p9.xml", Fattura("P9", "")}}));
    const int capitolo = NuovoCapitolo("Manutenzioni");
    // Written straight to the table, behind the open list; the reopening that follows makes the
    // form see the chapter, and the cursor is then placed anew.
    Exec("update FattureElettroniche set idCapitolo=" + std::to_string(capitolo));
    ReopenDataSet(Form->Master());
    const int p9 = IdFattura("P9");
    // The document's day, 18/12/2014, comes before 2020-01-01 too, so choosing the nearest or the
    // oldest year would give 'Esercizio 2020' here and fail.
    EXPECT_EQ(Int("select idEsercizio from FattureElettroniche where idFatturaElettronica=" + std::to_string(p9)),
              Gestione.idEsercizio);
    std::vector<std::string> domande;
    FuoriEsercizio(vcl::IDNO, &domande);
    EXPECT_FALSE(Form->RegistraFattura());
    support::CheckModalAnswers();
    ASSERT_EQ(domande.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the name of the year that follows is left free. The two escaped bytes are the UTF-8 form of
    // the accented "e".
    EXPECT_EQ(domande[0].rfind("La data del documento (18/12/2014) \xC3\xA8 fuori dall'Esercizio ", 0), 0u)
        << domande[0];
    EXPECT_NE(domande[0].find("Registro comunque la fattura in questo Esercizio?"), std::string::npos) << domande[0];
    EXPECT_EQ(Text("select idMovimento from FattureElettroniche where idFatturaElettronica=" + std::to_string(p9)),
              "<null>");
    // Both sides are checked: the invoice has no entry, and no entry points to the invoice.
    EXPECT_EQ(Int("select count(*) from Movimenti where idFatturaElettronica=" + std::to_string(p9)), 0);

    // Dated inside the year, on its last or its first day, nothing is asked.
    for (const char* giorno : {"Fine", "Inizio"}) {
        SCOPED_TRACE(giorno);
        // Clearing the link lets the same invoice be registered again in the second round. The day
        // is read from the year's own row, so the test holds whatever the limits of the current
        // year are.
        Exec("update FattureElettroniche set idMovimento=null,Data=(select " + std::string(giorno) +
             " from Esercizi where idEsercizio=" + std::to_string(idEsercizio) +
             ") where idFatturaElettronica=" + std::to_string(p9));
        ReopenDataSet(Form->Master());
        IdFattura("P9");
        ASSERT_TRUE(Form->RegistraFattura());
        EXPECT_NE(Text("select idMovimento from FattureElettroniche where idFatturaElettronica=" + std::to_string(p9)),
                  "<null>");
    }
    // Only the invoice's side of the link was cleared between the rounds, so the entries of both
    // rounds still point to it.
    EXPECT_EQ(Int("select count(*) from Movimenti where idFatturaElettronica=" + std::to_string(p9)), 2);

    // Inside the years, an invoice goes to the one its day falls in, the first and the last day included.
    const std::string condominio = std::to_string(idCondominio);
    // Two years that touch: 1990-12-31 and 1991-01-01 are consecutive days but must give different
    // years.
    for (const char* anno : {"1990", "1991"})
        Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + condominio + ",'" + anno + "','" +
             anno + "-01-01','" + anno + "-12-31')");
    const auto esercizio = [&](const char* anno) {
        return static_cast<int>(Int("select idEsercizio from Esercizi where idCondominio=" + condominio +
                                    " and Descrizione='" + anno + "'"));
    };
    // The first four days are the limits of the two years. The fifth, 1989-12-31, is one day
    // before the earliest year and so falls back to the current one.
    const struct {
        int anno, mese, giorno;
        int atteso;
    } casi[] = {
        {1990, 1, 1, esercizio("1990")},   {1990, 12, 31, esercizio("1990")}, {1991, 1, 1, esercizio("1991")},
        {1991, 12, 31, esercizio("1991")}, {1989, 12, 31, idEsercizio},
    };
    for (const auto& caso : casi) {
        const db::TDateTime giorno = db::EncodeDateTime({caso.anno, caso.mese, caso.giorno});
        EXPECT_EQ(EsercizioDellaData(idCondominio, condavero::ValoreData(giorno, false)), caso.atteso)
            << condavero::TestoData(giorno);
    }
    // Another condominium's date before all its years: its latest year, never the one open on this condominium.
    Exec("insert into Condomini(Nome,CF) values('Altro','')");
    // No year exists yet for this condominium, and the checks for 0 depend on that: they must come
    // before 2030 and 2031 are inserted.
    const std::string altro = Text("select idCondominio from Condomini where Nome='Altro'");
    // Without any year: none, and so no chapter nor management.
    EXPECT_EQ(EsercizioDellaData(std::stoi(altro), condavero::ValoreData(db::EncodeDateTime({2014, 12, 18}), false)), 0);
    // Starting from -1 shows that the call itself writes 0 into both results, even though it
    // returns false.
    int gestioneProposta = -1;
    int capitoloProposto = -1;
    EXPECT_FALSE(CapitoloGestionePredefiniti(0, 1, gestioneProposta, capitoloProposto));
    EXPECT_EQ(gestioneProposta, 0);
    EXPECT_EQ(capitoloProposto, 0);
    // Both years come after 2014-12-18, so the expected 2031 tells the latest year from the
    // nearest one, 2030.
    for (const char* anno : {"2030", "2031"})
        Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + altro + ",'" + anno + "','" + anno +
             "-01-01','" + anno + "-12-31')");
    EXPECT_EQ(EsercizioDellaData(std::stoi(altro), condavero::ValoreData(db::EncodeDateTime({2014, 12, 18}), false)),
              Int("select idEsercizio from Esercizi where idCondominio=" + altro + " and Descrizione='2031'"));

    // A year of one day: the day before and the day after are asked about, the day itself is not.
    Exec("update Esercizi set Inizio='2014-12-18',Fine='2014-12-18' where idEsercizio=" + std::to_string(idEsercizio));
    // The limits are both 2014-12-18, so one day off on either side is already outside. The link
    // is cleared in each round, as above.
    for (const char* data : {"2014-12-17", "2014-12-19", "2014-12-18"}) {
        SCOPED_TRACE(data);
        Exec("update FattureElettroniche set idMovimento=null,Data='" + std::string(data) +
             "' where idFatturaElettronica=" + std::to_string(p9));
        ReopenDataSet(Form->Master());
        IdFattura("P9");
        const bool dentro = std::string(data) == "2014-12-18";
        // The vector serves all three rounds; emptied here, its size counts the questions of this
        // round alone.
        domande.clear();
        // An answer is prepared just for the two days outside; the day itself must be registered
        // without one.
        if (!dentro)
            FuoriEsercizio(vcl::IDNO, &domande);
        EXPECT_EQ(Form->RegistraFattura(), dentro);
        support::CheckModalAnswers();
        EXPECT_EQ(domande.size(), dentro ? 0u : 1u);
    }
}

TEST_P(Registrazione, AnInvoiceBecomesAnEntryWithItsWithholdingRow)
{
    // Goes in after the number, through the helper above. The figures are chosen to be told apart
    // later: 192.00 withheld is 20% of 960.00, and 960.00 plus the fund's 40.00 makes the 1000.00
    // set below as taxable amount.
    const std::string dati =
        "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>192.00</ImportoRitenuta>"
        "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>a</CausalePagamento></DatiRitenuta>"
        "<DatiCassaPrevidenziale><TipoCassa>TC22</TipoCassa><AlCassa>4.00</AlCassa><ImportoContributoCassa>40.00"
        "</ImportoContributoCassa><ImponibileCassa>960.00</ImponibileCassa><AliquotaIVA>22.00</AliquotaIVA>"
        "</DatiCassaPrevidenziale>";
    std::string mille = Fattura("P1", dati);
    // The lengths 23 and 13 are those of the searched texts, tag and old amount together, so they
    // must change with them. Only the first occurrence is replaced, and if the sample no longer
    // held the text, the replace would throw. The new amounts give 1000.00 + 220.00 = 1220.00.
    mille.replace(mille.find("<ImponibileImporto>5.00"), 23, "<ImponibileImporto>1000.00");
    mille.replace(mille.find("<Imposta>1.10"), 13, "<Imposta>220.00");
    // Only the number and the causal vary between these invoices, so the different outcomes
    // further down come from the causal and from the answers given.
    const auto conCausale = [](const std::string& numero, const std::string& causale) {
        return Fattura(numero, "<DatiRitenuta><TipoRitenuta>RT02</TipoRitenuta><ImportoRitenuta>1.00"
                               "</ImportoRitenuta><AliquotaRitenuta>20.00</AliquotaRitenuta>"
                               "<CausalePagamento>" + causale + "</CausalePagamento></DatiRitenuta>");
    };
    Importa(Cartella({{"p1.xml", mille}, {"p2.xml", conCausale("P2", "M1")}, {"p3.xml", conCausale("P3", "M2")},
                      {"p4.xml", conCausale("P4", "M3")}}));
    const int capitolo = NuovoCapitolo("Amministrazione");
    Exec("insert into TipoFornitori(Tipo,CausaleCU01) values('Professionista','A')");
    // Every supplier gets the type, so the causal "A" is what each of the four invoices is
    // compared with.
    Exec("update Fornitori set idTipo=(select max(idTipoFornitore) from TipoFornitori where Tipo='Professionista')");
    Exec("update FattureElettroniche set idCapitolo=" + std::to_string(capitolo));
    // The 950 is deliberately unlike the 960.00 in the file: the withholding row has a column for
    // each, and equal figures would not show a swap.
    Exec("update FattureElettroniche set CodiceTributo='1040',NonImponibile=3.5,ImponibileRitenuta=950 where Numero='P1'");
    ReopenDataSet(Form->Master());

    // Its causal "a" is the type's "A": only its date, outside the year, is asked about.
    const int p1 = IdFattura("P1");
    // One answer is prepared, for the date; a question about the causal would find none of its
    // own.
    FuoriEsercizio(vcl::IDYES);
    ASSERT_TRUE(Form->RegistraFattura());
    const std::string movimento = Text("select idMovimento from FattureElettroniche where idFatturaElettronica=" +
                                       std::to_string(p1));
    // The id is pasted into the queries that follow, where the text "<null>" would not be valid
    // SQL, so the test stops here if there is no entry.
    ASSERT_NE(movimento, "<null>");
    EXPECT_EQ(Int("select idFatturaElettronica from Movimenti where idMovimento=" + movimento), p1);
    // Amounts are compared as whole cents to keep clear of floating-point differences: 1220.00
    // becomes 122000.
    EXPECT_EQ(Int("select round(Importo*100) from Movimenti where idMovimento=" + movimento), 122000);
    EXPECT_EQ(Text("select NumeroDocumento from Movimenti where idMovimento=" + movimento), "P1");
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=" + movimento +
                  " and Data='2014-12-18' and DataDocumento='2014-12-18'"), 1);
    EXPECT_EQ(Int("select idCapitolo from Movimenti where idMovimento=" + movimento), capitolo);
    EXPECT_EQ(Int("select idFornitore from Movimenti where idMovimento=" + movimento),
              Int("select idFornitore from FattureElettroniche where Numero='P1'"));
    EXPECT_EQ(Text("select CU00 from MovCU where idMovimento=" + movimento), "1040");
    // The file has a lowercase "a", the row an uppercase "A".
    EXPECT_EQ(Text("select CU01 from MovCU where idMovimento=" + movimento), "A");
    // Every amount of the withholding row, in cents.
    const struct {
        const char* Colonna;
        long long Centesimi;
    } importi[] = {
        {"CU09", 19200}, {"ContributoCassa", 4000}, {"Esente", 350}, {"Imponibile", 100000},
        {"IVA", 22000},  {"CU08", 95000},     {"CU04", 96000},
    };
    // Three sources meet in this row: 192.00, 40.00 and 960.00 come from the fragment put into the
    // file, 1000.00 and 220.00 from the amounts replaced in it, 3.50 and 950.00 from the update
    // made after the import. For example 3.5 is read back as 350 cents.
    for (const auto& importo : importi)
        EXPECT_EQ(Int("select round(" + std::string(importo.Colonna) + "*100) from MovCU where idMovimento=" + movimento),
                  importo.Centesimi)
            << importo.Colonna;

    // "M1" against the type's "A": the question, answered No, keeps the invoice's causal whole.
    IdFattura("P2");
    // Answering No brings one dialog more than Yes does: after the causal comes a notice to be
    // confirmed, and then the date.
    support::AnswerWith(vcl::IDNO, "causale");
    support::AnswerWith(vcl::IDOK, "consiglio");
    FuoriEsercizio(vcl::IDYES);
    ASSERT_TRUE(Form->RegistraFattura());
    EXPECT_EQ(Text("select CU01 from MovCU where idMovimento=(select idMovimento from FattureElettroniche where "
                   "Numero='P2')"), "M1");
    // Yes registers it under the type's causal; Cancel registers nothing and asks nothing more.
    IdFattura("P3");
    support::AnswerWith(vcl::IDYES, "causale");
    // The date is still asked about after Yes, so two answers are needed; after the Cancel further
    // down there is no second question.
    FuoriEsercizio(vcl::IDYES);
    ASSERT_TRUE(Form->RegistraFattura());
    EXPECT_EQ(Text("select CU01 from MovCU where idMovimento=(select idMovimento from FattureElettroniche where "
                   "Numero='P3')"), "A");
    IdFattura("P4");
    support::AnswerWith(vcl::IDCANCEL, "causale");
    EXPECT_FALSE(Form->RegistraFattura());
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select idMovimento from FattureElettroniche where Numero='P4'"), "<null>");
    EXPECT_EQ(Int("select count(*) from Movimenti where idFatturaElettronica=(select idFatturaElettronica from "
                  "FattureElettroniche where Numero='P4')"), 0);
    // A type without a causal asks nothing: the invoice's own is kept.
    Exec("update TipoFornitori set CausaleCU01=null where Tipo='Professionista'");
    ReopenDataSet(Form->Master());
    // P4 can be used again because the Cancel left it without an entry. The list was reopened
    // first, since the type's causal was changed by SQL.
    IdFattura("P4");
    FuoriEsercizio(vcl::IDYES);
    ASSERT_TRUE(Form->RegistraFattura());
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select CU01 from MovCU where idMovimento=(select idMovimento from FattureElettroniche where "
                   "Numero='P4')"), "M3");
    support::Grab(Form, QStringLiteral("frmFattureElettroniche-testata"));
}

TEST_P(Registrazione, RegisterAllCountsTheRegisteredAndBackspaceUnlinksKeepingTheEntry)
{
    // The first file holds two invoices, 123 and 456; with 789 from the second file there are
    // three in the list.
    Importa(Cartella({{"a.xml", Campione("IT01234567890_FPR03.xml")}, {"b.xml", Fattura("789", "")}}));
    const int capitolo = NuovoCapitolo("Cancelleria");
    // 789 is left without a chapter on purpose: it is the one that cannot be registered.
    Exec("update FattureElettroniche set idCapitolo=" + std::to_string(capitolo) + " where Numero in('123','456')");
    ReopenDataSet(Form->Master());
    {
        // The button says what came of it.
        TestiStato stato;
        // No answer is prepared for 789: it is refused for its missing chapter before its date is
        // asked about.
        IdFattura("789");
        Form->cmdRegistraClick();
        // Reading the last element of an empty vector is undefined, so the test must stop here if
        // no status text came.
        ASSERT_FALSE(stato.Testi.empty());
        EXPECT_EQ(stato.Testi.back(), "Fattura NON registrata");
        IdFattura("123");
        FuoriEsercizio(vcl::IDYES);
        Form->cmdRegistraClick();
        EXPECT_EQ(stato.Testi.back(), "Fattura registrata");
    }
    ASSERT_NE(Text("select idMovimento from FattureElettroniche where Numero='123'"), "<null>");
    std::vector<std::string> avvisi;
    support::AnswerWith(vcl::IDYES, "registro tutte");
    // Of the two left, only 456 has its chapter: its date is asked about.
    FuoriEsercizio(vcl::IDYES);
    // Takes the closing message, the last of three dialogs: the confirmation, the date of 456,
    // then the count.
    contesto::test::RispondiMessaggio(avvisi);
    Form->cmdRegistraTuttiClick();
    ASSERT_EQ(avvisi.size(), 1u);
    // This run registers 456 alone. The 2 also counts 123, registered earlier by the single
    // button, and the 3 is the whole list.
    EXPECT_EQ(avvisi[0], "Ho registrato 2 fatture su 3");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where idMovimento is not null"), 2);
    EXPECT_EQ(Int("select count(*) from Movimenti where idFatturaElettronica is not null"), 2);

    // Backspace on an invoice without entry does nothing; on a registered one it asks and unlinks.
    QChar tasto(8);
    IdFattura("789");
    // Code 8 is backspace. No answer is prepared, as nothing may be asked for an invoice without
    // an entry. The variable is set again before the next press, so that press does not depend on
    // what the handler leaves in it.
    Form->VornDbEdit1KeyPress(tasto);
    const int fattura = IdFattura("456");
    const long long movimento = Int("select idMovimento from FattureElettroniche where Numero='456'");
    // The lines are linked by SQL beforehand, so that the count of zero after the unlinking shows
    // their links being cleared as well.
    Exec("update RigheFattureElettroniche set idMovimento=" + std::to_string(movimento) +
         " where idFatturaElettronica=" + std::to_string(fattura));
    support::AnswerWith(vcl::IDYES, "scollega");
    tasto = QChar(8);
    Form->VornDbEdit1KeyPress(tasto);
    EXPECT_EQ(Text("select idMovimento from FattureElettroniche where Numero='456'"), "<null>");
    // The entry itself must survive the unlinking: it only loses its reference to the invoice, and
    // it is the one linked again below.
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=" + std::to_string(movimento)), 1);
    EXPECT_EQ(Text("select idFatturaElettronica from Movimenti where idMovimento=" + std::to_string(movimento)), "<null>");
    EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche where idMovimento is not null"), 0);
    // Without any causal no withholding row is made.
    EXPECT_EQ(Int("select count(*) from MovCU"), 0);

    // Linked again by hand to the only entry without an invoice: the invoice, the entry and every line of it.
    IdFattura("456");
    // No picker is answered here: with a single entry free, it is taken without asking.
    Form->cmdCollegaMovimentoClick();
    EXPECT_EQ(Int("select idMovimento from FattureElettroniche where Numero='456'"), movimento);
    EXPECT_EQ(Int("select idFatturaElettronica from Movimenti where idMovimento=" + std::to_string(movimento)), fattura);
    EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche where idMovimento=" + std::to_string(movimento)),
              Int("select count(*) from RigheFattureElettroniche where idFatturaElettronica=" + std::to_string(fattura)));
    // The equality above would also hold with zero on both sides; this rules that out.
    EXPECT_GT(Int("select count(*) from RigheFattureElettroniche where idMovimento=" + std::to_string(movimento)), 0);
    // An invoice already linked is not linked again, though an entry without an invoice is there.
    const long long primo = Int("select idMovimento from FattureElettroniche where Numero='123'");
    // Frees the entry on its own side only, while the invoice keeps its id. The click thus has a
    // candidate to link, and both sides must still come out unchanged.
    Exec("update Movimenti set idFatturaElettronica=null where idMovimento=" + std::to_string(primo));
    IdFattura("123");
    Form->cmdCollegaMovimentoClick();
    EXPECT_EQ(Text("select idFatturaElettronica from Movimenti where idMovimento=" + std::to_string(primo)), "<null>");
    EXPECT_EQ(Int("select idMovimento from FattureElettroniche where Numero='123'"), primo);
}

TEST_P(Registrazione, FiltersAndTheContextOfAnInvoice)
{
    Importa(Cartella({{"a.xml", Campione("IT01234567890_FPR03.xml")}}));
    // This is the dataset's filter syntax, where null is matched with "=", not an SQL condition.
    const std::string atteso = "idMovimento=null and idCondominio=" + std::to_string(idCondominio);
    Form->ckDaRegistrare->SetChecked(true);
    Form->ckCondominioCorrente->SetChecked(true);
    Form->ckDaRegistrareClick();
    EXPECT_EQ(Form->Master()->Filter(), atteso);
    EXPECT_TRUE(Form->Master()->Filtered());
    // Two clicks switch the box off and on again. The same text must come back, which shows the
    // filter is built afresh each time and not added to.
    support::Click(Form->ckDaRegistrare);
    support::Click(Form->ckDaRegistrare);
    EXPECT_EQ(Form->Master()->Filter(), atteso);
    // No supplier 7 is needed, since only the text of the filter is compared. Going back to 0
    // takes the supplier's condition out again.
    Form->idFornitoreFiltro = 7;
    Form->ckDaRegistrare->SetChecked(false);
    Form->ckDaRegistrareClick();
    EXPECT_EQ(Form->Master()->Filter(), "idCondominio=" + std::to_string(idCondominio) + " and idFornitore=7");
    Form->idFornitoreFiltro = 0;
    Form->ckCondominioCorrente->SetChecked(false);
    Form->ckDaRegistrareClick();
    // With no condition left the filter is switched off altogether, and both invoices are listed
    // again.
    EXPECT_FALSE(Form->Master()->Filtered());
    EXPECT_EQ(Form->Master()->RecordCount(), 2);

    // An invoice whose condominium, year or management is gone loses that id and those below it; one without a
    // management loses nothing. None of them is registered.
    const int fattura = IdFattura("456");
    // The intact context passes first, so each null pointer in the loop below is due to the change
    // made there.
    ASSERT_NE(Form->VerificaContesto(), nullptr);
    const std::string cond = std::to_string(idCondominio);
    const std::string anno = std::to_string(idEsercizio);
    const std::string gestione = std::to_string(idGestione);
    Exec("insert into Condomini(Nome,CF) values('Altro','')");
    Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values((select idCondominio from Condomini where "
         "Nome='Altro'),'Altrui','2030-01-01','2030-12-31')");
    // A year that does exist but belongs to the other condominium; it must be treated just like
    // one that is gone.
    const std::string altrui = "idEsercizio=" + Text("select idEsercizio from Esercizi where Descrizione='Altrui'");
    // The first text goes into the SET clause. The second is what remains, as condominium, year
    // and management: with the year gone, for example, the condominium stays and the other two
    // become null.
    const struct {
        std::string Modifica;
        std::string Atteso;
    } persi[] = {
        {"idGestione=987654", cond + "|" + anno + "|<null>"},
        {"idEsercizio=987654", cond + "|<null>|<null>"},
        {altrui, cond + "|<null>|<null>"},
        {"idCondominio=987654", "<null>|<null>|<null>"},
        {"idGestione=null", cond + "|" + anno + "|<null>"},
    };
    for (const auto& caso : persi) {
        SCOPED_TRACE(caso.Modifica);
        // All three ids are put back before each change, because the check of the previous round
        // has cleared some of them in the table.
        Exec("update FattureElettroniche set idCondominio=" + cond + ",idEsercizio=" + anno + ",idGestione=" +
             gestione + " where idFatturaElettronica=" + std::to_string(fattura));
        Exec("update FattureElettroniche set " + caso.Modifica +
             " where idFatturaElettronica=" + std::to_string(fattura));
        ReopenDataSet(Form->Master());
        IdFattura("456");
        // The check does more than return null: it writes the cleared ids to the table, which is
        // where they are read from next.
        EXPECT_EQ(Form->VerificaContesto(), nullptr);
        const std::string dove = " from FattureElettroniche where idFatturaElettronica=" + std::to_string(fattura);
        EXPECT_EQ(Text("select idCondominio" + dove) + "|" + Text("select idEsercizio" + dove) + "|" +
                      Text("select idGestione" + dove),
                  caso.Atteso);
        EXPECT_FALSE(Form->RegistraFattura());
        EXPECT_EQ(Text("select idMovimento" + dove), "<null>");
    }
    support::Grab(Form, QStringLiteral("frmFattureElettroniche-elenco"));
    // The grid of the lines follows the row the list is on, so the list is moved before the lines
    // are counted.
    IdFattura("123");
    Form->pag->SetActivePage(Form->tbsRigheFatturaElettronica);
    EXPECT_EQ(Form->dbgRighe->DataSource()->DataSet()->RecordCount(), 2);
    support::Grab(Form, QStringLiteral("frmFattureElettroniche-righe"));
}

// Answers the next picker by the row of that id, or leaves it when none is given; the id of the row it opened on
// is kept where asked.
void Scegli(int id, int* proposto = nullptr)
{
    // Prepares the answer to one picker, so it must come before the click that opens it. The row
    // to propose is read before any selection is made, or it would report the test's own choice.
    support::Answer(
        [id, proposto](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            // Another dialog in the picker's place is reported as a failure and cancelled, so that
            // the command can still return.
            if (form == nullptr) {
                ADD_FAILURE() << "non e' il form di scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // A negative index means no row was selected on opening; this is reported as 0.
            if (proposto != nullptr)
                *proposto = form->Selezionata() >= 0 ? form->IdElencata(form->Selezionata()) : 0;
            // An id of 0 skips the loop and leads to the cancel button. So does an id not in the
            // list, without a failure of its own: the caller sees it from the unchanged invoice.
            for (int riga = 0; id != 0 && riga < form->Elencate(); ++riga)
                if (form->IdElencata(riga) == id) {
                    form->Seleziona(riga);
                    support::Click(form->cmdTlbConferma);
                    // The confirm button sets the window's result, which is passed on; if it is
                    // still 0, a cancel is returned instead.
                    return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
                }
            support::Click(form->cmdTlbAnnulla);
            return static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

// The pickers of an invoice's context: a year picked anew clears its management and chapter and proposes them again;
// the supplier is changed only when the user says so.
TEST_P(Registrazione, PickingTheContextOfAnInvoice)
{
    Importa(Cartella({{"p1.xml", Fattura("P1", "")}}));
    const int primo = NuovoCapitolo("Pulizie");
    const int secondo = NuovoCapitolo("Ascensore");
    // Read before the update below empties the column; it is the value expected back at the end.
    const std::string fornitore = Text("select idFornitore from FattureElettroniche where Numero='P1'");
    Exec("update FattureElettroniche set idEsercizio=null,idGestione=null,idFornitore=null,idCapitolo=" +
         std::to_string(primo));
    ReopenDataSet(Form->Master());
    const int p1 = IdFattura("P1");
    // Reads the table at each call, not the form, and gives year, management, chapter and supplier
    // in that order.
    const auto contesto = [this, p1] {
        return Text("select idEsercizio from FattureElettroniche where idFatturaElettronica=" + std::to_string(p1)) +
               "|" +
               Text("select idGestione from FattureElettroniche where idFatturaElettronica=" + std::to_string(p1)) +
               "|" +
               Text("select idCapitolo from FattureElettroniche where idFatturaElettronica=" + std::to_string(p1)) +
               "|" + Text("select idFornitore from FattureElettroniche where idFatturaElettronica=" + std::to_string(p1));
    };
    // The only year and management are taken; of the two chapters none is picked.
    Scegli(0);
    // The chapter set above, "Pulizie", must be gone afterwards: picking a year where there was
    // none clears it, and the one picker that opens is cancelled.
    Form->cmdSceltaEsercizioClick();
    support::CheckModalAnswers();
    EXPECT_EQ(contesto(), std::to_string(idEsercizio) + "|" + std::to_string(idGestione) + "|<null>|<null>");
    Scegli(secondo);
    Form->cmdSceltaCapitoloClick();
    EXPECT_EQ(contesto(), std::to_string(idEsercizio) + "|" + std::to_string(idGestione) + "|" +
                              std::to_string(secondo) + "|<null>");
    // The same year picked again keeps the chapter; the chapter's picker opens on it, and a cancel keeps it.
    Form->cmdSceltaEsercizioClick();
    EXPECT_EQ(contesto(), std::to_string(idEsercizio) + "|" + std::to_string(idGestione) + "|" +
                              std::to_string(secondo) + "|<null>");
    // Starts at 0, the same value an opening without a selected row would give, so only a real
    // proposal can satisfy the check.
    int proposto = 0;
    Scegli(0, &proposto);
    Form->cmdSceltaCapitoloClick();
    support::CheckModalAnswers();
    EXPECT_EQ(proposto, secondo);
    EXPECT_EQ(contesto(), std::to_string(idEsercizio) + "|" + std::to_string(idGestione) + "|" +
                              std::to_string(secondo) + "|<null>");
    // No comes first: it must leave the supplier empty, which could not be seen once Yes had
    // filled it in.
    for (const int risposta : {vcl::IDNO, vcl::IDYES}) {
        support::AnswerWith(risposta, "cambia fornitore");
        Form->cmdSceltaFornitoreClick();
        support::CheckModalAnswers();
        EXPECT_EQ(contesto(), std::to_string(idEsercizio) + "|" + std::to_string(idGestione) + "|" +
                                  std::to_string(secondo) + "|" + (risposta == vcl::IDYES ? fornitore : "<null>"));
    }
}

// Under reading only every command that writes the archive is one the form declares so: each is refused where it is
// clicked with the rights message, the backspace that unlinks an entry too, and nothing is written.
TEST_P(Registrazione, UnderReadingOnlyEveryCommandThatWritesIsRefusedAndNothingChanges)
{
    Importa(Cartella({{"a.xml", Campione("IT01234567890_FPR03.xml")}}));
    const int capitolo = NuovoCapitolo("Pulizie");
    Exec("update FattureElettroniche set idCapitolo=" + std::to_string(capitolo));
    ReopenDataSet(Form->Master());
    // 123 is registered while the rights still allow it, because the backspace at the end needs an
    // entry to unlink.
    IdFattura("123");
    FuoriEsercizio(vcl::IDYES);
    ASSERT_TRUE(Form->RegistraFattura());
    const std::vector<std::string> scrivono = {"cmdCollegaMovimento", "cmdCompatta",        "cmdImporta",
                                               "cmdAcquisisci",       "cmdRegistra",        "cmdRegistraTutti",
                                               "cmdSceltaCapitolo",   "cmdSceltaEsercizio", "cmdSceltaFornitore",
                                               "cmdSceltaGestione",   "cmdSincronizza"};
    std::vector<std::string> dichiarati;
    // The form also may declare objects that are not commands of this kind; only names starting
    // with "cmd" are compared.
    for (QObject* comando : Form->ComandiScrittura())
        if (comando->objectName().startsWith(QStringLiteral("cmd")))
            dichiarati.push_back(comando->objectName().toStdString());
    std::sort(dichiarati.begin(), dichiarati.end());
    // A sorted copy, as the order of declaration does not matter. The comparison works both ways:
    // a command missing from the form's declaration fails, and so does one missing from this list.
    std::vector<std::string> attesi = scrivono;
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(dichiarati, attesi);

    const vornbase::clsString chiave = ParolaChiaveForm(vornbase::clsString("frmFattureElettroniche"));
    // The form must carry the same key the right is entered under; the refusal message quotes it
    // too.
    Form->HelpKeyword = condavero::ToQt(chiave);
    Gestione.Rights.Clear();
    Gestione.Rights.AddEntry(chiave, vornbase::clsString("R"));
    // A fingerprint of what the commands could change: three row counts, the sum of the link ids
    // of all invoices and the number of linked entries. Nulls count as 0, so filling or emptying a
    // link moves the sum.
    const auto archivio = [this] {
        return Text("select count(*) from FattureElettroniche") + "|" + Text("select count(*) from Movimenti") + "|" +
               Text("select count(*) from Fornitori") + "|" +
               Text("select coalesce(sum(coalesce(idMovimento,0)+coalesce(idEsercizio,0)+coalesce(idGestione,0)+"
                    "coalesce(idCapitolo,0)+coalesce(idFornitore,0)),0) from FattureElettroniche") +
               "|" + Text("select count(*) from Movimenti where idFatturaElettronica is not null");
    };
    const std::string prima = archivio();
    const std::string rifiuto = "Non sei abilitato all'uso di \"" + contesto::test::Utf8(chiave) + "\"";
    for (const std::string& nome : scrivono) {
        SCOPED_TRACE(nome);
        auto* comando = Form->findChild<vcl::TButton*>(QString::fromStdString(nome));
        ASSERT_NE(comando, nullptr);
        // 456 has a chapter but no entry, so it still has something to be registered or linked.
        IdFattura("456");
        std::vector<std::string> messaggi;
        contesto::test::RispondiMessaggio(messaggi);
        // Calls the handler directly, so the refusal has to come from the handler and not from a
        // disabled button.
        comando->OnClick(comando);
        ASSERT_EQ(messaggi.size(), 1u);
        EXPECT_EQ(messaggi[0], rifiuto);
        EXPECT_EQ(archivio(), prima);
    }
    // Back to the registered invoice: on 456 the backspace would have nothing to unlink and so
    // nothing to refuse.
    IdFattura("123");
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    QChar tasto(8);
    Form->VornDbEdit1KeyPress(tasto);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], rifiuto);
    EXPECT_EQ(archivio(), prima);
    // The rights live in an object outside this test, so they are emptied again for whatever runs
    // next.
    Gestione.Rights.Clear();
}

// Runs each test above once per backend, so the SQL written in them must be valid for both.
INSTANTIATE_TEST_SUITE_P(Database, Registrazione, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace fatture::test
