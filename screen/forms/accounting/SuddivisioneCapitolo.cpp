// The page "Suddivisione del Capitolo" of the chapters form: the split rows of a chapter of type D, their formula
// lines edited in a grid, copied and pasted through the clipboard, or made from a reference water tariff.
#include "screen/forms/accounting/Capitoli.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "engine/app/context/Scelte.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/FormuleAcqua.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

using vornbase::clsString;

namespace {

// One title row and 99 formula lines.
constexpr int kRigheFormule = 99;
constexpr int kLarghezzeFormule[] = {98, 272, 209};

db::TADOTable* DerivatiCapitolo()
{
    return damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblCapitoliDerivati") : nullptr;
}

std::vector<std::string> CelleFormula(const std::string& riga)
{
    std::vector<std::string> celle;
    std::size_t da = 0;
    for (std::size_t tab = riga.find('\t'); tab != std::string::npos; tab = riga.find('\t', da)) {
        celle.push_back(riga.substr(da, tab - da));
        da = tab + 1;
    }
    celle.push_back(riga.substr(da));
    return celle;
}

}  // namespace

std::vector<std::string> TfrmCapitoli::RigheScript(const std::string& testo)
{
    std::vector<std::string> righe;
    std::string riga;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '\r' || c == '\n') {
            righe.push_back(riga);
            riga.clear();
            if (c == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
        } else {
            riga += c;
        }
    }
    if (!riga.empty())
        righe.push_back(riga);
    return righe;
}

void TfrmCapitoli::CreaPaginaSuddivisione()
{
    using enum condavero::TipoRiga;
    db::TADOTable* derivati = DerivatiCapitolo();
    datCapitoliDerivati->SetDataSet(derivati);
    db::TDataSource* sorgente = datCapitoliDerivati.get();

    tbsSuddivisione = pag->AddPage(QStringLiteral("tbsSuddivisione"), QStringLiteral("Suddivisione del Capitolo"));
    QVBoxLayout* colonna = nullptr;
    condavero::PaginaScheda(tbsSuddivisione, "suddivisione del Capitolo (solo per quelli Divisi)", &colonna);
    navDerivati = new condavero::TDBNavigator(tbsSuddivisione, sorgente);
    navDerivati->SetName(QStringLiteral("navDerivati"));
    navDerivati->ConfermaCancellazione = false;
    colonna->addWidget(navDerivati);
    dbgDerivati = new condavero::TVornDBGrid(tbsSuddivisione);
    dbgDerivati->SetName(QStringLiteral("dbgDerivati"));
    dbgDerivati->SetDataSource(sorgente);
    dbgDerivati->ReadOnly = true;
    dbgDerivati->AddColumn(QStringLiteral("calCapitolo"), QStringLiteral("Capitolo"), 200);
    dbgDerivati->AddColumn(QStringLiteral("Valore"), QStringLiteral("Quota"), 70);
    dbgDerivati->AddColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 80);
    dbgDerivati->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50);
    dbgDerivati->AddColumn(QStringLiteral("Script"), QStringLiteral("Script"), 120);
    dbgDerivati->setMaximumHeight(150);
    colonna->addWidget(dbgDerivati);
    auto* campi = new QFormLayout();
    colonna->addLayout(campi);
    cmdSottoCapitolo = condavero::ComponiScheda(tbsSuddivisione, campi, sorgente, {
        {Campo,   "txtOrdineDerivato", "Ordine",            "Ordine"},
        {Elenco,  "cmbSottoCapitolo",  "Al sotto-capitolo", "IdDerivato",
                  {.lista = condavero::ListaDi(fonti_, tblCapitoliView.get(), "idCapitolo", "Nome")}},
        {Comando, "cmdSottoCapitolo",  "...",               {}, {.accanto = true}},
    }).Di<vcl::TButton>("cmdSottoCapitolo");

    pagSuddivisione = new vcl::TPageControl(tbsSuddivisione);
    pagSuddivisione->SetName(QStringLiteral("pagSuddivisione"));
    colonna->addWidget(pagSuddivisione, 1);
    tbsSemplice = pagSuddivisione->AddPage(QStringLiteral("tbsSemplice"), QStringLiteral("Suddivisione semplice"));
    condavero::ComponiScheda(tbsSemplice, new QFormLayout(tbsSemplice), sorgente, {
        {Campo, "txtValore",          "% o dividendo (/divisore)", "Valore"},
        {Campo, "txtImportoDerivato", "\xe2\x82\xac in vece della quota", "Importo"},
    });

    tbsFormule = pagSuddivisione->AddPage(QStringLiteral("tbsFormule"), QStringLiteral("Formule"));
    auto* formule = new QVBoxLayout(tbsFormule);
    auto* comandi = new QHBoxLayout();
    cmdSalvaFormule = condavero::ComandoScheda(tbsFormule, comandi, "cmdSalvaFormule", "salva");
    cmdCreaFormule = condavero::ComandoScheda(tbsFormule, comandi, "cmdCreaFormule", " crea formule ",
                                              "Imposta i dati per il calcolo dell'acqua a fasce di consumo");
    cmdCopiaFormule = condavero::ComandoScheda(tbsFormule, comandi, "cmdCopiaFormule", " copia formule ");
    cmdIncollaFormule = condavero::ComandoScheda(tbsFormule, comandi, "cmdIncollaFormule", " incolla formule ");
    comandi->addStretch(1);
    formule->addLayout(comandi);
    grdScript = new QTableWidget(kRigheFormule, 3, tbsFormule);
    grdScript->setObjectName(QStringLiteral("grdScript"));
    grdScript->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Formula"),
                                          QStringLiteral("Descrizione")});
    for (int c = 0; c < 3; ++c)
        grdScript->setColumnWidth(c, kLarghezzeFormule[c]);
    formule->addWidget(grdScript, 1);
    formule->addWidget(condavero::NotaScheda(tbsFormule,
                                             "NB: nelle formule devi usare il punto per i decimali e non la virgola"));

    tbsScript = pagSuddivisione->AddPage(QStringLiteral("tbsScript"), QStringLiteral("Script di calcolo"));
    auto* script = condavero::MemoScheda(tbsScript, nullptr, sorgente, "txtScript", "", "Script");
    script->setMaximumHeight(QWIDGETSIZE_MAX);
    (new QVBoxLayout(tbsScript))->addWidget(script, 1);
    tbsParametri = pagSuddivisione->AddPage(QStringLiteral("tbsParametri"), QStringLiteral("Parametri formule (script)"));
    condavero::ComponiScheda(tbsParametri, new QFormLayout(tbsParametri), datMaster.get(), {
        {Testo, "txtParametriScript", nullptr, "ParametriScript", {.altezza = QWIDGETSIZE_MAX, .intera = true}},
    });

    pagSuddivisione->OnChange = [this](QObject*) { MostraFormule(); };
    datCapitoliDerivati->OnDataChange = [this](db::TDataSource*, db::TField*) {
        const db::TDataSet* righe = datCapitoliDerivati->DataSet();
        if (righe != nullptr && righe->State() == db::TDataSetState::dsBrowse)
            MostraFormule();
    };
    const auto comando = [this](vcl::TButton* pulsante, void (TfrmCapitoli::*azione)()) {
        pulsante->OnClick = [this, azione](QObject*) {
            try {
                (this->*azione)();
            } catch (const std::exception& errore) {
                condavero::MostraEccezione(errore);
            }
        };
    };
    comando(cmdSalvaFormule, &TfrmCapitoli::cmdSalvaFormuleClick);
    comando(cmdCreaFormule, &TfrmCapitoli::cmdCreaFormuleClick);
    comando(cmdCopiaFormule, &TfrmCapitoli::cmdCopiaFormuleClick);
    comando(cmdIncollaFormule, &TfrmCapitoli::cmdIncollaFormuleClick);
    comando(cmdSottoCapitolo, &TfrmCapitoli::cmdSottoCapitoloClick);
}

db::TDataSet* TfrmCapitoli::DerivatoInModifica()
{
    db::TADOTable* derivati = DerivatiCapitolo();
    if (derivati == nullptr || !derivati->Active())
        throw std::runtime_error("Nessuna suddivisione disponibile");
    if (derivati->State() == db::TDataSetState::dsBrowse) {
        if (derivati->IsEmpty())
            derivati->Append();
        else
            derivati->Edit();
    }
    return derivati;
}

void TfrmCapitoli::MostraFormule()
{
    if (pagSuddivisione->ActivePage() != tbsFormule)
        return;
    db::TADOTable* derivati = DerivatiCapitolo();
    const std::string testo = derivati != nullptr && derivati->Active() && !derivati->IsEmpty()
                                  ? GetFieldAsString(derivati, "Script").ToStdString()
                                  : std::string();
    const std::vector<std::string> righe = RigheScript(testo);
    const QSignalBlocker blocco(grdScript);
    for (int r = 0; r < kRigheFormule; ++r) {
        const std::vector<std::string> celle =
            r < static_cast<int>(righe.size()) ? CelleFormula(righe[static_cast<std::size_t>(r)]) : std::vector<std::string>();
        for (int c = 0; c < 3; ++c) {
            const QString valore =
                c < static_cast<int>(celle.size())
                    ? condavero::ToQt(clsString(celle[static_cast<std::size_t>(c)].c_str()))
                    : QString();
            grdScript->setItem(r, c, new QTableWidgetItem(valore));
        }
    }
}

void TfrmCapitoli::cmdSalvaFormuleClick()
{
    std::string testo;
    for (int r = 0; r < kRigheFormule; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                testo += '\t';
            if (const QTableWidgetItem* cella = grdScript->item(r, c))
                testo += condavero::FromQtString(cella->text()).ToStdString();
        }
        testo += "\r\n";
    }
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsString(derivato, "Script", testo);
    derivato->Post();
}

void TfrmCapitoli::cmdCopiaFormuleClick()
{
    cmdSalvaFormuleClick();
    condavero::CopiaNegliAppunti(GetFieldAsString(DerivatiCapitolo(), "Script"));
    condavero::MostraMessaggio(clsString("Ho incollato le formule negli appunti di Windows"), false, false);
}

void TfrmCapitoli::cmdIncollaFormuleClick()
{
    if (condavero::MostraMessageBox("Vuoi incollare il testo dagli appunti di Widnows nelle formule?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsString(derivato, "Script", condavero::TestoDagliAppunti().ToStdString());
    derivato->Post();
    PostIfEditing(Master());
    MostraFormule();
}

void TfrmCapitoli::cmdCreaFormuleClick()
{
    const std::vector<TariffaAcqua>& tariffe = TariffeAcquaRiferimento();
    vornbase::clsStrings nomi;
    for (const TariffaAcqua& tariffa : tariffe)
        nomi.AddString(clsString(tariffa.nome));
    bool scelto = false;
    const int posizione = ScegliDaElenco(nullptr, clsString(), nomi, false,
                                         clsString("Scegli una delle tariffe di riferimento"), nullptr, true, -1,
                                         &scelto);
    if (!scelto || posizione < 0 || posizione >= static_cast<int>(tariffe.size()))
        return;
    const TariffaAcqua& tariffa = tariffe[static_cast<std::size_t>(posizione)];
    if (condavero::MostraMessageBox(std::string("Vuoi impostare le formule in base alla tariffa '") + tariffa.nome +
                                        "'?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsString(derivato, "Script", ScriptTariffaAcqua(tariffa));
    derivato->Post();
    db::TDataSet* capitolo = Master();
    // Saving the split row marked the chapter as changed in the archive: the card reads it again before editing.
    const int corrente = IdCorrente();
    if (capitolo->State() == db::TDataSetState::dsBrowse) {
        RefreshDataSet(capitolo);
        LocateId(capitolo, "idCapitolo", corrente);
    }
    try {
        EditRecord(capitolo);
        SetFieldAsString(capitolo, "ParametriScript", ParametriFormuleAcqua());
        capitolo->Post();
    } catch (const std::exception&) {
        // The parameters can be written by hand on their page.
        vornbase::TracciaEccezione("TfrmCapitoli::cmdCreaFormuleClick");
        if (capitolo->State() != db::TDataSetState::dsBrowse)
            capitolo->Cancel();
    }
    int tabella = GetFieldAsInt(capitolo, "idTabella");
    if (tabella == 0 && damEsercizio != nullptr && damEsercizio->tblTabelle->Active())
        tabella = GetFieldAsInt(damEsercizio->tblTabelle, "idTabella");
    if (tabella != 0)
        Gestione.AggiornaLettureTabella(tabella, 2, 3);
    MostraFormule();
}

void TfrmCapitoli::cmdSottoCapitoloClick()
{
    const int scelto = ScegliCapitolo(nullptr, nullptr, clsString(), false, 0, clsString(), nullptr, 0);
    if (scelto == 0)
        return;
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsInt(derivato, "IdDerivato", scelto);
}
