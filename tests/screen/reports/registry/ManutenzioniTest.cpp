/*
 * Prints maintenance records as a request to the supplier, as a claim to the insurer and as a
 * list, then reads back the text and the position of the document's cells. Dati stores the records
 * and must come before Apri. Celle turns the document into plain texts for comparison, while the
 * layout test goes to the raw cells because it needs their order, page and rectangle. Rileggi
 * prints again on the open preview, after a change of options or of the database.
 */
#include "AnagraficheFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class ManutenzioniTest : public AnagraficheTest {
protected:
    // Record 1 of unit 10 in group "Piano terra" of "Scala A", by supplier 7; the unit held by Rossi until June
    // 2024, by Verdi after, by Neri from 2026; insurer 9 not yet set in the condominium's registry.
    void Dati()
    {
        // The line break inside the description is put together by the database, as SQL text
        // joined with ||, because the function that makes a character has a different name on each
        // backend.
        const std::string cr = Carattere(13);
        const std::string lf = Carattere(10);
        Persona(101, "Rossi Mario", 1);
        Persona(102, "Verdi Anna", 2);
        Persona(103, "Neri Luca", 3);
        Unita(10, "1", 1);
        // The record is dated 2025-03-05, which falls in the second takeover (2024-06-01 to
        // 2025-12-31). Prints must therefore name Verdi, though Rossi came before and Neri after;
        // a report that took the first or the latest holder would fail.
        Subentro(1, 10, "2020-01-01", "2024-05-31", 101, 0);
        Subentro(2, 10, "2024-06-01", "2025-12-31", 102, 0);
        Subentro(3, 10, "2026-01-01", "null", 103, 101);
        Sql({"update Persone set Telefono='333 1' where idPersona=102",
             "insert into Fornitori(idFornitore,Ditta,Indirizzo,CAP,Comune,Provincia,Telefono,Fax) values(7,"
             "'IDRAULICA ROSSI','Via Po 3','10100','Torino','TO','011 1','011 2')",
             "insert into Fornitori(idFornitore,Ditta,Indirizzo,CAP,Comune,Provincia) values(9,'Assicura Spa',"
             "'Corso Francia 1','10143','Torino','TO')",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path) values(1,1,'Scala A',1,'.0')",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path) values(2,1,'Piano terra',2,'.0.1')",
             "insert into Manutenzioni(idManutenzione,idCondominio,idFornitore,idUnita,idGruppo,Data,Ora,"
             "Descrizione,Risolto,Piano,Note,Danneggiati) values(1,1,7,10,2,'2025-03-05','14:07:09',"
             "'Perdita' || " + cr + " || " + lf + " || 'in cantina',0,'1','Chiave dal portiere','Bianchi')"});
    }
    // The SQL of the character of that code.
    std::string Carattere(int codice) const
    {
        // Comparing with a std::string compares the characters, not two pointers. For code 13 the
        // result is chr(13) on PostgreSQL and char(13) on SQLite.
        return (GetParam() == std::string("PostgreSQL") ? "chr(" : "char(") + std::to_string(codice) + ")";
    }
    // The texts of the document's cells added on the body, in order.
    static std::vector<std::string> Celle(TfrmAnteprima* anteprima)
    {
        std::vector<std::string> testi;
        // A cell counts when bit 0x40 is set and bit 0x4 is clear: options of 0x40 pass, 0x44 do
        // not. Empty slots of the vector are skipped before their options are read.
        for (const auto& c : anteprima->word->Cells)
            if (c != nullptr && (c->Options & 0x40) != 0 && (c->Options & 0x4) == 0)
                testi.push_back(c->Text.ToUtf8().ToStdString());
        return testi;
    }
    static bool Contiene(const std::vector<std::string>& celle, const std::string& testo)
    {
        // The whole text of a cell has to match, line breaks included; a part of it is not found.
        return std::find(celle.begin(), celle.end(), testo) != celle.end();
    }
};

TEST_P(ManutenzioniTest, RequestForInterventionToTheSupplier)
{
    Dati();
    TfrmAnteprima* anteprima = Apri("clsStampaGridManutenzioniInterventi", 1);
    ASSERT_NE(anteprima, nullptr);
    // The order counts here, since the two vectors are compared element by element. The
    // description was stored with characters 13 and 10 between its lines and is expected with the
    // single \n. The building line names the parent group before the record's own, from the paths
    // .0 and .0.1.
    const std::vector<std::string> attese = {
        "IDRAULICA ROSSI\nVia Po 3\n10100 - Torino(TO)",
        "Tel: 011 1\nFax: 011 2",
        "OGGETTO:\nRICHIESTA DI INTERVENTO\n\nNUMERO: 1   DEL: 05/03/2025   ORE: 14:07:09",
        "PALAZZINA: , Scala A, Piano terra",
        // The holder on the record's date; no tenant, no tenant's block.
        "Proprietario:\n  Verdi AnnaTel. 333 1",
        "SPECIFICHE INTERVENTO",
        "DESCRIZIONE INTERVENTO:\nPerdita\nin cantina",
        "DANNEGGIATI:\nBianchi",
        "NOTE:\nChiave dal portiere",
    };
    EXPECT_EQ(Celle(anteprima), attese);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Richiesta di Intervento");
    Pdf(anteprima, QStringLiteral("richiesta-intervento.pdf"));

    const struct {
        const char* Valore;
        bool Telefoni;
    } casi[] = {{"si", true}, {"SI", true}, {"sì", true}, {"No", false}, {"", false}};
    // The option is a word: si is taken in capitals and with the accent too, while No and an empty
    // value both drop the telephone cell.
    for (const auto& caso : casi) {
        Rileggi(anteprima, {{"stampatelfax", caso.Valore}});
        EXPECT_EQ(Contiene(Celle(anteprima), "Tel: 011 1\nFax: 011 2"), caso.Telefoni) << caso.Valore;
    }
    // Turns on two blocks that were absent before and turns off two that were there. Dati sets no
    // CF for the condominium, so its label is expected with nothing after it.
    Rileggi(anteprima, {{"condominio", "1"}, {"amministratore", "1"}, {"proprietario", "0"}, {"descrizione", "0"}});
    const std::vector<std::string> celle = Celle(anteprima);
    EXPECT_TRUE(Contiene(celle, "CONDOMINIO:\nCondominio Aurora,  - CF:")) << Unite(celle);
    EXPECT_FALSE(Contiene(celle, "Proprietario:\n  Verdi AnnaTel. 333 1"));
    // Finding the heading at position 0 is a prefix test, which leaves the administrator's details
    // free. Counting to 1 also catches a block printed twice.
    EXPECT_EQ(std::count_if(celle.begin(), celle.end(),
                            [](const std::string& c) { return c.rfind("AMMINISTRATORE:", 0) == 0; }),
              1);
}

TEST_P(ManutenzioniTest, AClaimNeedsTheCondominiumsInsurer)
{
    Dati();
    std::vector<std::string> messaggi;
    // The answer has to be in place before Apri, because the message comes up while the report
    // opens. The texts said are gathered in messaggi.
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaGridManutenzioniAssicurazione", 1);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(messaggi, (std::vector<std::string>{"Impostare nell'anagrafica del condominio il nome "
                                                  "dell'assicurazione!"}));
    // The preview is still opened, but nothing is written on its body.
    EXPECT_EQ(Celle(anteprima), std::vector<std::string>{});

    // Supplies the missing insurer and gives Verdi's takeover a tenant, so the reread on the same
    // preview can show both the claim and the tenant's lines.
    Sql({"update Condomini set idAssicurazione=9 where idCondominio=1",
         "update Subentri set idAffittuario=101 where idSubentro=2"});
    Rileggi(anteprima, {});
    const std::vector<std::string> celle = Celle(anteprima);
    ASSERT_GE(celle.size(), 3u) << Unite(celle);
    EXPECT_EQ(celle[0], "Assicura Spa\nCorso Francia 1\n10143 - Torino(TO)");
    // Supplier 9 was stored without numbers; the labels stay, with nothing after them.
    EXPECT_EQ(celle[1], "Tel: \nFax: ");
    // The first 27 characters are the two heading lines with their breaks: 8 + 1 + 17 + 1. What
    // follows in the cell is left unchecked.
    EXPECT_EQ(celle[2].substr(0, 27), "OGGETTO:\nDENUNCIA SINISTRO\n");
    // Holder and tenant share one cell. Rossi has no telephone, so the text ends at the label.
    EXPECT_TRUE(Contiene(celle, "Proprietario:\n  Verdi AnnaTel. 333 1\nInquilino: \n  Rossi MarioTel."))
        << Unite(celle);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Denuncia Assicurativa");
}

TEST_P(ManutenzioniTest, TheListStacksItsBlocksOverThePages)
{
    Dati();
    const std::string lf = " || " + Carattere(10) + " || ";
    // Eleven more records, twelve with the one of Dati. They are marked solved, so both states
    // appear in the list, and have no time, so their title ends after "alle ". Four lines of
    // damaged parties make the blocks tall enough for the list to need a second page.
    for (int i = 2; i <= 12; ++i)
        Sql({"insert into Manutenzioni(idManutenzione,idCondominio,Data,Descrizione,Risolto,Danneggiati) values(" +
             std::to_string(i) + ",1,'2025-04-01','Intervento " + std::to_string(i) +
             "',1,'Primo piano'" + lf + "'Secondo piano'" + lf + "'Terzo piano'" + lf + "'Cortile')"});
    TfrmAnteprima* anteprima = Apri("clsStampaGridManutenzioni");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> celle = Celle(anteprima);
    EXPECT_TRUE(Contiene(celle, "Richiesta Manutenzione Nr. 1 del 05/03/2025 alle 14:07:09")) << Unite(celle);
    EXPECT_TRUE(Contiene(celle, "Stato: Da Fare"));
    EXPECT_TRUE(Contiene(celle, "Stato: Risolto"));
    // The floor follows the group in the same cell with no space between them.
    EXPECT_TRUE(Contiene(celle, ", Scala A, Piano terraPiano: 1"));
    EXPECT_TRUE(Contiene(celle, "Richiesta Manutenzione Nr. 12 del 01/04/2025 alle "));
    Pdf(anteprima, QStringLiteral("manutenzioni.pdf"));
    // Laid out, each block's title stands below both columns of the block before on its page (the left column ends
    // with the sixth cell after the title, the right one with the ninth), and the list goes on a second page.
    const auto& tutte = anteprima->word->Cells;
    std::vector<std::size_t> titoli;
    // These are indexes into the unfiltered cells; the offsets 6 and 9 used below count from there
    // and would be wrong on the shorter list that Celle returns.
    for (std::size_t i = 0; i < tutte.size(); ++i)
        if (tutte[i]->Text.ToStdString().rfind("Richiesta Manutenzione Nr.", 0) == 0)
            titoli.push_back(i);
    // Stops the test here if a title is missing, since the loop and the last check index through
    // this vector.
    ASSERT_EQ(titoli.size(), 12u);
    for (std::size_t i = 1; i < titoli.size(); ++i) {
        const condavero::clsCell* titolo = tutte[titoli[i]].get();
        // Both columns are checked because either may be the longer one; a title placed after the
        // shorter would overlap the other.
        for (const std::size_t colonna : {titoli[i - 1] + 6, titoli[i - 1] + 9}) {
            const condavero::clsCell* sopra = tutte[colonna].get();
            // Heights can be compared within one page. Across pages the title may well stand
            // higher on the sheet, so there its page must be the later one.
            if (titolo->CurrentPage == sopra->CurrentPage)
                EXPECT_GT(titolo->PixelRect.Top, sopra->PixelRect.Bottom) << i;
            else
                EXPECT_GT(titolo->CurrentPage, sopra->CurrentPage) << i;
        }
    }
    // Pages count from 0, so a value above it puts the last title beyond the first page.
    EXPECT_GT(tutte[titoli.back()]->CurrentPage, 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, ManutenzioniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
