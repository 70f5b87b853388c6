#include "screen/app/shell/PorteShell.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/state/TipiCapitolo.h"
#include "engine/routines/TitoloContesto.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QMdiArea>
#include <QToolButton>


using vornbase::clsString;

namespace {

// The trimmed text of a field of the current row; empty without a data set, a row or the field.
clsString Campo(db::TDataSet* dataSet, const char* nome)
{
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty() || !FieldExists(dataSet, nome))
        return clsString();
    clsString testo = GetFieldAsString(dataSet, nome);
    testo.Trim();
    return testo;
}

int CampoIntero(db::TDataSet* dataSet, const char* nome)
{
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty() || !FieldExists(dataSet, nome))
        return 0;
    return GetFieldAsInt(dataSet, nome);
}

}  // namespace

void FinestreShell::AggiornaTitoloPrincipale()
{
    if (frmMain == nullptr)
        return;
    try {
        frmMain->cmdToolVoice->setChecked(Gestione.VoceAttiva);
        frmMain->AggiornaComandiContesto();
        db::TDataSet* condomini = damCondavero != nullptr ? damCondavero->tblCondomini : nullptr;
        db::TDataSet* esercizi = damCondominio != nullptr ? damCondominio->tblEsercizi : nullptr;
        db::TDataSet* gestioni = damCondominio != nullptr ? damCondominio->tblGestioni : nullptr;
        const int stato = CampoIntero(gestioni, "Stato");
        clsString gestione;
        if (gestioni != nullptr && gestioni->Active() && !gestioni->IsEmpty())
            gestione = Campo(gestioni, "Descrizione") + " - " + NomeStatoGestione(stato);
        frmMain->ImpostaAvvisoRicalcolo(Gestione.bErroreRiparto);
        if (Gestione.bErroreRiparto)
            gestione = gestione + " *** DA RICALCOLARE ***";
        frmMain->ImpostaAvvisoPatrimoniale(Gestione.bErroreSP);
        if (Gestione.bErroreSP)
            gestione = gestione + " SP?";
        const clsString titolo = TitoloContesto(Campo(condomini, "Nome"), Campo(condomini, "CF"),
                                                Campo(esercizi, "Descrizione"), gestione, NomeConnessione);
        frmMain->lblStato1->setAutoFillBackground(true);
        frmMain->lblStato1->SetColor(CampoIntero(gestioni, "Straordinaria") == 1 ? vcl::clInfoBk : vcl::clWindow);
        frmMain->barStatoGestione->SetPosition(stato);
        // Without a context the window keeps the program's name.
        frmMain->SetCaption(titolo.IsEmpty() ? QStringLiteral("Condavero") : condavero::ToQt(titolo));
        condavero::MostraAvanzamento(titolo, 1, false);
    } catch (const std::exception&) {
        // The caption keeps its previous text.
        vornbase::TracciaEccezione("AggiornaTitoloPrincipale");
    }
    condavero::MostraEsito(true);
}

void FinestreShell::ChiudiAltreFinestre(vcl::TForm* tenere)
{
    if (frmMain == nullptr)
        return;
    try {
        const std::vector<vcl::TForm*> figli = frmMain->MDIChildren();
        for (auto figlio = figli.rbegin(); figlio != figli.rend(); ++figlio)
            if (*figlio != tenere)
                (*figlio)->Close();
    } catch (const std::exception&) {
        // The walk ends; the children not reached stay open.
        vornbase::TracciaEccezione("ChiudiAltreFinestre");
    }
    frmMain->update();
}
