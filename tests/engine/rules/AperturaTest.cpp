/*
 * Opens a new accounting year from the current one through TdamApertura::AperturaEsercizio and
 * checks, row by row, what was copied, carried over or refused. Archivio seeds year 2, starts the
 * engine, makes account 5 current and creates the module; it has to run before Apri, ApriDal or a
 * direct call. Copies are then found through the columns that link them to their originals, or by
 * name for accounts. Amounts are compared in ten-thousandths, so 8000 stands for 0.80. One test
 * works on the calculation functions alone and needs no archive.
 */
#include "ArchivioFixture.h"

#include "engine/rules/Apertura.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Esercizio.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/recalc/Ricalcolo.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "tests/support/ModalTest.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace contesto::test {
namespace {

// Takes any year it is given, such as 202 or 1899, which the refusal cases depend on.
db::TDateTime Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno});
}

// Condominium 1 and its year 2 "Esercizio 2024", recalculated: tables "Generale" and "Scale" (M), a C/'I' and a
// C/'S' one; readings of kinds 0 to 2; items with and without carry-over; chapters with increases null, 0 and
// 3.33, a sub-chapter before its parent and a derived link to a chapter of no year; accounts "Vecchia" (lowest id,
// no target), "Lavori tetto" (extraordinary, created) and "Ordinaria" (balances carried, created).
class AperturaTest : public ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    AperturaTest() { ArchivioSubito = true; }
    // The module goes first, while the archive it works on is still up. Left to the destructor, it
    // would outlive the base class's TearDown.
    void TearDown() override
    {
        modulo_.reset();
        ArchivioTest::TearDown();
    }

    // Statements in poi run after the seed and before the engine starts, so a case can change
    // seeded rows or add to them without repeating the list.
    void Archivio(const std::vector<std::string>& poi = {})
    {
        PreparaArchivio([poi](db::TADOConnection& c) {
            // Table ids run from 10 to 13, item ids are 30 and 31 and chapter ids run from 50 to
            // 58. As the ranges do not overlap, an old id left in a copied row, or put into the
            // wrong column, cannot pass for a right one.
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine,ArrRate,MinimoRate,"
                     "ImportoSolleciti,ArrMassimo,NoRateNegative,RateSubentri,Interessi,FrancGiorni,FrancImp,"
                     "SaldiPositivi,SaldiNegativi,TipoArrRate,NumeroTabelle,FineInteressi) values(2,1,'Esercizio "
                     "2024','2024-01-01','2024-12-31',1,0.05,10,25,0.5,0,0,2.5,15,3,'M','P',2,6,'2024-11-30')",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,"
                     "RiportaSaldi,bCreaGestione) values(3,1,2,'Vecchia',1,0,1,0)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,"
                     "RiportaSaldi,bCreaGestione) values(4,1,2,'Lavori tetto',1,1,0,1)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,"
                     "RiportaSaldi,bCreaGestione) values(5,1,2,'Ordinaria',1,0,1,1)",
                     "insert into Unita(idUnita,idCondominio,Sigla) values(1,1,'A1')",
                     "insert into Unita(idUnita,idCondominio,Sigla) values(2,1,'A2')",
                     "insert into Persone(idPersona,idCondominio,Nominativo) values(101,1,'Rossi')",
                     "insert into Persone(idPersona,idCondominio,Nominativo) values(102,1,'Bianchi')",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(10,2,'Generale','M',1)",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(11,2,'Scale','M',2)",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,TipoCalcolo,Ordine) values(12,2,'Acqua',"
                     "'C','I',3)",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,TipoCalcolo,Ordine) values(13,2,'Gas','C',"
                     "'S',4)",
                     "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) values(2,10,1,0,900,1)",
                     "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) values(2,10,1,1,1000,1)",
                     "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) values(2,10,1,2,1100,1)",
                     "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,Ordine,"
                     "AttPass,Riporta,Manuale) values(30,1,2,'Cassa','C',1,10,150.25,1,1,1,1)",
                     "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,Ordine,"
                     "AttPass,Riporta) values(31,1,2,'Debiti','D',-1,0,80,2,2,0)",
                     "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Ordine,Nome) values(40,1,2,1,'Spese')",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine) values(50,2,'Saldi',"
                     "'S','P',0)",
                     "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Competenza,Ordine,"
                     "idSottocontoDi) values(51,2,10,'Pulizia','U','P',5,53)",
                     "insert into Capitoli(idCapitolo,idEsercizio,idTabella,idVoce,idVoceCE,Nome,Tipo,Competenza,"
                     "Ordine,Incremento) values(53,2,10,31,40,'Manutenzione','U','P',1,3.33)",
                     "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Competenza,Ordine) values(54,2,"
                     "11,'Luce','U','P',2)",
                     "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Competenza,Ordine,Incremento) "
                     "values(55,2,11,'Ascensore','U','P',3,0)",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine) values(57,2,'Rate',"
                     "'R','P',6)",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine) values(58,2,"
                     "'Personale','U','O',7)",
                     "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(53,54,50,1)",
                     "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(53,999,50,2)",
                     // The balances: 0.70 + 0.10 for unit 1 and Rossi, a C/'I' table left out and a C/'S' one
                     // counted, a pair that sums to 0.00, rows without unit or person.
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,1,10,101,"
                     "0.7)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,1,11,101,"
                     "0.1)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(0,5,1,11,101,"
                     "9)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,2,12,102,"
                     "5)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,2,13,102,"
                     "2)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,1,10,102,"
                     "1.25)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,1,11,102,"
                     "-1.25)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,null,10,"
                     "101,3)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,2,10,"
                     "null,4)",
                     "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,3,2,10,101,"
                     "1.5)",
                     // The actual entries the budget is built from.
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,3,1,55,1,0,100,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,3,1,54,2,0,200,2,102)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,3,1,53,3,0,10,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,53,1,0,600,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,53,2,0,400,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,53,3,0,-333.33,2,102)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,54,4,0,100,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,54,5,1,50,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,57,6,0,20,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,1,58,7,0,30,1,101)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,idUnita,"
                     "idPersona) values(2,5,0,54,1,0,999,1,101)",
                     "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata) values(60,5,'2024-01-31',1,1)",
                     "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata) values(61,5,'2024-02-29',1,2)",
                     "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata) values(62,4,'2024-03-15',1,1)",
                     "insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,Note) values(2,null,7,"
                     "10,0.5,'anno')",
                     "insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,Note) values(2,5,7,11,"
                     "0.25,'ordinaria')",
                     "insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,Note) values(2,3,7,"
                     "12,0.75,'vecchia')",
                 })
                c.Execute(sql);
            for (const std::string& sql : poi)
                c.Execute(sql);
        });
        Start();
        // The rows above were given their keys: the new ones come after them.
        for (const auto& [tabella, chiave] : {std::pair{"Esercizi", "idEsercizio"}, {"Gestioni", "idGestione"},
                                              {"Tabelle", "idTabella"}, {"Voci", "idVoce"}, {"VociCE", "idVoceCE"},
                                              {"Capitoli", "idCapitolo"}, {"Rate", "idRata"}})
            ASSERT_TRUE(Engine->RaiseIdentity(tabella, chiave, 1000));
        // Account 5 belongs to year 2, which is thereby the year that the opening starts from.
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(5));
        modulo_ = std::make_unique<TdamApertura>();
    }

    // Answers every message of the run, recording its text.
    void RispondiTutti()
    {
        // Stays installed until the caller sets an empty answerer, and holds this fixture through
        // its captured pointer; ApriDal and Apri remove it as soon as the run returns. Answering
        // IDOK lets the run go on past its notices.
        vcl::SetModalAnswerer([this](vcl::TModalCall& call, const vcl::TModalShow&) {
            Messaggi.push_back(call.Text.toStdString());
            return vcl::IDOK;
        });
    }

    // The opening with create mode's options from the dates given.
    bool ApriDal(db::TDateTime inizio, db::TDateTime fine)
    {
        RispondiTutti();
        // The flags switch on, in this order, tables, chapters, readings, balances, exceptions,
        // items and budget. The budget multiplier is 10000 ten-thousandths, that is 1.0, which
        // leaves amounts without an increase of their own as they are.
        const bool esito = modulo_->AperturaEsercizio(vornbase::clsString("Esercizio 2025"), inizio, fine, true, true,
                                                      true, true, true, true, true, db::Currency::FromScaled(10000),
                                                      true);
        vcl::SetModalAnswerer({});
        return esito;
    }

    // Opens 2025 with every part on unless the caller switches some off. Called again once the
    // year exists, it updates that year instead of making another. The multiplier is 11000
    // ten-thousandths, so chapters without an increase of their own grow by 10 %: 100.00 becomes
    // 110.00.
    bool Apri(bool tabelle = true, bool capitoli = true, bool letture = true, bool saldi = true,
              bool eccezioni = true, bool voci = true, bool preventivo = true)
    {
        RispondiTutti();
        const bool esito = modulo_->AperturaEsercizio(vornbase::clsString("Esercizio 2025"), Giorno(2025, 1, 1),
                                                      Giorno(2025, 12, 31), tabelle, capitoli, letture, saldi,
                                                      eccezioni, voci, preventivo, db::Currency::FromScaled(11000),
                                                      true);
        vcl::SetModalAnswerer({});
        return esito;
    }

    // Follows the link back to the old year, so it holds for whatever id the database gave. It
    // expects one year at most to derive from year 2.
    long long Nuovo() { return Int("select idEsercizio from Esercizi where idFromEse=2"); }
    // Finds the new account by the name it takes over from the old one. The name goes into the
    // statement between single quotes, so it must not contain one itself.
    long long Destinazione(const std::string& nome)
    {
        return Int("select idGestione from Gestioni where idEsercizio=" + std::to_string(Nuovo()) +
                   " and Descrizione='" + nome + "'");
    }
    // The year is part of the condition so that the copy found belongs to the year now derived
    // from year 2.
    long long CopiaCapitolo(int vecchio)
    {
        return Int("select idCapitolo from Capitoli where idFromCap=" + std::to_string(vecchio) +
                   " and idEsercizio=" + std::to_string(Nuovo()));
    }
    // The amount in ten-thousandths, as stored.
    long long Importo(const std::string& condizione)
    {
        // The condition has to single out one entry, since one scalar is read. Working on the
        // scaled integer keeps the comparison exact, with no floating-point tolerance.
        return SelectCurrency("select Importo from Movimenti where " + condizione).Val;
    }
    // The engine writes the column as text, so that the same literal such as 2025-01-01 can be
    // compared on both databases. The column may be an expression, as in min(Data); resto is the
    // table with its condition.
    std::string Data(const std::string& colonna, const std::string& resto)
    {
        return Text("select " + sqlEngine->SqlDateToText(colonna, true) + " from " + resto);
    }

    // Empty until Archivio has run.
    std::unique_ptr<TdamApertura> modulo_;
};

TEST(AperturaCalcoli, BudgetMultipliersAndAmountsAreWorkedInTenThousandths)
{
    // One budget amount to work out. A null increase and an increase of zero are different cases,
    // hence the flag beside the number.
    struct Caso {
        bool nullo;
        // Increase in percent, old total and expected amount, all in ten-thousandths: an increase
        // of 33300 is 3.33 %.
        std::int64_t incremento, totale, atteso;
    };
    const db::Currency globale = db::Currency::FromScaled(11000);
    // An increase of 3.33 % gives the multiplier 1.0333, and 1000.00 becomes 1033.30. For -333.33
    // the product is -344.429889, and the digits past the fourth are dropped, not rounded, which
    // leaves -344.4298. Null takes the general 1.1; zero means no increase, so 100.00 stays 100.00
    // in spite of the general one. A negative increase lowers the amount: -5 % makes 95.00 of
    // 100.00.
    for (const Caso& c : {Caso{false, 33300, 10000000, 10333000}, Caso{false, 33300, -3333300, -3444298},
                          Caso{true, 0, 1000000, 1100000}, Caso{false, 0, 1000000, 1000000},
                          Caso{false, 55000, 1000000, 1055000}, Caso{false, -50000, 1000000, 950000}}) {
        const db::Currency incremento = db::Currency::FromScaled(c.incremento);
        const db::Currency m = MoltiplicatorePreventivo(c.nullo ? nullptr : &incremento, globale);
        db::Currency importo;
        ASSERT_TRUE(ImportoPreventivo(db::Currency::FromScaled(c.totale), m, importo));
        EXPECT_EQ(importo.Val, c.atteso) << c.incremento << " " << c.totale;
    }
    db::Currency importo;
    // Three times half the range does not fit in 64 bits, and the function answers false instead
    // of giving a wrapped amount.
    EXPECT_FALSE(ImportoPreventivo(db::Currency::FromScaled(INT64_MAX / 2), db::Currency::FromScaled(30000), importo));
    // Doubled, the largest and the least amounts are taken; one ten-thousandth beyond either side is refused.
    const db::Currency doppio = db::Currency::FromScaled(20000);
    // INT64_MAX is odd, so its half doubled is INT64_MAX - 1, which fits, while one more doubles
    // to INT64_MAX + 1. INT64_MIN is even: its half doubled is INT64_MIN exactly, and one less
    // goes past the end.
    for (const auto& [totale, preso] : {std::pair{INT64_MAX / 2, true}, std::pair{INT64_MAX / 2 + 1, false},
                                        std::pair{INT64_MIN / 2, true}, std::pair{INT64_MIN / 2 - 1, false}}) {
        // A value that no case can produce, so that an output written in spite of a refusal would
        // show.
        importo = db::Currency::FromScaled(7);
        EXPECT_EQ(ImportoPreventivo(db::Currency::FromScaled(totale), doppio, importo), preso) << totale;
        // The doubling is evaluated for accepted totals alone; for the others it would overflow in
        // the test itself.
        EXPECT_EQ(importo.Val, preso ? totale * 2 : 7) << totale;
    }
    // A year within one calendar year carries one number. One that spans two, such as March 2023
    // to February 2024, carries both with a slash.
    EXPECT_EQ(DescrizioneNuovoEsercizio(Giorno(2025, 1, 1), Giorno(2025, 12, 31)), "Esercizio 2025");
    EXPECT_EQ(DescrizioneNuovoEsercizio(Giorno(2023, 3, 1), Giorno(2024, 2, 29)), "Esercizio 2023/2024");
}

TEST_P(AperturaTest, TheNewYearCopiesTheStructureOfTheOldOne)
{
    Archivio();
    // Messaggi may be empty when the run fails without a word, so the first message is printed
    // only if there is one.
    ASSERT_TRUE(Apri()) << (Messaggi.empty() ? "" : Messaggi[0]);
    ASSERT_EQ(Int("select count(*) from Esercizi"), 2);
    const std::string n = std::to_string(Nuovo());
    ASSERT_NE(n, "0");
    EXPECT_EQ(Text("select Descrizione from Esercizi where idEsercizio=" + n), "Esercizio 2025");
    EXPECT_EQ(Data("Inizio", "Esercizi where idEsercizio=" + n), "2025-01-01");
    EXPECT_EQ(Data("Fine", "Esercizi where idEsercizio=" + n), "2025-12-31");
    // The old interest end comes before the new start: the new year's interest runs to its end.
    EXPECT_EQ(Data("FineInteressi", "Esercizi where idEsercizio=" + n), "2025-12-31");
    // The link is kept from both ends: idFromEse on the new year, read by Nuovo, and idToEse on
    // the old one.
    EXPECT_EQ(Int("select idToEse from Esercizi where idEsercizio=2"), Nuovo());
    EXPECT_EQ(Int("select Ordine from Esercizi where idEsercizio=" + n), 2);
    // Values that the year takes over unchanged from the old one, read in one condition so that a
    // single wrong column brings the count to 0.
    EXPECT_EQ(Int("select count(*) from Esercizi where idEsercizio=" + n +
                  " and SaldiPositivi='M' and SaldiNegativi='P' and TipoArrRate=2 and NumeroTabelle=6 and "
                  "FrancGiorni=15 and RateSubentri=0 and ImportoSolleciti=25 and MinimoRate=10"),
              1);
    // Tables with their actual and later readings; the new budget readings are the old actual ones.
    EXPECT_EQ(Int("select count(*) from Tabelle where idEsercizio=" + n), 4);
    const std::string generale = std::to_string(Int("select idTabella from Tabelle where idFromTab=10"));
    // Old readings of kinds 0, 1 and 2 are 900, 1000 and 1100. The actual 1000 is copied twice, as
    // the new kind 0 and as kind 1; the old 900 is not copied at all, which keeps the total at
    // three.
    EXPECT_EQ(Int("select Lettura from Letture where Tipo=0 and idTabella=" + generale), 1000);
    EXPECT_EQ(Int("select Lettura from Letture where Tipo=1 and idTabella=" + generale), 1000);
    EXPECT_EQ(Int("select Lettura from Letture where Tipo=2 and idTabella=" + generale), 1100);
    EXPECT_EQ(Int("select count(*) from Letture where idEsercizio=" + n), 3);
    // Only the items carried over: the opening value is the old closing one.
    EXPECT_EQ(Int("select count(*) from Voci where idEsercizio=" + n), 1);
    // The old closing value 150.25 in ten-thousandths; the old opening value of 10 plays no part.
    EXPECT_EQ(SelectCurrency("select Iniziale from Voci where idEsercizio=" + n).Val, 1502500);
    EXPECT_EQ(Int("select Finale from Voci where idEsercizio=" + n), 0);
    EXPECT_EQ(Int("select idFromVoce from Voci where idEsercizio=" + n), 30);
    // Item 30 was marked Manuale in the old year; its copy does not inherit the mark.
    EXPECT_EQ(Int("select count(*) from Voci where Manuale<>0 and idEsercizio=" + n), 0);
    const long long voceCE = Int("select idVoceCE from VociCE where idFromVoceCE=40 and idEsercizio=" + n);
    EXPECT_NE(voceCE, 0);
    // Chapters re-pointed; the item without a copy left empty, the sub-chapter on its parent's copy.
    EXPECT_EQ(Int("select count(*) from Capitoli where idEsercizio=" + n), 7);
    const std::string manutenzione = std::to_string(CopiaCapitolo(53));
    // Chapter 53 pointed at item 31, which has no copy in the new year. Keeping the old id would
    // tie the new year's chapter to the old year's item.
    EXPECT_EQ(Text("select idVoce from Capitoli where idCapitolo=" + manutenzione), "<null>");
    EXPECT_EQ(Int("select idVoceCE from Capitoli where idCapitolo=" + manutenzione), voceCE);
    EXPECT_EQ(Text("select idTabella from Capitoli where idCapitolo=" + manutenzione), generale);
    // Chapter 51 has a lower id than its parent 53, so copying in id order meets the child before
    // its parent's copy exists. The link must come out right all the same.
    EXPECT_EQ(Int("select idSottocontoDi from Capitoli where idCapitolo=" + std::to_string(CopiaCapitolo(51))),
              CopiaCapitolo(53));
    // The link to the chapter of no year is not made.
    EXPECT_EQ(Int("select count(*) from CapitoliDerivati where idCapitolo=" + manutenzione), 1);
    EXPECT_EQ(Int("select idDerivato from CapitoliDerivati where idCapitolo=" + manutenzione), CopiaCapitolo(54));
    // The summary of what was chosen is the last message, so the notice of completion has to be
    // searched for in the list.
    EXPECT_EQ(Messaggi.back().rfind("Ho selezionato: \n", 0), 0u);
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Creazione dell'Esercizio completata."), Messaggi.end());
}

// Sums the old balances by unit and person and expects one entry for each pair, on the copy of
// chapter 50. Rows of kind 0, rows of a C/'I' table and rows without a unit or a person stay out,
// which leaves three pairs for account 5.
TEST_P(AperturaTest, BalancesAreCarriedToTheCentOnTheBalanceChapter)
{
    Archivio();
    ASSERT_TRUE(Apri());
    const std::string ordinaria = std::to_string(Destinazione("Ordinaria"));
    const std::string saldi = std::to_string(CopiaCapitolo(50));
    const std::string base = "Tipo=1 and idCapitolo=" + saldi + " and idGestione=" + ordinaria;
    EXPECT_EQ(Int("select count(*) from Movimenti where " + base + " and idFromGes=5"), 3);
    // 0.70 + 0.10 for unit 1 and Rossi. In binary floating point that sum falls just below 0.80,
    // so cutting it to cents instead of rounding would give 0.79. The kind 0 row of 9 is not in
    // it.
    EXPECT_EQ(Importo(base + " and idFromGes=5 and idUnita=1 and idPersona=101"), 8000);
    // Of the two rows for unit 2 and Bianchi, the 5 on the C/'I' table "Acqua" is left out and the
    // 2 on the C/'S' table "Gas" is counted.
    EXPECT_EQ(Importo(base + " and idFromGes=5 and idUnita=2 and idPersona=102"), 20000);
    // 1.25 and -1.25 cancel out, yet the entry is still written with amount zero: the count of
    // three above includes it.
    EXPECT_EQ(Importo(base + " and idFromGes=5 and idUnita=1 and idPersona=102"), 0);
    EXPECT_EQ(Text("select NoteBrevi from Movimenti where " + base + " and idFromGes=5 and idUnita=1 and "
                   "idPersona=101"),
              "Saldo Ordinaria Esercizio 2024");
    // A carried balance is dated on the first day of the new year.
    EXPECT_EQ(Data("Data", "Movimenti where " + base + " and idFromGes=5 and idUnita=1 and idPersona=101"),
              "2025-01-01");
    // "Vecchia", without target, goes into the new "Ordinaria"; the extraordinary account created first does not
    // become the default target.
    EXPECT_EQ(Importo(base + " and idFromGes=3"), 15000);
    EXPECT_EQ(Int("select idToGes from Gestioni where idGestione=3"), Destinazione("Ordinaria"));
    EXPECT_EQ(Int("select idToGes from Gestioni where idGestione=4"), Destinazione("Lavori tetto"));
    EXPECT_EQ(Int("select Straordinaria from Gestioni where idGestione=" +
                  std::to_string(Destinazione("Lavori tetto"))),
              1);
    // Accounts 4 and 5 ask for a new account and account 3 does not, so two are made from three.
    EXPECT_EQ(Int("select count(*) from Gestioni where idEsercizio=" + std::to_string(Nuovo())), 2);
    EXPECT_EQ(Int("select count(*) from Gestioni where Stato=1 and Fatturare<>0 and Fatturato=0 and "
                  "CalcolaInteressi=0 and idGestione=" + ordinaria),
              1);
    // Numbered from the target's counter.
    EXPECT_EQ(Int("select max(Numero) from Movimenti where " + base), 4);
}

// The new year, its accounts and its carried entries take, in every column the opening does not set itself, what a
// row made by hand gets from its table's new-record rule: a default changed in the rule is changed here too.
TEST_P(AperturaTest, TheNewRowsTakeTheDefaultsOfRowsMadeByHand)
{
    Archivio();
    ASSERT_TRUE(Apri());
    const std::string n = std::to_string(Nuovo());
    // Pairs a table's new-record rule with one row written by the opening, and lists the columns
    // in which the two must agree.
    struct Caso {
        const char* tabella;
        const char* chiave;
        std::function<void(db::TDataSet*)> regola;
        // Condition that must match exactly one row; this is checked before the columns are read,
        // so that a missing row is not compared as if it held zeros.
        std::string riga;
        std::vector<const char*> colonne;
    };
    // InizializzaMovimento is tried with 1 and with 0 as its third argument, matched with the
    // lowest entry of Tipo 1 and of Tipo 0 in the new year: balances and budget are written apart
    // and could differ in their defaults.
    const std::vector<Caso> casi = {
        {"Esercizi", "idEsercizio", [](db::TDataSet* ds) { InizializzaEsercizio(ds); }, "idEsercizio=" + n,
         {"bErroreSP"}},
        {"Gestioni", "idGestione", [](db::TDataSet* ds) { InizializzaGestione(ds); },
         "idGestione=" + std::to_string(Destinazione("Lavori tetto")),
         {"RiportaSaldi", "bCreaGestione", "bErroreRiparto", "bRateConsuntivo", "bSeparaAccontiRate"}},
        {"Movimenti", "idMovimento",
         [](db::TDataSet* ds) { InizializzaMovimento(ds, nullptr, 1, nullptr); },
         "idMovimento=(select min(idMovimento) from Movimenti where Tipo=1 and idEsercizio=" + n + ")",
         {"Derivato", "bNonRipartire", "bIgnora", "bNoCC", "bNoStato", "bNoAC", "bForzaCertificazione"}},
        {"Movimenti", "idMovimento",
         [](db::TDataSet* ds) { InizializzaMovimento(ds, nullptr, 0, nullptr); },
         "idMovimento=(select min(idMovimento) from Movimenti where Tipo=0 and idEsercizio=" + n + ")",
         {"Derivato", "bNonRipartire", "bIgnora", "bNoCC", "bNoStato", "bNoAC", "bForzaCertificazione"}},
    };
    for (const Caso& c : casi) {
        db::TADOQuery amano;
        amano.SetConnection(sqlEngine->GetConnection());
        // No row has key 0, so the query opens empty but with all the table's columns, which is
        // enough to append to.
        amano.SetSQL(std::string("select * from ") + c.tabella + " where " + c.chiave + "=0");
        // Has to be set before Append, which is the call that fires it and fills in the defaults.
        amano.OnNewRecord = c.regola;
        amano.Open();
        amano.Append();
        ASSERT_EQ(Int(std::string("select count(*) from ") + c.tabella + " where " + c.riga), 1) << c.tabella;
        for (const char* colonna : c.colonne)
            EXPECT_EQ(SelectInt(std::string("select ") + colonna + " from " + c.tabella + " where " + c.riga),
                      GetFieldAsInt(&amano, colonna))
                << c.tabella << "." << colonna;
        // The record was made for its defaults alone and is never posted, so the row counts of the
        // next case are not disturbed.
        amano.Cancel();
    }
}

TEST_P(AperturaTest, ABalanceNoteKeepsAnAccentedNameWithAQuote)
{
    // The doubled quote is SQL for a single one, and the bytes C3 A0 are the letter "à" in UTF-8.
    // The account's name ends up in the note of its balance, where a quote pasted into a statement
    // would end the text too early.
    Archivio({"update Gestioni set Descrizione='Propriet\xC3\xA0 dell''ala' where idGestione=3"});
    ASSERT_TRUE(Apri());
    const std::string base = "Tipo=1 and idFromGes=3 and idGestione=" + std::to_string(Destinazione("Ordinaria"));
    EXPECT_EQ(Int("select count(*) from Movimenti where " + base), 1);
    EXPECT_EQ(Text("select NoteBrevi from Movimenti where " + base),
              "Saldo Propriet\xC3\xA0 dell'ala Esercizio 2024");
    EXPECT_EQ(Importo(base), 15000);
}

// A long name is cut to what the year keeps; balances stay behind when the run does not carry them, whatever the
// accounts ask; an account that carries its personal budget gives that choice and those chapters to its new one.
TEST_P(AperturaTest, TheRunsOptionsAndTheAccountsChoicesDecideWhatIsCarried)
{
    // Accounts 3 and 4 keep their own choice, so the mark must show up on one of the two new
    // accounts only.
    Archivio({"update Gestioni set bRiportaPersonaliPre=1 where idGestione=5"});
    // 15 characters, 40 times x and 10 more make 65. The year keeps the first 50, so the cut falls
    // among the x's and none of the ending survives.
    const std::string nome = "Esercizio 2025 " + std::string(40, 'x') + "fine oltre";
    RispondiTutti();
    // The fourth flag, balances, is off, although accounts 3 and 5 both have RiportaSaldi set: no
    // entry of Tipo 1 may appear.
    ASSERT_TRUE(modulo_->AperturaEsercizio(vornbase::clsString(nome.c_str()), Giorno(2025, 1, 1), Giorno(2025, 12, 31),
                                           true, true, true, false, true, true, true, db::Currency::FromScaled(11000),
                                           true));
    vcl::SetModalAnswerer({});
    const std::string n = std::to_string(Nuovo());
    EXPECT_EQ(Text("select Descrizione from Esercizi where idEsercizio=" + n), nome.substr(0, 50));
    EXPECT_EQ(Int("select count(*) from Movimenti where Tipo=1 and idEsercizio=" + n), 0);
    const std::string ordinaria = std::to_string(Destinazione("Ordinaria"));
    const std::string personali = "select count(*) from Gestioni where bRiportaPersonaliPre<>0 and idGestione=";
    EXPECT_EQ(Int(personali + ordinaria), 1);
    EXPECT_EQ(Int(personali + std::to_string(Destinazione("Lavori tetto"))), 0);
    // Chapter 58, of Competenza 'O', has 30.00 and no increase of its own, so 30.00 x 1.1 = 33.00.
    // Without the account's choice this entry is not made, as the count in the budget test shows.
    EXPECT_EQ(Importo("Tipo=0 and idFromGes=5 and idGestione=" + ordinaria +
                      " and idCapitolo=" + std::to_string(CopiaCapitolo(58))),
              330000);
}

// Two old accounts carried into one new account: each balance is found again by its own old account.
TEST_P(AperturaTest, TwoOldAccountsCarryTheirOwnBalancesIntoOneNewAccount)
{
    // Account 3 already has 1.50 for unit 2 and person 101; this row gives account 5 a balance of
    // 2.50 for the same pair.
    Archivio({"insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,5,2,10,101,2.5)"});
    ASSERT_TRUE(Apri());
    // Both entries share target account, chapter, unit and person, and differ in idFromGes alone.
    // A lookup without the old account would find the first entry when writing the second, and
    // leave one amount instead of two.
    const std::string base = "Tipo=1 and idUnita=2 and idPersona=101 and idCapitolo=" +
                             std::to_string(CopiaCapitolo(50)) +
                             " and idGestione=" + std::to_string(Destinazione("Ordinaria"));
    EXPECT_EQ(Importo(base + " and idFromGes=3"), 15000);
    EXPECT_EQ(Importo(base + " and idFromGes=5"), 25000);
}

// Builds the new budget from the actual entries, Tipo 1, summed by old account, chapter and unit,
// then raised by the chapter's increase or the general one. The seeded budget entry of 999, Tipo
// 0, must not slip into the sums.
TEST_P(AperturaTest, TheBudgetIsIncreasedAndNumberedAcrossAccounts)
{
    Archivio();
    ASSERT_TRUE(Apri());
    const std::string ordinaria = std::to_string(Destinazione("Ordinaria"));
    const std::string base = "Tipo=0 and idGestione=" + ordinaria;
    // 600.00 + 400.00 are added first and then raised by 3.33 %, which gives 1033.30.
    EXPECT_EQ(Importo(base + " and idFromGes=5 and idUnita=1 and idCapitolo=" + std::to_string(CopiaCapitolo(53))),
              10333000);
    // -344.4298, kept by the archive's amount column to the cent.
    EXPECT_EQ(Importo(base + " and idFromGes=5 and idUnita=2 and idCapitolo=" + std::to_string(CopiaCapitolo(53))),
              -3444300);
    // 100.00 x 1.1. The derived entry of 50.00 on the same chapter is left out; with it the result
    // would be 165.00.
    EXPECT_EQ(Importo(base + " and idFromGes=5 and idCapitolo=" + std::to_string(CopiaCapitolo(54))), 1100000);
    // Chapter 55 has an increase of 0, which counts as a choice: 100.00 stays as it is and is not
    // raised by the general 10 %.
    EXPECT_EQ(Importo(base + " and idFromGes=3 and idCapitolo=" + std::to_string(CopiaCapitolo(55))), 1000000);
    // 10.00 x 1.0333 = 10.333, stored as 10.33. Accounts 3 and 5 both use chapter 53, and their
    // amounts are kept apart.
    EXPECT_EQ(Importo(base + " and idFromGes=3 and idCapitolo=" + std::to_string(CopiaCapitolo(53))), 103300);
    // Derived entries, a rate chapter and a personal one stay out.
    EXPECT_EQ(Int("select count(*) from Movimenti where " + base), 6);
    // Account 3 takes 1 to 3 and account 5 goes on with 4 to 6. Both land in the new "Ordinaria",
    // so a count restarted for the second account would repeat the first one's numbers.
    EXPECT_EQ(Int("select min(Numero) from Movimenti where " + base + " and idFromGes=3"), 1);
    EXPECT_EQ(Int("select max(Numero) from Movimenti where " + base + " and idFromGes=3"), 3);
    EXPECT_EQ(Int("select min(Numero) from Movimenti where " + base + " and idFromGes=5"), 4);
    EXPECT_EQ(Int("select max(Numero) from Movimenti where " + base + " and idFromGes=5"), 6);
}

TEST_P(AperturaTest, DueDatesAndExceptionsFollowTheirAccounts)
{
    Archivio();
    ASSERT_TRUE(Apri());
    const std::string ordinaria = std::to_string(Destinazione("Ordinaria"));
    const std::string tetto = std::to_string(Destinazione("Lavori tetto"));
    EXPECT_EQ(Data("min(Data)", "Rate where idGestione=" + ordinaria), "2025-01-31");
    // One year after 29/02/2024 there is no such day, so the instalment falls on the last day of
    // February and does not move into March.
    EXPECT_EQ(Data("max(Data)", "Rate where idGestione=" + ordinaria), "2025-02-28");
    EXPECT_EQ(Int("select count(*) from Rate where idGestione=" + ordinaria), 2);
    // The instalment of account 4 goes to the copy of account 4, moved by a year like the others.
    EXPECT_EQ(Data("Data", "Rate where idGestione=" + tetto), "2025-03-15");
    const std::string n = std::to_string(Nuovo());
    EXPECT_EQ(Int("select count(*) from Eccezioni where idEsercizio=" + n), 3);
    // An exception without an account is valid for the year as a whole: the account stays null in
    // the copy and the table alone is re-pointed.
    EXPECT_EQ(Int("select idTabella from Eccezioni where idGestione is null and idEsercizio=" + n),
              Int("select idTabella from Tabelle where idFromTab=10"));
    EXPECT_EQ(Int("select idTabella from Eccezioni where Note='ordinaria' and idGestione=" + ordinaria +
                  " and idEsercizio=" + n),
              Int("select idTabella from Tabelle where idFromTab=11"));
    // Account 3 has no copy of its own, so its exception follows it to the default target.
    EXPECT_EQ(Int("select count(*) from Eccezioni where Note='vecchia' and idGestione=" + ordinaria), 1);
}

// The new year's late interest, worked by hand: 2,5 % a year (the old year's rate, with its threshold of 3,00 and
// 15 days of grace), an instalment of 1.460,00 due on 22/09/2025 and never paid, 100 days to the end of 2025:
// 1.460,00 x 100 x 2,5 / (100 x 365) = 10,00. An interest end not after the start is the year's end, at the opening
// and at every confirmation of the year card; an end after the start is kept as typed (25,00 over 146 days). The
// same data entered by hand into a year made new gives the same figure.
TEST_P(AperturaTest, TheNewYearChargesInterestToItsEndAtTheOpeningAndOnTheCard)
{
    Archivio();
    ASSERT_TRUE(Apri());
    const std::string n = std::to_string(Nuovo());
    const long long ordinaria = Destinazione("Ordinaria");
    const std::string o = std::to_string(ordinaria);
    // The seed has no chapter of type 'I'; this one is added because the interest entry is read
    // back through a chapter of that type.
    Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Segno,Ordine) values(" + n + ",'Interessi di mora','I',1,9)");
    Exec("insert into Rate(idGestione,TipoRata,Data,Valore,NumeroRata) values(" + o + ",0,'2025-09-22',1,3)");
    // max(idRata) is the instalment inserted just before. The two seeded instalments of the
    // account get no amount here, so 1460.00 is the whole sum that interest can run on.
    Exec("insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(" + o +
         ",(select max(idRata) from Rate)," + "1,101,1460)");
    // Recalculates the interest and returns its amount in cents. The account is made current again
    // on each call, and its flag is set by hand because the opening creates accounts with
    // CalcolaInteressi at 0. The ten-thousandths are divided by 100, so 100000 gives 1000, that is
    // 10.00.
    const auto interesse = [&] {
        EXPECT_TRUE(Gestione.ImpostaGestioneCorrente(static_cast<int>(ordinaria)));
        Gestione.CalcolaInteressi = true;
        EXPECT_EQ(CalcolaInteressiMora(Gestione), 1);
        return SelectCurrency("select Importo from Movimenti inner join Capitoli on "
                              "Movimenti.idCapitolo=Capitoli.idCapitolo where Capitoli.Tipo='I' and idGestione=" +
                              o + " and idUnita=1 and idPersona=101")
                   .Val /
               100;
    };
    EXPECT_EQ(Data("FineInteressi", "Esercizi where idEsercizio=" + n), "2025-12-31");
    EXPECT_EQ(interesse(), 1000);

    struct Caso {
        // False for a confirmation that posts the card without writing the interest end.
        bool tocca;
        bool nulla;
        db::TDateTime scritta;
        // The date expected in the database after the post, which is the year's end wherever the
        // typed one is not accepted.
        std::string registrata;
        long long centesimi;
    };
    // The start itself, 01/01/2025, still counts as not after the start, and 02/01/2025 is the
    // first date kept. The divisor is the number of days from the start to the interest end, both
    // included: 146 for 26/05, which gives 25.00, and 2 for 02/01, which gives 1460.00 x 100 x 2.5
    // / (100 x 2) = 1825.00.
    const Caso casi[] = {
        {false, false, {}, "2025-12-31", 1000},
        {true, true, {}, "2025-12-31", 1000},
        {true, false, Giorno(2024, 12, 31), "2025-12-31", 1000},
        {true, false, Giorno(2025, 1, 1), "2025-12-31", 1000},
        {true, false, Giorno(2025, 1, 2), "2025-01-02", 182500},
        {true, false, Giorno(2024, 6, 15), "2025-12-31", 1000},
        {true, false, Giorno(2025, 5, 26), "2025-05-26", 2500},
    };
    // The data set behind the year card: its handling of a post is what is tried here, which a
    // plain SQL update would not go through.
    db::TDataSet* esercizi = damCondominio->tblEsercizi;
    for (const Caso& c : casi) {
        const std::string nome = c.tocca ? (c.nulla ? "vuota" : DbDate(c.scritta, false)) : "non toccata";
        ASSERT_TRUE(LocateId(esercizi, "idEsercizio", static_cast<int>(Nuovo()))) << nome;
        // The untouched case goes through Edit and Post as well, since confirming the card is
        // enough to have the date worked out again.
        esercizi->Edit();
        if (c.tocca && c.nulla)
            ClearField(esercizi, "FineInteressi");
        else if (c.tocca)
            SetFieldAsDateTime(esercizi, "FineInteressi", c.scritta.Val);
        esercizi->Post();
        EXPECT_EQ(Data("FineInteressi", "Esercizi where idEsercizio=" + n), c.registrata) << nome;
        EXPECT_EQ(interesse(), c.centesimi) << nome;
    }

    // The same data entered by hand into a year made new on the card (2026, of 365 days too): the same 10,00.
    esercizi->Append();
    SetFieldAsString(esercizi, "Descrizione", "Esercizio 2026");
    SetFieldAsDateTime(esercizi, "Inizio", Giorno(2026, 1, 1).Val);
    SetFieldAsDateTime(esercizi, "Fine", Giorno(2026, 12, 31).Val);
    ClearField(esercizi, "FineInteressi");
    // Rate 2.5 %, 15 days of grace and a threshold of 3.00, as year 2 has them; the opening would
    // have copied them, here they are typed in.
    SetFieldAsCurrency(esercizi, "Interessi", db::Currency::FromScaled(25000));
    SetFieldAsCurrency(esercizi, "FrancGiorni", db::Currency::FromScaled(150000));
    SetFieldAsCurrency(esercizi, "FrancImp", db::Currency::FromScaled(30000));
    esercizi->Post();
    // The key is known once the record has been posted, and the rows below are tied to it.
    const int amano = GetFieldAsInt(esercizi, "idEsercizio");
    ASSERT_NE(amano, 0);
    const std::string a = std::to_string(amano);
    EXPECT_EQ(Data("FineInteressi", "Esercizi where idEsercizio=" + a), "2026-12-31");
    db::TDataSet* gestioni = damCondominio->tblGestioni;
    // Nothing is filled in: the account gets its values from the rules of the data set, and the
    // query below finds it under the year just made.
    gestioni->Append();
    gestioni->Post();
    const long long conto = Int("select idGestione from Gestioni where idEsercizio=" + a);
    ASSERT_NE(conto, 0);
    const std::string g = std::to_string(conto);
    Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Segno,Ordine) values(" + a + ",'Interessi di mora','I',1,1)");
    // 22/09/2026 is again 100 days before the year's end, so the hand-made year has to reach the
    // same 10.00.
    Exec("insert into Rate(idGestione,TipoRata,Data,Valore,NumeroRata) values(" + g + ",0,'2026-09-22',1,1)");
    Exec("insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(" + g +
         ",(select max(idRata) from Rate),1,101,1460)");
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(static_cast<int>(conto)));
    Gestione.CalcolaInteressi = true;
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1);
    EXPECT_EQ(SelectCurrency("select Importo from Movimenti where idGestione=" + g +
                             " and idUnita=1 and idPersona=101")
                      .Val /
                  100,
              1000);
}

// A new year sharing a day with another year of the condominium, or dated outside 1900-9999 (a digit left out),
// is refused with the reason before anything is written, at the opening and on the year card.
TEST_P(AperturaTest, AYearOverlappingAnotherOrOutsideTheCenturiesIsRefused)
{
    // Refusals and one accepted opening share this archive, in that order: as long as openings are
    // refused, year 2 remains the only year there is to overlap.
    Archivio();
    struct Caso {
        db::TDateTime inizio, fine;
        std::string messaggio;
    };
    // The first three overlap year 2 by the whole year, by its last day and by its first day. The
    // other three have a start or an end out of range, 31/12/1899 being the nearest day below it.
    // The span from year 202 to 2028 also covers 2024, yet the message is about the date: the
    // range is reported before the overlap.
    const Caso casi[] = {
        {Giorno(2023, 1, 1), Giorno(2025, 12, 31),
         "L'Esercizio \"Esercizio 2025\" (dal 01/01/2023 al 31/12/2025) ha giorni in comune con l'Esercizio "
         "\"Esercizio 2024\" (dal 01/01/2024 al 31/12/2024): gli Esercizi dello stesso Condominio non possono "
         "sovrapporsi."},
        {Giorno(2024, 12, 31), Giorno(2025, 12, 31),
         "L'Esercizio \"Esercizio 2025\" (dal 31/12/2024 al 31/12/2025) ha giorni in comune con l'Esercizio "
         "\"Esercizio 2024\" (dal 01/01/2024 al 31/12/2024): gli Esercizi dello stesso Condominio non possono "
         "sovrapporsi."},
        {Giorno(2023, 1, 1), Giorno(2024, 1, 1),
         "L'Esercizio \"Esercizio 2025\" (dal 01/01/2023 al 01/01/2024) ha giorni in comune con l'Esercizio "
         "\"Esercizio 2024\" (dal 01/01/2024 al 31/12/2024): gli Esercizi dello stesso Condominio non possono "
         "sovrapporsi."},
        {Giorno(202, 1, 1), Giorno(2028, 12, 31),
         "L'Esercizio \"Esercizio 2025\" non pu\xC3\xB2 essere registrato: la data di inizio (01/01/0202) non \xC3\xA8 "
         "tra il 1900 e il 9999."},
        {Giorno(1899, 12, 31), Giorno(1900, 12, 31),
         "L'Esercizio \"Esercizio 2025\" non pu\xC3\xB2 essere registrato: la data di inizio (31/12/1899) non \xC3\xA8 "
         "tra il 1900 e il 9999."},
        {Giorno(2025, 1, 1), Giorno(202, 12, 31),
         "L'Esercizio \"Esercizio 2025\" non pu\xC3\xB2 essere registrato: la data di fine (31/12/0202) non \xC3\xA8 "
         "tra il 1900 e il 9999."},
    };
    for (const Caso& c : casi) {
        // The whole list is compared below, so messages of the previous case must be gone and a
        // second message would fail the check.
        Messaggi.clear();
        EXPECT_FALSE(ApriDal(c.inizio, c.fine)) << c.messaggio;
        EXPECT_EQ(Messaggi, std::vector<std::string>{c.messaggio});
        // One year and three accounts, as seeded: the refusal comes before the first row is
        // written.
        EXPECT_EQ(Int("select count(*) from Esercizi"), 1);
        EXPECT_EQ(Int("select count(*) from Gestioni"), 3);
    }
    // The day after the old year's end is the first free one.
    Messaggi.clear();
    ASSERT_TRUE(ApriDal(Giorno(2025, 1, 1), Giorno(2025, 12, 31))) << (Messaggi.empty() ? "" : Messaggi[0]);

    // On the year card: dates moved onto the other year, or a year of three digits, are not posted.
    db::TDataSet* esercizi = damCondominio->tblEsercizi;
    const std::string n = std::to_string(Nuovo());
    // The last element is a part of the message that tells which rule refused the post: the other
    // year's name and dates, or the wrong date printed with four digits.
    for (const auto& [campo, giorno, parte] :
         {std::tuple{"Inizio", Giorno(2024, 12, 31), std::string("ha giorni in comune con l'Esercizio \"Esercizio "
                                                                 "2024\" (dal 01/01/2024 al 31/12/2024)")},
          std::tuple{"Fine", Giorno(202, 12, 31), std::string("(31/12/0202)")},
          std::tuple{"Inizio", Giorno(202, 1, 1), std::string("(01/01/0202)")}}) {
        ASSERT_TRUE(LocateId(esercizi, "idEsercizio", static_cast<int>(Nuovo())));
        esercizi->Edit();
        SetFieldAsDateTime(esercizi, campo, giorno.Val);
        // Remains empty if the post goes through; the search below then fails, so an accepted date
        // cannot pass unnoticed.
        std::string errore;
        try {
            esercizi->Post();
        } catch (const std::exception& e) {
            errore = e.what();
        }
        // After a refused post the record is still being edited. Cancel drops the wrong date, so
        // that the next round starts from the stored row.
        esercizi->Cancel();
        EXPECT_NE(errore.find(parte), std::string::npos) << campo << ": " << errore;
        // Both dates are read, whichever one was changed, to see that the refused card wrote
        // neither.
        EXPECT_EQ(Data("Inizio", "Esercizi where idEsercizio=" + n), "2025-01-01");
        EXPECT_EQ(Data("Fine", "Esercizi where idEsercizio=" + n), "2025-12-31");
    }
    // Moved to a free span, one day past the old year's end, the card posts.
    ASSERT_TRUE(LocateId(esercizi, "idEsercizio", static_cast<int>(Nuovo())));
    esercizi->Edit();
    // The start stays on 01/01/2025 and the year becomes eighteen months long. Length is not what
    // the check is about: no day is shared with year 2, and both dates are within range.
    SetFieldAsDateTime(esercizi, "Fine", Giorno(2026, 6, 30).Val);
    esercizi->Post();
    EXPECT_EQ(Data("Fine", "Esercizi where idEsercizio=" + n), "2026-06-30");
}

// Without any ordinary account created there is no default target: "Vecchia" is named and nothing of it is
// carried, its exception dropped.
// Payments posted while their year did not exist are in no register; the opening puts them into the new year's
// register in date order, and the registers then hold what the account's balance counts.
TEST_P(AperturaTest, PaymentsPostedBeforeTheYearExistedGoIntoItsRegisterInDateOrder)
{
    // Account 70 starts from a balance of 0, and both causes have sign -1, so its balance can be
    // worked out as minus the sum of the payments.
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(70,1,'Banca',0,0)",
              "insert into Causali(idCausale,Nome,Segno,bRitenuta) values(80,'Versamento F24',-1,1)",
              "insert into Causali(idCausale,Nome,Segno,bRitenuta) values(81,'Bonifico',-1,0)"});
    // Any entry will do: the payments need one to refer to, and the register must show the same
    // one afterwards.
    const int movimento = static_cast<int>(Int("select min(idMovimento) from Movimenti"));
    // Posted out of date order, three on days of year 2 and three on days of 2025, for which no
    // year exists yet. The first group shows that posting order is kept in a register, the second
    // that the opening sorts by day.
    for (const auto& [giorno, importo, causale, tributo] :
         {std::tuple{Giorno(2024, 12, 10), 3615700, 81, ""}, {Giorno(2025, 2, 17), 50000, 81, ""},
          {Giorno(2025, 1, 16), 200000, 80, "1040"}, {Giorno(2024, 12, 31), 10000, 81, ""},
          {Giorno(2025, 1, 1), 700, 81, ""}, {Giorno(2024, 1, 1), 1500, 81, ""}})
        ASSERT_TRUE(InserisciMovCC(2, movimento, 70, causale, giorno, db::Currency::FromScaled(importo),
                                   vornbase::clsString(tributo),
                                   vornbase::clsString(("pagamento " + std::to_string(importo)).c_str()), false));
    // Each registration of the register as the user reads it: number, day, amount, the entry's year, account,
    // cause, tax code, description, entry.
    const auto registro = [this, movimento](long long anno) {
        std::string righe;
        const std::string dove = "MovCC where idEsercizioReg=" + std::to_string(anno) + " and Progressivo=";
        for (long long n = 1; n <= Int("select count(*) from MovCC where idEsercizioReg=" + std::to_string(anno));
             ++n) {
            const std::string riga = dove + std::to_string(n);
            righe += std::to_string(n) + " " + Data("Data", riga) + " " +
                     std::to_string(SelectCurrency("select Importo from " + riga).Val) + " " +
                     Text("select idEsercizio from " + riga) + " " + Text("select idConto from " + riga) + " " +
                     Text("select idCausale from " + riga) + " " + Text("select CodiceTributoF24 from " + riga) +
                     " " + Text("select Descrizione from " + riga) + " " +
                     (Int("select idMovimento from " + riga) == movimento ? "m" : "?") + ";";
        }
        return righe;
    };
    // Adds up the registered payments with the sign of their cause and compares the sum with the
    // account's stored balance. The two agree once no payment is left out of the registers, so
    // this is called after the opening.
    const auto saldiUguali = [this] {
        EXPECT_EQ(SelectCurrency("select sum(MovCC.Importo*Causali.Segno) from MovCC inner join Causali on "
                                 "MovCC.idCausale=Causali.idCausale where MovCC.idEsercizioReg is not null and "
                                 "MovCC.idConto=70")
                      .Val,
                  SelectCurrency("select Saldo from Conti where idConto=70").Val);
    };
    // Numbers follow the order of posting here: 01/01/2024 was posted last and holds number 3,
    // although it is the earliest day.
    const std::string vecchio = "1 2024-12-10 3615700 2 70 81 <null> pagamento 3615700 m;"
                                "2 2024-12-31 10000 2 70 81 <null> pagamento 10000 m;"
                                "3 2024-01-01 1500 2 70 81 <null> pagamento 1500 m;";
    EXPECT_EQ(registro(2), vecchio);
    // The three payments of 2025 wait with neither a register year nor a number.
    EXPECT_EQ(Int("select count(*) from MovCC where idEsercizioReg is null and Progressivo is null"), 3);
    ASSERT_TRUE(Apri()) << (Messaggi.empty() ? "" : Messaggi[0]);
    // The entry's year stays the one it was paid in: the register's year is the registration's day's.
    EXPECT_EQ(registro(Nuovo()), "1 2025-01-01 700 2 70 81 <null> pagamento 700 m;"
                                 "2 2025-01-16 200000 2 70 80 1040 pagamento 200000 m;"
                                 "3 2025-02-17 50000 2 70 81 <null> pagamento 50000 m;");
    // Opening the new year does not renumber the register of the old one.
    EXPECT_EQ(registro(2), vecchio);
    // 361.57 + 5.00 + 20.00 + 1.00 + 0.07 + 0.15 = 387.79, negative because both causes take money
    // out.
    EXPECT_EQ(SelectCurrency("select Saldo from Conti where idConto=70").Val, -3877900);
    saldiUguali();
}

TEST_P(AperturaTest, AnAccountLeftWithoutTargetIsNamedAndNotCarried)
{
    // Account 4 is then the only one to be created. Being extraordinary, it cannot become the
    // default target, so account 3 and account 5 both have nowhere to go.
    Archivio({"update Gestioni set bCreaGestione=0 where idGestione=5"});
    ASSERT_TRUE(Apri());
    // A missing target is no failure: the opening succeeds and tells the user by account name what
    // was not carried.
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(),
                        "La Gestione Vecchia non ha una Gestione di destinazione: saldi, preventivo e rate non sono "
                        "stati riportati."),
              Messaggi.end());
    EXPECT_EQ(Int("select count(*) from Movimenti where idFromGes in(3,5)"), 0);
    EXPECT_EQ(Text("select idToGes from Gestioni where idGestione=3"), "<null>");
    // The exception without an account is the one that remains; those of accounts 3 and 5 go with
    // their accounts.
    EXPECT_EQ(Int("select count(*) from Eccezioni where idEsercizio=" + std::to_string(Nuovo())), 1);
}

// Repeats the opening on a year that already exists: rows are to be rewritten or replaced, so the
// counts must not grow, and a balance entry must keep its id.
TEST_P(AperturaTest, AnUpdateRunTwiceUpdatesTheDerivedYearInPlace)
{
    Archivio();
    ASSERT_TRUE(Apri());
    // Later checks use positions in this list: prima[2] is Tabelle, prima[3] Letture and prima[4]
    // Capitoli. A table inserted before them shifts those positions.
    auto conta = [this] {
        std::vector<long long> n;
        for (const char* t : {"Esercizi", "Gestioni", "Tabelle", "Letture", "Capitoli", "CapitoliDerivati", "Voci",
                              "VociCE", "Movimenti", "Rate", "Eccezioni"})
            n.push_back(Int(std::string("select count(*) from ") + t));
        return n;
    };
    const std::vector<long long> prima = conta();
    const std::string saldo = "Tipo=1 and idFromGes=5 and idUnita=1 and idPersona=101";
    const long long movimento = Int("select idMovimento from Movimenti where " + saldo);
    // Changes the source after the first opening: 0.90 + 0.10 makes the new balance 1.00, so an
    // update that wrote nothing would still show 0.80.
    Exec("update SaldiTabelle set Saldo=0.9 where idGestione=5 and idTabella=10 and idUnita=1 and idPersona=101");
    for (int volta = 0; volta < 2; ++volta) {
        Messaggi.clear();
        // A successful run leaves the new year current, so the old one has to be chosen again;
        // otherwise the next run would start from 2025.
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(5));
        // The update mode's options: items and balances.
        ASSERT_TRUE(Apri(false, false, false, true, false, true, false));
        EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Aggiornamento dell'Esercizio completato."),
                  Messaggi.end());
        EXPECT_EQ(conta(), prima);
    }
    // The same id as before both updates: the entry was changed in place, not deleted and written
    // again.
    EXPECT_EQ(Int("select idMovimento from Movimenti where " + saldo), movimento);
    EXPECT_EQ(Importo(saldo), 10000);
    // With tables and chapters too: copied again in place of the old copies, their derived links with them.
    Messaggi.clear();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(5));
    const long long derivati = Int("select count(*) from CapitoliDerivati");
    // Tables, chapters, readings and items are on; balances, exceptions and budget are off.
    ASSERT_TRUE(Apri(true, true, true, false, false, true, false));
    EXPECT_EQ(Int("select count(*) from Capitoli"), prima[4]);
    EXPECT_EQ(Int("select count(*) from Tabelle"), prima[2]);
    EXPECT_EQ(Int("select count(*) from Letture"), prima[3]);
    EXPECT_EQ(Int("select count(*) from CapitoliDerivati"), derivati);
    // Both ends of the link have to be current copies. A link left on the replaced chapter 54
    // would keep the count right and still point at a row that is gone.
    EXPECT_EQ(Int("select idDerivato from CapitoliDerivati where idCapitolo=" + std::to_string(CopiaCapitolo(53))),
              CopiaCapitolo(54));
    // The chapters kept follow the new copies of their income-statement items.
    EXPECT_EQ(Int("select idVoceCE from Capitoli where idCapitolo=" + std::to_string(CopiaCapitolo(53))),
              Int("select idVoceCE from VociCE where idFromVoceCE=40 and idEsercizio=" + std::to_string(Nuovo())));
}

// Makes the database refuse one kind of row during the opening, checks that nothing of the run
// remains, then removes the obstacle and opens the year in earnest.
TEST_P(AperturaTest, AFailureInsideLeavesNothingAndASecondRunMakesOneYear)
{
    Archivio();
    {
        // A connection of its own, closed at the end of the block and so before the opening starts
        // writing.
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        // PostgreSQL needs a function for the trigger to call, SQLite takes the statement in the
        // trigger itself. Both refuse entries of Tipo 0, the budget, and let balances through, so
        // the same text comes back as the reason on either database.
        if (IsPostgres()) {
            connessione.Execute("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; "
                                "end $$ language plpgsql");
            connessione.Execute("create trigger rifiuta before insert on Movimenti for each row when (new.Tipo=0) "
                                "execute function rifiuta()");
        } else {
            connessione.Execute("create trigger rifiuta before insert on Movimenti when new.Tipo=0 begin "
                                "select raise(abort,'rifiutato'); end");
        }
    }
    const long long movimenti = Int("select count(*) from Movimenti");
    const long long gestioni = Int("select count(*) from Gestioni");
    EXPECT_FALSE(Apri());
    ASSERT_FALSE(Messaggi.empty());
    // The message opens with the fixed sentence, and the database's own reason follows it; the
    // next check looks for that reason.
    EXPECT_EQ(Messaggi.back().rfind("Errore nella creazione/aggiornamento dell'Esercizio.\n\n", 0), 0u)
        << Messaggi.back();
    EXPECT_NE(Messaggi.back().find("rifiutato"), std::string::npos) << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from Esercizi"), 1);
    // The old year must not point to a year that was rolled back, or the next run would take it
    // for an update.
    EXPECT_EQ(Text("select idToEse from Esercizi where idEsercizio=2"), "<null>");
    EXPECT_EQ(Int("select count(*) from Movimenti"), movimenti);
    EXPECT_EQ(Int("select count(*) from Gestioni"), gestioni);
    EXPECT_EQ(Int("select count(*) from Tabelle"), 4);
    EXPECT_EQ(Int("select count(*) from Capitoli"), 7);
    // The run moves the current account while it works; after a failure, year and account are
    // again the ones it was called with.
    EXPECT_EQ(Gestione.idEsercizio, 2);
    EXPECT_EQ(Gestione.idGestione, 5);
    // PostgreSQL wants the table named when a trigger is dropped, SQLite does not accept it.
    Exec("drop trigger rifiuta" + std::string(IsPostgres() ? " on Movimenti" : ""));
    Messaggi.clear();
    ASSERT_TRUE(Apri()) << (Messaggi.empty() ? std::string() : Messaggi.back());
    // The failed run left no year behind, so the second one makes the only new one.
    EXPECT_EQ(Int("select count(*) from Esercizi"), 2);
}

TEST_P(AperturaTest, NothingIsWrittenWhenTheQuestionOrTheRecalculationSaysNo)
{
    // With no account carrying balances although the run is asked to, the opening puts a question
    // first, and No has to end it there.
    Archivio({"update Gestioni set RiportaSaldi=0"});
    RispondiMessaggio(Messaggi, vcl::IDNO);
    EXPECT_FALSE(modulo_->AperturaEsercizio(vornbase::clsString("Esercizio 2025"), Giorno(2025, 1, 1),
                                            Giorno(2025, 12, 31), true, true, true, true, true, true, true,
                                            db::Currency::FromScaled(10000), true));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Non hai selezionato 'Calcola e riporta i saldi' su nessuna Gestione.", 0), 0u);
    int ricalcoli = 0;
    // Takes the place of the real recalculation, counts its calls and reports failure.
    modulo_->Ricalcolo = [&ricalcoli] {
        ++ricalcoli;
        return false;
    };
    // Answers in the order in which the run asks: Yes to the question on balances, then the
    // message that explains the refusal.
    RispondiMessaggio(Messaggi, vcl::IDYES);
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(modulo_->AperturaEsercizio(vornbase::clsString("Esercizio 2025"), Giorno(2025, 1, 1),
                                            Giorno(2025, 12, 31), true, true, true, true, true, true, true,
                                            db::Currency::FromScaled(10000), true));
    // One failed recalculation is enough to stop the run: it is not tried again and the opening
    // does not go on without it.
    EXPECT_EQ(ricalcoli, 1);
    // The refusal says why.
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), Utf8(vornbase::clsString(kRicalcoloMancato)));
    EXPECT_EQ(Int("select count(*) from Esercizi"), 1);
    EXPECT_EQ(Int("select count(*) from Tabelle"), 4);
}

// The module's data sets are closed but while an opening runs; its walk of the old accounts makes each the main
// context's account, and the main context is back on the condominium module's own rows once the call ends.
TEST_P(AperturaTest, TheModuleOpensItsDataSetsForTheCallAndGivesTheContextBack)
{
    Archivio();
    // Answers true when none of the six data sets is open; it is asked before and after the run.
    const auto chiusi = [this] {
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{
                 modulo_->tblGestioni, modulo_->tblTabelle, modulo_->sqlCapitoliDerivati, modulo_->tblEserciziNew,
                 modulo_->tblGestioniNew, modulo_->tblMovimentiNew})
            if (ds->Active())
                return false;
        return true;
    };
    EXPECT_TRUE(chiusi());
    int durante = 0;
    bool sulModulo = false;
    // Called from inside the opening, it serves as a look at the state half way: which account is
    // current, whose data set the main context uses and whether the new accounts' data set is
    // open. Returning true lets the run go on.
    modulo_->Ricalcolo = [&] {
        durante = Gestione.idGestione;
        sulModulo = Gestione.DataSetGestioni == modulo_->tblGestioni && modulo_->tblGestioniNew->Active();
        return true;
    };
    ASSERT_TRUE(Apri());
    // Account 5 was current before the call, so 3 shows that the walk over the old accounts has
    // moved the context.
    EXPECT_EQ(durante, 3);
    EXPECT_TRUE(sulModulo);
    EXPECT_TRUE(chiusi());
    EXPECT_EQ(Gestione.DataSetGestioni, damCondominio->tblGestioni);
    // The context goes back to the condominium module's rows but not to the old year: after a
    // success the new year is the current one.
    EXPECT_EQ(Gestione.idEsercizio, Nuovo());
}

// Year 0 stands for no current year. The run must stop at its first check with that one message,
// before it asks or copies anything.
TEST_P(AperturaTest, WithoutACurrentYearTheOpeningSaysSoAndWritesNothing)
{
    Archivio();
    Gestione.idEsercizio = 0;
    RispondiTutti();
    EXPECT_FALSE(modulo_->AperturaEsercizio(vornbase::clsString("Esercizio 2025"), Giorno(2025, 1, 1),
                                            Giorno(2025, 12, 31), true, true, true, true, true, true, true,
                                            db::Currency::FromScaled(10000), true));
    vcl::SetModalAnswerer({});
    EXPECT_EQ(Messaggi, std::vector<std::string>{kNessunEsercizio});
    EXPECT_EQ(Int("select count(*) from Esercizi"), 1);
}

TEST_P(AperturaTest, ADataSetThatCannotOpenStopsTheOpeningWithItsReason)
{
    Archivio();
    // Dropped once the seed is in and the engine has started, so that the first to miss the table
    // is the opening.
    Exec("drop table Periodi");
    RispondiTutti();
    EXPECT_FALSE(modulo_->AperturaEsercizio(vornbase::clsString("Esercizio 2025"), Giorno(2025, 1, 1),
                                            Giorno(2025, 12, 31), true, true, true, true, true, true, true,
                                            db::Currency::FromScaled(10000), true));
    vcl::SetModalAnswerer({});
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Errore nella creazione/aggiornamento dell'Esercizio.", 0), 0u);
    std::string testo = Messaggi[0];
    // The table's name may come back in another letter case depending on the database, so the text
    // is compared in lower case. The parameter is unsigned char because tolower is undefined for
    // negative values, which accented UTF-8 bytes can be as plain char.
    std::transform(testo.begin(), testo.end(), testo.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(testo.find("periodi"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Esercizi"), 1);
    // The failure happens while data sets are being opened, and the context must still be handed
    // back as it was.
    EXPECT_EQ(Gestione.idGestione, 5);
    EXPECT_EQ(Gestione.DataSetGestioni, damCondominio->tblGestioni);
}

// Runs the archive cases once for each database, with the test names taken from BackendName. The
// AperturaCalcoli case is a plain TEST and runs once, without either.
INSTANTIATE_TEST_SUITE_P(Database, AperturaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
