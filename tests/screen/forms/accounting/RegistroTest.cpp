#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Registro.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <set>
#include <string>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

class RegistroFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        delete frmRegistro;
        RipartizioneTest::TearDown();
    }
    int Registrazione(const std::string& data, bool verificata, int esercizio, int movimento = 0)
    {
        // In the register of the year; `esercizio` is the year of the entry it pays.
        Exec("insert into MovCC(idCondominio,idEsercizioReg,idEsercizio,Data,Importo,Verificato,idMovimento) values(" +
             std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + "," + std::to_string(esercizio) +
             ",'" + data + "',10," +
             (verificata ? "1" : "0") + "," + (movimento != 0 ? std::to_string(movimento) : "null") + ")");
        return static_cast<int>(Int("select max(idMovCC) from MovCC"));
    }
    TfrmRegistro* Apri()
    {
        auto* form = static_cast<TfrmRegistro*>(NuovoRegistro());
        form->AfterConstruction();
        support::Activate(form);
        RefreshDataSet(form->Master());
        return form;
    }
    std::set<int> Visibili(TfrmRegistro& form)
    {
        std::set<int> ids;
        for (form.Master()->First(); !form.Master()->Eof(); form.Master()->Next())
            ids.insert(GetFieldAsInt(form.Master(), "idMovCC"));
        return ids;
    }
    void Seriale(const std::string& testo)
    {
        support::Answer(
            [testo = QString::fromStdString(testo)](vcl::TModalCall& call) {
                call.Value = testo;
                return 1;
            },
            "seriale");
    }
};

TEST_P(RegistroFormTest, TheSerialFindsARegistrationAndTheLinkedEntryFollows)
{
    Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,Numero,Importo,Data) values(1," +
         std::to_string(idEsercizio) + "," + std::to_string(idGestione) + ",17,25,'2026-02-01')");
    const int movimento = static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    const int prima = Registrazione("2026-01-10", false, idEsercizio);
    const int collegata = Registrazione("2026-02-10", false, idEsercizio, movimento);
    TfrmRegistro* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idMovCC", prima));
    Seriale("abc");
    support::Click(form->cmdCercaId);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovCC"), prima) << "a serial that is no number moves nothing";
    Seriale(std::to_string(collegata));
    support::Click(form->cmdCercaId);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovCC"), collegata);
    EXPECT_EQ(GetFieldAsInt(form->tblMovimentiRegistro.get(), "Numero"), 17);
    support::Grab(form, QStringLiteral("frmRegistro"));
}

TEST_P(RegistroFormTest, TheFlagsHideTheVerifiedAndTheCurrentYear)
{
    const int verificata = Registrazione("2026-01-10", true, idEsercizio);
    const int aperta = Registrazione("2026-01-11", false, idEsercizio);
    // The payment of an entry of the year before, on a day of this one: in this year's register.
    const int precedente = Registrazione("2026-01-12", false, idEsercizio + 100);
    TfrmRegistro* form = Apri();
    const std::set<int> tutte = Visibili(*form);
    ASSERT_EQ(tutte, (std::set<int>{verificata, aperta, precedente}));
    form->ckDaVerificare->SetChecked(true);
    form->ckDaVerificareClick();
    EXPECT_FALSE(Visibili(*form).count(verificata));
    EXPECT_TRUE(Visibili(*form).count(aperta));
    form->ckDaAltriEsercizi->SetChecked(true);
    form->ckDaVerificareClick();
    EXPECT_FALSE(Visibili(*form).count(aperta)) << "the current year's vanish even unverified";
    EXPECT_TRUE(Visibili(*form).count(precedente));
    form->ckDaVerificare->SetChecked(false);
    form->ckDaAltriEsercizi->SetChecked(false);
    form->ckDaVerificareClick();
    EXPECT_EQ(Visibili(*form), tutte);
}

INSTANTIATE_TEST_SUITE_P(Database, RegistroFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
