#include "forms/accounting/RateTotali.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/ScelteRegistro.h"
#include "common/Messaggio.h"
#include "controls/CapitoliRadio.h"
#include "controls/VornDBGrid.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/ADO.h"
#include "platform/db/TField.h"
#include "platform/db/TDataSource.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>

#include <memory>
#include <string>

using vornbase::clsString;

TfrmRateTotali* frmRateTotali = nullptr;

namespace {

constexpr vcl::TColor kSoloLetturaRate = vcl::RGB(234, 244, 251);

// Runs the action on every double click the widget receives.
class DoppioClicRata : public QObject {
public:
    DoppioClicRata(QObject* parent, std::function<void()> azione) : QObject(parent), azione_(std::move(azione)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            azione_();
        return false;
    }

private:
    std::function<void()> azione_;
};

vcl::TDBEdit* CampoRataTotale(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                              const char* etichetta, const char* campo, const char* suggerimento, bool soloLettura)
{
    auto* edit = new vcl::TDBEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    edit->SetDataSource(sorgente);
    edit->SetDataField(QString::fromLatin1(campo));
    if (suggerimento != nullptr)
        edit->SetHint(QString::fromUtf8(suggerimento));
    if (soloLettura) {
        edit->SetReadOnly(true);
        edit->SetColor(kSoloLetturaRate);
    }
    campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TButton* SceltaRataTotale(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo,
                               const char* suggerimento)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    pulsante->SetHint(QString::fromUtf8(suggerimento));
    riga->addWidget(pulsante);
    return pulsante;
}

}  // namespace

TfrmRateTotali::TfrmRateTotali(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmRateTotali"));
    SetCaption(QStringLiteral("Rate Totali"));
    lbDati->SetCaption(QStringLiteral("dati della rata selezionata"));
    db::TDataSource* master = datMaster.get();
    auto* campi = new QFormLayout(panGenerali);
    const auto elenco = [&](const char* nome, const char* campo, db::TDataSet* lista, const char* chiave,
                            const char* mostra) {
        auto* combo = new vcl::TDBLookupComboBox(panGenerali);
        combo->SetName(QString::fromLatin1(nome));
        combo->SetDataSource(master);
        combo->SetDataField(QString::fromLatin1(campo));
        if (lista != nullptr) {
            fonti_.push_back(std::make_unique<db::TDataSource>());
            fonti_.back()->SetDataSet(lista);
            combo->SetListSource(fonti_.back().get());
            combo->SetKeyField(QString::fromLatin1(chiave));
            combo->SetListField(QString::fromLatin1(mostra));
        }
        return combo;
    };
    auto* rata = new QHBoxLayout();
    cmbRata = elenco("cmbRata", "IdRata",
                     damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblRate") : nullptr, "IdRata",
                     "Data");
    rata->addWidget(cmbRata, 1);
    cmdSceltaRata = SceltaRataTotale(panGenerali, rata, "cmdSceltaRata", "...", "scelta della Rata");
    campi->addRow(QStringLiteral("Rata"), rata);
    auto* persona = new QHBoxLayout();
    cmbPersona = elenco("cmbPersona", "IdPersona", damCondominio != nullptr ? damCondominio->tblPersone : nullptr,
                        "IdPersona", "Nominativo");
    cmbPersona->SetHint(QStringLiteral("Proprietario o Affittuario"));
    persona->addWidget(cmbPersona, 1);
    cmdSceltaPersona = SceltaRataTotale(panGenerali, persona, "cmdSceltaPersona", "...", "ricerca della persona");
    campi->addRow(QStringLiteral("Persona"), persona);
    auto* unita = new QHBoxLayout();
    txtUnitaPersona = new vcl::TDBEdit(panGenerali);
    txtUnitaPersona->SetName(QStringLiteral("txtUnitaPersona"));
    txtUnitaPersona->SetDataSource(master);
    txtUnitaPersona->SetDataField(QStringLiteral("calUnita"));
    txtUnitaPersona->SetReadOnly(true);
    txtUnitaPersona->SetColor(kSoloLetturaRate);
    unita->addWidget(txtUnitaPersona, 1);
    cmdSceltaUnita = SceltaRataTotale(panGenerali, unita, "cmdSceltaUnita", "...", "ricerca dell'Unità immobiliare");
    campi->addRow(QString::fromUtf8("Unità"), unita);
    txtImporto = CampoRataTotale(panGenerali, campi, master, "txtImporto", "Importo", "Rata", nullptr, true);
    txtNome = CampoRataTotale(panGenerali, campi, master, "txtNome", "Causale", "Causale", nullptr, false);
    txtProgressivoRata = CampoRataTotale(panGenerali, campi, master, "txtProgressivoRata", "Progressivo",
                                         "ProgressivoRata",
                                         "progressivo della rata nella gestione (doppio-click per modificarlo)", true);
    ckModificaManuale = new vcl::TCheckBox(panGenerali);
    ckModificaManuale->SetName(QStringLiteral("ckModificaManuale"));
    ckModificaManuale->SetCaption(QStringLiteral("attiva la modifica manuale delle Rate"));
    campi->addRow(ckModificaManuale);
    txtImportoPreventivo = CampoRataTotale(panGenerali, campi, master, "txtImportoPreventivo", "Preventivo",
                                           "ImportoPreventivo", nullptr, true);
    txtImportoSaldi = CampoRataTotale(panGenerali, campi, master, "txtImportoSaldi", "Saldi precedenti",
                                      "ImportoSaldi", nullptr, true);
    txtImportoAcconti = CampoRataTotale(panGenerali, campi, master, "txtImportoAcconti", "Acconti Rate",
                                        "ImportoAcconti", nullptr, true);
    txtAccontiSaldi = CampoRataTotale(panGenerali, campi, master, "txtAccontiSaldi", "Acconti Saldi",
                                      "ImportoAccontiSaldi", nullptr, true);
    txtArrRata = CampoRataTotale(panGenerali, campi, master, "txtArrRata", "Arrotondamento", "ArrRata",
                                 "Arrotondamento della rata (deve essere 0 o di pochi centesimi)", true);
    txtArrotondamento = CampoRataTotale(panGenerali, campi, master, "txtArrotondamento", "Arrot. finale",
                                        "Arrotondamento", "arrotondamento effettivo", true);
    dettaglio_ = {txtImportoPreventivo, txtImportoSaldi, txtArrRata, txtImportoAcconti, txtAccontiSaldi,
                  txtArrotondamento};
    auto* nota = new QLabel(QStringLiteral("NB: il dettaglio ha i segni invertiti, rispetto all'importo della Rata; ad "
                                           "esempio: Preventivo = -100 e Saldi precedenti = -50 per una Rata di 150 "
                                           "euro"),
                            panGenerali);
    nota->setWordWrap(true);
    campi->addRow(nota);
    rdgTipoPagamento = new TDBRadioGroup(panGenerali, QStringLiteral("rdgTipoPagamento"), QStringLiteral("Pagamento"), 2);
    for (const auto& [valore, testo] :
         {std::pair{"0", "Tutti"}, std::pair{"1", "Nessuno"}, std::pair{"2", "Bollettino Postale"},
          std::pair{"3", "Bollettino Bancario"}, std::pair{"4", "MAV"}, std::pair{"5", "Bonifico"},
          std::pair{"6", "Contanti"}, std::pair{"7", "Assegno"}})
        rdgTipoPagamento->AddItem(QString::fromLatin1(testo), QString::fromLatin1(valore));
    rdgTipoPagamento->SetDataSource(master);
    rdgTipoPagamento->SetDataField(QStringLiteral("TipoPagamento"));
    campi->addRow(rdgTipoPagamento);
    auto* comandi = new QVBoxLayout();
    cmdSetTipoPagamento = SceltaRataTotale(panGenerali, comandi, "cmdSetTipoPagamento",
                                           "Imposta questo tipo pagamento ad ogni rata",
                                           "Imposta questo tipo pagamento ad ogni rata");
    cmdCercaPersona = SceltaRataTotale(panGenerali, comandi, "cmdCercaPersona", "trova le Rate di una Persona",
                                       "trova le Rate di una Persona");
    campi->addRow(comandi);
    PrimoCampo = txtNome;

    dbg->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 160);
    dbg->AddColumn(QStringLiteral("calRata"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("calUnita"), QStringLiteral("Unita"), 70);
    dbg->AddColumn(QStringLiteral("Rata"), QStringLiteral("Rata"), 80);
    dbg->AddColumn(QStringLiteral("Causale"), QStringLiteral("Causale"), 140);
    dbg->AddColumn(QStringLiteral("ValoreSaldiPositivi"), QStringLiteral("ValoreSaldiPositivi"), 60);
    dbg->AddColumn(QStringLiteral("ValoreSaldiNegativi"), QStringLiteral("ValoreSaldiNegativi"), 60);
    dbg->AddColumn(QStringLiteral("ArrRata"), QStringLiteral("ArrRata"), 60);
    dbg->AddColumn(QStringLiteral("Arrotondamento"), QStringLiteral("Arrotondamento"), 60);
    dbg->AddColumn(QStringLiteral("ProgressivoRata"), QStringLiteral("ProgressivoRata"), 60);
    dbg->AddColumn(QStringLiteral("ImportoPreventivo"), QStringLiteral("ImportoPreventivo"), 80);
    dbg->AddColumn(QStringLiteral("ImportoSaldi"), QStringLiteral("ImportoSaldi"), 80);
    dbg->AddColumn(QStringLiteral("ImportoAcconti"), QStringLiteral("ImportoAcconti"), 80);
    dbg->AddColumn(QStringLiteral("ImportoAccontiSaldi"), QStringLiteral("ImportoAccontiSaldi"), 80);
    dbg->AddColumn(QStringLiteral("TipoPagamento"), QStringLiteral("TipoPagamento"), 50);

    txtProgressivoRata->installEventFilter(new DoppioClicRata(txtProgressivoRata, [this] { txtProgressivoRataDblClick(); }));
    cmdSetTipoPagamento->OnClick = [this](QObject*) { cmdSetTipoPagamentoClick(); };
    cmdCercaPersona->OnClick = [this](QObject*) { cmdCercaPersonaClick(); };
    ckModificaManuale->OnClick = [this](QObject*) { ckModificaManualeClick(); };
    const auto scelta = [this](vcl::TButton* pulsante, std::function<void()> azione) {
        pulsante->OnClick = [this, azione](QObject*) {
            try {
                if (Master() != nullptr && Master()->Active())
                    azione();
            } catch (const std::exception& errore) {
                condavero::MostraEccezione(errore);
            }
        };
    };
    scelta(cmdSceltaPersona, [this] { ScegliPersona(Master(), nullptr, nullptr, clsString("Scegli la Persona")); });
    scelta(cmdSceltaUnita, [this] { ScegliUnitaPerPersona(Master(), nullptr); });
    scelta(cmdSceltaRata, [this] { ScegliRate(Master(), nullptr, nullptr); });
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmRateTotali == this)
            frmRateTotali = nullptr;
    };
}

TfrmRateTotali::~TfrmRateTotali()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    if (frmRateTotali == this)
        frmRateTotali = nullptr;
}

void TfrmRateTotali::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRateTotali"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblPersone);
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblUnita"));
    }
    TfrmMDIScheda::FormCreate();
    // Amounts with two decimals, as the prints give them.
    if (db::TDataSet* master = Master())
        for (const char* campo : {"Rata", "ImportoPreventivo", "ImportoSaldi", "ImportoAcconti", "ImportoAccontiSaldi",
                                  "ArrRata", "Arrotondamento"})
            if (db::TField* field = master->FindField(campo))
                field->DisplayFormat = "#,##0.00";
}

void TfrmRateTotali::cmdSetTipoPagamentoClick()
{
    actConfermaExecute();
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->Eof())
        return;
    DbExecute("update RateTotali set TipoPagamento=" + std::to_string(GetFieldAsInt(master, "TipoPagamento")) +
              " where idGestione=" + std::to_string(Gestione.idGestione));
    actRefreshExecute();
}

void TfrmRateTotali::cmdCercaPersonaClick()
{
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona != 0)
        LocateId(Master(), "idPersona", persona);
}

void TfrmRateTotali::txtProgressivoRataDblClick()
{
    const bool soloLettura = !txtProgressivoRata->ReadOnly();
    txtProgressivoRata->SetReadOnly(soloLettura);
    txtProgressivoRata->SetColor(soloLettura ? kSoloLetturaRate : vcl::clWindow);
}

void TfrmRateTotali::ckModificaManualeClick()
{
    const bool modifica = ckModificaManuale->Checked();
    for (vcl::TDBEdit* campo : dettaglio_) {
        campo->SetReadOnly(!modifica);
        campo->SetColor(modifica ? vcl::clWindow : txtProgressivoRata->Color());
    }
    if (modifica)
        txtImportoPreventivo->setFocus();
}

vcl::TForm* NuovoRateTotali()
{
    frmRateTotali = new TfrmRateTotali();
    return frmRateTotali;
}
