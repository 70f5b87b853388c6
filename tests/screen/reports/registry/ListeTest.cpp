/*
 * Prints the condominium list and the account list from a small database and compares the grids
 * cell by cell. Condomini adds its rows to what the base class provides and has to run before
 * Apri, which reads them. After that the same preview is reread with other values of mostraattivi
 * to move between condominiums still administered, those ceased, and both. In the compared texts |
 * parts the cells of a row and § the lines within a cell.
 */
#include "AnagraficheFixture.h"

#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class ListeTest : public AnagraficheTest {
protected:
    // Condominium 1 with account 3 closed and extraordinary and three active policies and an inactive one, on its
    // bank account; condominium 5 no longer administered, without years; condominium 6 with a null ceased flag.
    void Condomini()
    {
        // Policies 1 to 3 leave out different fields, so the lines for company, expiry, agent and
        // telephone can each be seen missing. Condominium 6 gives no bCessato, and its null has to
        // count as still administered.
        Sql({"update Condomini set Ordine=1,CF='80012345678',CAP='10100',Provincia='TO',idConto=1 where "
             "idCondominio=1",
             "update Gestioni set Straordinaria=1,Stato=7 where idGestione=3",
             "update Gestioni set Fatturato=1,Fatturare=1 where idGestione=4",
             "insert into Fornitori(idFornitore,Ditta) values(50,'Banca Alpina')",
             "insert into Fornitori(idFornitore,Ditta) values(60,'Assicura Spa')",
             "insert into Conti(idConto,idCondominio,idBanca,Nome,IBAN) values(1,1,50,'Conto','IT60X0542811101')",
             "insert into Polizze(idPolizza,idCondominio,idCompagnia,NumeroPolizza,DataScadenza,Agente,bAttiva) "
             "values(1,1,60,'P-1','2027-03-31','Neri',1)",
             "insert into Polizze(idPolizza,idCondominio,idCompagnia,NumeroPolizza,bAttiva) values(2,1,60,'P-2',1)",
             "insert into Polizze(idPolizza,idCondominio,NumeroPolizza,Telefono,bAttiva) values(3,1,'P-3','011',1)",
             "insert into Polizze(idPolizza,idCondominio,NumeroPolizza,bAttiva) values(4,1,'P-4',0)",
             "insert into Condomini(idCondominio,Nome,Ordine,bCessato) values(5,'Condominio Borea',2,1)",
             "insert into Condomini(idCondominio,Nome,Ordine) values(6,'Condominio Cirro',3)"});
    }
};

TEST_P(ListeTest, CondominiumsWithOnePolicyARow)
{
    Condomini();
    TfrmAnteprima* anteprima = Apri("clsStampaGridListaCondomini");
    ASSERT_NE(anteprima, nullptr);
    // Aurora takes three rows, one for each active policy; its own data stand on the first and the
    // other two begin with eight empty cells. Policy 4 is inactive and Borea has ceased, so
    // neither appears here.
    const std::vector<std::string> attese = {
        "CONDOMINIO|CF|INDIRIZZO|CAP|COMUNE|PRV|CHIUSURA|BANCA|ASSICURAZIONE",
        "Condominio Aurora|80012345678|Via Roma 1|10100|Torino|TO|31/12/2026|IT60X0542811101§Banca Alpina|"
        "Polizza N.P-1§scadenza: 31/03/2027§Assicura Spa§agente: Neri",
        "||||||||Polizza N.P-2§Assicura Spa",
        "||||||||Polizza N.P-3§tel: 011",
        // Without years the closing date stays empty.
        "Condominio Cirro",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(Riga(anteprima, 2).size(), 9u);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Stampa Lista Condomìni");

    // Every condominium, those no longer administered last in their own style.
    Rileggi(anteprima, {{"mostraattivi", "0"}});
    // Seven entries: the header, three rows of Aurora, Cirro at 4, Borea at 5 and the closing
    // empty text.
    const std::vector<std::string> righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 7u) << Unite(righe);
    EXPECT_EQ(righe[5], "Condominio Borea");
    EXPECT_EQ(anteprima->grd->Row(5)->Cells[0]->GetStyleName().ToStdString(), "cessati");
    EXPECT_EQ(anteprima->grd->Row(4)->Cells[0]->GetStyleName().ToStdString(), "attivi");
    const QString pdf = Pdf(anteprima, QStringLiteral("lista-condomini.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Polizza N.P-3"))) << pdf.toStdString();
}

TEST_P(ListeTest, AccountsWithTheirStateInWords)
{
    Condomini();
    TfrmAnteprima* anteprima = Apri("clsStampaGridListaGestioni");
    ASSERT_NE(anteprima, nullptr);
    // The notes come from the flags and not from the description: account 3 is called Ordinaria,
    // yet reads as extraordinary because Straordinaria is 1, and as closed because Stato is 7. A
    // condominium without accounts still gets its row.
    const std::vector<std::string> attese = {
        "CONDOMINIO|ESERCIZIO|GESTIONE|NOTE",
        "Condominio Aurora|Esercizio 2026§01/01/26 31/12/26|Ordinaria|straordinaria chiusa ",
        "Condominio Aurora|Esercizio 2026§01/01/26 31/12/26|Straordinaria tetto|fatturata da fatturare ",
        "Condominio Cirro|§ ",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    // The value 2 leaves the ceased condominiums alone, where 0 lists both kinds.
    Rileggi(anteprima, {{"mostraattivi", "2"}});
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"CONDOMINIO|ESERCIZIO|GESTIONE|NOTE", "Condominio Borea|§ ", ""}));
    Rileggi(anteprima, {{"mostraattivi", "0"}});
    EXPECT_EQ(Righe(anteprima).size(), 6u) << Unite(Righe(anteprima));
    Pdf(anteprima, QStringLiteral("lista-gestioni.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Databases, ListeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
