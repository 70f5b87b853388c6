#include "screen/common/forms/Scheda.h"

#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/ConfermaEliminazioneScheda.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>

#include <stdexcept>
#include <string>

namespace condavero {
namespace {

// A data-bound component of that kind, named and bound to one field of the source.
template <typename Componente>
Componente* Legato(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo)
{
    auto* componente = new Componente(padre);
    componente->SetName(QString::fromLatin1(nome));
    componente->SetDataSource(sorgente);
    componente->SetDataField(QString::fromLatin1(campo));
    return componente;
}

// The component of one row, named, bound and given its options.
QWidget* Crea(QWidget* padre, db::TDataSource* sorgente, const RigaScheda& riga)
{
    const OpzioniRiga& opzioni = riga.opzioni;
    QWidget* fatto = nullptr;
    switch (riga.tipo) {
    case TipoRiga::Campo: {
        vcl::TDBEdit* edit = CampoScheda(padre, nullptr, sorgente, riga.nome, "", riga.campo);
        if (opzioni.solaLettura)
            edit->SetReadOnly(true);
        fatto = edit;
        break;
    }
    case TipoRiga::Memo:
        fatto = MemoScheda(padre, nullptr, sorgente, riga.nome, "", riga.campo);
        break;
    case TipoRiga::Testo:
        fatto = Legato<vcl::TDBRichEdit>(padre, sorgente, riga.nome, riga.campo);
        break;
    case TipoRiga::Spunta:
        fatto = SpuntaScheda(padre, sorgente, riga.nome, riga.testo, riga.campo);
        break;
    case TipoRiga::Elenco:
        fatto = ElencoScheda(padre, sorgente, riga.nome, riga.campo, opzioni.lista.sorgente, opzioni.lista.chiave,
                             opzioni.lista.mostra);
        break;
    case TipoRiga::Scelta:
        fatto = SceltaScheda(padre, sorgente, riga.nome, riga.testo, riga.campo, opzioni.voci, opzioni.colonne);
        break;
    case TipoRiga::Comando:
        fatto = ComandoScheda(padre, nullptr, riga.nome, riga.testo);
        break;
    case TipoRiga::Edit:
        fatto = EditScheda(padre, nullptr, riga.nome, "");
        break;
    case TipoRiga::Titolo: {
        vcl::TPanel* titolo = TitoloScheda(padre, riga.testo);
        if (riga.nome != nullptr)
            titolo->SetName(QString::fromLatin1(riga.nome));
        fatto = titolo;
        break;
    }
    case TipoRiga::Nota: {
        QLabel* nota = NotaScheda(padre, riga.testo);
        if (riga.nome != nullptr)
            nota->setObjectName(QString::fromLatin1(riga.nome));
        fatto = nota;
        break;
    }
    case TipoRiga::Navigatore:
        if (opzioni.domanda) {
            fatto = NavigatoreScheda(padre, sorgente, riga.nome);
        } else {
            auto* navigatore = new TDBNavigator(padre, sorgente);
            navigatore->SetName(QString::fromLatin1(riga.nome));
            navigatore->ConfermaCancellazione = false;
            fatto = navigatore;
        }
        break;
    case TipoRiga::Casella: {
        auto* casella = new vcl::TCheckBox(padre);
        casella->SetName(QString::fromLatin1(riga.nome));
        casella->SetCaption(QString::fromUtf8(riga.testo));
        fatto = casella;
        break;
    }
    }
    if (opzioni.suggerimento != nullptr)
        fatto->setToolTip(QString::fromUtf8(opzioni.suggerimento));
    if (opzioni.altezza > 0)
        fatto->setMaximumHeight(opzioni.altezza);
    if (opzioni.larghezza > 0)
        fatto->setMinimumWidth(opzioni.larghezza);
    if (!opzioni.attivo)
        fatto->setEnabled(false);
    if (!opzioni.visibile)
        fatto->setVisible(false);
    if (vcl::TControl* controllo = vcl::AsControl(fatto); controllo != nullptr && opzioni.fondo != vcl::clDefault)
        controllo->SetColor(opzioni.fondo);
    return fatto;
}

// Shows and hides a row's label as its field is shown and hidden.
class EtichettaSegue : public QObject {
public:
    EtichettaSegue(QWidget* campo, QWidget* etichetta) : QObject(campo), etichetta_(etichetta) {}
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::ShowToParent)
            etichetta_->show();
        else if (evento->type() == QEvent::HideToParent)
            etichetta_->hide();
        return false;
    }

private:
    QWidget* etichetta_;
};

bool Campo(TipoRiga tipo)
{
    return tipo == TipoRiga::Campo || tipo == TipoRiga::Memo || tipo == TipoRiga::Testo || tipo == TipoRiga::Elenco ||
           tipo == TipoRiga::Edit;
}

// The kinds that span the row, with no label.
bool Intera(TipoRiga tipo)
{
    return tipo == TipoRiga::Scelta || tipo == TipoRiga::Comando || tipo == TipoRiga::Titolo ||
           tipo == TipoRiga::Nota || tipo == TipoRiga::Navigatore;
}

}  // namespace

void ComponentiScheda::Aggiungi(const char* nome, QWidget* componente)
{
    if (nome != nullptr)
        componenti_.emplace_back(nome, componente);
}

QWidget* ComponentiScheda::Cerca(std::string_view nome) const
{
    for (const auto& [chi, componente] : componenti_)
        if (chi == nome)
            return componente;
    return nullptr;
}

void ComponentiScheda::Manca(std::string_view nome)
{
    throw std::logic_error("nessun componente \"" + std::string(nome) + "\" di quel tipo nella scheda");
}

ComponentiScheda ComponiScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente,
                               std::initializer_list<RigaScheda> righe)
{
    ComponentiScheda fatti;
    for (const RigaScheda* riga = righe.begin(); riga != righe.end();) {
        // The row and those beside it.
        const RigaScheda* fine = riga + 1;
        while (fine != righe.end() && fine->opzioni.accanto)
            ++fine;
        const char* testo = riga->opzioni.etichetta != nullptr ? riga->opzioni.etichetta
                            : Campo(riga->tipo)                ? riga->testo
                                                               : nullptr;
        const QString etichetta = testo != nullptr ? QString::fromUtf8(testo) : QString();
        // The label of the row: its text, or a named label component when the row asks for one.
        const auto conEtichetta = [&](auto* campo) {
            if (riga->opzioni.nomeEtichetta == nullptr) {
                campi->addRow(etichetta, campo);
                return;
            }
            auto* componente = new vcl::TLabel(padre);
            componente->SetName(QString::fromLatin1(riga->opzioni.nomeEtichetta));
            componente->SetCaption(etichetta);
            fatti.Aggiungi(riga->opzioni.nomeEtichetta, componente);
            campi->addRow(componente, campo);
        };
        const char* nomePannello = riga->opzioni.pannello;
        if (fine == riga + 1 && nomePannello == nullptr) {
            QWidget* componente = Crea(padre, sorgente, *riga);
            fatti.Aggiungi(riga->nome, componente);
            if (Intera(riga->tipo) || riga->opzioni.intera)
                campi->addRow(componente);
            else
                conEtichetta(componente);
        } else {
            QWidget* pannello = nullptr;
            if (nomePannello != nullptr) {
                pannello = new QWidget(padre);
                pannello->setObjectName(QString::fromLatin1(nomePannello));
                fatti.Aggiungi(nomePannello, pannello);
            }
            auto* linea = new QHBoxLayout(pannello);
            if (pannello != nullptr)
                linea->setContentsMargins(0, 0, 0, 0);
            const bool conCampo = Campo(riga->tipo);
            for (const RigaScheda* accanto = riga; accanto != fine; ++accanto) {
                QWidget* componente = Crea(pannello != nullptr ? pannello : padre, sorgente, *accanto);
                fatti.Aggiungi(accanto->nome, componente);
                linea->addWidget(componente, Campo(accanto->tipo) ? 1 : 0);
                if (conCampo && accanto->tipo == TipoRiga::Comando && accanto->opzioni.larghezza == 0)
                    componente->setMinimumWidth(30);
            }
            if (riga->opzioni.compatta)
                linea->addStretch(1);
            const bool intera = Intera(riga->tipo) || riga->opzioni.intera;
            if (pannello != nullptr && !intera) {
                auto* testo = new QLabel(etichetta, padre);
                pannello->installEventFilter(new EtichettaSegue(pannello, testo));
                campi->addRow(testo, pannello);
            } else if (pannello != nullptr) {
                campi->addRow(pannello);
            } else if (intera) {
                campi->addRow(linea);
            } else {
                conEtichetta(linea);
            }
        }
        riga = fine;
    }
    return fatti;
}

QFormLayout* PaginaScheda(vcl::TTabSheet* pagina, const char* titolo, QVBoxLayout** colonna)
{
    auto* verticale = new QVBoxLayout(pagina);
    verticale->setContentsMargins(4, 4, 4, 4);
    if (titolo != nullptr)
        verticale->addWidget(TitoloScheda(pagina, titolo));
    auto* campi = new QFormLayout();
    verticale->addLayout(campi);
    if (colonna != nullptr)
        *colonna = verticale;
    else
        verticale->addStretch();
    return campi;
}

vcl::TDBEdit* CampoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                          const char* etichetta, const char* campo)
{
    auto* edit = Legato<vcl::TDBEdit>(padre, sorgente, nome, campo);
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TDBMemo* MemoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                         const char* etichetta, const char* campo)
{
    auto* memo = Legato<vcl::TDBMemo>(padre, sorgente, nome, campo);
    memo->setMaximumHeight(80);
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), memo);
    return memo;
}

vcl::TDBCheckBox* SpuntaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* testo,
                               const char* campo)
{
    auto* spunta = Legato<vcl::TDBCheckBox>(padre, sorgente, nome, campo);
    spunta->SetCaption(QString::fromUtf8(testo));
    return spunta;
}

ListaScelta ListaDi(std::vector<std::unique_ptr<db::TDataSource>>& fonti, db::TDataSet* elenco, const char* chiave,
                    const char* mostra)
{
    if (elenco == nullptr)
        return ListaScelta{};
    fonti.push_back(std::make_unique<db::TDataSource>());
    fonti.back()->SetDataSet(elenco);
    return ListaScelta{fonti.back().get(), chiave, mostra};
}

vcl::TDBLookupComboBox* ElencoScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo,
                                     db::TDataSource* lista, const char* chiave, const char* mostra)
{
    auto* combo = Legato<vcl::TDBLookupComboBox>(padre, sorgente, nome, campo);
    combo->SetListSource(lista);
    combo->SetKeyField(QString::fromLatin1(chiave));
    combo->SetListField(QString::fromLatin1(mostra));
    return combo;
}

vcl::TButton* ComandoScheda(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo,
                            const char* suggerimento)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    if (suggerimento != nullptr)
        pulsante->SetHint(QString::fromUtf8(suggerimento));
    if (riga != nullptr)
        riga->addWidget(pulsante);
    return pulsante;
}

vcl::TEdit* EditScheda(QWidget* padre, QFormLayout* campi, const char* nome, const char* etichetta)
{
    auto* edit = new vcl::TEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

QLabel* NotaScheda(QWidget* padre, const char* testo)
{
    auto* nota = new QLabel(QString::fromUtf8(testo), padre);
    nota->setWordWrap(true);
    return nota;
}

vcl::TPanel* TitoloScheda(QWidget* padre, const char* testo)
{
    auto* titolo = new vcl::TPanel(padre);
    titolo->SetCaption(QString::fromUtf8(testo));
    titolo->setMinimumHeight(22);
    titolo->setMaximumHeight(22);
    return titolo;
}

TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::span<const VoceScelta> voci, int colonne)
{
    auto* gruppo = new TDBRadioGroup(padre, QString::fromLatin1(nome), QString::fromUtf8(titolo), colonne);
    for (const VoceScelta& voce : voci)
        gruppo->AddItem(QString::fromUtf8(voce.testo), QString::fromLatin1(voce.valore));
    gruppo->SetDataSource(sorgente);
    gruppo->SetDataField(QString::fromLatin1(campo));
    return gruppo;
}

TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::initializer_list<VoceScelta> voci, int colonne)
{
    return SceltaScheda(padre, sorgente, nome, titolo, campo, std::span<const VoceScelta>(voci.begin(), voci.size()),
                        colonne);
}

vcl::TButton* ConPulsante(QWidget* padre, QFormLayout* campi, QWidget* campo, const char* etichetta, const char* nome,
                          const char* testo, const char* suggerimento)
{
    auto* riga = new QHBoxLayout();
    riga->addWidget(campo, 1);
    vcl::TButton* pulsante = ComandoScheda(padre, riga, nome, testo, suggerimento);
    pulsante->setMinimumWidth(30);
    campi->addRow(QString::fromUtf8(etichetta), riga);
    return pulsante;
}

TDBNavigator* NavigatoreScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome)
{
    auto* navigatore = new TDBNavigator(padre, sorgente);
    navigatore->SetName(QString::fromLatin1(nome));
    navigatore->ConfermaCancellazione = false;
    navigatore->BeforeAction = [](TNavigateBtn quale, bool&) {
        ConfermaEliminazioneScheda(quale == TNavigateBtn::nbDelete);
    };
    return navigatore;
}

}  // namespace condavero
