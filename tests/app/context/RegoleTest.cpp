#include "ArchivioFixture.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "business/Conti.h"
#include "business/Movimenti.h"
#include "business/PagamentiMovimenti.h"
#include "business/Ritenute.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "platform/db/DbError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QLabel>
#include <QListWidget>

#include <cmath>
#include <random>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

// Answers the next picker with the row at that position (or cancels it with -1); its caption goes into the list.
void Scegli(std::vector<std::string>& titoli, int riga)
{
    support::Answer(
        [&titoli, riga](vcl::TModalCall& call) {
            titoli.push_back(call.Caption.toStdString());
            if (riga < 0)
                return static_cast<int>(vcl::mrCancel);
            auto* lista = call.Window->findChild<QListWidget*>("lstScelte");
            lista->item(riga)->setSelected(true);
            support::Click(call.Window->findChild<QWidget*>("cmdOk"));
            return static_cast<int>(vcl::mrOk);
        },
        "scelta");
}

// Confirms the next ask dialog as it stands, recording its caption.
void Conferma(std::vector<std::string>& titoli)
{
    support::Answer(
        [&titoli](vcl::TModalCall& call) {
            titoli.push_back(call.Window->windowTitle().toStdString());
            support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
            return 1;
        },
        "conferma");
}

db::TDateTime Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno});
}

class RegoleTest : public ArchivioTest {
protected:
    // One condominium (1) with its year 2025 (2) and management account (3), chapters, causali, accounts, a
    // supplier with its type, a person and a unit.
    void Archivio(const std::vector<std::string>& altro = {})
    {
        PreparaArchivio([altro](db::TADOConnection& c) {
            std::vector<std::string> righe = {
                "delete from Causali",
                "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                "values(2,1,'2025','2025-01-01','2025-12-31')",
                "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes) "
                "values(3,1,2,'Ordinaria',1,'2025-02-01','2025-12-31')",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(40,'Pagamento fornitore',-1,0,0)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(41,'Incasso',1,0,0)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo,idCausaleGiro) "
                "values(42,'Giroconto uscita',-1,0,0,43)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo,idCausaleGiro) "
                "values(43,'Giroconto entrata',1,0,0,42)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(44,'Versamento ritenuta',-1,1,0)",
                "insert into Causali(idCausale,Nome,bRitenuta,bSaldo) values(45,'Senza segno',0,0)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(46,'Saldo',1,0,1)",
                "insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(30,1,'Banca',0,0)",
                "insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(31,1,'Cassa',0,0)",
                "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,"
                "PercCassa,bRitenutaSuCassa,Bollo) values(60,'Professionisti','1040','A',20,22,4,0,0)",
                "insert into Fornitori(idFornitore,Ditta,idTipo,CodiceTributoFornitore) values(50,'Studio Verdi',60,'   ')",
                "insert into Persone(idPersona,idCondominio,Nominativo) values(70,1,'Rossi')",
                "insert into Unita(idUnita,idCondominio,Sigla) values(80,1,'A1')",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(10,2,'Pulizie','U',1)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(11,2,'Saldo precedente','S',2)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(12,2,'Mastro','C',3)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(13,2,'Spese di incasso','U',4)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) "
                "values(14,2,'Incassi','E',5,-1,13,2)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,bAutoPagato,idConto,idCausale) "
                "values(15,2,'Compensi','U',6,1,30,40)",
            };
            righe.insert(righe.end(), altro.begin(), altro.end());
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        Start();
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    }

    db::TADOTable* Consuntivo()
    {
        damEsercizio->sqlFiltroMovCons->Open();
        damEsercizio->tblMovimentiConsuntivo->Open();
        return damEsercizio->tblMovimentiConsuntivo;
    }
    db::TADOTable* Preventivo()
    {
        damEsercizio->sqlFiltroMovPrev->Open();
        damEsercizio->tblMovimentiPreventivo->Open();
        return damEsercizio->tblMovimentiPreventivo;
    }
    db::TADOTable* Tabella(db::TDataModule* modulo, const char* nome)
    {
        auto* tabella = modulo->FindComponent<db::TADOTable>(nome);
        if (!tabella->Active())
            tabella->Open();
        return tabella;
    }
    long long Saldo(int conto) { return Int("select Saldo*10000 from Conti where idConto=" + std::to_string(conto)); }
    long long Calcolato(int conto) { return CalcolaSaldoConto(conto, db::TDateTime(), false).Val; }

    std::vector<std::string> Titoli;
};

TEST_P(RegoleTest, RegistrationsMoveTheirAccountsByTheDifferenceAndKeepTheirTransferTwin)
{
    Archivio();
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);

    movcc->Append();
    SetFieldAsInt(movcc, "idConto", 30);
    SetFieldAsInt(movcc, "idCausale", 41);
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 3, 10).Val);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(1000000));
    movcc->Post();
    const int id = GetFieldAsInt(movcc, "idMovCC");
    ASSERT_NE(id, 0);
    EXPECT_EQ(Saldo(30), 1000000);
    EXPECT_EQ(Int("select idEsercizioReg from MovCC where idMovCC=" + std::to_string(id)), 2);

    // The stored balance moves by the difference: a balance set by hand keeps its offset.
    Exec("update Conti set Saldo=1000 where idConto=30");
    movcc->Edit();
    EXPECT_EQ(CercaCacheMovCC("tblMovCC")->ImportoConSegno.Val, 1000000);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(1500000));
    movcc->Post();
    EXPECT_EQ(Saldo(30), 10500000);
    Exec("update Conti set Saldo=150 where idConto=30");

    // Moved to the other account: the old one loses the old amount, the new one gains the new.
    movcc->Edit();
    SetFieldAsInt(movcc, "idConto", 31);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(1200000));
    movcc->Post();
    EXPECT_EQ(Saldo(30), 0);
    EXPECT_EQ(Saldo(31), 1200000);

    // A registration left out of the balances leaves the stored balance too.
    movcc->Edit();
    SetFieldAsBool(movcc, "IgnoraMovCC", true);
    movcc->Post();
    EXPECT_EQ(Saldo(31), 0);
    EXPECT_EQ(Calcolato(31), 0);

    // A causal without sign remembers 0; the data sets keep separate entries.
    movcc->Edit();
    SetFieldAsBool(movcc, "IgnoraMovCC", false);
    SetFieldAsInt(movcc, "idCausale", 45);
    movcc->Post();
    movcc->Edit();
    EXPECT_EQ(CercaCacheMovCC("tblMovCC")->ImportoConSegno.Val, 0);
    movcc->Cancel();
    Exec("insert into MovBanca(idConto,Data,Dare,Avere) values(30,'2025-03-11',0,5)");
    db::TADOTable* banca = Tabella(damCondominio, "tblMovBanca");
    banca->Refresh();
    LocateId(banca, "idConto", 30);
    banca->Edit();
    ASSERT_NE(CercaCacheMovCC("tblMovBanca"), nullptr);
    EXPECT_EQ(CercaCacheMovCC("tblMovBanca")->idConto, 30);
    EXPECT_EQ(CercaCacheMovCC("tblMovCC")->idConto, 31);
    banca->Cancel();

    // A first transfer asks the other account; a later edit updates the twin without asking.
    movcc->Append();
    SetFieldAsInt(movcc, "idConto", 30);
    SetFieldAsInt(movcc, "idCausale", 42);
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 4, 1).Val);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(700000));
    Scegli(Titoli, 1);
    movcc->Post();
    ASSERT_EQ(Titoli, std::vector<std::string>{"Scegli il Conto Conto di destinazione?"});
    const int giro = GetFieldAsInt(movcc, "idMovCC");
    const std::string gemello = "select idMovCC from MovCC where idMovCCGiro=" + std::to_string(giro);
    ASSERT_NE(Int(gemello), 0);
    EXPECT_EQ(Int("select idMovCCGiro from MovCC where idMovCC=" + std::to_string(giro)), Int(gemello));
    EXPECT_EQ(Int("select idCausale from MovCC where idMovCC=(" + gemello + ")"), 43);
    EXPECT_EQ(Saldo(30), -700000);
    EXPECT_EQ(Saldo(31), 700000);
    movcc->Edit();
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(800000));
    movcc->Post();
    EXPECT_EQ(Int("select Importo*10000 from MovCC where idMovCC=(" + gemello + ")"), 800000);
    EXPECT_EQ(Saldo(30), -800000);
    EXPECT_EQ(Saldo(31), 800000);

    // Deleting one side deletes the other and corrects both accounts.
    LocateId(movcc, "idMovCC", giro);
    movcc->Delete();
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC=" + std::to_string(giro) + " or idMovCCGiro=" +
                  std::to_string(giro)),
              0);
    EXPECT_EQ(CercaCacheMovCC("tblMovCC"), nullptr);
    for (int conto : {30, 31})
        EXPECT_EQ(Saldo(conto), Calcolato(conto)) << conto;
}

TEST_P(RegoleTest, RandomRegistrationsKeepEveryBalanceEqualToItsRegistrations)
{
    Archivio();
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    std::mt19937 caso(20250316);
    const int causali[] = {40, 41, 44, 45, 46};
    const auto uno = [&](int n) { return static_cast<int>(caso() % static_cast<unsigned>(n)); };
    for (int passo = 0; passo < 200; ++passo) {
        const int azione = movcc->IsEmpty() ? 0 : uno(4);
        if (azione == 0) {
            movcc->Append();
            SetFieldAsDateTime(movcc, "Data", Giorno(2025, 1 + uno(12), 1 + uno(28)).Val);
        } else {
            movcc->First();
            movcc->MoveBy(uno(movcc->RecordCount()));
        }
        if (azione == 3) {
            movcc->Delete();
            continue;
        }
        movcc->Edit();
        if (azione != 2)
            SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled((uno(200001) - 100000) * 100));
        if (azione != 1 || uno(2) == 0)
            SetFieldAsInt(movcc, "idConto", 30 + uno(2));
        SetFieldAsInt(movcc, "idCausale", causali[uno(5)]);
        SetFieldAsString(movcc, "CodiceTributoF24", "1040");
        SetFieldAsBool(movcc, "IgnoraMovCC", uno(8) == 0);
        movcc->Post();
    }
    for (int conto : {30, 31})
        EXPECT_EQ(Saldo(conto), Calcolato(conto)) << conto;
}


TEST_P(RegoleTest, AccountsStatementsAndBalancesFromTheRegistrations)
{
    std::vector<std::string> righe = {
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(32,1,'Vuoto',1)",
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(33,1,'Con saldo',1)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,41,'2025-01-05',10,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,46,'2025-02-01',100,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,46,'2025-02-01',5,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,40,'2025-02-01',7,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,40,'2025-02-03',20,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,41,'2025-02-04',99,1)",
        "insert into Estratti(idEstratto,idCondominio,idConto,Nome) values(90,1,30,'Marzo')",
    };
    for (int i = 1; i <= 120; ++i) {
        righe.push_back("insert into RigheEstratto(idRigaEstratto,idEstratto,Importo) values(" + std::to_string(1000 + i) +
                        ",90," + std::to_string(i) + ")");
        righe.push_back("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,idRigaEstratto) "
                        "values(1,31,41,'2025-03-01',1," + std::to_string(1000 + i) + ")");
    }
    Archivio(righe);

    // Balances: the day of the latest balance registration counts its balance registrations only.
    EXPECT_EQ(CalcolaSaldoConto(32, Giorno(2025, 6, 1), false).Val, 0);
    EXPECT_EQ(CalcolaSaldoConto(33, Giorno(2025, 1, 31), false).Val, 100000);
    EXPECT_EQ(CalcolaSaldoConto(33, Giorno(2025, 2, 1), false).Val, 1050000);
    EXPECT_EQ(CalcolaSaldoConto(33, Giorno(2025, 2, 3), false).Val, 850000);
    EXPECT_EQ(CalcolaSaldoConto(33, db::TDateTime(), false).Val, 850000);
    EXPECT_EQ(CalcolaSaldoConti(db::TDateTime(), 1, 1).Val, 850000);
    AggiornaSaldiConti(7, 33);
    EXPECT_EQ(Saldo(33), 850000);
    EXPECT_EQ(Saldo(31), 0);

    // An IBAN typed with blanks and lower case.
    damCondominio->tblConti->Open();
    db::TADOTable* conti = damCondominio->tblConti;
    ASSERT_TRUE(LocateId(conti, "idConto", 30));
    conti->Edit();
    SetFieldAsString(conti, "IBAN", "it 60 x 05428 11101 000000123456");
    conti->Post();
    EXPECT_EQ(Text("select IBAN from Conti where idConto=30"), "it60x0542811101000000123456");
    EXPECT_EQ(Int("select ABI from Conti where idConto=30"), 5428);
    EXPECT_EQ(Int("select CAB from Conti where idConto=30"), 11101);
    EXPECT_EQ(Text("select NumeroConto from Conti where idConto=30"), "000000123456");
    conti->Append();
    SetFieldAsString(conti, "Nome", "Nuovo");
    conti->Post();
    EXPECT_EQ(GetFieldAsCurrency(conti, "Saldo").Val, 0);
    EXPECT_EQ(GetFieldAsInt(conti, "Tipo"), 0);

    // Statement rows: debit, credit and amount agree.
    db::TADOTable* estratti = Tabella(damCondominio, "tblEstratti");
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 90));
    db::TADOTable* righeEstratto = Tabella(damCondominio, "tblRigheEstratto");
    struct Caso {
        long long Importo, Dare, Avere, AttesoImporto, AttesoDare, AttesoAvere;
    };
    for (const Caso& caso : {Caso{1500000, 0, 0, 1500000, 0, 1500000}, Caso{-800000, 0, 0, -800000, 800000, 0},
                             Caso{0, 200000, 0, -200000, 200000, 0}, Caso{500000, 100000, 0, 500000, 100000, 0}}) {
        righeEstratto->Append();
        SetFieldAsCurrency(righeEstratto, "Importo", db::Currency::FromScaled(caso.Importo));
        SetFieldAsCurrency(righeEstratto, "Dare", db::Currency::FromScaled(caso.Dare));
        SetFieldAsCurrency(righeEstratto, "Avere", db::Currency::FromScaled(caso.Avere));
        righeEstratto->Post();
        EXPECT_EQ(GetFieldAsCurrency(righeEstratto, "Importo").Val, caso.AttesoImporto) << caso.Importo;
        EXPECT_EQ(GetFieldAsCurrency(righeEstratto, "Dare").Val, caso.AttesoDare) << caso.Importo;
        EXPECT_EQ(GetFieldAsCurrency(righeEstratto, "Avere").Val, caso.AttesoAvere) << caso.Importo;
        EXPECT_FALSE(GetFieldAsBool(righeEstratto, "bIgnoraRiga"));
    }

    // Deleting the statement frees its 120 registered rows and deletes its rows.
    DbSetTrace(false);
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 90));
    estratti->Delete();
    EXPECT_EQ(Int("select count(*) from RigheEstratto where idEstratto=90"), 0);
    EXPECT_EQ(Int("select count(*) from MovCC where idRigaEstratto is not null"), 0);
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=31"), 120);

    // Without a current entry the registration of its payment does nothing.
    Consuntivo();
    damEsercizio->RegistraMovimentoCC(30);
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=30"), 0);

    // The rows linked to entries take their entry's year, fifty ids a statement.
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) "
         "values(500,2,3,1,99,0,1)");
    Exec("update MovCC set idMovimento=500,idEsercizio=7 where idConto=31");
    EXPECT_EQ(CorreggiEsercizioCollegati(), 2);
    EXPECT_EQ(Int("select count(*) from MovCC where idEsercizio=2"), 120);
}

INSTANTIATE_TEST_SUITE_P(Databases, RegoleTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
