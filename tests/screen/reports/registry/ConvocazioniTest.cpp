/*
 * Checks the convocation letters: who receives a copy, what it says and how many thousandths it
 * states. Assemblea() sets up persons, units, table readings and a meeting so that some persons
 * qualify and others fail for different reasons. The tests open the report on the chosen meeting
 * and read the result back as one string per copy. Later steps change the rows and reread the same
 * preview after giving the choice again.
 */
#include "AnagraficheFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class ConvocazioniTest : public AnagraficheTest {
protected:
    // Meeting 1 on table 7, its resolutions to notify owners and tenants: Rossi owns units 12, 13 and 14, Verdi
    // rents 12, the ceased Bianchi owns 15; Gialli owns 16 but is not recorded for the meeting.
    void Assemblea()
    {
        Persona(101, "Rossi Mario", 1);
        Persona(102, "Verdi Anna", 2);
        // Standing 2 marks him as ceased: he gets no copy although he owns a unit and is recorded
        // for the meeting.
        Persona(103, "Bianchi Luca", 3, 2);
        Persona(104, "Gialli Ugo", 4);
        // Unit ids 1 to 5 get the internal numbers 12 to 16.
        for (int i = 1; i <= 5; ++i)
            Unita(i, std::to_string(11 + i), i);
        // Owners and tenants are set on the unit itself here, not through holdings. On table 7
        // Rossi's three units read 100, 150.5 and 200, which add up to the 450,5 of his letter;
        // Verdi's rented unit 1 gives 100.
        Sql({"update Unita set idProprietarioUni=101 where idUnita in(1,2,3)",
             "update Unita set idAffittuarioUni=102 where idUnita=1",
             "update Unita set idProprietarioUni=103 where idUnita=4",
             "update Unita set idProprietarioUni=104 where idUnita=5",
             "insert into Letture(idLettura,idUnita,idTabella,Tipo,Lettura) values(1,1,7,1,100)",
             "insert into Letture(idLettura,idUnita,idTabella,Tipo,Lettura) values(2,2,7,1,150.5)",
             "insert into Letture(idLettura,idUnita,idTabella,Tipo,Lettura) values(3,3,7,1,200)",
             "insert into Letture(idLettura,idUnita,idTabella,Tipo,Lettura) values(4,4,7,1,300)",
             "insert into TipoDelibere(idTipoDelibere,bInviaPro,bInviaAff,bInviaUsu) values(1,1,1,0)",
             "insert into Assemblee(idAssemblea,idCondominio,Data,Quando,Luogo,Data2,Tipo,Convocazione,idTabella,"
             "Odg) values(1,1,'2026-05-10','18:00','Sala','2026-05-11',1,1,7,'Bilancio')",
             "insert into Assemblee(idAssemblea,idCondominio,Data) values(2,1,'2025-05-10')",
             "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Ordine,idTipoDelibera) values(1,1,1,1)"});
        // Stops at 103, which leaves Gialli (104) unrecorded for the meeting.
        for (int persona = 101; persona <= 103; ++persona)
            Exec("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona) values(" +
                 std::to_string(persona) + ",1," + std::to_string(persona) + ")");
    }

    // The texts of the copies, each copy's cells joined by "|".
    static std::vector<std::string> Copie(TfrmAnteprima* anteprima)
    {
        std::vector<std::string> copie;
        for (const auto& c : anteprima->word->Cells) {
            if (c == nullptr || (c->Options & 0x40) == 0)
                continue;
            // The page number serves as the index of the copy, counted from 0. The list grows as
            // far as the highest page met, and a page passed over on the way stays an empty
            // string.
            const std::size_t pagina = static_cast<std::size_t>(c->Page);
            if (copie.size() <= pagina)
                copie.resize(pagina + 1);
            copie[pagina] += (copie[pagina].empty() ? "" : "|") + c->Text.ToUtf8().ToStdString();
        }
        return copie;
    }
};

TEST_P(ConvocazioniTest, ACopyForEveryPersonToConvokeWithTheThousandthsHeld)
{
    Assemblea();
    Scegli({1});
    TfrmAnteprima* anteprima = Apri("clsStampaWordModuliConvocazioni");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> copie = Copie(anteprima);
    // Must stop the test on a wrong count, since both copies are indexed below.
    ASSERT_EQ(copie.size(), 2u) << (copie.empty() ? std::string() : copie[0]);
    // Tipo 1 prints as "straordinaria". The second call has a date but neither hour nor place, so
    // its line keeps the gaps: "alle ore  presso ".
    const std::string comune = "Convocazione dell'assemblea straordinaria del Condominio Aurora|"
                               "Prima convocazione: 10/05/26 alle ore 18:00 presso Sala|"
                               "Seconda convocazione: 11/05/26 alle ore  presso |Ordine del giorno:\nBilancio|";
    const std::string firma = "|L'amministratore\nStudio Bianchi amministrazioni";
    // The owner of three units once, with their sum; the tenant with the unit he rents.
    EXPECT_EQ(copie[0], "Rossi Mario\nVia 101\n\n10100 Torino (TO)|" + comune + "Millesimi: 450,5" + firma);
    EXPECT_EQ(copie[1], "Verdi Anna\nVia 102\n\n10100 Torino (TO)|" + comune + "Millesimi: 100" + firma);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Modulo Convocazione Assemblea");
    Pdf(anteprima, QStringLiteral("convocazioni.pdf"));

    // Resolutions that notify owners alone leave the tenant out; so does a meeting whose resolutions have no type.
    for (const char* sql :
         {"update TipoDelibere set bInviaAff=0", "update DelibereAssemblea set idTipoDelibera=null"}) {
        Exec(sql);
        Scegli({1});
        Rileggi(anteprima, {});
        const std::vector<std::string> soloProprietari = Copie(anteprima);
        ASSERT_EQ(soloProprietari.size(), 1u) << sql;
        // Eleven characters are just the length of "Rossi Mario", the start of the address block.
        EXPECT_EQ(soloProprietari[0].substr(0, 11), "Rossi Mario") << sql;
    }
    // Undoes both updates, as the next step expects a copy for the tenant again.
    Sql({"update TipoDelibere set bInviaAff=1", "update DelibereAssemblea set idTipoDelibera=1"});

    // A module of the user's keeps its own cells.
    Exec("delete from CelleModulo");
    // The module's id is looked up by name, and the cells it had are deleted first. Each copy then
    // consists of this one text with its placeholders filled.
    Exec("insert into CelleModulo(idModulo,Pagina,Copia,x,y,w,h,Stile,Testo,Ordine) select idModulo,0,0,100,100,900,"
         "80,'utente1','#persona# in #convocazione# convocazione',1 from Moduli where Nome='Convocazioni'");
    Scegli({1});
    Rileggi(anteprima, {});
    EXPECT_EQ(Copie(anteprima), (std::vector<std::string>{"Rossi Mario in prima convocazione",
                                                          "Verdi Anna in prima convocazione"}));
}

// Without a chosen meeting the preview opens all the same, with one message and no copies.
TEST_P(ConvocazioniTest, NoMeetingChosenSaysSo)
{
    Assemblea();
    std::vector<std::string> messaggi;
    Scegli({});
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaWordModuliConvocazioni");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Prima di stampare le convocazioni, devi creare o selezionare un'assemblea");
    EXPECT_TRUE(Copie(anteprima).empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, ConvocazioniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
