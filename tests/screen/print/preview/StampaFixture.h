/*
 * Gives preview tests a ready context and a small grid report to open. StampaTest first runs the
 * common SetUp, which fills the archive through the Archivio override, then writes the matching
 * ids and names into the shared Gestione and registers StampaElenco under the name
 * clsStampaGridCapitoli. Apri asks the factory for that name, so the preview builds the thirty
 * test rows.
 */
#pragma once
// An archive with one condominium, its year and two management accounts as the current context, folders of its
// own, and the preview installed in the print factory with a three-page list report.
#include "StampeFixture.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/platform/db/ADO.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <memory>
#include <string>

namespace stampa::test {

using vornbase::clsString;

inline constexpr const char* kTestata = "#condominio#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione# - CF:#cond_cf#";

// A list of thirty rows, ten to a page, under the standard header and footer.
class StampaElenco : public clsStampaBaseCondavero {
public:
    StampaElenco(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    clsString NomeModulo() override { return clsString("Elenco di prova"); }
    void CreaRighe() override
    {
        // CreaRighe runs again when the preview is rebuilt, so the old rows go first or they would
        // pile up.
        Griglia->DestroyRows();
        const int larghezze[] = {300, 1100, 400};
        Griglia->SetColumnsWidthDmm(3, larghezze);
        Griglia->SetColumnStyle(2, Stili[StileImporti]);
        StampaTestataTitolo(clsString("Elenco dei condomini"));
        StampaPiedeGriglia();
        for (int i = 1; i <= 30; ++i) {
            // The fields are split at semicolons because the amounts contain both a point and a
            // comma: row 1 ends in 1.234,11 and row 30 in 1.234,40.
            Griglia->AddRow(clsString::FromStdString(std::to_string(i) + ";Condomino numero " + std::to_string(i) +
                                                     ";1.234," + std::to_string(10 + i)),
                            ';');
            // The break goes on the row just added, at 11 and 21, which gives pages 1-10, 11-20
            // and 21-30.
            if (i % 10 == 1 && i > 1)
                Griglia->Row(Griglia->GetRows() - 1)->PageBreak = true;
        }
        ImpostaTitoloAnteprima(clsString("Elenco dei condomini"));
    }
};

class StampaTest : public stampe::test::StampeTest {
protected:
    void Archivio(db::TADOConnection& c) override
    {
        for (const char* sql : {
                 "insert into Condomini(idCondominio,Nome,Indirizzo,Comune) values(1,'Condominio Aurora',"
                 "'Via Roma 1','Torino')",
                 "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,ArrRate) "
                 "values(2,1,'Esercizio 2026','2026-01-01','2026-12-31',0)",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                 "values(4,1,2,'Straordinaria tetto',1)",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                 "values(3,1,2,'Ordinaria',1)",
             })
            c.Execute(sql);
    }

    void SetUp() override
    {
        StampeTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is tested again here.
        if (IsSkipped())
            return;
        Gestione.idCondominio = 1;
        Gestione.idEsercizio = 2;
        Gestione.idGestione = 3;
        Gestione.NomeCondominio = clsString("Condominio Aurora");
        Gestione.DescrizioneEsercizio = clsString("Esercizio 2026");
        Gestione.DescrizioneGestione = clsString("Ordinaria");
        Gestione.CFCondominio = clsString("80012345678");
        Gestione.TestoHeader = clsString(kTestata);
        // Registered after the base SetUp, which empties the report register.
        RegistraStampa(clsString("clsStampaGridCapitoli"),
                       [](TfrmAnteprima* a, int id) { return std::make_unique<StampaElenco>(a, id); });
    }

    // Hides the base Apri that takes a class name; a derived fixture needs a using declaration to
    // call that one.
    TfrmAnteprima* Apri()
    {
        EXPECT_TRUE(ApriStampa(clsString("clsStampaGridCapitoli"), 0));
        return dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
    }

    // The next input box is answered with the text.
    static void Scrivi(const QString& testo)
    {
        // The text is captured by value because the answer runs later, when the box opens.
        support::Answer([testo](vcl::TModalCall& call) {
            call.Value = testo;
            return static_cast<int>(vcl::IDOK);
        });
    }
};

}  // namespace stampa::test
