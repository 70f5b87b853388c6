#include "AnagraficheFixture.h"

#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/SceltaFallita.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

// The signature and date spaces, their "§" read back as line feeds.
const std::string kFirma = "\n X_________________________\n|\n  ___/___/_____\n";

class ConsegnaTest : public AnagraficheTest {
protected:
    // Meeting 1 called Rossi (resident, owner of unit 12 in group Scala A and of unit 13 in Scala B), Verdi
    // (non-resident, unit 14 in Scala B), Bianchi (resident tenant, no unit of his own) and the ceased Gialli (unit
    // 15 in Scala A).
    void Assemblea()
    {
        Persona(101, "Rossi Mario", 1, 1);
        Persona(102, "Verdi Anna", 2, 0);
        Persona(103, "Bianchi Luca", 3, 1);
        Persona(104, "Gialli Ugo", 4, 2);
        Unita(1, "12", 1);
        Unita(2, "13", 2);
        Unita(3, "14", 3);
        Unita(4, "15", 4);
        Subentro(1, 1, "2020-01-01", "null", 101, 103);
        Subentro(2, 2, "2020-01-01", "null", 101);
        Subentro(3, 3, "2020-01-01", "null", 102);
        Subentro(4, 4, "2020-01-01", "null", 104);
        // The groups' ids run against their order.
        Sql({"insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path) values(2,1,'Scala A',1,'.001')",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path) values(1,1,'Scala B',2,'.002')",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(1,1,2)",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(2,2,1)",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(3,3,1)",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(4,4,2)",
             "insert into Assemblee(idAssemblea,idCondominio,Data,Luogo) values(1,1,'2026-05-10','Sala')",
             "insert into Assemblee(idAssemblea,idCondominio,Data,Luogo) values(2,1,'2025-05-10','Sala')"});
        for (int persona = 101; persona <= 104; ++persona)
            Exec("insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona) values(" +
                 std::to_string(persona) + ",1," + std::to_string(persona) + ")");
    }

    // Opens the list of meeting 1 with the kind, the title and the persons answered.
    TfrmAnteprima* Consegna(int tipo, const std::string& titolo, int persone)
    {
        Scegli({1});
        Voce(tipo);
        Risposta(titolo);
        Voce(persone);
        return Apri("clsStampaGridConsegnaConvocazioni");
    }
};

TEST_P(ConsegnaTest, EveryPersonOnceNumberedByGroupTheTenantFirst)
{
    Assemblea();
    TfrmAnteprima* anteprima = Consegna(1, "avvisi di marzo", 0);
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> attese = {
        "Num.|Scala/Interno|Nominativo|Firma|Data consegna",
        "1|/|Bianchi Luca|" + kFirma,
        "2|Scala A/12|Rossi Mario|" + kFirma,
        "3|Scala A/15|Gialli Ugo|" + kFirma,
        "4|Scala B/14|Verdi Anna|" + kFirma,
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Domande[0], "Consegna convocazione assemblea: Titolo della stampa");
    EXPECT_EQ(anteprima->windowTitle().toStdString().find("AVVISI DI MARZO"), 0u)
        << anteprima->windowTitle().toStdString();
    // The five columns of the default widths fit one page across.
    anteprima->grd->Preview();
    EXPECT_EQ(anteprima->grd->TotalPages(), 1);
    const QString pdf = Pdf(anteprima, QStringLiteral("consegna.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("AVVISI DI MARZO"))) << pdf.toStdString();
}

TEST_P(ConsegnaTest, ResidentsAndNonResidentsAsTheChoicesSay)
{
    Assemblea();
    // Gialli's standing is not known: neither resident nor not.
    Sql({"update Persone set Residente=null where idPersona=104"});
    const std::pair<int, std::vector<std::string>> casi[] = {
        {1, {"1|/|Bianchi Luca", "2|Scala A/12|Rossi Mario"}},
        {2, {"1|Scala B/14|Verdi Anna"}},
    };
    for (const auto& [scelta, nomi] : casi) {
        TfrmAnteprima* anteprima = Consegna(0, "", scelta);
        ASSERT_NE(anteprima, nullptr);
        std::vector<std::string> righe;
        for (const std::string& riga : Righe(anteprima))
            if (!riga.empty() && riga.find("Num.") != 0)
                righe.push_back(riga.substr(0, riga.size() - kFirma.size() - 1));
        EXPECT_EQ(righe, nomi) << scelta;
    }
}

TEST_P(ConsegnaTest, AGroupAPageAndHeadingsLeftEmpty)
{
    Assemblea();
    TfrmAnteprima* anteprima = Consegna(0, "", 0);
    ASSERT_NE(anteprima, nullptr);
    // A cancelled kind takes the first item.
    Scegli({1});
    Voce(-1);
    Risposta("");
    Voce(0);
    Rileggi(anteprima, {{"SaltoPagina", "Sì"}, {"txtTitoli", "N|Dove|Chi"}});
    EXPECT_EQ(Domande.back(), "Consegna verbale assemblea: Titolo della stampa");
    EXPECT_EQ(Riga(anteprima, 0), (std::vector<std::string>{"N", "Dove", "Chi", "", ""}));
    condavero::TVornGrid* griglia = anteprima->grd;
    // From the rows without a group to the first group no page starts; at every later change one does.
    std::vector<bool> salti;
    for (int riga = 1; riga <= 4; ++riga)
        salti.push_back(griglia->Row(riga)->PageBreak);
    EXPECT_EQ(salti, (std::vector<bool>{false, false, false, true}));

    // No meeting chosen: no rows, the caption of the list.
    Scegli({});
    Rileggi(anteprima, {});
    EXPECT_EQ(Unite(Righe(anteprima)).find_first_not_of('\n'), std::string::npos) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Distinta consegna");
}

TEST_P(ConsegnaTest, AListOfChoicesThatFailsIsToldAndPrintsNothing)
{
    Assemblea();
    TfrmAnteprima* anteprima = Consegna(1, "", 0);
    ASSERT_NE(anteprima, nullptr);
    // The kind's list fails, or the kind is chosen and then the residence's list fails.
    for (const int riuscite : {0, 1}) {
        const support::SceltaFallita fallita(riuscite);
        Scegli({1});
        if (riuscite > 0) {
            Voce(1);
            Risposta("");
        }
        std::string detto;
        support::AnswerKeepingText(detto, "messaggio");
        Rileggi(anteprima, {});
        EXPECT_NE(detto.find(support::SceltaFallita::Errore), std::string::npos) << riuscite << ": " << detto;
        EXPECT_EQ(Unite(Righe(anteprima)).find_first_not_of('\n'), std::string::npos)
            << riuscite << ": " << Unite(Righe(anteprima));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, ConsegnaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
