/*
 * Prints the summary of payments to suppliers for the AC form and checks which suppliers appear,
 * with what total and under which condominium. The archive holds the condominiums and suppliers,
 * each test adds its own entries, and Stampa opens the report over the year 2024. A supplier's
 * entries are added up within a condominium and the sum is then held against a minimum. The tests
 * prepare the period again before a reread that gets as far as asking for it.
 */
#include "AnagraficheFixture.h"

#include "engine/state/Gestione.h"
#include "engine/platform/db/ADO.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class ModelloACTest : public AnagraficheTest {
protected:
    // Administrator 20 of condominiums 1 and 2 (account 5 of its own year); suppliers 7 (a natural person) and 8
    // of a type that goes into frame AC; condominium 6 of nobody's, current.
    void Archivio(db::TADOConnection& connessione) override
    {
        // The base archive comes first: the statements below update condominium 1, which it has to
        // contain already.
        AnagraficheTest::Archivio(connessione);
        // Rows follow the order in which they refer to each other: the administrator before the
        // condominiums that name it, type 30 before suppliers 7 and 8.
        for (const char* sql :
             {"insert into Fornitori(idFornitore,Ditta) values(20,'Studio Amministra')",
              "update Condomini set idAmministratore=20,CF='80012345678',Ordine=1 where idCondominio=1",
              "insert into Condomini(idCondominio,Nome,CF,Ordine,idAmministratore) values(2,'Villa Borea',"
              "'80087654321',2,20)",
              "insert into Condomini(idCondominio,Nome,Ordine) values(6,'Altro Condominio',3)",
              "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(8,2,'Esercizio 2024',"
              "'2024-01-01','2024-12-31')",
              "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(5,2,8,'Ordinaria',1)",
              "insert into TipoFornitori(idTipoFornitore,Tipo,Unico) values(30,'Imprese',1)",
              "insert into Fornitori(idFornitore,Ditta,Indirizzo,CAP,Comune,Provincia,CF,PIVA,Cognome,Nome,"
              "NascitaComune,idTipo) values(7,'Rossi Mario','Via Po 3','10100','Torino','TO','RSSMRA80A15H501X',"
              "'01234567890','Rossi','Mario','Roma',30)",
              "insert into Fornitori(idFornitore,Ditta,CF,PIVA,idTipo) values(8,'BETA SNC','02345678901',"
              "'02345678901',30)"})
            connessione.Execute(sql);
    }
    // The id also serves as the entry's number, and the date is fixed inside the period of Stampa.
    // The payment date goes into the SQL as it stands, so a real date must bring its own quotes,
    // while null is passed bare.
    void Movimento(int id, int gestione, int fornitore, const std::string& importo, const std::string& ritenuta = "0",
                   const std::string& pagamento = "null")
    {
        Sql({"insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Data,Tipo,Derivato,Importo,Ritenuta,"
             "DataPagamento,bNoAC,bNonRipartire,bIgnora) values(" + std::to_string(id) + "," +
             std::to_string(gestione) + "," + std::to_string(fornitore) + "," + std::to_string(id) +
             ",'2024-03-10',1,0," + importo + "," + ritenuta + "," + pagamento + ",0,0,0)"});
    }
    TfrmAnteprima* Stampa()
    {
        Periodo("01/01/2024", "31/12/2024");
        return Apri("clsStampaGridModelloAC");
    }
};

TEST_P(ModelloACTest, SuppliersAboveTheMinimumByCondominium)
{
    // Supplier 7 passes the minimum by the sum of two entries, 200.24 + 58 = 258.24, neither of
    // which would do alone. Supplier 8 has exactly 258.23 and is left out, so an amount equal to
    // the minimum does not count as above it.
    Movimento(1, 3, 7, "200.24");
    Movimento(2, 3, 7, "58");
    Movimento(3, 3, 8, "258.23");
    // Condominium 2 stays at or below the minimum: nothing of it prints.
    Movimento(4, 5, 8, "100");
    // A condominium that is not the administrator's is made current, to show that the print
    // neither starts from it nor changes it.
    Gestione.idCondominio = 6;
    TfrmAnteprima* anteprima = Stampa();
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> attese = {
        "CF/P.IVA|CONDOMINIO e FORNITORE|TOTALE",
        "80012345678|Condominio Aurora",
        "RSSMRA80A15H501X\n01234567890|Rossi Mario\nVia Po 3 \n10100 Torino (TO)\nRossi Mario\n RSSMRA80A15H501X "
        "Roma  |258,24 €",
        "|TOTALE Condominio Aurora|258,24 €",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->grd->Row(1)->Cells[1]->GetSpan(), 1);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Riepilogo Modello AC");
    Pdf(anteprima, QStringLiteral("modello-ac.pdf"));
    // The program's current condominium is left where it was.
    EXPECT_EQ(Gestione.idCondominio, 6);

    // Only the administrator's first condominium, for this print alone; each block on its page.
    Movimento(5, 5, 7, "300");
    Periodo("01/01/2024", "31/12/2024");
    Rileggi(anteprima, {{"tutticondomini", "0"}});
    // Villa Borea now has a supplier at 300 and would qualify, but the option keeps to the first
    // condominium: the header, three rows of Aurora and the closing empty text.
    EXPECT_EQ(Righe(anteprima).size(), 5u) << Unite(Righe(anteprima));
    EXPECT_EQ(Gestione.idCondominio, 6);
    Periodo("01/01/2024", "31/12/2024");
    Rileggi(anteprima, {{"tutticondomini", "1"}});
    // Aurora fills rows 1 to 3 after the header, so Borea's block begins at row 4. The break
    // belongs to the later block; the first one has none, or the print would open on an empty
    // page.
    const int borea = TrovaRiga(anteprima, "80087654321|Villa Borea");
    ASSERT_EQ(borea, 4) << Unite(Righe(anteprima));
    EXPECT_TRUE(anteprima->grd->Row(borea)->PageBreak);
    EXPECT_FALSE(anteprima->grd->Row(1)->PageBreak);
}

TEST_P(ModelloACTest, WithholdingCountsOnlyWhenPaidAfterThePeriodOrNotPaid)
{
    // Supplier 7 has 1000 with its withholding paid within the period, which drops out whole, and
    // 400 paid in January 2025, which stays. Supplier 8 was never paid and keeps its 500. The
    // totals are full amounts: 400, not 400 - 80.
    Movimento(1, 3, 7, "1000", "200", "'2024-06-30'");
    Movimento(2, 3, 7, "400", "80", "'2025-01-16'");
    Movimento(3, 3, 8, "500", "100", "null");
    TfrmAnteprima* anteprima = Stampa();
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Riga(anteprima, 2).back(), "500,00 €") << Unite(Righe(anteprima));
    EXPECT_EQ(Riga(anteprima, 3).back(), "400,00 €") << Unite(Righe(anteprima));
    // The header, the condominium, two suppliers, the total and the closing empty text.
    EXPECT_EQ(Righe(anteprima).size(), 6u) << Unite(Righe(anteprima));
}

// Rossi's entry paid in the period keeps a stale total of 0 over its row of 200: its withholding leaves it out.
TEST_P(ModelloACTest, AWithholdingPaidInThePeriodIsTheOneItsRowsAddUpTo)
{
    Movimento(1, 3, 7, "1000", "0", "'2024-06-30'");
    Movimento(3, 3, 8, "500", "100", "null");
    // Gives the entries the same year as their MovCU rows. The row of 200 contradicts the 0 stored
    // on entry 1, while the row of 100 agrees with entry 3.
    Sql({"update Movimenti set idEsercizio=2", "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,1,200)",
         "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,3,100)"});
    TfrmAnteprima* anteprima = Stampa();
    ASSERT_NE(anteprima, nullptr);
    // One supplier fewer than six entries would show. Had the stored 0 been believed, Rossi's 1000
    // would count as free of withholding and add a row.
    EXPECT_EQ(Righe(anteprima).size(), 5u) << Unite(Righe(anteprima));
    EXPECT_EQ(Riga(anteprima, 2).back(), "500,00 \u20ac") << Unite(Righe(anteprima));
}

TEST_P(ModelloACTest, OnlyTheLedgersDatesNameThePeriodsColumn)
{
    Movimento(1, 3, 8, "1000");
    TfrmAnteprima* anteprima = Stampa();
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> messaggi;
    Periodo("01/01/2024", "31/12/2024");
    Rileggi(anteprima, {{"campodata", "DATAPAGAMENTO"}});
    // The column name is accepted in capitals. The entry has no payment date, so no period can
    // contain it, and the header and the closing empty text are what remains.
    EXPECT_EQ(Righe(anteprima).size(), 2u) << Unite(Righe(anteprima));
    contesto::test::RispondiMessaggio(messaggi);
    // The value begins with an allowed name but is refused, because the whole text must be one of
    // the three columns. No period is prepared here: the message is the one answer this reread
    // needs.
    Rileggi(anteprima, {{"campodata", "Data) or (1=1"}});
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "La variabile campodata deve essere Data, DataPagamento o DataDocumento!");
}

INSTANTIATE_TEST_SUITE_P(Databases, ModelloACTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
