// The registry cards write their amounts as the accounting forms do: two decimals after a comma.
#include "AnagraficaFixture.h"
#include "ImportiMostrati.h"

#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/common/forms/Mdi.h"
#include "screen/forms/registry/Condomini.h"
#include "screen/forms/registry/Fornitori.h"
#include "screen/forms/registry/Gruppi.h"
#include "screen/forms/registry/Persone.h"
#include "screen/forms/registry/Unita.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <string>

namespace anagrafica::test {
namespace {

class ImportiAnagraficaTest : public AnagraficaTest {};

TEST_P(ImportiAnagraficaTest, EveryCardShowsItsAmountsWithTwoDecimalsAfterAComma)
{
    Exec("update Subalterni set Rendita=95.5");
    struct Forma {
        const char* Nome;
        vcl::TForm* (*Nuova)();
        // An amount of the fixture the card shows, as it must read; empty when it shows none of them.
        const char* Atteso;
    };
    const Forma forme[] = {
        {"frmUnita", NuovoUnita, "95,50"},
        {"frmCondomini", NuovoCondomini, ""},
        {"frmPersone", NuovoPersone, ""},
        {"frmFornitori", NuovoFornitori, ""},
        {"frmGruppi", NuovoGruppi, ""},
    };
    for (const Forma& forma : forme) {
        vcl::TForm* form = forma.Nuova();
        form->AfterConstruction();
        support::Activate(form);
        // The unit whose cadastral row the fixture holds.
        if (auto* scheda = dynamic_cast<condavero::TfrmMdi*>(form); scheda != nullptr && *forma.Atteso != 0) {
            EXPECT_TRUE(LocateId(scheda->Master(), "idUnita", idUnita[0])) << forma.Nome;
        }
        support::ProcessEvents();
        bool visto = *forma.Atteso == 0;
        for (const QString& testo : ripartizione::test::TestiMostrati(form)) {
            EXPECT_FALSE(ripartizione::test::ImportoMalScritto(testo))
                << forma.Nome << ": \"" << testo.toStdString() << "\"";
            visto = visto || testo.contains(QString::fromUtf8(forma.Atteso));
        }
        EXPECT_TRUE(visto) << forma.Nome << " non mostra " << forma.Atteso;
        delete form;
        support::ProcessEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Database, ImportiAnagraficaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafica::test
