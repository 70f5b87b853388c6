/*
 * Builds the card for editing causal codes over the shared tables of damCondavero. The constructor
 * lays out the fields and grid columns, FormCreate registers the tables, and closing the form
 * frees it. frmCausali points at the last form created and is cleared when that form closes or is
 * destroyed.
 */
#include "screen/forms/accounting/Causali.h"

#include "engine/state/DataModuli.h"
#include "engine/state/SegniCausale.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"

TfrmCausali* frmCausali = nullptr;

namespace {

// Stored value first, shown text second. The radio group and the grid column both read this list,
// so a record with Segno -1 shows kSegnoCausaleDare in either place.
constexpr condavero::VoceScelta kSegniCausale[] = {{"1", kSegnoCausaleAvere}, {"-1", kSegnoCausaleDare}};

db::TADOTable* TabellaCausali(const char* nome)
{
    return damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>(nome) : nullptr;
}

}  // namespace

TfrmCausali::TfrmCausali(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmCausali"));
    SetCaption(QStringLiteral("Causali del Registro di Contabilit\u00e0"));
    pag->setTabText(0, QStringLiteral("&Causale"));
    lbDati->SetCaption(QStringLiteral("impostazione della causale"));
    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo({
        {Campo,  "txtNome",        "Nome",    "Nome",          {.in = &txtNome, .suggerimento = "Nome della causale"}},
        {Scelta, "rdgSegno",       "Segno",   "Segno",
                 {.in = &rdgSegno, .voci = kSegniCausale, .suggerimento = "Segno della causale"}},
        {Spunta, "ckRitenuta",     "Pagamento F24 ritenuta d'acconto", "bRitenuta", {.in = &ckRitenuta}},
        {Spunta, "ckSaldo",        "Saldo reale da estratto conto",    "bSaldo",    {.in = &ckSaldo}},
        {Titolo, nullptr,          "giroconto automatico"},
        {Elenco, "cmbCausaleGiro", "Causale", "idCausaleGiro",
                 {.in = &cmbCausaleGiro,
                  .lista = condavero::ListaDi(fonti_, TabellaCausali("tblCausaliView"), "idCausale", "Nome"),
                  .suggerimento = "Causale per l'eventuale giroconto"}},
    }));
    PrimoCampo = txtNome;

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    vcl::TColumn& segno = dbg->AddColumn(QStringLiteral("Segno"), QStringLiteral("Segno"), 120);
    segno.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    for (const condavero::VoceScelta& voce : kSegniCausale)
        segno.CodeTexts.append({QString::fromUtf8(voce.valore), QString::fromUtf8(voce.testo)});
    dbg->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);

    // The handler already set is copied and run first; caFree is assigned after it, so it replaces
    // whatever action that handler chose.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmCausali == this)
            frmCausali = nullptr;
    };
}

// FormDestroy runs in the body, while fonti_ still exists. The pointer is cleared here too,
// because a form can be deleted without being closed.
TfrmCausali::~TfrmCausali()
{
    FormDestroy();
    if (frmCausali == this)
        frmCausali = nullptr;
}

// Both tables are registered before the base FormCreate runs; keep that order. Without
// damCondavero the registrations receive null.
void TfrmCausali::FormCreate()
{
    RegistraDataSet(TabellaCausali("tblCausali"));
    RegistraDataSet(TabellaCausali("tblCausaliView"));
    TfrmMDIScheda::FormCreate();
}

// Each call makes a new form without an owner and moves frmCausali to it. An older form still open
// then leaves the pointer alone when it closes, thanks to the comparison with this.
vcl::TForm* NuovoCausali()
{
    frmCausali = new TfrmCausali();
    return frmCausali;
}
