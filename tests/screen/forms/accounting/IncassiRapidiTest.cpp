/*
 * Drives the quick receipt buttons of the entries form by clicking them, with answers queued
 * beforehand for the pickers they open. The first test reads the order of the toolbar and checks
 * which picker each button brings up. The second follows the loop behind "rate": a single pick
 * registers a receipt and opens the picker again, while a cancel or several picks end the run. Its
 * cases share one database, so each starts from the rows the earlier ones left unlinked.
 */
#include "MovimentiFixture.h"

#include "screen/app/shell/FormScelta.h"
#include "engine/common/Progress.h"
#include "screen/common/Stato.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace movimenti::test {
namespace {

using condavero::TfrmMovimentiConsuntivo;

TEST_P(MovimentiTest, TheQuickReceiptButtonsFollowMoveAndComeBeforePaidAndReceipt)
{
    Archivio();
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    // The caption of the payment command follows the entry's sign: the order is read by name.
    std::vector<std::string> nomi;
    std::vector<std::string> didascalie;
    QLayout* strumenti = form->panStrumenti->layout();
    // A spacer's widget() is null and dynamic_cast keeps it null, so items that are not buttons
    // drop out and do not shift the positions compared below.
    for (int i = 0; i < strumenti->count(); ++i)
        if (auto* bottone = dynamic_cast<vcl::TButton*>(strumenti->itemAt(i)->widget())) {
            nomi.push_back(bottone->objectName().toStdString());
            didascalie.push_back(bottone->Caption().toStdString());
        }
    EXPECT_EQ(nomi, (std::vector<std::string>{"cmdDuplica", "cmdSposta", "cmdRate", "cmdMAVFreccia", "cmdBollettini",
                                              "cmdPagato", "cmdRicevuta"}));
    ASSERT_EQ(didascalie.size(), 7u);
    // Positions 2 to 4 hold the three receipt buttons. The size is asserted first because these
    // iterators would otherwise run past the end of a shorter vector.
    EXPECT_EQ(std::vector<std::string>(didascalie.begin() + 2, didascalie.begin() + 5),
              (std::vector<std::string>{"rate", "mav freccia", "bollettini"}));

    // Each shows the multiple picker of its own rows; a cancel ends the command.
    const std::vector<std::pair<vcl::TButton*, std::string>> chiavi = {
        {form->cmdRate, "idTotaleRata"}, {form->cmdMAVFreccia, "idRigaMAV"}, {form->cmdBollettini, "idBollettino"}};
    for (const auto& [bottone, chiave] : chiavi) {
        std::string letta;
        bool multipla = false;
        // The answer is queued before the click because the picker opens while the click is being
        // handled. The captured references hold since the picker is answered within the same pass
        // of the loop.
        support::Answer(
            [&letta, &multipla](vcl::TModalCall& call) {
                if (auto* picker = dynamic_cast<TfrmFormScelta*>(call.Window)) {
                    letta = picker->CampoChiave;
                    multipla = picker->bMultipla;
                }
                return static_cast<int>(vcl::mrCancel);
            },
            "scelta");
        support::Click(bottone);
        support::CheckModalAnswers();
        EXPECT_EQ(letta, chiave);
        EXPECT_TRUE(multipla) << chiave;
    }
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
}

// The picks of each picker shown by one press of "rate"; an empty pick cancels.
struct CasoGiro {
    const char* Nome;
    std::vector<std::vector<int>> Scelte;
};

TEST_P(MovimentiTest, AReceiptRunThatRegistersOneStartsAgainUntilItRegistersNoneOrSeveral)
{
    // The four rows are stored without idMovimento, the column that the counts at the end of each
    // case read to tell linked rows from open ones.
    Archivio({"insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2025-01-31',100)",
              "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(61,3,51,70,80,10)",
              "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(62,3,51,71,81,20)",
              "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(63,3,51,72,82,30)",
              "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) "
              "values(64,3,51,70,83,40)"});
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    QWidget finestra;
    QLabel stato0;
    QLabel stato1;
    QProgressBar barra;
    condavero::ImpostaDestinazioneStato(&finestra, &stato0, &stato1, &barra);
    // Every status text shows at once.
    std::int64_t ora = 0;
    // Each reading moves the clock on by 10000, so no two status texts fall at the same time. The
    // lambda refers to the local `ora`, so it must be removed before the test returns.
    condavero::ImpostaOrologioStato([&ora] { return ora += 10000; });

    const std::vector<CasoGiro> casi = {
        {"none chosen", {{}}},
        {"one, then none", {{61}, {}}},
        {"one, then two", {{62}, {63, 64}}},
    };
    // Kept outside the loop because the cases build on each other: the second links 61, so the
    // third starts from 62, 63 and 64.
    std::vector<int> collegati;
    for (const CasoGiro& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        std::vector<std::vector<int>> elencati;
        std::vector<std::string> stati;
        // One answer is queued for each picker expected, in the order they open. `scelta` is
        // copied into its answer, while the lists are shared so that every picker adds its own
        // reading.
        for (const std::vector<int>& scelta : caso.Scelte)
            support::Answer(
                [&elencati, &stati, &stato0, scelta](vcl::TModalCall& call) {
                    auto* picker = dynamic_cast<TfrmFormScelta*>(call.Window);
                    if (picker == nullptr) {
                        ADD_FAILURE() << "non e' il form di scelta: " << call.Caption.toStdString();
                        return static_cast<int>(vcl::mrCancel);
                    }
                    stati.push_back(stato0.text().toStdString());
                    elencati.emplace_back();
                    for (int riga = 0; riga < picker->Elencate(); ++riga) {
                        elencati.back().push_back(picker->IdElencata(riga));
                        if (std::find(scelta.begin(), scelta.end(), picker->IdElencata(riga)) != scelta.end())
                            picker->Spunta(riga, true);
                    }
                    if (scelta.empty())
                        return static_cast<int>(vcl::mrCancel);
                    support::Click(picker->cmdTlbConferma);
                    return picker->ModalResult();
                },
                "scelta");
        // Without this the "Ok" left by an earlier case could be read by the first picker of the
        // next, which must find the status empty.
        stato0.clear();
        support::Click(form->cmdRate);
        support::CheckModalAnswers();
        // Asserted rather than expected, because the loop below indexes `elencati` and `stati` by
        // run and would read past their end if fewer pickers had opened.
        ASSERT_EQ(elencati.size(), caso.Scelte.size());
        // Each picker offers what the runs before it left unlinked; one registered receipt shows "Ok" first.
        for (std::size_t giro = 0; giro < caso.Scelte.size(); ++giro) {
            std::vector<int> attesi;
            for (int id = 61; id <= 64; ++id)
                if (std::find(collegati.begin(), collegati.end(), id) == collegati.end())
                    attesi.push_back(id);
            std::sort(elencati[giro].begin(), elencati[giro].end());
            EXPECT_EQ(elencati[giro], attesi) << giro;
            EXPECT_EQ(stati[giro], giro == 0 ? "" : "Ok") << giro;
            // Added after the comparison, since a picker lists the rows as they were before its
            // own picks. In the third case the second picker shows 63 and 64, with 62 already
            // gone.
            collegati.insert(collegati.end(), caso.Scelte[giro].begin(), caso.Scelte[giro].end());
        }
        EXPECT_EQ(Int("select count(*) from RateTotali where idMovimento is not null"),
                  static_cast<long long>(collegati.size()));
        // Several rows confirmed together still give one entry each: the last case ends with four
        // entries from three confirmed pickers.
        EXPECT_EQ(Int("select count(*) from Movimenti where Tipo=1"), static_cast<long long>(collegati.size()));
    }
    // The clock and the status destinations refer to locals of this test, so both are detached
    // before those go out of scope.
    condavero::ImpostaOrologioStato({});
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace movimenti::test
