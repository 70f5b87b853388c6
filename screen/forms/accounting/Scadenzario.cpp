#include "screen/forms/accounting/Scadenzario.h"

#include "engine/state/DataModuli.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Principale.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsString;

condavero::TfrmScadenzario* frmScadenzario = nullptr;

namespace condavero {

namespace {

// The date of the filter as its literal; raises for a text that holds no date.
std::string DataFiltro(const vcl::TEdit* edit)
{
    db::TDateTime data;
    if (std::string motivo; !LeggiDataTesto(edit->Text(), data, &motivo))
        throw std::runtime_error(motivo);
    return "#" + DataSql(data, false, "T", false) + "#";
}

std::string ImportoFiltro(const vcl::TEdit* edit)
{
    db::Currency importo;
    if (!LeggiImportoTesto(edit->Text(), importo))
        throw std::runtime_error(ImportoTestoNonValido(edit->Text()).ToStdString());
    return DbCurrency(importo);
}

bool Vuoto(const vcl::TEdit* edit)
{
    return edit->Text().remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed().isEmpty();
}

}  // namespace

TfrmScadenzario::TfrmScadenzario(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmScadenzario"));
    SetCaption(QStringLiteral("Scadenzario"));
    HelpKeyword = QStringLiteral("Scadenzario");
    sqlCondomini_ = std::make_unique<db::TADOQuery>();
    CollegaDati(ConnessioneMovimenti(), {{.dati = sqlCondomini_.get(), .nome = "sqlCondomini", .solaLettura = true}});
    sqlCondomini_->SetSQL("select idCondominio,Nome from Condomini order by Nome");
    datCondomini_ = FonteDi(sqlCondomini_.get());
    datTipoScadenze_ = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
    datFornitori_ = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblFornitori"));
    pag->setTabText(0, QStringLiteral("&Scadenza"));
    lbDati->SetCaption(QStringLiteral("dati della scadenza selezionata"));
    db::TDataSource* master = datMaster.get();

    using enum TipoRiga;
    ComponiForm(panGenerali, master, Modulo({
        {Campo,   "txtData",            "Data",           "Data", {.in = &PrimoCampo}},
        {Elenco,  "lkcmbTipo",          "Tipo",           "idTipoScadenza",
                  {.lista = {datTipoScadenze_.get(), "idTipoScadenza", "Descrizione"},
                   .suggerimento = "tipologia della scadenza"}},
        {Comando, "cmdTipo",            "...",            {},
                  {.clic = [this] { static_cast<void>(ScegliTipoScadenza(Master())); }, .scrive = true,
                   .accanto = true}},
        {Elenco,  "lkcmbCondominio",    "Condominio",     "idCondominio",
                  {.lista = {datCondomini_.get(), "idCondominio", "Nome"},
                   .suggerimento = "condominio al quale \xc3\xa8 riferita"}},
        {Comando, "cmdCondominio",      "...",            {},
                  {.clic = [this] { static_cast<void>(ScegliCondominio(Master(), nullptr, clsString(), nullptr, 0)); },
                   .scrive = true, .accanto = true}},
        {Campo,   "txtAvvisoGiorni",    "Preavviso gg",   "AvvisoGiorni"},
        {Memo,    "memNote",            "Note",           "Note", {.suggerimento = "descrizione e note"}},
        {Campo,   "txtImporto",         "Importo",        "Importo", {.solaLettura = true}},
        {Campo,   "txtMovimento",       "Movimento",      "calMovimento", {.solaLettura = true}},
        {Comando, "cmdMovimento",       "\xe2\x86\x92",   {},
                  {.in = &cmdMovimento, .clic = [this] { cmdMovimentoClick(); }, .accanto = true,
                   .suggerimento = "vai al movimento..."}},
        {Elenco,  "lkcmbFornitore",     "Fornitore",      "idFornitore",
                  {.lista = {datFornitori_.get(), "idFornitore", "Ditta"}}},
        {Campo,   "txtRegistro",        "Registro",       "calMovCC", {.solaLettura = true}},
        {Comando, "cmdRegistraPagamento", "Registra Pagamento", {},
                  {.in = &cmdRegistraPagamento, .clic = [this] { cmdRegistraPagamentoClick(); }, .scrive = true}},
        {Spunta,  "ckSegnala",          "Segnala",        "Segnala"},
        {Comando, "cmdVerificaScadenze", "Verifica altre scadenze...", {},
                  {.in = &cmdVerificaScadenze, .clic = [] { VerificaScadenze(); }}},
    }));

    ComponiPagine(pag, master, {{"tbsFiltra", "&Filtra", PaginaFiltra(), &tbsFiltra}});
    // The criteria are chosen, not typed: a key typed in one clears it.
    for (auto [edit, id] : {std::pair{txtFiltroTipo, &idTipo_}, std::pair{txtFiltroCondominio, &idCondominio_},
                            std::pair{txtFiltroFornitore, &idFornitore_}}) {
        edit->OnKeyDown = [edit, id](QObject*, int& tasto, Qt::KeyboardModifiers) {
            if (tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab)
                return;
            *id = 0;
            edit->SetText(QString());
        };
    }
    for (vcl::TEdit* data : {txtDataDa, txtDataA})
        CasellaData(*data);

    // Above the list, docked on the list's panel.
    ComponiForm(panGrigliaAiuto, nullptr, Liberi({
        Contenitore<vcl::TPanel>("panSegnalate", nullptr, [](vcl::TPanel& pannello) {
            pannello.SetHeight(30);
            pannello.SetAlign(vcl::alTop);
        }, Linea({
            Pezzo({Casella, "ckDaVerificare", "segnalate", {},
                   {.in = &ckDaVerificare, .clic = [this] { ckDaVerificareClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}, .compatta = true})),
    }));

    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("Note"), QStringLiteral("Note"), 200);
    dbg->AddColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 90);
    dbg->AddColumn(QStringLiteral("calMovimento"), QStringLiteral("Movimento"), 90);
    dbg->AddColumn(QStringLiteral("calFornitore"), QStringLiteral("Fornitore"), 160);
    dbg->AddColumn(QStringLiteral("calMovCC"), QStringLiteral("C/C"), 140);

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        if (db::TDataSet* scadenze = Master())
            scadenze->SetFiltered(false);
        azione = vcl::caFree;
        if (frmScadenzario == this)
            frmScadenzario = nullptr;
    };
}

// The filters of the deadlines.
Elemento TfrmScadenzario::PaginaFiltra()
{
    using enum TipoRiga;
    // A group of radio buttons on one line, the first chosen.
    const auto opzioni = [](const char* nome, const char* titolo, QButtonGroup** gruppo,
                            std::vector<const char*> voci) {
        std::vector<Elemento> bottoni;
        for (int indice = 0; indice < static_cast<int>(voci.size()); ++indice)
            bottoni.push_back(Componente<QRadioButton>(
                nullptr, nullptr, [voce = voci[static_cast<std::size_t>(indice)], gruppo, indice](QRadioButton& b) {
                    b.setText(QString::fromUtf8(voce));
                    (*gruppo)->addButton(&b, indice);
                    b.setChecked(indice == 0);
                }));
        return Contenitore<QGroupBox>(nome, nullptr, [titolo, gruppo](QGroupBox& riquadro) {
            riquadro.setTitle(QString::fromUtf8(titolo));
            *gruppo = new QButtonGroup(&riquadro);
        }, Linea(std::move(bottoni), {.compatta = true}));
    };
    return Colonna({
        Pezzo({Titolo, nullptr, "filtra le scadenze"}),
        Modulo({
            {Edit,    "txtFiltroTipo",          "Tipo",       {}, {.in = &txtFiltroTipo, .solaLettura = true}},
            {Comando, "cmdtxtFiltroTipo",       "...",        {},
                      {.clic = SceltaCriterio(&txtFiltroTipo, idTipo_, [] { return ScegliTipoScadenza(nullptr); },
                                              "select Descrizione from TipoScadenze where idTipoScadenza="),
                       .accanto = true}},
            {Edit,    "txtFiltroCondominio",    "Condominio", {}, {.in = &txtFiltroCondominio, .solaLettura = true}},
            {Comando, "cmdtxtFiltroCondominio", "...",        {},
                      {.clic = SceltaCriterio(&txtFiltroCondominio, idCondominio_,
                                              [] {
                                                  return ScegliCondominio(nullptr, nullptr, clsString(), nullptr, 0);
                                              },
                                              "select Nome from Condomini where idCondominio="),
                       .accanto = true}},
            {Edit,    "txtFiltroFornitore",     "Fornitore",  {}, {.in = &txtFiltroFornitore, .solaLettura = true}},
            {Comando, "cmdtxtFiltroFornitore",  "...",        {},
                      {.clic = SceltaCriterio(&txtFiltroFornitore, idFornitore_,
                                              [] {
                                                  return ScegliFornitore(nullptr, 0, nullptr, clsString(), true,
                                                                         nullptr, clsString());
                                              },
                                              "select Ditta from Fornitori where idFornitore="),
                       .accanto = true}},
            {Edit,    "txtImportoDa",           "Importo da", {}, {.in = &txtImportoDa}},
            {Nota,    nullptr,                  "a",          {}, {.accanto = true}},
            {Edit,    "txtImportoA",            nullptr,      {}, {.in = &txtImportoA, .accanto = true}},
            {Edit,    "txtDataDa",              "Data da",    {}, {.in = &txtDataDa}},
            {Nota,    nullptr,                  "a",          {}, {.accanto = true}},
            {Edit,    "txtDataA",               nullptr,      {}, {.in = &txtDataA, .accanto = true}},
        }),
        opzioni("rdgPagamento", "Pagamento", &rdgPagamento, {"tutte", "da pagare", "pagate"}),
        opzioni("rdgOrdina", "Ordina", &rdgOrdina, {"per data", "per fornitore"}),
        Pezzo({Comando, "cmdApplicaFiltro", "Applica filtro", {},
               {.in = &cmdApplicaFiltro, .clic = [this] { cmdApplicaFiltroClick(); }}}),
        Spazio(0),
    }, {.margini = 4});
}

// A filter edit's "...": the id chosen kept, its name shown.
std::function<void()> TfrmScadenzario::SceltaCriterio(vcl::TEdit** edit, int& id, std::function<int()> scegli,
                                                      const char* sqlNome)
{
    return [edit, &id, scegli = std::move(scegli), sqlNome] {
        const int scelto = scegli();
        if (scelto <= 0)
            return;
        id = scelto;
        (*edit)->SetText(ToQt(SelectString(sqlNome + std::to_string(scelto))));
    };
}

TfrmScadenzario::~TfrmScadenzario()
{
    FormDestroy();
    if (frmScadenzario == this)
        frmScadenzario = nullptr;
}

void TfrmScadenzario::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblScadenze"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
    RegistraDataSet(sqlCondomini_.get());
    TfrmMDIScheda::FormCreate();
    if (db::TDataSet* scadenze = Master()) {
        if (db::TField* importo = scadenze->FindField("Importo"))
            importo->DisplayFormat = "#,##0.00";
        if (db::TField* data = scadenze->FindField("Data"))
            data->DisplayFormat = "dd/mm/yyyy";
    }
}

void TfrmScadenzario::cmdApplicaFiltroClick()
{
    db::TDataSet* scadenze = Master();
    if (scadenze == nullptr)
        return;
    const std::string primaFiltro = scadenze->Filter();
    const bool primaAttivo = scadenze->Filtered();
    try {
        std::vector<std::string> criteri;
        if (idTipo_ != 0)
            criteri.push_back("idTipoScadenza=" + std::to_string(idTipo_));
        if (idCondominio_ != 0)
            criteri.push_back("idCondominio=" + std::to_string(idCondominio_));
        if (idFornitore_ != 0)
            criteri.push_back("idFornitore=" + std::to_string(idFornitore_));
        if (!Vuoto(txtImportoDa))
            criteri.push_back("Importo>=" + ImportoFiltro(txtImportoDa));
        if (!Vuoto(txtImportoA))
            criteri.push_back("Importo<=" + ImportoFiltro(txtImportoA));
        if (!Vuoto(txtDataDa))
            criteri.push_back("Data>=" + DataFiltro(txtDataDa));
        if (!Vuoto(txtDataA))
            criteri.push_back("Data<=" + DataFiltro(txtDataA));
        if (rdgPagamento->checkedId() == 1)
            criteri.push_back("idMovCC=NULL");
        else if (rdgPagamento->checkedId() == 2)
            criteri.push_back("idMovCC>0");
        std::string filtro;
        for (const std::string& criterio : criteri)
            filtro += (filtro.empty() ? "" : " and ") + criterio;
        scadenze->SetIndexFieldNames(rdgOrdina->checkedId() == 1 ? "idFornitore;Data;idCondominio;idScadenza"
                                                                  : "Data;idCondominio");
        scadenze->SetFilter(filtro);
        scadenze->SetFiltered(true);
    } catch (const std::exception& errore) {
        const std::string perche = errore.what();
        try {
            scadenze->SetFilter(primaFiltro);
            scadenze->SetFiltered(primaAttivo);
        } catch (const std::exception&) {
            vornbase::TracciaEccezione("TfrmScadenzario::cmdApplicaFiltroClick");
            scadenze->SetFiltered(false);
        }
        MostraMessaggio(clsString(("Filtri non validi!\n" + perche).c_str()), true, false);
    }
}

void TfrmScadenzario::ckDaVerificareClick()
{
    db::TDataSet* scadenze = Master();
    if (scadenze == nullptr)
        return;
    if (ckDaVerificare->isChecked()) {
        scadenze->SetFilter("Segnala=true");
        scadenze->SetFiltered(true);
    } else {
        scadenze->SetFilter(std::string());
        scadenze->SetFiltered(false);
    }
}

void TfrmScadenzario::cmdRegistraPagamentoClick()
{
    const int id = GetFieldAsInt(Master(), "idScadenza");
    if (id == 0)
        return;
    try {
        RegistraPagamentoScadenza(id);
        RefreshDataSet(Master());
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmScadenzario::cmdMovimentoClick()
{
    const int id = GetFieldAsInt(Master(), "idMovimento");
    if (id != 0)
        MostraMovimento(id, 0);
}

}  // namespace condavero

vcl::TForm* NuovoScadenzario()
{
    frmScadenzario = new condavero::TfrmScadenzario();
    return frmScadenzario;
}
