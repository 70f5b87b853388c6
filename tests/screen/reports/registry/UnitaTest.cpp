/*
 * Checks the lists of units and of the persons holding them, from one set of rows that Unita()
 * writes before each form is opened. The lists read two different sources: the unit lists take
 * owners and tenants from the periods in Subentri, while the persons list takes them from the
 * columns of Unita. A change to the test rows may therefore need to be made in both places.
 */
#include "AnagraficheFixture.h"

#include "engine/state/Gestione.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

using vornbase::clsString;

class UnitaTest : public AnagraficheTest {
protected:
    // Rossi (privacy name "R. M.") owned unit 12 in 2024 and owns it since, with Verdi as tenant; Bianchi owns
    // units 13, 14 and 15 and rents 15 to himself; unit 16 has no period; Gialli holds nothing; Neri is ceased.
    void Unita()
    {
        Persona(101, "Rossi Mario", 1);
        Persona(102, "Verdi Anna", 2);
        Persona(103, "Bianchi Luca", 3);
        Persona(104, "Gialli Ugo", 4);
        // The last argument marks the person as ceased; the other calls leave it out.
        Persona(105, "Neri Carlo", 5, 2);
        Sql({"update Persone set NomePrivacy='R. M.' where idPersona=101",
             "update Persone set email='bianchi@example.it',Telefono='011 123',Cellulare='333 456' where "
             "idPersona=103",
             "insert into TipoUnita(idTipologia,Descrizione) values(1,'Appartamento')"});
        // The class name is needed because Unita() without arguments hides the base class's method
        // of the same name.
        AnagraficheTest::Unita(1, "12", 1);
        AnagraficheTest::Unita(2, "13", 2);
        AnagraficheTest::Unita(3, "14", 3);
        AnagraficheTest::Unita(4, "15", 4);
        AnagraficheTest::Unita(5, "16", 5);
        // Periods exist for units 1 and 2; the other three have none.
        Subentro(1, 1, "2024-01-01", "2024-12-31", 101);
        Subentro(2, 1, "2025-01-01", "null", 101, 102);
        Subentro(3, 2, "2020-01-01", "null", 103);
        // Holders as the persons list reads them, independent of the periods above. Unit 4 names
        // Bianchi both as owner and as tenant.
        Sql({"update Unita set idProprietarioUni=101,idAffittuarioUni=102,Piano='1',idTipoUnita=1 where idUnita=1",
             "update Unita set idProprietarioUni=103,Piano='2' where idUnita in(2,3)",
             "update Unita set idProprietarioUni=103,idAffittuarioUni=103,Piano='3' where idUnita=4",
             "update Unita set idProprietarioUni=105 where idUnita=5"});
    }
};

TEST_P(UnitaTest, EveryPeriodOfEveryUnitWithItsDays)
{
    Unita();
    TfrmAnteprima* anteprima = Apri("clsStampaGridUnitaOrdine");
    ASSERT_NE(anteprima, nullptr);
    // 2024 is a leap year and both end days count, hence 366. A unit without periods still gets a
    // row with its number, even where the Unita table names an owner.
    const std::vector<std::string> attese = {
        "Interno |Dal|Al|Giorni|Proprietario|Affittuario|Usufruttuario",
        "12|01/01/2024|31/12/2024|366|R. M.",
        // An open period has no count of days.
        "12|01/01/2025|||R. M.|Verdi Anna",
        "13|01/01/2020|||Bianchi Luca",
        "14",
        "15",
        "16",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Unità Immobiliari");
    // The default widths fit one page across.
    anteprima->grd->Preview();
    EXPECT_EQ(anteprima->grd->TotalPages(), 1);
    Pdf(anteprima, QStringLiteral("unita.pdf"));

    // By owner: units without owner first.
    anteprima = Apri("clsStampaGridUnitaProprietario");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    // Headings, the three units without periods, one row for Bianchi, two for Rossi and the
    // closing blank make 8. Checking the size first keeps the indexes below in range.
    ASSERT_EQ(righe.size(), 8u) << Unite(righe);
    EXPECT_EQ(righe[4], "13|01/01/2020|||Bianchi Luca");
    EXPECT_EQ(righe[5].substr(0, 2), "12");
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Unità Immobiliari per Proprietario");
}

TEST_P(UnitaTest, ByInternalNumberWithoutALabel)
{
    Unita();
    Gestione.InternoCondominio = clsString(" ");
    TfrmAnteprima* anteprima = Apri("clsStampaGridUnitaInterno");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Unità Immobiliari per  ");
    // The blank label is kept as it is, in the heading as in the caption.
    EXPECT_EQ(Riga(anteprima, 0)[0], " ");
}

TEST_P(UnitaTest, PersonsWithTheUnitsTheyHold)
{
    Unita();
    TfrmAnteprima* anteprima = Apri("clsStampaGridUnitaCondominio");
    ASSERT_NE(anteprima, nullptr);
    // Bianchi's name and contacts stand on his first row and are not repeated. Owning and renting
    // the same unit gives one row with "Pro/Aff". Gialli is listed without a unit, and Neri is
    // left out together with unit 16.
    const std::vector<std::string> attese = {
        "PERSONA|EMAIL|TEL./CELL.|TITOLO|TIPO|PIANO|INTERNO",
        "R. M.|||Pro|Appartamento|1|12",
        "Verdi Anna|||Aff|Appartamento|1|12",
        "Bianchi Luca|bianchi@example.it|011 123§333 456|Pro||2|13",
        "|||Pro||2|14",
        "|||Pro/Aff||3|15",
        "Gialli Ugo",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Lista Condòmini");
    Rileggi(anteprima, {{"stampacessati", "1"}});
    // Neri comes after Gialli, in the place of the closing blank row.
    EXPECT_EQ(Righe(anteprima)[7], "Neri Carlo|||Pro|||16") << Unite(Righe(anteprima));
    Pdf(anteprima, QStringLiteral("lista-condomini-persone.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Databases, UnitaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
