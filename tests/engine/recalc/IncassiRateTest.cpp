/*
 * Checks how money collected becomes receipts in Movimenti, on SQLite and on PostgreSQL, over an
 * archive filled by plain SQL. Receipts come in three ways: rows picked by the user go through
 * CollegaIncassiRate, single MAV receipts through RegistraIncassiMAV, and the rows of a whole
 * outcome through RegistraEsitiConsuntivo. Other tests cover the texts of the instalment schedule
 * and the choice of a missing causal. A test calls Archivio first, then queues the answers to the
 * pickers and messages it expects, and then runs the code, because the answers are given while
 * that code is running. The checks read the database back.
 */
#include "tests/engine/rules/ArchivioFixture.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/Bollettini.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/recalc/IncassiMAV.h"
#include "engine/recalc/IncassiRate.h"
#include "engine/recalc/ScadenzeRate.h"
#include "tests/support/ModalTest.h"
#include "tests/support/SceltaFallita.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace recalc::test {
namespace {

// Condominium 1 with the accounts 3 and 4 of year 2 (2025) and 6 of year 5 (2024), each year with its receipt
// chapter; persons 42 and 43 holding units 80 and 81; instalment 51 of account 3 with its own text, 52 of a kind
// the schedule leaves out, 61 of account 6; instalments to collect 71 and 72, MAV rows 201 (with expenses), 202
// (amount 0) and 203, slips 1 (account 3, no instalment), 2 (account 6) and 3 (an account that is gone).
class IncassiRateTest : public contesto::test::ArchivioTest {
protected:
    // `altro` runs after the rows, on the archive's own connection.
    void Archivio(const std::vector<std::string>& altro = {})
    {
        PreparaArchivio([&altro](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,MinimoRate) "
                     "values(2,1,'2025','2025-01-01','2025-12-31',0)",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,MinimoRate) "
                     "values(5,1,'2024','2024-01-01','2024-12-31',0)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,"
                     "Ordine) values(3,1,2,'Ordinaria',1,'2025-01-01','2025-12-31',1)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,"
                     "Ordine) values(4,1,2,'Straordinaria',1,'2025-01-01','2025-12-31',2)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,"
                     "Ordine) values(6,1,5,'Vecchia',1,'2024-01-01','2024-12-31',1)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(42,1,'Rossi',1)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(43,1,'Bianchi',2)",
                     "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(80,1,'A1',1)",
                     "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(81,1,'A2',2)",
                     "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
                     "values(90,80,42,'2000-01-01',0)",
                     "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
                     "values(91,81,43,'2000-01-01',0)",
                     "insert into Causali(idCausale,Nome,Segno) values(100,'Versamento',1)",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
                     "values(30,2,'Rate','R',1,'I',1,100)",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
                     "values(35,5,'Rate 2024','R',1,'I',1,100)",
                     "insert into Rate(idRata,idGestione,TipoRata,Data,Valore,NumeroRata,TestoRata) "
                     "values(51,3,0,'2025-01-31',50,1,'Rata di gennaio')",
                     "insert into Rate(idRata,idGestione,TipoRata,Data,Valore,NumeroRata) "
                     "values(52,3,3,'2025-06-30',50,2)",
                     "insert into Rate(idRata,idGestione,TipoRata,Data,Valore,NumeroRata,TestoRata) "
                     "values(61,6,0,'2024-03-31',100,1,'Saldo 2024')",
                     "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) "
                     "values(71,3,51,42,80,120.5)",
                     "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) "
                     "values(72,3,52,43,81,80)",
                     "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,idRata,Importo,SpeseIncasso,Scadenza,"
                     "FrecciaCodice) values(201,3,42,80,51,101.5,1.5,'2025-01-31','F123')",
                     "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) "
                     "values(202,3,43,81,0,'2025-02-28')",
                     "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza,FrecciaCodice) "
                     "values(203,3,43,81,60,'2025-03-31','F456')",
                     "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) "
                     "values(1,1,3,42,80,20,'2025-04-30')",
                     "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,idRata,Importo,"
                     "Scadenza) values(2,1,6,43,81,61,30,'2024-03-31')",
                     "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) "
                     "values(3,1,99,42,80,40,'2025-05-31')",
                 })
                c.Execute(sql);
            // These come last because several of them update rows inserted above or add a trigger
            // to a table already filled.
            for (const std::string& sql : altro)
                c.Execute(sql);
        });
        // The rows must be in the archive before the cache is refreshed and the modules start, and
        // the tests take account 3 as the current one.
        CacheCondavero.Aggiorna(true);
        Start();
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    }

    // The next picker: its title and the ids it lists recorded, the ids given chosen (an empty list cancels).
    void Scegli(std::vector<int> ids)
    {
        // The lambda runs later, when the picker opens, so it owns its copy of ids; it writes to
        // the fixture through this, which lives until the test ends.
        support::Answer(
            [this, ids = std::move(ids)](vcl::TModalCall& call) {
                // Another kind of dialog is a failure, but it's still answered, with a cancel, so
                // that the code under test can go on to its end.
                if (call.Kind != "Picker") {
                    ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString();
                    return static_cast<int>(vcl::IDCANCEL);
                }
                // Title and list are recorded before the answer is decided, so they are there
                // after a cancelled picker too.
                Titolo = call.Caption.toStdString();
                Elencati.clear();
                for (const QString& chiave : call.Values)
                    Elencati.push_back(chiave.toInt());
                if (ids.empty())
                    return static_cast<int>(vcl::IDCANCEL);
                // Values carries keys both ways: on entry those offered, on return those chosen.
                // They go back in the order of ids, and an id that was not offered is not filtered
                // out here.
                call.Values.clear();
                for (int id : ids)
                    call.Values.append(QString::number(id));
                return static_cast<int>(vcl::IDOK);
            },
            "scelta");
    }

    long long Centesimi(const std::string& sql) { return std::llround(std::atof(Text(sql).c_str()) * 100.0); }

    // The entry linked to the row, 0 when none.
    long long Collegato(const std::string& tabella, const std::string& chiave, int id)
    {
        return Int("select coalesce(idMovimento,0) from " + tabella + " where " + chiave + "=" + std::to_string(id));
    }

    // Both hold what the last picker showed. They are not reset between runs, so after a run that
    // opened none they still show the one before.
    std::string Titolo;
    std::vector<int> Elencati;
};

// The receipt expected for one chosen row; Chiave is the id of that row, in the table of the case,
// and not the id of the entry.
struct Atteso {
    int Chiave;
    int idGestione;
    int idCapitolo;
    int idPersona;
    int idUnita;
    // 0 means that the entry names no instalment, be the column null or 0.
    int idRata;
    long long Centesimi;
    const char* Data;
    std::string Nota;
};

// One kind of receipt with the picker it must open. Tabella and Chiave say where the link to the
// entry is written back, for Collegato to read.
struct CasoIncasso {
    const char* Nome;
    int Tipo;
    const char* Tabella;
    const char* Chiave;
    std::string Titolo;
    // Ids the picker must offer, in any order, as both lists are sorted before they are compared.
    std::vector<int> Elencati;
    std::vector<Atteso> Registrati;
    // Chosen, and left unlinked.
    std::vector<int> Saltati;
};

// The note is the instalment's own text where there is one, so rows 71 and 201, both on instalment
// 51, read "Rata di gennaio". Instalment 52 has no text and its row 72 gets a note built from the
// due date, while 203 and slip 1 name no instalment and get one built from their code. Chapter 30
// serves the accounts of year 2 and chapter 35 those of year 5, which is why slip 2, of account 6,
// lands on 35.
TEST_P(IncassiRateTest, EachChosenRowBecomesAReceiptOfItsOwnAccountLinkedToIt)
{
    Archivio();
    // The code comes from CodiceBollettino rather than from a fixed text; the size check rejects
    // an empty one, which the expected note would otherwise hide.
    const std::string bollettino = CodiceBollettino(1).ToStdString();
    ASSERT_EQ(bollettino.size(), 6u);
    // Row 201 is worth 101.50 with 1.50 of expenses, so 10000 cents are registered. Slip 3 belongs
    // to account 99, which doesn't exist: the picker offers it all the same, but choosing it
    // registers nothing.
    const std::vector<CasoIncasso> casi = {
        {"instalments", kIncassoRate, "RateTotali", "idTotaleRata", "Seleziona gli incassi da registrare", {72, 71},
         {{71, 3, 30, 42, 80, 51, 12050, "2025-01-31", "Rata di gennaio"},
          {72, 3, 30, 43, 81, 52, 8000, "2025-06-30", "Incasso Rata: 30/06/2025"}},
         {}},
        {"MAV rows: expenses taken off, amount 0 not offered", kIncassoMAV, "RigheMAV", "idRigaMAV",
         "Seleziona gli incassi da registrare", {203, 201},
         {{201, 3, 30, 42, 80, 51, 10000, "2025-01-31", "Rata di gennaio"},
          {203, 3, 30, 43, 81, 0, 6000, "2025-03-31", "Incasso Freccia/MAV: F456"}},
         {}},
        {"slips of several accounts, one of them gone", kIncassoBollettini, "Bollettini", "idBollettino",
         "Seleziona i bollettini da registrare ", {2, 1, 3},
         {{1, 3, 30, 42, 80, 0, 2000, "2025-04-30", "Incasso Bollettino: codice " + bollettino},
          {2, 6, 35, 43, 81, 61, 3000, "2024-03-31", "Saldo 2024"}},
         {3}},
    };
    for (const CasoIncasso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
        // Rows to be skipped are chosen first: the third case picks 3, 1, 2, so the slip without
        // an account mustn't keep the two after it from being registered.
        std::vector<int> scelti = caso.Saltati;
        for (const Atteso& a : caso.Registrati)
            scelti.push_back(a.Chiave);
        Scegli(scelti);
        EXPECT_EQ(CollegaIncassiRate(caso.Tipo), static_cast<int>(caso.Registrati.size()));
        EXPECT_EQ(Titolo, caso.Titolo);
        std::vector<int> elencati = Elencati;
        std::sort(elencati.begin(), elencati.end());
        std::vector<int> attesi = caso.Elencati;
        std::sort(attesi.begin(), attesi.end());
        EXPECT_EQ(elencati, attesi);
        for (const Atteso& a : caso.Registrati) {
            SCOPED_TRACE(a.Chiave);
            const long long id = Collegato(caso.Tabella, caso.Chiave, a.Chiave);
            // Fatal, because with id 0 the queries below would find no entry and fail one after
            // another without saying why.
            ASSERT_NE(id, 0);
            const std::string dove = " from Movimenti where idMovimento=" + std::to_string(id);
            EXPECT_EQ(Int("select Tipo" + dove), 1);
            EXPECT_EQ(Int("select idGestione" + dove), a.idGestione);
            EXPECT_EQ(Int("select idCapitolo" + dove), a.idCapitolo);
            EXPECT_EQ(Int("select idPersona" + dove), a.idPersona);
            EXPECT_EQ(Int("select idUnita" + dove), a.idUnita);
            EXPECT_EQ(Int("select coalesce(idRata,0)" + dove), a.idRata);
            EXPECT_EQ(Centesimi("select Importo" + dove), a.Centesimi);
            // The date is compared by the database, so the way a backend writes dates as text
            // doesn't matter.
            EXPECT_EQ(Int("select count(*)" + dove + " and Data='" + a.Data + "'"), 1);
            EXPECT_EQ(Text("select NoteBrevi" + dove), a.Nota);
        }
        for (const int saltato : caso.Saltati)
            EXPECT_EQ(Collegato(caso.Tabella, caso.Chiave, saltato), 0) << saltato;
    }
    // Two from each of the three cases, which share one archive; a larger count would mean an
    // entry linked to no checked row.
    EXPECT_EQ(Int("select count(*) from Movimenti"), 6);
}

// Two pickers in a row over the same archive. The first registers 71; the second must offer 72
// alone and is cancelled, which has to leave the single entry of the first.
TEST_P(IncassiRateTest, ARegisteredRowIsNotOfferedAgainAndNoChoiceRegistersNothing)
{
    Archivio();
    Scegli({71});
    ASSERT_EQ(CollegaIncassiRate(kIncassoRate), 1);
    Scegli({});
    EXPECT_EQ(CollegaIncassiRate(kIncassoRate), 0);
    EXPECT_EQ(Elencati, (std::vector<int>{72}));
    EXPECT_EQ(Collegato("RateTotali", "idTotaleRata", 72), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti"), 1);
}

// The chapters of year 2, the year of the current account 3, are deleted, while chapter 35 of 2024
// stays and must not be used in their place.
TEST_P(IncassiRateTest, WithoutAReceiptChapterNothingIsRegisteredOrLinked)
{
    Archivio();
    Exec("delete from Capitoli where idEsercizio=2");
    Scegli({71, 72});
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(CollegaIncassiRate(kIncassoRate), 0);
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0], "Manca il Capitolo per la registrazione dei Versamenti");
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
    EXPECT_EQ(Int("select count(*) from RateTotali where idMovimento is not null"), 0);
}

// The trigger refuses any update of RateTotali, so a receipt can be written but its link can't.
// The two have to stand or fall together: a receipt left behind could be registered twice, since a
// row without a link is offered again.
TEST_P(IncassiRateTest, ALinkThatCannotBeWrittenUndoesItsReceiptAndIsReported)
{
    if (IsPostgres())
        Archivio({"create function blocca_incasso() returns trigger as $$ begin raise exception 'collegamento "
                  "bloccato'; end $$ language plpgsql",
                  "create trigger blocca_incasso before update on RateTotali for each row execute function "
                  "blocca_incasso()"});
    else
        Archivio({"create trigger blocca_incasso before update on RateTotali begin select raise(abort,'collegamento "
                  "bloccato'); end"});
    Scegli({71});
    // Stays empty when nothing is thrown, and the search below then fails: the error must come out
    // of CollegaIncassiRate and not be swallowed.
    std::string errore;
    try {
        CollegaIncassiRate(kIncassoRate);
    } catch (const std::exception& e) {
        errore = e.what();
    }
    EXPECT_NE(errore.find("collegamento bloccato"), std::string::npos) << errore;
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
    EXPECT_EQ(Collegato("RateTotali", "idTotaleRata", 71), 0);
    // The entries' data set does not keep the receipt undone.
    db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
    EXPECT_TRUE(movimenti->IsEmpty());
}

// The schedule of an account: each normal due date with its quotas and its text, every placeholder filled from the
// due date, the account and its year; the quotas not making a hundred are written as parts of their sum.
TEST_P(IncassiRateTest, TheScheduleHoldsEachDueDatesQuotasAndItsTextFilledIn)
{
    // Instalment 52 of the same account is worth 50 too, but its kind is left out of the schedule
    // and of the sum, so #perc# gives 50/50. Were it counted, the sum would be 100 and the text a
    // percentage. The five quotas differ from one another so that one put in the wrong place
    // shows.
    Archivio({"update Rate set TestoRata='#num#|#perc#|#data#|#anno#|#anno1#|#anno2#|#inizio#|#fine#|#gestione#|"
              "#esercizio#',ValoreSaldiPositivi=10,ValoreSaldiNegativi=20,QuotaAcconti=30,QuotaAccontiSaldi=40,"
              "bNonArrotondare=1 where idRata=51"});
    ScadenzeRate scadenze;
    ASSERT_EQ(TestoScadenzeRateGestione(Gestione, scadenze, 3, nullptr), 1);
    // s refers to an element of scadenze, which the later calls fill again, so the checks after
    // them index it afresh.
    const clsScadenzaRata& s = scadenze[0];
    EXPECT_EQ(s.idRata, 51);
    EXPECT_EQ(s.NumeroRata, 1);
    EXPECT_EQ(s.TipoRata, 0);
    EXPECT_EQ(s.TestoRata.ToStdString(), "1|50/50|31/01/25|2025|2025|2025|01/01/2025|31/12/2025|Ordinaria|2025");
    EXPECT_EQ((std::vector<double>{s.QuotaVoce[0], s.QuotaVoce[1], s.QuotaVoce[2], s.QuotaVoce[3], s.QuotaVoce[4]}),
              (std::vector<double>{50, 10, 20, 30, 40}));
    EXPECT_TRUE(s.bNonArrotondare);
    // Quotas that make a hundred are a percentage.
    Exec("update Rate set Valore=100,TestoRata='#perc#' where idRata=51");
    ASSERT_EQ(TestoScadenzeRateGestione(Gestione, scadenze, 3, nullptr), 1);
    EXPECT_EQ(scadenze[0].TestoRata.ToStdString(), "100%");

    // A year across two calendar years names both, each in its place.
    Exec("update Rate set TestoRata='#anno# #anno1# #anno2#' where idRata=51");
    // The change is made in memory; Gestioni still says 2025-12-31. The texts must follow the
    // state passed in, and #anno# turns from one year into two.
    Gestione.Fine = db::EncodeDateTime({2026, 6, 30}).Val;
    ASSERT_EQ(TestoScadenzeRateGestione(Gestione, scadenze, 3, nullptr), 1);
    EXPECT_EQ(scadenze[0].TestoRata.ToStdString(), "2025/2026 2025 2026");
}

// A MAV receipt of a unit (given, or the one its person holds alone) goes to the instalments chapter with its unit;
// one of a person holding none to the payments chapter, with no unit. It is dated the day paid, else the due date,
// less its expenses; with the account's two MAV chapters it is split into the receipt and the expenses, each part on
// its chapter and registered on the flow's account; one without expenses is not split.
TEST_P(IncassiRateTest, AMAVReceiptGoesToItsUnitsChapterOrItsPersonsAndSplitsItsExpenses)
{
    // The added MAV rows carry no unit, so it has to come from the receipt or from the person. By
    // Subentri person 42 holds unit 80 and person 43 unit 81, while 44 holds none. Chapters 32 and
    // 33 exist from the start but play no part until the account points to them.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(44,1,'Verdi',3)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
              "values(31,2,'Versamenti','V',1,'I',2,100)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
              "values(32,2,'Incassi MAV','U',1,'I',3,100)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
              "values(33,2,'Spese MAV','U',-1,'I',4,100)",
              "insert into Conti(idConto,idCondominio,Nome,Tipo) values(5,1,'Banca',0)",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(301,3,42,101.5,'2025-01-31')",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(302,3,43,101.5,'2025-01-31')",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(303,3,44,101.5,'2025-01-31')",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(304,3,44,101.5,'2025-01-31')",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(305,3,42,101.5,'2025-01-31')",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(306,3,42,101.5,'2025-01-31')"});
    struct Caso {
        int Riga;
        int Persona;
        // 0 when the receipt names no unit and it must be found from the person.
        int Unita;
        bool Pagato;
        int Spese;
        const char* Data;
        // Row, chapter, unit, person and cents, as RigheMostrate joins them.
        std::string Movimento;
    };
    // The amounts are 101.50 each: less 1.50 of expenses where there are.
    const std::vector<Caso> casi = {
        {301, 42, 80, true, 0, "2025-02-03", "301 | 30 | 80 | 42 | 10150"},
        {302, 43, 0, false, 0, "2025-01-31", "302 | 30 | 81 | 43 | 10150"},
        {303, 44, 0, true, 0, "2025-02-03", "303 | 31 | 0 | 44 | 10150"},
        {304, 44, 0, false, 150, "2025-01-31", "304 | 31 | 0 | 44 | 10000"},
        {305, 42, 0, true, 150, "2025-02-03", "305 | 32 | 80 | 42 | 10000"},
        {306, 42, 0, true, 0, "2025-02-03", "306 | 30 | 80 | 42 | 10150"},
    };
    // Shared by the six receipts: what the first call loads is used by the next ones, and the two
    // counters add up to the totals checked after the loop.
    clsImpostazioniMAV impostazioni;
    impostazioni.idConto = 5;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Riga);
        // The last receipt finds the account's MAV chapters.
        if (caso.Riga == 305) {
            Exec("update Gestioni set idCapMAV=32,idCapSpeseMAV=33 where idGestione=3");
            // Asks for the settings to be read again; otherwise those loaded for the earlier
            // receipts would still lack the two chapters.
            impostazioni.Riseleziona = true;
        }
        clsIncassoMAV incasso;
        incasso.id = caso.Riga;
        incasso.debtorCode = caso.Persona;
        incasso.idUnita = caso.Unita;
        incasso.idGestione = 3;
        incasso.causalCode = vornbase::clsString("07000");
        // Amounts are in cents here, unlike the columns of the archive, where the same sum is
        // 101.5.
        incasso.amount = 10150;
        incasso.spese = caso.Spese;
        incasso.dueDate = vornbase::clsDateTime::InitFromParts(2025, 1, 31);
        if (caso.Pagato)
            incasso.paymentDate = vornbase::clsDateTime::InitFromParts(2025, 2, 3);
        incasso.description = vornbase::clsString("Rata MAV");
        EXPECT_TRUE(RegistraIncassiMAV(incasso, impostazioni, false));
        const std::string dove = " from Movimenti where idRigaMAV=" + std::to_string(caso.Riga);
        EXPECT_EQ(RigheMostrate("select idRigaMAV,idCapitolo,coalesce(idUnita,0),idPersona,"
                                "cast(round(Importo*100) as integer)" + dove),
                  std::vector<std::string>{caso.Movimento});
        EXPECT_EQ(Int("select count(*)" + dove + " and Tipo=1 and idGestione=3 and NoteBrevi='Rata MAV' and Data='" +
                      caso.Data + "'"),
                  1);
        // The link goes both ways: the entry holds the MAV row's id and the row holds the entry's.
        EXPECT_EQ(Int("select idMovimento from RigheMAV where idRigaMAV=" + std::to_string(caso.Riga)),
                  Int("select idMovimento" + dove));
    }
    EXPECT_EQ(impostazioni.Registrate, 6);
    EXPECT_EQ(impostazioni.Rifiutate, 0);
    // Without the MAV chapters nothing is split; with them, the receipt and the expenses each on their chapter.
    EXPECT_EQ(RigheMostrate("select Ordine,idCapitolo,coalesce(idUnita,0),cast(round(Importo*100) as integer),NoteDer "
                            "from ImportiDerivati where idMovimento in(select idMovimento from Movimenti where "
                            "idRigaMAV is not null) order by idMovimento,Ordine"),
              (std::vector<std::string>{"1 | 30 | 80 | 10150 | Incasso - Rata MAV", "2 | 33 | 80 | 150 | Spese - Rata MAV"}));
    // Receipt 304 has expenses too, but was registered before the chapters were set, so the
    // account gets 100.00 in one sum. Receipt 305 came after: its entry is for 100.00 on chapter
    // 32, divided into 101.50 on 30 and 1.50 on 33, and the account gets those two as separate
    // rows. The smaller sorts first.
    EXPECT_EQ(RigheMostrate("select cast(round(MovCC.Importo*100) as integer),Movimenti.idRigaMAV from MovCC inner join "
                            "Movimenti on MovCC.idMovimento=Movimenti.idMovimento where MovCC.idConto=5 order by "
                            "Movimenti.idRigaMAV,MovCC.Importo"),
              (std::vector<std::string>{"10150 | 301", "10150 | 302", "10150 | 303", "10000 | 304", "150 | 305",
                                        "10150 | 305",
                                        "10150 | 306"}));
}

// Only the three kinds of receipt exist: any other asks nothing and registers nothing.
TEST_P(IncassiRateTest, AKindOutsideTheThreeAsksAndRegistersNothing)
{
    Archivio();
    // No answer is queued for either value, as no picker may open.
    for (const int tipo : {-1, 3})
        EXPECT_EQ(CollegaIncassiRate(tipo), 0) << tipo;
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
}

// Every picker over a query refused, counted.
class Rifiuto : public support::SceltaFallita {
public:
    Rifiuto() : SceltaFallita(0, true, true) {}
    std::optional<condavero::EsitoScelta> ScegliDaQuery(const std::string& sql, const vornbase::clsString& colonne,
                                                        const vornbase::clsString& campoChiave,
                                                        const vornbase::clsString& titolo, bool unaSola, bool multipla,
                                                        int preselezionato, ferrolo::clsArchivio* archivio) override
    {
        // Counted before the base class is called, so the call counts however the refusal comes
        // about.
        ++Chiamate;
        return SceltaFallita::ScegliDaQuery(sql, colonne, campoChiave, titolo, unaSola, multipla, preselezionato,
                                            archivio);
    }
    int Chiamate = 0;
};

// A receipt chapter of the year without its causal asks for one, the instalments' chapter then the payments': the
// causal chosen is stored, no choice leaves the chapter without and asks for the next, a refused picker asks no
// more; a chapter that has one is not asked. The persons of the condominium and the rows already registered are read.
TEST_P(IncassiRateTest, AReceiptChapterWithoutCausalAsksForOneUntilCancelled)
{
    // Causal 111 has a negative sign, so the picker mustn't offer it. Entry 9 belongs to account 6
    // of 2024 but holds MAV row 203: rows already registered are looked up beyond the current
    // account.
    Archivio({"insert into Causali(idCausale,Nome,Segno) values(110,'Incasso',1)",
              "insert into Causali(idCausale,Nome,Segno) values(111,'Storno',-1)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine) "
              "values(31,2,'Versamenti','V',1,'I',2)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
              "idRigaMAV) values(9,5,6,1,1,0,35,10,203)"});
    struct Caso {
        const char* Nome;
        // The causal chapter 30 has before; each picker's choice, 0 confirming none.
        int Prima;
        std::vector<int> Scelte;
        std::vector<std::string> Causali;
    };
    // In the second case the 0 leaves chapter 30 without a causal and 110 goes to chapter 31; in
    // the third, chapter 30 has 100 already, so the one picker is for 31. Causal 1 isn't inserted
    // by the fixture or by this test: the archive comes with it.
    const std::vector<Caso> casi = {
        {"both chosen", 0, {100, 1}, {"30 | 100", "31 | 1"}},
        {"the first left without", 0, {0, 110}, {"30 | 0", "31 | 110"}},
        {"the first has one", 100, {110}, {"30 | 100", "31 | 110"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // Both chapters are reset for each case, because the run before has stored the causals
        // chosen.
        Exec("update Capitoli set idCausale=" + (caso.Prima != 0 ? std::to_string(caso.Prima) : std::string("null")) +
             " where idCapitolo=30");
        Exec("update Capitoli set idCausale=null where idCapitolo=31");
        std::vector<std::string> titoli;
        std::vector<std::vector<int>> elencate;
        // All pickers are answered in advance. scelta is copied, since the lambda runs after the
        // loop has moved on, while titoli and elencate are held by reference and must outlive the
        // run.
        for (const int scelta : caso.Scelte)
            support::Answer(
                [&titoli, &elencate, scelta](vcl::TModalCall& call) {
                    titoli.push_back(call.Caption.toStdString());
                    std::vector<int> ids;
                    for (const QString& chiave : call.Values)
                        ids.push_back(chiave.toInt());
                    elencate.push_back(ids);
                    call.Values.clear();
                    // With 0 the picker is confirmed with nothing chosen, which is not the same as
                    // a cancel.
                    if (scelta > 0)
                        call.Values.append(QString::number(scelta));
                    return static_cast<int>(vcl::IDOK);
                },
                "causale");
        clsImpostazioniMAV impostazioni;
        CaricaImpostazioniMAV(impostazioni);
        support::CheckModalAnswers();
        EXPECT_EQ(RigheMostrate("select idCapitolo,coalesce(idCausale,0) from Capitoli where idEsercizio=2 order by "
                                "idCapitolo"),
                  caso.Causali);
        // One title per picker opened, so the sizes agree only if the code asked as many times as
        // there were choices.
        EXPECT_EQ(titoli, std::vector<std::string>(caso.Scelte.size(), "Scegli la Causale Versamento"));
        // Only the causals of a positive sign are offered, by name.
        EXPECT_EQ(elencate, std::vector<std::vector<int>>(caso.Scelte.size(), std::vector<int>{1, 110, 9, 7, 100}));
        EXPECT_EQ(impostazioni.CapitoloRate, 30);
        EXPECT_EQ(impostazioni.CapitoloVersamenti, 31);
        EXPECT_EQ(impostazioni.Persone, (std::set<int>{42, 43}));
        EXPECT_EQ(impostazioni.RigheRegistrate, std::set<int>{203});
    }
    // The picker refused asks no more.
    Exec("update Capitoli set idCausale=null where idCapitolo in(30,31)");
    {
        // The object is handed to nobody: being alive is enough for it to stand in for the usual
        // picker, and the end of the block stops that.
        Rifiuto rifiuto;
        clsImpostazioniMAV impostazioni;
        CaricaImpostazioniMAV(impostazioni);
        // Two chapters lack a causal, yet the first refusal ends the asking.
        EXPECT_EQ(rifiuto.Chiamate, 1);
    }
    EXPECT_EQ(Int("select count(*) from Capitoli where idEsercizio=2 and idCausale is not null"), 0);
    // The account's own instalments chapter comes before the year's first.
    Exec("update Capitoli set idCausale=100 where idCapitolo in(30,31)");
    // Chapter 31 is of kind V and would serve the payments, but idCapRate names it and so it wins
    // over chapter 30.
    Exec("update Gestioni set idCapRate=31 where idGestione=3");
    clsImpostazioniMAV impostazioni;
    CaricaImpostazioniMAV(impostazioni);
    EXPECT_EQ(impostazioni.CapitoloRate, 31);
}

// A row of a person not of the condominium, one already registered, one of another causal or of none is refused
// with its reason and writes nothing; the second causal of a collection is taken, and any causal when asked.
TEST_P(IncassiRateTest, AMAVRowIsRefusedWithItsReasonAndWritesNothing)
{
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo) values(5,1,'Banca',0)"});
    struct Caso {
        int Riga;
        int Persona;
        const char* Causale;
        bool Qualsiasi;
        // The line added to the report, tabs included; its accented letter is the single byte E0,
        // not the two bytes of UTF-8.
        std::string Esito;
    };
    // The order counts. Row 201 comes twice, and the second time it's already registered. Row 202
    // is refused for its person, for a causal and for an empty one, and is then taken with 07011,
    // so a refusal mustn't mark it as registered. Causal 07999 passes for row 203 just because
    // Qualsiasi is set.
    const std::vector<Caso> casi = {
        {201, 42, "07000", false, "---\tregistrato ora\t"},
        {201, 42, "07000", false, "***\tgi\xE0 registrato\t"},
        {202, 99, "07000", false, "???\tpersona sconosciuta\t"},
        {202, 43, "07999", false, "###\tcausale 07999\t"},
        {202, 43, "", false, "###\tcausale \t"},
        {202, 43, "07011", false, "---\tregistrato ora\t"},
        {203, 43, "07999", true, "---\tregistrato ora\t"},
    };
    clsImpostazioniMAV impostazioni;
    impostazioni.idConto = 5;
    std::vector<std::string> esiti;
    for (const Caso& caso : casi) {
        // Each row reads the registered ones afresh.
        impostazioni.Riseleziona = true;
        clsIncassoMAV incasso;
        incasso.id = caso.Riga;
        incasso.debtorCode = caso.Persona;
        incasso.idGestione = 3;
        incasso.causalCode = vornbase::clsString(caso.Causale);
        incasso.amount = 1000;
        incasso.dueDate = vornbase::clsDateTime::InitFromParts(2025, 1, 31);
        // The result is true for refused rows as well: whether one was registered shows in the
        // report and in the counters.
        EXPECT_TRUE(RegistraIncassiMAV(incasso, impostazioni, caso.Qualsiasi));
        // Each call adds exactly one line, and the check is fatal because the last line is read
        // next through a pointer.
        ASSERT_EQ(impostazioni.Report.Count(), static_cast<int>(esiti.size()) + 1);
        esiti.push_back(impostazioni.Report.GetItem(impostazioni.Report.Count() - 1)->ToStdString());
        EXPECT_EQ(esiti.back(), caso.Esito) << caso.Riga;
    }
    EXPECT_EQ(impostazioni.Registrate, 3);
    EXPECT_EQ(impostazioni.Rifiutate, 4);
    // The receipts named no unit: 80 and 81 are the ones persons 42 and 43 hold. The 10.00 is the
    // receipt's amount, not that of the MAV row.
    EXPECT_EQ(RigheMostrate("select idRigaMAV,idPersona,coalesce(idUnita,0),cast(round(Importo*100) as integer) from "
                            "Movimenti order by idRigaMAV"),
              (std::vector<std::string>{"201 | 42 | 80 | 1000", "202 | 43 | 81 | 1000", "203 | 43 | 81 | 1000"}));
    EXPECT_EQ(RigheMostrate("select idRigaMAV from RigheMAV where idMovimento is not null order by idRigaMAV"),
              (std::vector<std::string>{"201", "202", "203"}));
}

// The expenses are split off only with both MAV chapters of the account; a person holding a unit only in two
// periods has no unit of his own, and his receipt goes to the payments chapter.
TEST_P(IncassiRateTest, ExpensesAreSplitOnlyWithBothChaptersAndTwoPeriodsGiveNoUnit)
{
    // Person 44 holds unit 82 until 2010 and again from 2015: two rows for one unit, which must
    // not count as a unit held alone. The account has idCapMAV but no idCapSpeseMAV, so the
    // expenses are taken off, 101.50 - 1.50 = 100.00, without a split.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(44,1,'Verdi',3)",
              "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(82,1,'A3',3)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl,bIgnoraSubentro) "
              "values(92,82,44,'2000-01-01','2010-12-31',0)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
              "values(93,82,44,'2015-01-01',0)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
              "values(31,2,'Versamenti','V',1,'I',2,100)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine,idCausale) "
              "values(32,2,'Incassi MAV','U',1,'I',3,100)",
              "insert into Conti(idConto,idCondominio,Nome,Tipo) values(5,1,'Banca',0)",
              "insert into RigheMAV(idRigaMAV,idGestione,idPersona,Importo,Scadenza) values(301,3,44,101.5,'2025-01-31')",
              "update Gestioni set idCapMAV=32 where idGestione=3"});
    clsImpostazioniMAV impostazioni;
    impostazioni.idConto = 5;
    clsIncassoMAV incasso;
    incasso.id = 301;
    incasso.debtorCode = 44;
    incasso.idGestione = 3;
    incasso.causalCode = vornbase::clsString("07000");
    incasso.amount = 10150;
    incasso.spese = 150;
    incasso.dueDate = vornbase::clsDateTime::InitFromParts(2025, 1, 31);
    EXPECT_TRUE(RegistraIncassiMAV(incasso, impostazioni, false));
    EXPECT_EQ(RigheMostrate("select idRigaMAV,idCapitolo,coalesce(idUnita,0),idPersona,cast(round(Importo*100) as "
                            "integer) from Movimenti"),
              std::vector<std::string>{"301 | 31 | 0 | 44 | 10000"});
    EXPECT_EQ(Int("select count(*) from ImportiDerivati"), 0);
    EXPECT_EQ(RigheMostrate("select cast(round(Importo*100) as integer) from MovCC where idConto=5"),
              std::vector<std::string>{"10000"});
}

// The collected rows of an outcome are registered once each, for the magnitude of the debit the flow writes, dated
// the day collected; the count is of those registered. Declined, nothing is.
TEST_P(IncassiRateTest, AnOutcomesRowsAreRegisteredOnceEachForTheirMagnitude)
{
    // Both rows belong to outcome 8 and to Mav 7, whose account is 5. Row 203 was collected for
    // -60 and gives a receipt of 60.00, while 202 has causal 07999 and is refused, so the count is
    // 1 of 2.
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo) values(5,1,'Banca',0)",
              "insert into Mav(idMav,idGestione,idConto,idRata,Tipo,TipoBollettino,Testo,SpeseIncasso,MinimoRata,"
              "PrivacyCF,UsaNomePrivacy) values(7,3,5,0,0,'M','',0,0,0,0)",
              "update RigheMAV set idMAV=7,idEsitoMAV=8,CausaleIncasso='07000',ImportoIncasso=-60,SpeseIncasso=0,"
              "DataIncasso='2025-03-05',TestoRiga='Marzo' where idRigaMAV=203",
              "update RigheMAV set idMAV=7,idEsitoMAV=8,CausaleIncasso='07999',ImportoIncasso=-10,SpeseIncasso=0,"
              "DataIncasso='2025-03-05',TestoRiga='Altro' where idRigaMAV=202"});
    support::AnswerWith(vcl::IDNO, "domanda");
    EXPECT_EQ(RegistraEsitiConsuntivo(8), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
    support::AnswerWith(vcl::IDYES, "domanda");
    EXPECT_EQ(RegistraEsitiConsuntivo(8), 1);
    EXPECT_EQ(RigheMostrate("select idRigaMAV,idPersona,coalesce(idUnita,0),cast(round(Importo*100) as integer),"
                            "NoteBrevi from Movimenti"),
              std::vector<std::string>{"203 | 43 | 81 | 6000 | Marzo"});
    EXPECT_EQ(Int("select count(*) from Movimenti where Data='2025-03-05'"), 1);
    EXPECT_EQ(RigheMostrate("select cast(round(Importo*100) as integer) from MovCC where idConto=5"),
              std::vector<std::string>{"6000"});
    support::AnswerWith(vcl::IDYES, "domanda");
    // A second run finds 203 registered and 202 still refused, so it adds nothing.
    EXPECT_EQ(RegistraEsitiConsuntivo(8), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti"), 1);
}

// The tests run on both backends, so SQL added to one must suit the two or branch on IsPostgres,
// as the triggers do.
INSTANTIATE_TEST_SUITE_P(Database, IncassiRateTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
