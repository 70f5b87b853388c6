#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Assemblee.h"
#include "engine/routines/Gruppi.h"
#include "engine/routines/Subentri.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/common/Progress.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Attesa.h"
#include "engine/ports/Modal.h"
#include "engine/VornBase/clsString.h"
#include "engine/schema/LaterSteps.h"
#include "tests/support/ModalTest.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace contesto::test {
namespace {

void RispondiDomanda(int risposta)
{
    support::AnswerWith(risposta, "domanda");
}

// The texts the status area shows while it lives, each as it comes.
class StatoMostrato : public condavero::PortaAttesa {
public:
    StatoMostrato() : prima_(condavero::PortaAttesaInstallata())
    {
        condavero::InstallaPortaAttesa(this);
        condavero::AzzeraEtichetteStato();
        condavero::ImpostaOrologioStato([this] { return adesso_ += 100; });
    }
    ~StatoMostrato() override
    {
        condavero::InstallaPortaAttesa(prima_);
        condavero::ImpostaOrologioStato({});
    }
    StatoMostrato(const StatoMostrato&) = delete;
    StatoMostrato& operator=(const StatoMostrato&) = delete;
    bool IniziaAttesa(int&) override { return false; }
    void FinisciAttesa(int) override {}
    bool HaDestinazione() override { return true; }
    void MostraTesto(int, const vornbase::clsString& testo, bool) override { Testi.push_back(testo.ToStdString()); }
    void Ridisegna() override {}
    void AvanzaBarra() override {}
    void ImpostaBarra(int, int) override {}
    // The texts holding `parte`.
    std::vector<std::string> Con(std::string_view parte) const
    {
        std::vector<std::string> scelti;
        for (const std::string& testo : Testi)
            if (testo.find(parte) != std::string::npos)
                scelti.push_back(testo);
        return scelti;
    }
    std::vector<std::string> Testi;

private:
    condavero::PortaAttesa* prima_;
    std::int64_t adesso_ = 0;
};

// Rossi (50) owns units 60 and 61, of which Bianchi (52) is the tenant; Verdi (51) owns 62; Neri (53) sold 63 to
// Gialli (54); Zeri (58) owns 64, weighing nothing. Table 20 "Generale" is the owners' table of the year: 1,000
// thousandths over the first four units, each with a budget reading of 111 that no vote weighs. Groups: "Fabbricato"
// (40) with "Scala A" (41: 60, 61) and "Scala B" (42: 62, 63); "Vuoto" (43) without units. Meeting 100 on table 20
// with resolutions 120 and 121.
class AssembleeTest : public ArchivioTest {
protected:
    void Archivio(const std::vector<std::string>& righe = {})
    {
        PreparaArchivio([&righe](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                     "values(2,1,'Esercizio A','2024-01-01','2024-12-31')",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(3,1,2,'Ordinaria A',1)",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(20,2,'Generale','M',1)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(50,1,'Rossi Mario',1)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(51,1,'Verdi Anna',2)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(52,1,'Bianchi Luca',3)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(53,1,'Neri Paolo',4)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(54,1,'Gialli Rita',5)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(55,1,'Aggiunto Ugo',6)",
                     "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(58,1,'Zeri Ada',7)",
                 })
                c.Execute(sql);
            const struct {
                int Unita;
                const char* Lettura;
                int Proprietario;
                const char* Affittuario;
            } unita[] = {{60, "250.50", 50, "null"}, {61, "100.00", 50, "52"}, {62, "300.00", 51, "null"},
                         {63, "349.50", 54, "null"}, {64, "0", 58, "null"}};
            for (const auto& u : unita) {
                const std::string id = std::to_string(u.Unita);
                c.Execute("insert into Unita(idUnita,idCondominio,Interno,Ordine,idProprietarioUni,idAffittuarioUni) "
                          "values(" + id + ",1,'" + id + "'," + id + "," + std::to_string(u.Proprietario) + "," +
                          u.Affittuario + ")");
                c.Execute("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," + id + ",1," +
                          u.Lettura + ")");
                // The budget's readings (kind 0) weigh no vote.
                c.Execute("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," + id +
                          ",0,111)");
                c.Execute("insert into Subentri(idUnita,idProprietario,idAffittuario,UniDal,bIgnoraSubentro) values(" +
                          id + "," + std::to_string(u.Proprietario) + "," + u.Affittuario + ",'2024-03-01',0)");
            }
            c.Execute("insert into Subentri(idUnita,idProprietario,UniDal,UniAl,bIgnoraSubentro) "
                      "values(63,53,'2020-01-01','2024-02-29',0)");
            for (const char* sql : {
                     "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine) values(40,1,'Fabbricato',1)",
                     "insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(41,1,40,'Scala A',1)",
                     "insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(42,1,40,'Scala B',2)",
                     "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine) values(43,1,'Vuoto',2)",
                     "insert into GruppiUnita(idGruppo,idUnita) values(41,60)",
                     "insert into GruppiUnita(idGruppo,idUnita) values(41,61)",
                     "insert into GruppiUnita(idGruppo,idUnita) values(42,62)",
                     "insert into GruppiUnita(idGruppo,idUnita) values(42,63)",
                     "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
                     "values(1,'Due terzi',2,3,2,3,0)",
                     "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
                     "values(2,'Due terzi o piu',2,3,2,3,1)",
                     "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
                     "values(3,'Tutti',1,1,1,1,0)",
                     "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
                     "values(4,'Senza quorum',0,0,0,0,0)",
                     "insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione,idTabella) "
                     "values(100,1,'2024-05-10',1,20)",
                     "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Ordine) "
                     "values(120,100,20,1,1)",
                     "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Ordine) "
                     "values(121,100,20,1,2)",
                 })
                c.Execute(sql);
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        Start();
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
        AggiornaPercorsiGruppi(1);
    }

    void Partecipante(int id, int persona, int presente, int assemblea = 100)
    {
        Exec("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Presente,Millesimi) values(" +
             std::to_string(id) + "," + std::to_string(assemblea) + "," + std::to_string(persona) + "," +
             std::to_string(presente) + ",0)");
    }

    // One vote a participant from 110 on: the n-th code of `voti` weighing the n-th of `pesi` thousandths.
    void Vota(int delibera, std::string_view voti, std::span<const char* const> pesi)
    {
        for (std::size_t p = 0; p < voti.size(); ++p)
            Exec("insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea,MillesimiVoto) "
                 "values(" + std::to_string(delibera) + "," + std::to_string(110 + p) + ",'" + voti[p] + "',100," +
                 pesi[p] + ")");
    }

    // Resolutions of kind `tipo`, each stored with the other outcome: the check gives each the one its votes make.
    template <class Casi> void EsitiAttesi(const Casi& casi, int tipo)
    {
        for (const auto& caso : casi) {
            Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Approvata) "
                 "values(" + std::to_string(caso.Delibera) + ",100,20," + std::to_string(tipo) + "," +
                 (caso.Approvata ? "0" : "1") + ")");
            Vota(caso.Delibera, caso.Voti, caso.Pesi);
        }
        ASSERT_TRUE(VerificaApprovazioneDelibere(100));
        for (const auto& caso : casi)
            EXPECT_EQ(SelectBool("select Approvata from DelibereAssemblea where idDeliberaAssemblea=" +
                                 std::to_string(caso.Delibera)),
                      caso.Approvata)
                << caso.Delibera;
    }

    std::string Voto(int delibera, int partecipante)
    {
        return Text("select Voto from VotoDelibera where idDeliberaAssemblea=" + std::to_string(delibera) +
                    " and idPersonaAssemblea=" + std::to_string(partecipante));
    }

    // In ten-thousandths; 0 for null.
    std::int64_t Decimi(const std::string& sql) { return SelectCurrency(sql).Val; }

    std::int64_t Peso(int delibera, int partecipante)
    {
        return Decimi("select MillesimiVoto from VotoDelibera where idDeliberaAssemblea=" + std::to_string(delibera) +
                      " and idPersonaAssemblea=" + std::to_string(partecipante));
    }

    long long Voti(const std::string& condizione = "1=1")
    {
        return Int("select count(*) from VotoDelibera where " + condizione);
    }
};

TEST_P(AssembleeTest, MissingVotesAreCreatedOnceAndAbsentVotesRemoved)
{
    Archivio();
    Partecipante(110, 50, 1);
    Partecipante(111, 51, 1);
    Partecipante(112, 53, 0);
    ASSERT_TRUE(CreaVotiMancanti(100, 0));
    EXPECT_EQ(Voti(), 6);
    EXPECT_EQ(Voti("Voto='-'"), 2);
    EXPECT_EQ(Voti("Voto='-' and idPersonaAssemblea=112"), 2);
    EXPECT_EQ(Voti("idAssemblea=100"), 6);
    ASSERT_TRUE(CreaVotiMancanti(100, 0));
    EXPECT_EQ(Voti(), 6);

    // Verdi voted on the first only: he gets the second, and his first vote stays.
    Exec("update VotoDelibera set Voto='F' where idDeliberaAssemblea=120 and idPersonaAssemblea=111");
    Exec("delete from VotoDelibera where idDeliberaAssemblea=121 and idPersonaAssemblea=111");
    ASSERT_TRUE(CreaVotiMancanti(100, 111));
    EXPECT_EQ(Voti(), 6);
    EXPECT_EQ(Voto(120, 111), "F");
    EXPECT_EQ(Voto(121, 111), "?");
    // The weights of the votes are there: Rossi owns 350.50 in the table.
    EXPECT_EQ(Peso(121, 111), 3000000);

    Exec("update VotoDelibera set Voto='-' where idPersonaAssemblea=110");
    // The resolutions and the votes shown follow at once.
    db::TDataSet* assemblee = damCondominio->FindComponent<db::TADOTable>("tblAssemblee");
    db::TDataSet* delibere = damCondominio->FindComponent<db::TADOTable>("tblDelibereAssemblea");
    db::TDataSet* voti = damCondominio->FindComponent<db::TADOTable>("tblVotiDelibera");
    for (db::TDataSet* ds : {assemblee, delibere, voti})
        ds->Open();
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    ASSERT_TRUE(LocateId(delibere, "idDeliberaAssemblea", 120));
    ASSERT_TRUE(LocateId(voti, "idPersonaAssemblea", 112));
    ASSERT_TRUE(RimuoviVotiAssenti(100, 120));
    ASSERT_TRUE(LocateId(delibere, "idDeliberaAssemblea", 120));
    EXPECT_EQ(GetFieldAsInt(delibere, "PersoneFavorevoli"), 1);
    EXPECT_EQ(GetFieldAsInt(delibere, "PersoneVotanti"), 1);
    EXPECT_FALSE(LocateId(voti, "idPersonaAssemblea", 112));
    EXPECT_EQ(Voto(120, 110), "<none>");
    EXPECT_EQ(Voto(121, 110), "-");
    EXPECT_EQ(Voti("idPersonaAssemblea=112"), 0);
    EXPECT_EQ(Voto(120, 111), "F");
    EXPECT_EQ(Voto(121, 111), "?");
    EXPECT_EQ(Voti(), 3);
    // The outcome was counted: Verdi is the one voter in favour of 120.
    EXPECT_EQ(Int("select PersoneFavorevoli from DelibereAssemblea where idDeliberaAssemblea=120"), 1);
}

TEST_P(AssembleeTest, VotesWeighTheUnitsTheirVoterOwnsNow)
{
    Archivio({"insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTipoDelibera,Ordine) "
              "values(122,100,1,3)",
              "insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione,idTabella) "
              "values(101,1,'2024-06-10',1,20)",
              "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Ordine) "
              "values(130,101,20,1,1)",
              // Another table's readings weigh none of these votes.
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(22,2,'Scale','M',0)",
              "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,22,60,1,40)",
              "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,22,62,1,60)",
              // A resolution of the same meeting on that table: its votes weigh that table alone.
              "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Ordine) "
              "values(123,100,22,1,4)",
              // A resolution nobody voted on, its totals stale.
              "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Ordine,"
              "PersoneVotanti,MillesimiVotanti) values(131,101,20,1,2,4,5)"});
    Partecipante(110, 50, 1);
    Partecipante(111, 51, 1);
    Partecipante(112, 53, 1);
    Partecipante(113, 52, 1);
    Partecipante(140, 50, 1, 101);
    for (const char* sql : {"insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea) "
                            "values(130,140,'F',101)",
                            "insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea,"
                            "MillesimiVoto) values(122,110,'F',100,7)"})
        Exec(sql);
    ASSERT_TRUE(CreaVotiMancanti(100, 0));
    // Neri's old weight from before the sale no longer counts.
    Exec("update VotoDelibera set MillesimiVoto=99 where idPersonaAssemblea=112");
    Exec("update DelibereAssemblea set PersoneVotanti=9,MillesimiVotanti=9 where idDeliberaAssemblea=122");
    ASSERT_TRUE(AggiornaMillesimiVoti(100, 0));
    EXPECT_EQ(Peso(120, 110), 3505000);
    EXPECT_EQ(Peso(120, 111), 3000000);
    EXPECT_EQ(Peso(120, 112), 0);
    EXPECT_EQ(Peso(120, 113), 0);
    EXPECT_EQ(Int("select PersoneVotanti from DelibereAssemblea where idDeliberaAssemblea=120"), 2);
    EXPECT_EQ(Decimi("select MillesimiVotanti from DelibereAssemblea where idDeliberaAssemblea=120"), 6505000);
    EXPECT_EQ(Peso(123, 110), 400000);
    EXPECT_EQ(Peso(123, 111), 600000);
    EXPECT_EQ(Decimi("select MillesimiVotanti from DelibereAssemblea where idDeliberaAssemblea=123"), 1000000);
    // Without a table the resolution is left alone, votes and totals.
    EXPECT_EQ(Peso(122, 110), 70000);
    EXPECT_EQ(Int("select PersoneVotanti from DelibereAssemblea where idDeliberaAssemblea=122"), 9);
    // Another meeting waits for its own run, or for meeting 0.
    EXPECT_EQ(Text("select MillesimiVoto from VotoDelibera where idPersonaAssemblea=140"), "<null>");
    ASSERT_TRUE(AggiornaMillesimiVoti(0, 0));
    EXPECT_EQ(Peso(130, 140), 3505000);
    EXPECT_EQ(RigheMostrate("select PersoneVotanti,MillesimiVotanti from DelibereAssemblea where "
                            "idDeliberaAssemblea=131"),
              std::vector<std::string>{"0 | 0,0000"});

    // One participant brought up to date; the totals count every vote of the resolutions he votes on.
    Exec("update Letture set Lettura=310.0005 where idUnita=62");
    ASSERT_TRUE(AggiornaMillesimiVoti(100, 111));
    EXPECT_EQ(Peso(120, 111), 3100005);
    EXPECT_EQ(Decimi("select MillesimiVotanti from DelibereAssemblea where idDeliberaAssemblea=121"), 6605005);

    // The upgrade step that brought the weights gives each resolution without a table its meeting's, and weighs
    // every vote of the archive.
    Exec("update VotoDelibera set MillesimiVoto=null");
    for (const schema::PassoAggiornamento& passo : schema::CatalogoUnita02Da2016())
        if (passo.Numero == 2019191052) {
            schema::clsPasso contesto(passo);
            passo.Azioni(contesto);
        }
    EXPECT_EQ(Int("select idTabella from DelibereAssemblea where idDeliberaAssemblea=122"), 20);
    EXPECT_EQ(Voti("MillesimiVoto is null"), 0);
    EXPECT_EQ(Peso(122, 110), 3505000);
    EXPECT_EQ(Peso(130, 140), 3505000);
}

// The thousandths a participant sums over his units, and a resolution over its votes, are kept up to the largest
// the meeting's columns hold (99.999.999,9999) either side of zero; one past it is told the user, naming the
// participant or the resolution and the value, and the weights stay as they were.
TEST_P(AssembleeTest, SummedThousandthsAreKeptUpToTheLargestTheColumnsHoldAndRefusedOnePast)
{
    if (GetParam() == "PostgreSQL")
        GTEST_SKIP() << "le letture oltre 999,9999 non entrano nella colonna delle letture di PostgreSQL";
    Archivio();
    Partecipante(110, 50, 1);
    Partecipante(111, 51, 1);
    ASSERT_TRUE(CreaVotiMancanti(100, 0));
    const std::string oltre = " millesimi, oltre il massimo di 99.999.999,9999. I millesimi dei voti non sono stati "
                              "aggiornati.";
    const struct {
        const char* Unita60;  // Rossi's two units
        const char* Unita61;
        const char* Unita62;  // Verdi's
        std::int64_t Rossi;   // ten-thousandths; the message when refused
        std::string Messaggio;
    } casi[] = {
        {"50000000.0000", "49999999.9999", "0", 999999999999, ""},
        {"50000000.0000", "50000000.0000", "0", 0,
         "Nella tabella Generale, il partecipante Rossi Mario: 100.000.000,0000" + oltre},
        {"-50000000.0000", "-49999999.9999", "0", -999999999999, ""},
        {"-50000000.0000", "-50000000.0000", "0", 0,
         "Nella tabella Generale, il partecipante Rossi Mario: -100.000.000,0000" + oltre},
        {"50000000.0000", "0", "49999999.9999", 500000000000, ""},
        {"50000000.0000", "0", "50000000.0000", 0, "La delibera n. 1: 100.000.000,0000" + oltre},
    };
    std::int64_t prima = Peso(120, 110);
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.Unita60) + " " + caso.Unita61 + " " + caso.Unita62);
        for (const auto& [unita, lettura] :
             {std::pair{60, caso.Unita60}, std::pair{61, caso.Unita61}, std::pair{62, caso.Unita62}})
            Exec("update Letture set Lettura=" + std::string(lettura) + " where idUnita=" + std::to_string(unita));
        std::vector<std::string> messaggi;
        if (!caso.Messaggio.empty())
            contesto::test::RispondiMessaggio(messaggi);
        EXPECT_EQ(AggiornaMillesimiVoti(100, 0), caso.Messaggio.empty());
        EXPECT_EQ(messaggi, caso.Messaggio.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{caso.Messaggio});
        if (!caso.Messaggio.empty()) {
            EXPECT_EQ(Peso(120, 110), prima) << "the weights stay as they were";
            continue;
        }
        EXPECT_EQ(Peso(120, 110), caso.Rossi);
        EXPECT_EQ(Decimi("select MillesimiVotanti from DelibereAssemblea where idDeliberaAssemblea=120"),
                  caso.Rossi + Peso(120, 111));
        prima = caso.Rossi;
    }

    // Rossi in favour, Verdi against: the voting and the favourable thousandths are each counted up to the largest
    // a resolution's total holds either side of zero; one past leaves the outcome as it was, said with the
    // resolution and the total past it.
    const std::string esito = ", oltre il massimo di 99.999.999,9999. L'esito delle delibere non \xC3\xA8 stato "
                              "aggiornato.";
    const struct {
        const char* Rossi;
        const char* Verdi;
        std::string Messaggio;  // empty: counted, the outcome's row as shown
        std::string Riga;
    } esiti[] = {
        {"50000000", "49999999.9999", "", "1 | 2 | 50.000.000,0000 | 99.999.999,9999"},
        {"50000000", "50000000", "La delibera n. 1: 100.000.000,0000 millesimi votanti" + esito, ""},
        {"-50000000", "-49999999.9999", "", "1 | 2 | -50.000.000,0000 | -99.999.999,9999"},
        {"-50000000", "-50000000", "La delibera n. 1: -100.000.000,0000 millesimi votanti" + esito, ""},
        {"99999999.9999", "-0.0001", "", "1 | 2 | 99.999.999,9999 | 99.999.999,9998"},
        {"100000000", "-0.0001", "La delibera n. 1: 100.000.000,0000 millesimi favorevoli" + esito, ""},
        {"-99999999.9999", "0.0001", "", "1 | 2 | -99.999.999,9999 | -99.999.999,9998"},
        {"-100000000", "0.0001", "La delibera n. 1: -100.000.000,0000 millesimi favorevoli" + esito, ""},
    };
    Exec("update VotoDelibera set Voto='F' where idDeliberaAssemblea=120 and idPersonaAssemblea=110");
    Exec("update VotoDelibera set Voto='C' where idDeliberaAssemblea=120 and idPersonaAssemblea=111");
    const std::string totali = "select PersoneFavorevoli,PersoneVotanti,MillesimiFavorevoli,MillesimiVotanti from "
                               "DelibereAssemblea where idDeliberaAssemblea=120";
    std::vector<std::string> mostrata = RigheMostrate(totali);
    for (const auto& caso : esiti) {
        SCOPED_TRACE(std::string(caso.Rossi) + " " + caso.Verdi);
        Exec(std::string("update VotoDelibera set MillesimiVoto=") + caso.Rossi +
             " where idDeliberaAssemblea=120 and idPersonaAssemblea=110");
        Exec(std::string("update VotoDelibera set MillesimiVoto=") + caso.Verdi +
             " where idDeliberaAssemblea=120 and idPersonaAssemblea=111");
        std::vector<std::string> messaggi;
        if (!caso.Messaggio.empty())
            contesto::test::RispondiMessaggio(messaggi);
        EXPECT_EQ(VerificaApprovazioneDelibere(100), caso.Messaggio.empty());
        EXPECT_EQ(messaggi, caso.Messaggio.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{caso.Messaggio});
        if (!caso.Messaggio.empty()) {
            EXPECT_EQ(RigheMostrate(totali), mostrata) << "the outcome stays as it was";
            continue;
        }
        mostrata = RigheMostrate(totali);
        EXPECT_EQ(mostrata, std::vector<std::string>{caso.Riga});
    }
}

// A participant's thousandths, taken when he is chosen or when the participants are rebuilt, are kept up to the
// largest the meeting's columns hold either side of zero; one past it refuses him, naming him and the value, and the
// participants stay as they were.
TEST_P(AssembleeTest, AParticipantsThousandthsPastTheLargestTheColumnsHoldAreRefusedNamingHim)
{
    if (GetParam() == "PostgreSQL")
        GTEST_SKIP() << "le letture oltre 999,9999 non entrano nella colonna delle letture di PostgreSQL";
    Archivio();
    const auto letture = [this](const char* prima, const char* seconda) {
        Exec("update Letture set Lettura=" + std::string(prima) + " where idUnita=60");
        Exec("update Letture set Lettura=" + std::string(seconda) + " where idUnita=61");
    };
    const std::string oltre = " millesimi, oltre il massimo di 99.999.999,9999";
    const struct {
        const char* Prima;
        const char* Seconda;
        std::int64_t Millesimi;  // of Rossi's two units; 0 when refused
        std::string Testo;       // what Rossi's thousandths show in the refusal
    } casi[] = {
        {"50000000.0000", "49999999.9999", 999999999999, ""},
        {"50000000.0000", "50000000.0000", 0, "100.000.000,0000"},
        {"-50000000.0000", "-49999999.9999", -999999999999, ""},
        {"-50000000.0000", "-50000000.0000", 0, "-100.000.000,0000"},
    };
    db::TDataSet* assemblee = damCondominio->FindComponent<db::TADOTable>("tblAssemblee");
    db::TDataSet* persone = damCondominio->FindComponent<db::TADOTable>("tblPersoneAssemblea");
    for (db::TDataSet* ds : {assemblee, persone})
        ds->Open();
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.Prima) + " " + caso.Seconda);
        letture(caso.Prima, caso.Seconda);
        persone->Append();
        std::string rifiuto;
        try {
            SetFieldAsInt(persone, "idPersona", 50);
        } catch (const std::exception& e) {
            rifiuto = e.what();
        }
        EXPECT_EQ(rifiuto,
                  caso.Testo.empty() ? "" : "Rossi Mario ha " + caso.Testo + oltre + " nella tabella dell'Assemblea.");
        if (caso.Testo.empty()) {
            EXPECT_EQ(GetFieldAsCurrency(persone, "Millesimi").Val, caso.Millesimi);
        }
        persone->Cancel();

        const long long partecipanti = Int("select count(*) from PersoneAssemblea");
        RispondiDomanda(vcl::IDYES);
        RispondiDomanda(vcl::IDYES);
        Messaggi.clear();
        if (!caso.Testo.empty())
            RispondiAvviso(Messaggi);
        RispondiAvviso(Messaggi);
        AggiornaPartecipantiAssemblea(100);
        if (caso.Testo.empty()) {
            EXPECT_EQ(Messaggi, std::vector<std::string>{"Fatto!"});
            EXPECT_EQ(Decimi("select Millesimi from PersoneAssemblea where idPersona=50"), caso.Millesimi);
            continue;
        }
        EXPECT_EQ(Messaggi, (std::vector<std::string>{
                                "(!) Rossi Mario: " + caso.Testo + oltre + ".",
                                "(!) Non sono riuscito ad aggiornare i partecipanti e i millesimi: l'Assemblea \xC3\xA8 "
                                "rimasta com'era."}));
        EXPECT_EQ(Int("select count(*) from PersoneAssemblea"), partecipanti) << "the participants stay";
    }
}

TEST_P(AssembleeTest, TheOutcomeComparesTheVotesWithTheQuorumsExactly)
{
    struct Caso {
        int Tipo;
        const char* Voti;
        bool Approvata;
        int Favorevoli, Votanti;
        std::int64_t MillesimiFavorevoli, MillesimiVotanti;
        std::array<const char*, 3> Pesi = {"200", "200", "200"};
        const char* Tabella = "20";  // null: the meeting's table
    };
    const Caso casi[] = {
        {1, "FFF", true, 3, 3, 6000000, 6000000},  // above two thirds
        {1, "FFC", false, 2, 3, 4000000, 6000000}, // exactly two thirds, strict
        {3, "FFF", false, 3, 3, 6000000, 6000000}, // 1/1 never passes strictly
        {4, "FAA", true, 1, 1, 2000000, 2000000},  // divisor 0: one favourable is enough
        {1, "AAA", false, 0, 0, 0, 0},             // all abstentions
        {2, "FFC", true, 2, 3, 4000000, 6000000},  // exactly two thirds with "greater or equal"
        {2, "AAA", false, 0, 0, 0, 0},
        {4, "CAA", false, 0, 1, 0, 2000000},       // no favourable vote, no approval
        {4, "FAA", false, 1, 1, 0, 0, {"0", "0", "0"}}, // divisor 0: a favourable vote that weighs nothing is not enough
        // Thousandths below zero are written with their sign.
        {4, "FFA", false, 2, 2, -2000000, -2000000, {"-300", "100", "0"}},
        // A kind asking "0 of 1 or more" still asks one favourable head.
        {12, "CCA", false, 0, 2, 0, 4000000},
        {12, "FCA", true, 1, 2, 2000000, 4000000},
        // Heads and thousandths asked in different fractions: each side against its own.
        {8, "FFC", true, 2, 3, 6000000, 7000000, {"300", "300", "100"}},  // half the heads, over two thirds
        {8, "FFC", false, 2, 3, 4000000, 7000000, {"200", "200", "300"}}, // half the heads, 4/7 of the thousandths
        {9, "FFC", false, 2, 3, 2000000, 3000000, {"100", "100", "100"}}, // half the thousandths, two thirds of heads
        // A kind that states no heads' fraction asks the heads only one in favour.
        {13, "FCC", true, 1, 3, 6000000, 7000000, {"600", "50", "50"}},
        {13, "FCC", false, 1, 3, 3000000, 7000000, {"300", "200", "200"}},
        {1, "FFF", true, 3, 3, 6000000, 6000000, {"200", "200", "200"}, "null"},
        {1, "FFC", false, 2, 3, 4000000, 6000000, {"200", "200", "200"}, "null"},
        // Decimals that begin with zeros are kept as they are.
        {1, "FFF", true, 3, 3, 6000305, 6000305, {"100.0005", "200.03", "300"}},
        // The largest divisor a kind stores against thousandths whose products pass 64 bits: all in favour pass
        // 2147483646/2147483647, up to the largest total a resolution holds.
        {10, "FFF", true, 3, 3, 4294967299, 4294967299, {"143165.5767", "143165.5766", "143165.5766"}},
        {10, "FFF", true, 3, 3, 999999999999, 999999999999, {"33333333.3333", "33333333.3333", "33333333.3333"}},
        // Favourable exactly 2147483646/2147483647 of the voting: not more, but as much; one ten-thousandth more
        // against, not as much.
        {10, "FFC", false, 2, 3, 998579895390, 998579895855, {"49928994.7695", "49928994.7695", "0.0465"}},
        {11, "FFC", true, 2, 3, 998579895390, 998579895855, {"49928994.7695", "49928994.7695", "0.0465"}},
        {11, "FFC", false, 2, 3, 998579895390, 998579895856, {"49928994.7695", "49928994.7695", "0.0466"}},
    };
    Archivio({"insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
              "values(8,'Meta teste, due terzi millesimi',2,3,1,2,0)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
              "values(9,'Due terzi teste, meta millesimi',1,2,2,3,0)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
              "values(10,'Quasi tutti',2147483646,2147483647,0,0,0)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
              "values(11,'Quasi tutti o piu',2147483646,2147483647,0,0,1)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,Confronto) "
              "values(12,'Nessuna soglia o piu',0,1,0,1,1)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,Confronto) "
              "values(13,'Meta millesimi',1,2,0)"});
    Exec("delete from DelibereAssemblea");
    for (int p = 0; p < 3; ++p)
        Partecipante(110 + p, 50 + p, 1);
    int delibera = 200;
    for (const Caso& caso : casi) {
        Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Approvata) "
             "values(" + std::to_string(delibera) + ",100," + caso.Tabella + "," + std::to_string(caso.Tipo) + "," +
             (caso.Approvata ? "0" : "1") + ")");
        Vota(delibera, caso.Voti, caso.Pesi);
        ++delibera;
    }
    ASSERT_TRUE(VerificaApprovazioneDelibere(100));
    delibera = 200;
    for (const Caso& caso : casi) {
        const std::string riga = " from DelibereAssemblea where idDeliberaAssemblea=" + std::to_string(delibera++);
        SCOPED_TRACE(std::to_string(caso.Tipo) + " " + caso.Voti + " pesi " + caso.Pesi[0] + "/" + caso.Pesi[1] + "/" +
                     caso.Pesi[2] + " tabella " + caso.Tabella);
        EXPECT_EQ(SelectBool("select Approvata" + riga), caso.Approvata);
        EXPECT_EQ(Int("select PersoneFavorevoli" + riga), caso.Favorevoli);
        EXPECT_EQ(Int("select PersoneVotanti" + riga), caso.Votanti);
        EXPECT_EQ(Decimi("select MillesimiFavorevoli" + riga), caso.MillesimiFavorevoli);
        EXPECT_EQ(Decimi("select MillesimiVotanti" + riga), caso.MillesimiVotanti);
    }
}

// A kind's fraction one past what 32 bits hold is refused by a 32-bit column where it is written; a database that
// keeps it (64 bits in an integer column) has it compared as exactly as any other.
TEST_P(AssembleeTest, AFractionPastThirtyTwoBitsIsRefusedOrComparedExactly)
{
    Archivio();
    const std::string tipo = "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,"
                             "Confronto) values(12,'Oltre',2147483647,2147483648,0,0,0)";
    if (GetParam() == "PostgreSQL") {
        EXPECT_LT(DbExecute(tipo), 0) << "a 32-bit column takes 2147483648";
        return;
    }
    Exec(tipo);
    Exec("delete from DelibereAssemblea");
    for (int p = 0; p < 3; ++p)
        Partecipante(110 + p, 50 + p, 1);
    // All in favour pass 2147483647/2147483648; two in favour pass while less than 1/2147483648 of the voting is
    // against: 0.0465 of 99999999.8465, not 0.0466.
    const struct {
        int Delibera;
        const char* Voti;
        std::array<const char*, 3> Pesi;
        bool Approvata;
    } casi[] = {
        {200, "FFF", {"33333333.3333", "33333333.3333", "33333333.3333"}, true},
        {201, "FFC", {"49999999.9000", "49999999.9000", "0.0465"}, true},
        {202, "FFC", {"49999999.9000", "49999999.9000", "0.0466"}, false},
    };
    EsitiAttesi(casi, 12);
}

// Two of three in favour, with 400 of the 600 voting thousandths (310): two thirds exactly, not more, at the first
// call; more than the half the second call asks. All three in favour (311): more than either call asks. A meeting
// that states no call, or call 0, counts as a first call.
TEST_P(AssembleeTest, AMeetingWithoutAStatedCallCountsItsVotesAsAFirstCall)
{
    Archivio({"insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,MilleVal2,"
              "MilleDiv2,PersVal2,PersDiv2,Confronto) values(7,'Due terzi, meta in seconda',2,3,2,3,1,2,1,2,0)"});
    Exec("delete from DelibereAssemblea");
    for (int p = 0; p < 3; ++p)
        Partecipante(110 + p, 50 + p, 1);
    for (const auto& [delibera, voti] : {std::pair{310, "FFC"}, std::pair{311, "FFF"}}) {
        Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera) values(" +
             std::to_string(delibera) + ",100,20,7)");
        Vota(delibera, voti, std::array{"200", "200", "200"});
    }
    // A call past the second has no quorum of its kind: nothing passes, the votes are still counted.
    const struct {
        const char* Convocazione;
        bool DueTerzi;  // 310 approved
        bool Tutti;     // 311 approved
    } casi[] = {{"null", false, true}, {"0", false, true}, {"1", false, true}, {"2", true, true}, {"3", false, false}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string("Convocazione ") + caso.Convocazione);
        Exec(std::string("update Assemblee set Convocazione=") + caso.Convocazione + " where idAssemblea=100");
        Exec("update DelibereAssemblea set Approvata=null,PersoneFavorevoli=null,MillesimiFavorevoli=null");
        ASSERT_TRUE(VerificaApprovazioneDelibere(100));
        EXPECT_EQ(SelectBool("select Approvata from DelibereAssemblea where idDeliberaAssemblea=310"), caso.DueTerzi);
        EXPECT_EQ(SelectBool("select Approvata from DelibereAssemblea where idDeliberaAssemblea=311"), caso.Tutti);
        EXPECT_EQ(Int("select PersoneFavorevoli from DelibereAssemblea where idDeliberaAssemblea=310"), 2);
        EXPECT_EQ(Decimi("select MillesimiFavorevoli from DelibereAssemblea where idDeliberaAssemblea=310"), 4000000);
        EXPECT_EQ(Decimi("select MillesimiVotanti from DelibereAssemblea where idDeliberaAssemblea=311"), 6000000);
    }
}

// A second call takes each of its own four terms, not the first call's: a kind asking nine tenths at the first call
// and, at or past, one third of the thousandths and one half of the heads at the second. Four voting, each fraction
// at its edge (as much passes) and one ten-thousandth or one head below it (refused).
TEST_P(AssembleeTest, ASecondCallTakesItsOwnFractionsAtTheirEdges)
{
    Archivio({"insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,MilleVal2,"
              "MilleDiv2,PersVal2,PersDiv2,Confronto) values(14,'Nove decimi, poi un terzo e meta',9,10,9,10,1,3,1,2,1)",
              "update Assemblee set Convocazione=2 where idAssemblea=100"});
    Exec("delete from DelibereAssemblea");
    for (int p = 0; p < 4; ++p)
        Partecipante(110 + p, 50 + p, 1);
    const struct {
        int Delibera;
        const char* Voti;
        std::array<const char*, 4> Pesi;
        bool Approvata;
    } casi[] = {
        {400, "FFCC", {"100", "100", "200", "200"}, true},            // 1/2 of the heads, 1/3 of the thousandths
        {401, "FFCC", {"100", "99.9999", "200", "200.0001"}, false},  // one ten-thousandth below a third
        {402, "FCCC", {"400", "100", "50", "50"}, false},             // one head below the half
        {404, "FFFF", {"100", "100", "100", "100"}, true},
    };
    ASSERT_NO_FATAL_FAILURE(EsitiAttesi(casi, 14));
    // At the first call the same votes ask nine tenths: only the unanimous one passes.
    Exec("update Assemblee set Convocazione=1 where idAssemblea=100");
    ASSERT_TRUE(VerificaApprovazioneDelibere(100));
    EXPECT_EQ(regole::LeggiIds("select idDeliberaAssemblea from DelibereAssemblea where Approvata=" +
                               sqlEngine->SqlTrue()),
              std::vector<int>{404});
}

// A second call of five, three voting: two in favour with 550,75 of the 693,92 voting thousandths, one against, one
// abstaining, one absent. The ordinary type of a new archive asks one half at the second call: approved, and a new
// resolution of an ordinary meeting proposes that type, of a meeting with its own type that one.
TEST_P(AssembleeTest, ASecondCallResolutionOfTheOrdinaryTypePassesWithTheMajorityOfTheVoting)
{
    Archivio();
    Exec("insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,MilleVal2,MilleDiv2,"
         "PersVal2,PersDiv2,Confronto) values(5,'Ordinaria',2,3,2,3,1,2,1,2,1)");
    Exec("insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,MilleVal2,MilleDiv2,"
         "PersVal2,PersDiv2,Confronto) values(6,'Straordinaria',2,3,2,3,2,3,2,3,1)");
    Exec("update Assemblee set Convocazione=2,Tipo=0 where idAssemblea=100");
    Exec("delete from DelibereAssemblea");
    db::TDataSet* assemblee = damCondominio->FindComponent<db::TADOTable>("tblAssemblee");
    db::TDataSet* delibere = damCondominio->FindComponent<db::TADOTable>("tblDelibereAssemblea");
    for (db::TDataSet* ds : {assemblee, delibere})
        ds->Open();
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    delibere->Append();
    EXPECT_EQ(GetFieldAsInt(delibere, "IdTipoDelibera"), 5);
    delibere->Cancel();
    Exec("update Assemblee set Tipo=1 where idAssemblea=100");
    RefreshDataSet(assemblee);
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    delibere->Append();
    EXPECT_EQ(GetFieldAsInt(delibere, "IdTipoDelibera"), 6);
    delibere->Cancel();
    Exec("update Assemblee set Tipo=0,idTipoDelibere=2 where idAssemblea=100");
    RefreshDataSet(assemblee);
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    delibere->Append();
    EXPECT_EQ(GetFieldAsInt(delibere, "IdTipoDelibera"), 2);
    delibere->Cancel();

    Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTabella,idTipoDelibera,Approvata) "
         "values(300,100,20,5,0)");
    const std::pair<const char*, const char*> voti[] = {
        {"F", "300.50"}, {"F", "250.25"}, {"C", "143.17"}, {"A", "100"}, {"-", "205.08"}};
    for (int p = 0; p < 5; ++p) {
        Partecipante(110 + p, 50 + p, p < 4 ? 1 : 0);
        Exec(std::string("insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea,"
                         "MillesimiVoto) values(300,") + std::to_string(110 + p) + ",'" + voti[p].first + "',100," +
             voti[p].second + ")");
    }
    ASSERT_TRUE(VerificaApprovazioneDelibere(100));
    const std::string riga = " from DelibereAssemblea where idDeliberaAssemblea=300";
    EXPECT_TRUE(SelectBool("select Approvata" + riga));
    EXPECT_EQ(Int("select PersoneFavorevoli" + riga), 2);
    EXPECT_EQ(Int("select PersoneVotanti" + riga), 3);
    EXPECT_EQ(Decimi("select MillesimiFavorevoli" + riga), 5507500);
    EXPECT_EQ(Decimi("select MillesimiVotanti" + riga), 6939200);
    // Without a type nothing passes.
    Exec("update DelibereAssemblea set idTipoDelibera=null where idDeliberaAssemblea=300");
    ASSERT_TRUE(VerificaApprovazioneDelibere(100));
    EXPECT_FALSE(SelectBool("select Approvata" + riga));
}

// Rossi (owner of 60 and 61), Verdi (owner of 62), Bianchi (tenant of 61) and Neri (usufructuary of 62) take part.
// The kinds of the meeting and of its resolutions say whom to call: the owners when none says anything.
TEST_P(AssembleeTest, TheKindsOfTheMeetingSayWhomToCall)
{
    Archivio({"insert into TipoDelibere(idTipoDelibere,Descrizione,bInviaPro,bInviaAff,bInviaUsu) "
              "values(10,'Proprietari',1,0,0)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,bInviaPro,bInviaAff,bInviaUsu) "
              "values(11,'Affittuari',0,1,0)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,bInviaPro,bInviaAff,bInviaUsu) "
              "values(12,'Nessuno',0,0,0)",
              "insert into TipoDelibere(idTipoDelibere,Descrizione,bInviaPro,bInviaAff,bInviaUsu) "
              "values(13,'Usufruttuari',0,0,1)",
              // Read after the others: a kind that calls no one takes no one from those before it.
              "insert into TipoDelibere(idTipoDelibere,Descrizione,bInviaPro,bInviaAff,bInviaUsu) "
              "values(15,'Nessuno dopo',0,0,0)",
              "update Unita set idUsufruttuarioUni=53 where idUnita=62",
              // Bianchi owns a unit of another building: no title of this one.
              "insert into Condomini(idCondominio,Nome) values(2,'Secondo')",
              "insert into Unita(idUnita,idCondominio,Interno,idProprietarioUni) values(65,2,'65',52)"});
    Partecipante(110, 50, 1);
    Partecipante(111, 51, 1);
    Partecipante(113, 52, 1);
    Partecipante(114, 53, 1);
    const struct {
        const char* Assemblea;  // the meeting's kind
        const char* Delibere;   // the kind of both its resolutions
        std::vector<int> Convocati;
    } casi[] = {
        {"null", "12", {50, 51}},
        {"10", "12", {50, 51}},
        {"11", "12", {52}},
        {"10", "11", {50, 51, 52}},
        {"13", "12", {53}},
        {"11", "13", {52, 53}},
        {"null", "1", {50, 51}},
        {"11", "15", {52}},
        {"13", "15", {53}},
        {"15", "10", {50, 51}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string("assemblea ") + caso.Assemblea + ", delibere " + caso.Delibere);
        Exec(std::string("update Assemblee set idTipoDelibere=") + caso.Assemblea + " where idAssemblea=100");
        Exec(std::string("update DelibereAssemblea set idTipoDelibera=") + caso.Delibere);
        std::vector<int> persone{99};
        EXPECT_EQ(PersoneDaConvocare(100, persone), static_cast<int>(caso.Convocati.size()));
        EXPECT_EQ(persone, caso.Convocati);
    }
}

TEST_P(AssembleeTest, TheParticipantsAreRebuiltFromTheCurrentOwners)
{
    // Unit 66 has no owner; Nulli (59), with no place in the order, owns 67: he comes before those who have one.
    Archivio({"insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione,idTabella,idGruppo) "
              "values(102,1,'2024-07-10',1,20,43)",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(59,1,'Nulli Eva')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(66,1,'66',66)",
              "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,66,1,3)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine,idProprietarioUni) values(67,1,'67',67,59)",
              "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,67,1,7)",
              "insert into Subentri(idUnita,idProprietario,UniDal,bIgnoraSubentro) values(67,59,'2024-03-01',0)"});
    Partecipante(110, 50, 0);
    Partecipante(115, 55, 1);
    ASSERT_TRUE(CreaVotiMancanti(100, 0));

    // No, or the question closed, changes nothing, yet the weights are recomputed and "Fatto!" said.
    for (const int risposta : {vcl::IDNO, vcl::IDCANCEL}) {
        SCOPED_TRACE(risposta);
        Exec("update VotoDelibera set MillesimiVoto=null");
        Messaggi.clear();
        RispondiDomanda(risposta);
        RispondiMessaggio(Messaggi);
        AggiornaPartecipantiAssemblea(100);
        ASSERT_EQ(Messaggi, std::vector<std::string>{"Fatto!"});
        EXPECT_EQ(Int("select count(*) from PersoneAssemblea"), 2);
        EXPECT_EQ(Peso(120, 110), 3505000);
    }

    // A meeting not in the archive asks nothing and writes nothing.
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    AggiornaPartecipantiAssemblea(999);
    ASSERT_EQ(Messaggi, std::vector<std::string>{"Fatto!"});
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea"), 2);

    // Yes, leaving out the owners of nothing: Zeri stays out; Rossi keeps his row, now with his thousandths. The
    // unit Neri sold, still his on its card, goes to its owner of today.
    Exec("update Unita set idProprietarioUni=53 where idUnita=63");
    RispondiDomanda(vcl::IDYES);
    RispondiDomanda(vcl::IDYES);
    RispondiMessaggio(Messaggi);
    AggiornaPartecipantiAssemblea(100);
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    // Every participant whole: the rows kept take the owner's name, order and thousandths, the new ones are present.
    const std::string partecipanti = "select idPersona,Persona,Presente,Millesimi,Ordine from PersoneAssemblea where "
                                     "idAssemblea=100 order by idPersona";
    EXPECT_EQ(RigheMostrate(partecipanti),
              (std::vector<std::string>{"50 | Rossi Mario | 0 | 350,5000 | 1", "51 | Verdi Anna | 1 | 300,0000 | 2",
                                        "54 | Gialli Rita | 1 | 349,5000 | 5", "59 | Nulli Eva | 1 | 7,0000 | 0"}));
    // The votes of the participant who went went with him.
    EXPECT_EQ(Voti("idPersonaAssemblea=115"), 0);
    EXPECT_EQ(Voti("idPersonaAssemblea=110"), 2);

    // No to the zero question keeps Zeri with nothing. The status names each owner with his thousandths as he is
    // called, in the order of the persons, those without a place first; nothing is shown with a sign.
    {
        StatoMostrato stato;
        RispondiDomanda(vcl::IDYES);
        RispondiDomanda(vcl::IDNO);
        RispondiMessaggio(Messaggi);
        AggiornaPartecipantiAssemblea(100);
        EXPECT_EQ(stato.Con(": "), (std::vector<std::string>{"Nulli Eva: 7", "Rossi Mario: 350.5", "Verdi Anna: 300",
                                                             "Gialli Rita: 349.5", "Zeri Ada: 0"}));
        EXPECT_EQ(stato.Con("millesimi #"), std::vector<std::string>{"Aggiorna millesimi #100"});
    }
    EXPECT_EQ(Decimi("select Millesimi from PersoneAssemblea where idPersona=58"), 0);
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=100"), 5);
    // Thousandths below zero are not zero: leaving out the owners of nothing keeps Zeri, with them and their sign.
    Exec("update Letture set Lettura=-5.0625 where idUnita=64 and Tipo=1");
    {
        StatoMostrato stato;
        RispondiDomanda(vcl::IDYES);
        RispondiDomanda(vcl::IDYES);
        RispondiMessaggio(Messaggi);
        AggiornaPartecipantiAssemblea(100);
        EXPECT_EQ(stato.Con("Zeri"), std::vector<std::string>{"Zeri Ada: -5.0625"});
    }
    EXPECT_EQ(Decimi("select Millesimi from PersoneAssemblea where idPersona=58"), -50625);
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=100"), 5);

    // A table of no readings has no owner to call: the participants and their votes stay as they were.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(21,2,'Vuota','M',0)");
    Exec("update Assemblee set idTabella=21 where idAssemblea=100");
    const std::vector<std::string> prima = RigheMostrate(partecipanti);
    const long long voti = Voti();
    RispondiDomanda(vcl::IDYES);
    RispondiDomanda(vcl::IDNO);
    RispondiMessaggio(Messaggi);
    AggiornaPartecipantiAssemblea(100);
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    EXPECT_EQ(RigheMostrate(partecipanti), prima);
    EXPECT_EQ(Voti(), voti);
    Exec("update Assemblee set idTabella=20 where idAssemblea=100");
    Exec("delete from Tabelle where idTabella=21");

    // A group without units: the error, and nothing changed.
    Messaggi.clear();
    RispondiDomanda(vcl::IDYES);
    RispondiMessaggio(Messaggi);
    AggiornaPartecipantiAssemblea(102);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Il Gruppo scelto non ha Unit\u00e0 Immobiliari!"});
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=102"), 0);

    // A group's meeting calls the owners of its units, the branches below it included, and no one else.
    using Partecipanti = std::vector<std::pair<int, std::int64_t>>;  // person and thousandths, by order
    const struct {
        int Assemblea;
        int Gruppo;
        Partecipanti Attesi;
    } gruppi[] = {
        {104, 42, {{51, 3000000}, {54, 3495000}}},
        {105, 40, {{50, 3505000}, {51, 3000000}, {54, 3495000}}},
    };
    for (const auto& g : gruppi) {
        const std::string assemblea = std::to_string(g.Assemblea);
        Exec("insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione,idTabella,idGruppo) values(" + assemblea +
             ",1,'2024-09-10',1,20," + std::to_string(g.Gruppo) + ")");
        RispondiDomanda(vcl::IDYES);
        RispondiDomanda(vcl::IDNO);
        RispondiMessaggio(Messaggi);
        AggiornaPartecipantiAssemblea(g.Assemblea);
        EXPECT_EQ(Messaggi.back(), "Fatto!") << g.Gruppo;
        Partecipanti letti;
        for (int persona : regole::LeggiIds("select idPersona from PersoneAssemblea where idAssemblea=" + assemblea +
                                            " order by Ordine"))
            letti.emplace_back(persona, Decimi("select Millesimi from PersoneAssemblea where idAssemblea=" + assemblea +
                                               " and idPersona=" + std::to_string(persona)));
        EXPECT_EQ(letti, g.Attesi) << g.Gruppo;
    }

    // A meeting without its table takes the year's only one and keeps it.
    Exec("insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione) values(106,1,'2024-10-10',1)");
    RispondiDomanda(vcl::IDYES);
    RispondiDomanda(vcl::IDYES);
    RispondiMessaggio(Messaggi);
    AggiornaPartecipantiAssemblea(106);
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    EXPECT_EQ(Int("select idTabella from Assemblee where idAssemblea=106"), 20);
    EXPECT_EQ(regole::LeggiIds("select idPersona from PersoneAssemblea where idAssemblea=106 order by "
                               "idPersonaAssemblea"),
              (std::vector<int>{59, 50, 51, 54, 58}));

    // Two tables and the choice cancelled, or a year of no tables and nothing chosen: the meeting stays without one,
    // nothing else is asked and no one is called.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(23,2,'Scale','M',0)");
    Exec("insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione) values(107,1,'2024-11-10',1)");
    for (const char* tabelle : {"2", "9"}) {
        SCOPED_TRACE(tabelle);
        Exec(std::string("update Tabelle set idEsercizio=") + tabelle);
        RispondiDomanda(vcl::IDYES);
        support::AnswerWith(std::string(tabelle) == "2" ? vcl::IDCANCEL : vcl::IDOK, "tabella");
        Messaggi.clear();
        RispondiMessaggio(Messaggi);
        AggiornaPartecipantiAssemblea(107);
        EXPECT_EQ(Messaggi, std::vector<std::string>{"Fatto!"});
        EXPECT_EQ(Text("select idTabella from Assemblee where idAssemblea=107"), "<null>");
        EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=107"), 0);
        support::CheckModalAnswers();
    }
    Exec("update Tabelle set idEsercizio=2");

    // A statement that fails undoes the rebuild and says so instead of "Fatto!".
    Exec("insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione,idTabella) values(103,1,'2024-08-10',1,20)");
    Exec("create unique index guasto on PersoneAssemblea(idAssemblea) where idAssemblea=103");
    Messaggi.clear();
    RispondiDomanda(vcl::IDYES);
    RispondiDomanda(vcl::IDYES);
    RispondiAvviso(Messaggi);
    AggiornaPartecipantiAssemblea(103);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"(!) Non sono riuscito ad aggiornare i partecipanti e i millesimi: "
                                                 "l'Assemblea \u00e8 rimasta com'era."});
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=103"), 0);
}

TEST_P(AssembleeTest, GroupsKeepAUnitOncePerTreeAndMergeTheirDuplicates)
{
    Archivio({"insert into Gruppi(idGruppo,idCondominio,Nome,Ordine) values(44,1,'Altro',3)",
              "insert into GruppiUnita(idGruppo,idUnita) values(44,60)"});
    const auto membri = [this](int gruppo) {
        return Int("select count(*) from GruppiUnita where idUnita=60 and idGruppo=" + std::to_string(gruppo));
    };
    QString domanda;
    support::Answer(
        [&domanda](vcl::TModalCall& call) {
            domanda = call.Text;
            return vcl::IDNO;
        },
        "no");
    EXPECT_TRUE(VerificaUnitaInGruppo(60, 42));
    EXPECT_EQ(domanda.toStdString(), "Questa unit\u00e0 appartiene gi\u00e0 a 'Scala A'!\n\nLa tolgo da 'Scala A'?");
    EXPECT_EQ(membri(41), 1);
    RispondiDomanda(vcl::IDCANCEL);
    EXPECT_FALSE(VerificaUnitaInGruppo(60, 42));
    EXPECT_EQ(membri(41), 1);
    // Another tree holds the unit too ("Altro"), but that asks nothing.
    RispondiDomanda(vcl::IDYES);
    EXPECT_TRUE(VerificaUnitaInGruppo(60, 42));
    EXPECT_EQ(membri(41), 0);
    EXPECT_EQ(membri(44), 1);
    EXPECT_FALSE(VerificaUnitaInGruppo(0, 42));

    // The branch lists a unit once per membership.
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(41,60)");
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(41,62)");
    std::vector<int> unita;
    EXPECT_EQ(UnitaDelRamoGruppo(40, unita), 5);
    EXPECT_EQ(unita, (std::vector<int>{60, 61, 62, 62, 63}));
    EXPECT_EQ(UnitaDelRamoGruppo(42, unita), 2);
}

TEST_P(AssembleeTest, DuplicatedGroupsMergeIntoTheFirstAndTheirPathsAreRebuilt)
{
    Archivio({"insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(45,1,40,'Scala C',3)",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(46,1,45,'Interno',1)",
              "insert into GruppiUnita(idGruppo,idUnita) values(45,60)",
              "insert into GruppiUnita(idGruppo,idUnita) values(45,61)",
              "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine) values(47,1,'Corpo',4)",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(48,1,47,'Unico',1)",
              "insert into GruppiUnita(idGruppo,idUnita) values(48,64)",
              "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine) values(49,1,'Vuoto bis',5)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,idGruppo) values(70,2,'Scale',45)",
              "update Unita set idGruppoUni=45 where idUnita=61",
              "insert into Manutenzioni(idCondominio,idGruppo) values(1,45)",
              "insert into Importi(idGruppo) values(45)",
              "insert into Totali(idGruppo) values(45)",
              "insert into SubentriSaldi(idGruppo) values(45)",
              "insert into SaldiTabelle(idGruppo) values(45)",
              "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave) values(1,50,57)",
              "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave) values(1,50,56)",
              "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave) values(4,51,55)"});
    // A statement that fails undoes the whole merge.
    Exec("alter table SaldiTabelle rename to SaldiTabelleAltrove");
    EXPECT_EQ(AccorpaGruppiDuplicati(1), 0);
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=45"), 1);
    EXPECT_EQ(Int("select idGruppo from Capitoli where idCapitolo=70"), 45);
    Exec("alter table SaldiTabelleAltrove rename to SaldiTabelle");

    EXPECT_EQ(AccorpaGruppiDuplicati(1), 1);
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=45"), 0);
    EXPECT_EQ(Int("select count(*) from GruppiUnita where idGruppo=45"), 0);
    EXPECT_EQ(Int("select idBase from Gruppi where idGruppo=46"), 41);
    for (const char* tabella : {"Capitoli", "Manutenzioni", "Importi", "Totali", "SubentriSaldi", "SaldiTabelle"})
        EXPECT_EQ(Int(std::string("select count(*) from ") + tabella + " where idGruppo=41"), 1) << tabella;
    EXPECT_EQ(Int("select idGruppoUni from Unita where idUnita=61"), 41);
    // A group over a sub-group of the same units, and groups without units, stay.
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo in(43,47,48,49)"), 4);
    // The moved group's path lies under its new parent at once.
    const std::string padre = Text("select Path from Gruppi where idGruppo=41");
    EXPECT_EQ(Text("select Path from Gruppi where idGruppo=46").rfind(padre + ".", 0), 0u);
    std::vector<int> unita;
    EXPECT_EQ(UnitaDelRamoGruppo(41, unita), 2);

    std::vector<int> slave{9};
    EXPECT_EQ(ElencoCoPersoneSlave(slave), 3);
    EXPECT_EQ(slave, (std::vector<int>{9, 56, 57}));
}

TEST_P(AssembleeTest, TheMeetingDataSetsKeepVotesCodesAndOutcomes)
{
    // Two kinds named as a meeting's kind: a resolution of a meeting without a kind takes the first. Meeting 101
    // states the kind 1. Gialli owns a unit of another condominium too, read in the same table.
    Archivio({"insert into TipoDelibere(idTipoDelibere,Descrizione) values(6,'Ordinaria')",
              "insert into TipoDelibere(idTipoDelibere,Descrizione) values(5,'Ordinaria')",
              "insert into Assemblee(idAssemblea,idCondominio,Data,Convocazione,idTabella,idTipoDelibere) "
              "values(101,1,'2024-06-10',1,20,1)",
              "insert into Condomini(idCondominio,Nome) values(9,'Altro')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine,idProprietarioUni) values(69,9,'69',69,54)",
              "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,69,1,100)"});
    Partecipante(110, 50, 1);
    Partecipante(111, 51, 1);
    Partecipante(140, 52, 1, 101);
    db::TDataSet* assemblee = damCondominio->FindComponent<db::TADOTable>("tblAssemblee");
    db::TDataSet* persone = damCondominio->FindComponent<db::TADOTable>("tblPersoneAssemblea");
    db::TDataSet* delibere = damCondominio->FindComponent<db::TADOTable>("tblDelibereAssemblea");
    db::TDataSet* voti = damCondominio->FindComponent<db::TADOTable>("tblVotiDelibera");
    for (db::TDataSet* ds : {assemblee, persone, delibere, voti})
        ds->Open();
    // A new meeting is ordinary, of the first call, on the year's owners' table.
    assemblee->Append();
    EXPECT_EQ(GetFieldAsInt(assemblee, "Tipo"), 0);
    EXPECT_EQ(GetFieldAsInt(assemblee, "Convocazione"), 1);
    EXPECT_EQ(GetFieldAsInt(assemblee, "IdTabella"), 20);
    assemblee->Cancel();
    // A meeting with its one participant, posted again: nothing to rebuild, no question.
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 101));
    assemblee->Edit();
    SetFieldAsInt(assemblee, "Convocazione", 2);
    assemblee->Post();
    EXPECT_EQ(RigheMostrate("select idPersona from PersoneAssemblea where idAssemblea=101"),
              std::vector<std::string>{"52"});
    EXPECT_TRUE(Messaggi.empty());
    // Its resolution takes its kind.
    delibere->Append();
    EXPECT_EQ(GetFieldAsInt(delibere, "IdTipoDelibera"), 1);
    delibere->Cancel();
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));

    // A resolution takes the meeting's table, not approved, its vote and outcome printed, and its post gives every
    // participant his votes.
    delibere->Append();
    EXPECT_EQ(GetFieldAsInt(delibere, "idTabella"), 20);
    EXPECT_FALSE(GetFieldAsBool(delibere, "Approvata"));
    EXPECT_TRUE(GetFieldAsBool(delibere, "bStampaVotazione"));
    EXPECT_TRUE(GetFieldAsBool(delibere, "bStampaEsitoVotazione"));
    EXPECT_EQ(GetFieldAsInt(delibere, "IdTipoDelibera"), 5);
    SetFieldAsString(delibere, "TitoloDelibera", "Facciata");
    SetFieldAsInt(delibere, "idTipoDelibera", 1);
    delibere->Post();
    const int delibera = GetFieldAsInt(delibere, "idDeliberaAssemblea");
    ASSERT_NE(delibera, 0);
    EXPECT_EQ(Voti(), 6);
    ASSERT_TRUE(LocateId(delibere, "idDeliberaAssemblea", delibera));
    ASSERT_FALSE(voti->IsEmpty());
    EXPECT_EQ(Utf8(GetFieldAsString(voti, "calVoto")), "???");
    const int primo = GetFieldAsInt(voti, "idPersonaAssemblea");
    EXPECT_EQ(Utf8(GetFieldAsString(voti, "calPersona")), primo == 110 ? "Rossi Mario" : "Verdi Anna");

    // Typed codes are stored as codes and shown by name; a posted vote counts the outcome again.
    const struct {
        const char* Digitato;
        const char* Salvato;
        const char* Mostrato;
        const char* Esito;  // the favourable and the voting heads
    } codici[] = {{"f", "F", "Favorevole", "1 | 1"}, {"c", "C", "Contrario", "0 | 1"}, {"a", "A", "Astenuto", "0 | 0"},
                  {"x", "A", "Astenuto", "0 | 0"},    {"?", "?", "???", "0 | 0"},        {"-", "-", "assente", "0 | 0"}};
    for (const auto& codice : codici) {
        SCOPED_TRACE(codice.Digitato);
        ASSERT_TRUE(LocateId(voti, "idPersonaAssemblea", primo));
        voti->Edit();
        SetFieldAsString(voti, "Voto", codice.Digitato);
        // Taken as a code as it is typed.
        EXPECT_EQ(Utf8(GetFieldAsString(voti, "Voto")), codice.Salvato);
        voti->Post();
        EXPECT_EQ(Voto(delibera, primo), codice.Salvato);
        ASSERT_TRUE(LocateId(voti, "idPersonaAssemblea", primo));
        EXPECT_EQ(Utf8(GetFieldAsString(voti, "calVoto")), codice.Mostrato);
        EXPECT_EQ(RigheMostrate("select PersoneFavorevoli,PersoneVotanti from DelibereAssemblea where "
                                "idDeliberaAssemblea=" + std::to_string(delibera)),
                  std::vector<std::string>{codice.Esito});
    }

    // A vote added on the resolution's grid belongs to its meeting; without a code it is an abstention.
    const int secondo = primo == 110 ? 111 : 110;
    Exec("delete from VotoDelibera where idDeliberaAssemblea=" + std::to_string(delibera) +
         " and idPersonaAssemblea=" + std::to_string(secondo));
    RefreshDataSet(voti);
    voti->Append();
    SetFieldAsInt(voti, "idPersonaAssemblea", secondo);
    voti->Post();
    EXPECT_EQ(RigheMostrate("select idAssemblea,Voto from VotoDelibera where idDeliberaAssemblea=" +
                            std::to_string(delibera) + " and idPersonaAssemblea=" + std::to_string(secondo)),
              std::vector<std::string>{"100 | A"});

    // A participant marked absent keeps his votes when the user says no to the question; yes loses them, and only
    // his.
    ASSERT_TRUE(LocateId(persone, "idPersonaAssemblea", 110));
    support::AnswerWith(vcl::IDNO, "presente");
    persone->Edit();
    SetFieldAsInt(persone, "Presente", 0);
    persone->Post();
    EXPECT_EQ(Voti("idPersonaAssemblea=110"), 3);
    EXPECT_EQ(Int("select Presente from PersoneAssemblea where idPersonaAssemblea=110"), 0);
    ASSERT_TRUE(LocateId(persone, "idPersonaAssemblea", 110));
    Exec("update VotoDelibera set Voto='F' where idPersonaAssemblea=110");
    ASSERT_TRUE(VerificaApprovazioneDelibere(100));
    const std::string esito = "select PersoneFavorevoli,PersoneVotanti from DelibereAssemblea where "
                              "idDeliberaAssemblea=" + std::to_string(delibera);
    EXPECT_EQ(RigheMostrate(esito), std::vector<std::string>{"1 | 1"});
    QString domanda;
    int bottoni = 0;
    support::Answer(
        [&domanda, &bottoni](vcl::TModalCall& call) {
            domanda = call.Text;
            bottoni = call.Flags;
            return vcl::IDYES;
        },
        "assente");
    persone->Edit();
    SetFieldAsInt(persone, "Presente", 0);
    persone->Post();
    EXPECT_EQ(domanda.toStdString(), "ATTENZIONE, elimino le presenze di \"Rossi Mario\" da tutte le delibere "
                                     "dell'Assemblea Corrente?");
    EXPECT_EQ(bottoni, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
    EXPECT_EQ(Voti("idPersonaAssemblea=110"), 0);
    EXPECT_EQ(Voti("idPersonaAssemblea=111"), 3);
    // The outcome is counted again without the votes that went.
    EXPECT_EQ(RigheMostrate(esito), std::vector<std::string>{"0 | 0"});
    // Absent again with no votes left: nothing is asked.
    ASSERT_TRUE(LocateId(persone, "idPersonaAssemblea", 110));
    persone->Edit();
    SetFieldAsInt(persone, "Presente", 0);
    persone->Post();
    EXPECT_EQ(Voti("idPersonaAssemblea=110"), 0);

    // A new participant is present and weighs nothing; thousandths typed on one without his person stay as typed:
    // there is no one to weigh.
    persone->Append();
    EXPECT_EQ(GetFieldAsInt(persone, "Presente"), 1);
    EXPECT_FALSE(IsFieldNull(persone, "Millesimi"));
    EXPECT_EQ(GetFieldAsCurrency(persone, "Millesimi").Val, 0);
    SetFieldAsCurrency(persone, "Millesimi", db::Currency::FromScaled(125000));
    SetFieldAsInt(persone, "idPersona", 0);
    EXPECT_EQ(GetFieldAsCurrency(persone, "Millesimi").Val, 125000);
    persone->Cancel();
    // A new participant weighs what his person owns in the meeting's table, and gets his votes.
    persone->Append();
    SetFieldAsInt(persone, "idPersona", 54);
    EXPECT_EQ(GetFieldAsCurrency(persone, "Millesimi").Val, 3495000);
    persone->Post();
    EXPECT_EQ(Voti("idPersonaAssemblea in(select idPersonaAssemblea from PersoneAssemblea where idPersona=54)"), 3);
    // The votes shown take his at once.
    EXPECT_TRUE(LocateId(voti, "idPersonaAssemblea", GetFieldAsInt(persone, "idPersonaAssemblea")));

    // A vote that cannot be written leaves the resolution unsaved and in edit, with no vote.
    // The new resolution's votes collide on an index that only they enter.
    Exec("create unique index guasto on VotoDelibera(idAssemblea) where idDeliberaAssemblea not in(120,121," +
         std::to_string(delibera) + ")");
    const long long prima = Voti();
    delibere->Append();
    SetFieldAsString(delibere, "TitoloDelibera", "Tetto");
    EXPECT_ANY_THROW(delibere->Post());
    EXPECT_EQ(delibere->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(Int("select count(*) from DelibereAssemblea where TitoloDelibera='Tetto'"), 0);
    EXPECT_EQ(Voti(), prima);
    delibere->Cancel();
    Exec("drop index guasto");

    // A year without an owners' table: the meeting has none, and its resolution asks for one.
    Exec("update Tabelle set bTabellaPro=0");
    // Two tables to choose from: a picker of one row chooses it by itself.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(21,2,'Scale','M',0)");
    assemblee->Append();
    EXPECT_TRUE(IsFieldNull(assemblee, "IdTabella"));
    EXPECT_EQ(GetFieldAsInt(assemblee, "Convocazione"), 1);
    RispondiDomanda(vcl::IDNO);
    RispondiMessaggio(Messaggi);
    assemblee->Post();
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    // Its participant's person gives no thousandths without a table: those typed stay.
    persone->Append();
    SetFieldAsCurrency(persone, "Millesimi", db::Currency::FromScaled(125000));
    SetFieldAsInt(persone, "idPersona", 54);
    EXPECT_EQ(GetFieldAsCurrency(persone, "Millesimi").Val, 125000);
    persone->Cancel();
    delibere->Append();
    EXPECT_TRUE(IsFieldNull(delibere, "idTabella"));
    support::AnswerWith(vcl::IDCANCEL, "tabella");
    RispondiMessaggio(Messaggi);
    EXPECT_ANY_THROW(delibere->Post());
    EXPECT_EQ(Messaggi.back(), "Manca la Tabella della Delibera!");
    EXPECT_EQ(delibere->State(), db::TDataSetState::dsInsert);
    // A list of tables that fails is told, and stops the resolution with nothing more said.
    Exec("alter table Tabelle rename column Ordine to Posto");
    const std::size_t detti = Messaggi.size();
    RispondiMessaggio(Messaggi);
    EXPECT_ANY_THROW(delibere->Post());
    Exec("alter table Tabelle rename column Posto to Ordine");
    ASSERT_EQ(Messaggi.size(), detti + 1);
    EXPECT_NE(Messaggi.back(), "Manca la Tabella della Delibera!");
    EXPECT_EQ(delibere->State(), db::TDataSetState::dsInsert);
    delibere->Cancel();
    // One given its table is posted without the picker of the two, keeping it.
    delibere->Append();
    SetFieldAsInt(delibere, "idTabella", 20);
    delibere->Post();
    EXPECT_EQ(Int("select idTabella from DelibereAssemblea where idDeliberaAssemblea=" +
                  std::to_string(GetFieldAsInt(delibere, "idDeliberaAssemblea"))),
              20);
    delibere->Delete();

    // A resolution or a meeting whose votes cannot be deleted stays, with all it holds, and says so.
    const auto conte = [this] {
        return Text("select count(*) from Assemblee where idAssemblea=100") + " " +
               Text("select count(*) from DelibereAssemblea where idAssemblea=100") + " " +
               Text("select count(*) from PersoneAssemblea where idAssemblea=100") + " " +
               Text("select count(*) from VotoDelibera where idAssemblea=100");
    };
    const std::string tutte = conte();
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    for (const auto& [ds, messaggio] :
         {std::pair{delibere, "Delibera non cancellata!"}, std::pair{assemblee, "Assemblea non cancellata!"}}) {
        ASSERT_TRUE(LocateId(delibere, "idDeliberaAssemblea", delibera));
        Exec("alter table VotoDelibera rename to VotiAltrove");
        std::string errore;
        try {
            ds->Delete();
        } catch (const std::runtime_error& e) {
            errore = e.what();
        }
        Exec("alter table VotiAltrove rename to VotoDelibera");
        EXPECT_EQ(errore, messaggio);
        EXPECT_EQ(conte(), tutte);
    }
    // A resolution goes with its votes, a meeting with its participants, resolutions and votes.
    RefreshDataSet(assemblee);
    ASSERT_TRUE(LocateId(assemblee, "idAssemblea", 100));
    ASSERT_TRUE(LocateId(delibere, "idDeliberaAssemblea", delibera));
    delibere->Delete();
    EXPECT_EQ(Voti("idDeliberaAssemblea=" + std::to_string(delibera)), 0);
    EXPECT_GT(Voti(), 0);
    assemblee->Delete();
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=100"), 0);
    EXPECT_EQ(Int("select count(*) from DelibereAssemblea where idAssemblea=100"), 0);
    EXPECT_EQ(Voti(), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, AssembleeTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
