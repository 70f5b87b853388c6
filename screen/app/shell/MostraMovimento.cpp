#include "screen/app/shell/MostraMovimento.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

namespace {

bool NonTrovato()
{
    condavero::MostraMessaggio(vornbase::clsString("Movimento non trovato!"), true, false);
    return false;
}

// Makes the management account current; the form opened on the entry stays open meanwhile.
bool PortaAllaGestione(condavero::TfrmMdi* form, int gestione)
{
    struct Apertura {
        condavero::TfrmMdi* form;
        explicit Apertura(condavero::TfrmMdi* f) : form(f)
        {
            if (form != nullptr)
                form->bApreScheda = true;
        }
        ~Apertura()
        {
            if (form != nullptr)
                form->bApreScheda = false;
        }
    } apertura(form);
    return Gestione.ImpostaGestioneCorrente(gestione);
}

}  // namespace

bool MostraMovimento(int idMovimento, int pagina)
{
    const condavero::clsMouseWait attesa;
    if (idMovimento == 0)
        return false;
    const int gestione = SelectInt("select idGestione from Movimenti where idMovimento=" + std::to_string(idMovimento));
    if (gestione == 0 || damEsercizio == nullptr)
        return NonTrovato();
    // The form is opened first: opening it re-reads the year list, which would bring back the year's last choice.
    const vornbase::clsString nome("frmMovimentiConsuntivo");
    ApriForm(nome);
    if (gestione != Gestione.idGestione && !PortaAllaGestione(dynamic_cast<condavero::TfrmMdi*>(IstanzaForm(nome)), gestione))
        return NonTrovato();
    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
    if (!damEsercizio->sqlFiltroMovCons->Active())
        damEsercizio->sqlFiltroMovCons->Open();
    if (!movimenti->Active())
        movimenti->Open();
    if (!LocateId(movimenti, "idMovimento", idMovimento)) {
        RefreshDataSet(movimenti);
        LocateId(movimenti, "idMovimento", idMovimento);
    }
    if (GetFieldAsInt(movimenti, "idMovimento") != idMovimento)
        return NonTrovato();
    if (vcl::TForm* form = IstanzaForm(nome))
        if (auto* pag = vcl::FindComponent<vcl::TPageControl>(form, QStringLiteral("pag"));
            pag != nullptr && pagina >= 0 && pagina < pag->PageCount())
            pag->SetActivePageIndex(pagina);
    return true;
}
