/*
 * Builds the pages of the record forms from descriptions: rows and nested elements go in, live
 * data-bound components and their layouts come out. An Elemento holds a function that makes either
 * a component or a layout, and nothing is created until a Posa, carrying the parent, the data
 * source and the registry of named components, is passed to it. Crea turns one row into its
 * component, ComponiScheda lays rows on a form layout, and Installa puts an element on a
 * container, calling itself through the nested elements. Clicks declared as writing are wrapped so
 * that the form's right is asked at the moment of the click.
 */
#include "screen/common/forms/Scheda.h"

#include "screen/common/forms/Mdi.h"

#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/ConfermaEliminazioneScheda.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace condavero {
namespace {

// A data-bound component of that kind, named and bound to one field of the source.
template <typename Componente>
Componente* Legato(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo)
{
    // Component names and field names are read as Latin-1 because they are plain identifiers;
    // captions elsewhere go through UTF-8, since they may carry accented letters.
    auto* componente = new Componente(padre);
    componente->SetName(QString::fromLatin1(nome));
    componente->SetDataSource(sorgente);
    componente->SetDataField(QString::fromLatin1(campo));
    return componente;
}

template <typename Componente> Componente* Nominato(QWidget* padre, const char* nome)
{
    auto* componente = new Componente(padre);
    // A null name leaves the component unnamed, and the registry ignores it as well, so it can be
    // reached afterwards only through the row's own binding or its parent.
    if (nome != nullptr)
        componente->SetName(QString::fromLatin1(nome));
    return componente;
}

// Tries one component class: when the cast succeeds the handler is set and the answer is true,
// otherwise nothing is touched. Eventi chains these calls with &&, so the first class that matches
// ends the search. The sender is dropped because row handlers take no arguments.
template <typename Componente> bool Clic(QWidget* fatto, const std::function<void()>& clic)
{
    auto* componente = dynamic_cast<Componente*>(fatto);
    if (componente != nullptr)
        componente->OnClick = [clic](QObject*) { clic(); };
    return componente != nullptr;
}

// Works as Clic does, for the OnChange event.
template <typename Componente> bool Cambia(QWidget* fatto, const std::function<void()>& cambia)
{
    auto* componente = dynamic_cast<Componente*>(fatto);
    if (componente != nullptr)
        componente->OnChange = [cambia](QObject*) { cambia(); };
    return componente != nullptr;
}

// Keeps a writing component disabled while its form may only read, whatever the form's own code enables.
class TieniDisattivo : public QObject {
public:
    // The filter is a child of the component it watches, so it is destroyed with it and the raw
    // pointer stays valid for as long as events arrive.
    explicit TieniDisattivo(QWidget* componente) : QObject(componente), componente_(componente) {}
    bool eventFilter(QObject*, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        // Show is watched as well as EnabledChange, because a component that was enabled from the
        // start gets no change event. Disabling it here sends a second EnabledChange, which ends
        // at once as isEnabled() is by then false. Nothing here enables the component again.
        if ((tipo == QEvent::EnabledChange || tipo == QEvent::Show) && componente_->isEnabled() &&
            SoloLetturaPer(componente_))
            componente_->setEnabled(false);
        return false;
    }

private:
    QWidget* componente_;
};

// Under reading only the navigator's writing buttons neither ask nor try, whatever its data set, and say why.
void SecondoIlDiritto(TDBNavigator* navigatore)
{
    // Both handlers are stored in the navigator they capture, so the pointer does not outlive it.
    // The right is asked at each call and not copied now.
    navigatore->SolaLettura = [navigatore] { return SoloLetturaPer(navigatore); };
    // Called for the message it shows; the answer is of no use here, as the navigator has already
    // found that it may only read.
    navigatore->OnSolaLettura = [navigatore] { static_cast<void>(ScritturaConsentita(navigatore)); };
}

}  // namespace

// A click that writes asks the form's right first.
std::function<void()> ClicCheScrive(QWidget* fatto, std::function<void()> clic)
{
    // The property lets the form find this component among its writing commands. Together with the
    // filter it covers the look and the listing; the closure returned below covers the click
    // itself, so the caller must install that closure and not the bare handler.
    fatto->setProperty(kScrive, true);
    fatto->installEventFilter(new TieniDisattivo(fatto));
    // The right is checked when the click comes, not when the page is built, so a change of right
    // in between is respected. The closure keeps a raw pointer to the component and belongs on
    // that component's own event.
    return [fatto, clic = std::move(clic)] {
        if (ScritturaConsentita(fatto))
            clic();
    };
}

namespace {

class DoppioClic : public QObject {
public:
    // Parented to the watched component, so that the filter and the action it holds are released
    // together with it.
    DoppioClic(QObject* parent, std::function<void()> azione) : QObject(parent), azione_(std::move(azione)) {}
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        // An error is shown as a click's, never left to the event loop.
        if (evento->type() == QEvent::MouseButtonDblClick)
            vcl::Guarded(oggetto, azione_);
        // False lets the component handle the double click too, for instance to select a word in
        // an edit.
        return false;
    }

private:
    std::function<void()> azione_;
};

}  // namespace

void SuDoppioClic(QWidget* componente, std::function<void()> azione, bool scrive)
{
    // Marks the component as having a double-click action, whether or not that action writes.
    componente->setProperty(kDoppioClic, true);
    // The action is wrapped before the filter takes it, so the filter runs the checked version.
    // Unlike ClicCheScrive this leaves the component enabled and without the writing mark: a field
    // whose double click writes can still be used to read.
    if (scrive)
        azione = [componente, azione = std::move(azione)] {
            if (ScritturaConsentita(componente))
                azione();
        };
    componente->installEventFilter(new DoppioClic(componente, std::move(azione)));
}

namespace {

// The row's click and change, on the component's own events; a kind that has no such event is a fault of the row.
void Eventi(QWidget* fatto, const OpzioniRiga& opzioni)
{
    // A row that declares writing without a click would have nothing to guard, so it stops the
    // build. The component is named by then, which lets the message point to the row.
    if (opzioni.scrive && !opzioni.clic)
        throw std::logic_error("\"" + fatto->objectName().toStdString() + "\" scrive ma non ha un clic");
    // From here on the handler is already the guarded one, so the class-by-class search below
    // needs no knowledge of rights.
    const std::function<void()> clic = opzioni.scrive ? ClicCheScrive(fatto, opzioni.clic) : opzioni.clic;
    // The radio group is treated apart because its OnClick takes the handler directly, with no
    // sender. When no click is given both branches are passed over; when one is given and no class
    // accepts it, the row is refused rather than left silently dead.
    if (auto* gruppo = dynamic_cast<TDBRadioGroup*>(fatto); gruppo != nullptr && clic)
        gruppo->OnClick = clic;
    else if (clic && !Clic<vcl::TButton>(fatto, clic) && !Clic<vcl::TCheckBox>(fatto, clic) &&
             !Clic<vcl::TDBCheckBox>(fatto, clic) && !Clic<vcl::TRadioButton>(fatto, clic) &&
             !Clic<vcl::TLabel>(fatto, clic))
        throw std::logic_error("\"" + fatto->objectName().toStdString() + "\" non ha un clic");
    // The change handler is not guarded by the right, even on a row that writes. Of the data-bound
    // kinds just TDBEdit is tried here.
    if (opzioni.cambia && !Cambia<vcl::TDBEdit>(fatto, opzioni.cambia) && !Cambia<vcl::TEdit>(fatto, opzioni.cambia) &&
        !Cambia<vcl::TComboBox>(fatto, opzioni.cambia) && !Cambia<vcl::TMemo>(fatto, opzioni.cambia))
        throw std::logic_error("\"" + fatto->objectName().toStdString() + "\" non ha un cambio");
}

// The component of one row, named, bound and given its options.
QWidget* Crea(QWidget* padre, db::TDataSource* sorgenteScheda, const RigaScheda& riga, ComponentiScheda& fatti)
{
    // Order matters in this function: the component is made, then made read-only, sized and wired,
    // then handed to the form's member, and last disabled or hidden. A row at fault in its events
    // therefore throws before the member is set.
    const OpzioniRiga& opzioni = riga.opzioni;
    // A row may name its own source, for instance a detail data set on a page of the master;
    // otherwise it follows the page's.
    db::TDataSource* sorgente = opzioni.sorgente != nullptr ? opzioni.sorgente : sorgenteScheda;
    QWidget* fatto = nullptr;
    switch (riga.tipo) {
    case TipoRiga::Campo:
        // The null layout and empty label tell the helper not to add a row of its own: the caller
        // lays the component out and makes the label.
        fatto = CampoScheda(padre, nullptr, sorgente, riga.nome, "", riga.campo);
        break;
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
        // With `domanda` the deletion question comes from ConfermaEliminazioneScheda through
        // NavigatoreScheda. Otherwise the navigator's own confirmation is used, switched by
        // `chiedeRiga`. Both ways the navigator follows the form's right.
        if (opzioni.domanda) {
            fatto = NavigatoreScheda(padre, sorgente, riga.nome);
        } else {
            auto* navigatore = new TDBNavigator(padre, sorgente);
            navigatore->SetName(QString::fromLatin1(riga.nome));
            navigatore->ConfermaCancellazione = opzioni.chiedeRiga;
            SecondoIlDiritto(navigatore);
            fatto = navigatore;
        }
        break;
    case TipoRiga::Casella: {
        auto* casella = Nominato<vcl::TCheckBox>(padre, riga.nome);
        casella->SetCaption(QString::fromUtf8(riga.testo));
        fatto = casella;
        break;
    }
    case TipoRiga::Etichetta: {
        auto* etichetta = Nominato<vcl::TLabel>(padre, riga.nome);
        etichetta->SetCaption(QString::fromUtf8(riga.testo));
        fatto = etichetta;
        break;
    }
    case TipoRiga::Radio: {
        auto* radio = Nominato<vcl::TRadioButton>(padre, riga.nome);
        radio->SetCaption(QString::fromUtf8(riga.testo));
        fatto = radio;
        break;
    }
    case TipoRiga::Lista:
        fatto = Nominato<vcl::TComboBox>(padre, riga.nome);
        break;
    case TipoRiga::Righe:
        fatto = Nominato<vcl::TMemo>(padre, riga.nome);
        break;
    case TipoRiga::Altro: {
        // This kind has no component of its own, so the row must bring the function that makes it.
        // The row's text identifies it in the message, with a blank when there is none.
        if (!opzioni.fai)
            throw std::logic_error("la riga \"" + std::string(riga.testo != nullptr ? riga.testo : "") +
                                   "\" non dice che componente fare");
        // The function may look up components made by earlier rows through `fatti`; its own is
        // registered after it returns. The Posa is local, so the function must not keep a
        // reference to it.
        Posa posa{padre, sorgente, fatti};
        fatto = opzioni.fai(posa);
        break;
    }
    case TipoRiga::TestoFisso: {
        auto* testo = new QLabel(QString::fromUtf8(riga.testo), padre);
        if (riga.nome != nullptr)
            testo->setObjectName(QString::fromLatin1(riga.nome));
        fatto = testo;
        break;
    }
    }
    // The first cast that succeeds decides, and the data-bound classes come first so that their
    // own setter is used even where the class is also a Qt editor. A component outside this list
    // ignores the option.
    if (opzioni.solaLettura) {
        // The data-bound kinds refuse edits through their link too.
        if (auto* campo = dynamic_cast<vcl::TDBEdit*>(fatto); campo != nullptr)
            campo->SetReadOnly(true);
        else if (auto* memo = dynamic_cast<vcl::TDBMemo*>(fatto); memo != nullptr)
            memo->SetReadOnly(true);
        else if (auto* ricco = dynamic_cast<vcl::TDBRichEdit*>(fatto); ricco != nullptr)
            ricco->SetReadOnly(true);
        else if (auto* linea = qobject_cast<QLineEdit*>(fatto); linea != nullptr)
            linea->setReadOnly(true);
        else if (auto* righe = qobject_cast<QPlainTextEdit*>(fatto); righe != nullptr)
            righe->setReadOnly(true);
        else if (auto* testo = qobject_cast<QTextEdit*>(fatto); testo != nullptr)
            testo->setReadOnly(true);
    }
    // Sizes of zero mean "not given" and keep what the component already has.
    if (opzioni.altezzaMinima > 0)
        fatto->setMinimumHeight(opzioni.altezzaMinima);
    if (opzioni.larghezzaMassima > 0)
        fatto->setMaximumWidth(opzioni.larghezzaMassima);
    Eventi(fatto, opzioni);
    // Hands the component to the form's member, if the row names one; a member of another type
    // throws.
    opzioni.in(fatto, riga.nome);
    if (opzioni.suggerimento != nullptr)
        fatto->setToolTip(QString::fromUtf8(opzioni.suggerimento));
    // Here `altezza` is a ceiling and, two lines on, `larghezza` is a floor. On a memo row a
    // height of 120 replaces the 80 set by MemoScheda, while 0 keeps the 80.
    if (opzioni.altezza > 0)
        fatto->setMaximumHeight(opzioni.altezza);
    if (opzioni.larghezza > 0)
        fatto->setMinimumWidth(opzioni.larghezza);
    // Options only switch off. An enabled or visible row is left alone, because calling
    // setVisible(true) on a child explicitly would do more than let it appear with its page.
    if (!opzioni.attivo)
        fatto->setEnabled(false);
    if (!opzioni.visibile)
        fatto->setVisible(false);
    // Colour and keyboard events exist on the vcl controls alone. On a plain Qt widget a colour is
    // passed over, whereas a keyboard handler throws, since it would never run.
    if (vcl::TControl* controllo = vcl::AsControl(fatto); controllo != nullptr) {
        if (opzioni.fondo != vcl::clDefault)
            controllo->SetColor(opzioni.fondo);
        if (opzioni.tastoGiu)
            controllo->OnKeyDown = opzioni.tastoGiu;
        if (opzioni.tasto)
            controllo->OnKeyPress = opzioni.tasto;
    } else if (opzioni.tastoGiu || opzioni.tasto) {
        throw std::logic_error("\"" + fatto->objectName().toStdString() + "\" non ha eventi di tastiera");
    }
    return fatto;
}

// Shows and hides a row's label as its field is shown and hidden.
class EtichettaSegue : public QObject {
public:
    // The filter belongs to the field and points to the label; both are made as children of the
    // same page.
    EtichettaSegue(QWidget* campo, QWidget* etichetta) : QObject(campo), etichetta_(etichetta) {}
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // The ToParent events come when the field itself is shown or hidden, not when its page is,
        // so changing tab leaves the label's state alone.
        if (evento->type() == QEvent::ShowToParent)
            etichetta_->show();
        else if (evento->type() == QEvent::HideToParent)
            etichetta_->hide();
        return false;
    }

private:
    QWidget* etichetta_;
};

// For these kinds the row's text becomes the label beside the component, and in a shared line they
// take the spare width. Check boxes, radio buttons and the like are in neither this group nor the
// next: they carry their own caption and sit in the field column without a label.
bool Campo(TipoRiga tipo)
{
    return tipo == TipoRiga::Campo || tipo == TipoRiga::Memo || tipo == TipoRiga::Testo || tipo == TipoRiga::Elenco ||
           tipo == TipoRiga::Edit || tipo == TipoRiga::Lista || tipo == TipoRiga::Righe || tipo == TipoRiga::Altro;
}

// The kinds that span the row, with no label.
bool Intera(TipoRiga tipo)
{
    // These kinds ignore the label column, unless they follow another row's component on its line:
    // there the first row decides for the whole line.
    return tipo == TipoRiga::Scelta || tipo == TipoRiga::Comando || tipo == TipoRiga::Titolo ||
           tipo == TipoRiga::Nota || tipo == TipoRiga::Navigatore;
}

}  // namespace

void ComponentiScheda::Aggiungi(const char* nome, QWidget* componente)
{
    // Names are not checked for duplicates; a second component under the same name is kept but
    // Cerca keeps returning the first.
    if (nome != nullptr)
        componenti_.emplace_back(nome, componente);
}

QWidget* ComponentiScheda::Cerca(std::string_view nome) const
{
    // A linear search in order of creation. Null means that nothing of that name was registered,
    // which includes rows not built yet.
    for (const auto& [chi, componente] : componenti_)
        if (chi == nome)
            return componente;
    return nullptr;
}

// Does not return: a wrong name or type is a fault in the form's description, so it is reported as
// a logic error.
void ComponentiScheda::Manca(std::string_view nome)
{
    throw std::logic_error("nessun componente \"" + std::string(nome) + "\" di quel tipo nella scheda");
}

ComponentiScheda ComponiScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente,
                               std::initializer_list<RigaScheda> righe)
{
    ComponentiScheda fatti;
    // The span refers to the initializer list's own storage, which lives until the end of the
    // caller's expression and so covers this call.
    ComponiScheda(padre, campi, sorgente, std::span<const RigaScheda>(righe.begin(), righe.size()), fatti);
    return fatti;
}

void ComponiScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, std::span<const RigaScheda> righe,
                   ComponentiScheda& fatti)
{
    // Plain pointers are used because each turn consumes a group of rows. An empty span gives
    // equal ends and nothing is added.
    const RigaScheda* ultima = righe.data() + righe.size();
    for (const RigaScheda* riga = righe.data(); riga != ultima;) {
        // The row and those beside it.
        const RigaScheda* fine = riga + 1;
        // A group is a row plus the rows after it marked `accanto`. With rows A, B (accanto), C
        // the turns take A and B, then C. The mark on the very first row has no effect, since the
        // search starts from the second.
        while (fine != ultima && fine->opzioni.accanto)
            ++fine;
        // An explicit label wins for any kind; without one only the field kinds lend their text,
        // the others having it already on the component.
        const char* testo = riga->opzioni.etichetta != nullptr ? riga->opzioni.etichetta
                            : Campo(riga->tipo)                ? riga->testo
                                                               : nullptr;
        const QString etichetta = testo != nullptr ? QString::fromUtf8(testo) : QString();
        // The label of the row: its text, or a named label component when the row asks for one.
        const auto conEtichetta = [&](auto* campo) {
            // The generic parameter lets the same code serve a single component and a horizontal
            // layout, as addRow accepts both.
            if (riga->opzioni.nomeEtichetta == nullptr && etichetta.isEmpty()) {
                // A null label keeps the component in the field column, aligned with the fields
                // above; the one-argument addRow would stretch it over both columns.
                campi->addRow(static_cast<QWidget*>(nullptr), campo);
                return;
            }
            if (riga->opzioni.nomeEtichetta == nullptr) {
                // Made on the page now, so that it follows its field among the page's children whether or not the
                // layout is on the page yet.
                auto* testo = new QLabel(etichetta, padre);
                // The buddy sends the label's shortcut to the field. It must be a widget, so the
                // line is compiled out when `campo` is a layout.
                if constexpr (std::is_convertible_v<decltype(campo), QWidget*>)
                    testo->setBuddy(campo);
                campi->addRow(testo, campo);
                return;
            }
            // A named label is a component in its own right: it is registered and bound to a
            // member, so that form code can change its caption or hide it.
            auto* componente = new vcl::TLabel(padre);
            componente->SetName(QString::fromLatin1(riga->opzioni.nomeEtichetta));
            componente->SetCaption(etichetta);
            fatti.Aggiungi(riga->opzioni.nomeEtichetta, componente);
            riga->opzioni.inEtichetta(componente, riga->opzioni.nomeEtichetta);
            campi->addRow(componente, campo);
        };
        const char* nomePannello = riga->opzioni.pannello;
        // A lone row goes straight on the form layout. A named panel forces the other branch even
        // for one row, because the form needs the panel itself.
        if (fine == riga + 1 && nomePannello == nullptr) {
            QWidget* componente = Crea(padre, sorgente, *riga, fatti);
            fatti.Aggiungi(riga->nome, componente);
            if (Intera(riga->tipo) || riga->opzioni.intera)
                campi->addRow(componente);
            else
                conEtichetta(componente);
        } else {
            // Without a panel the pointer stays null, the line is a free layout and its components
            // are children of the page. With one, they are children of the panel and are hidden
            // with it.
            QWidget* pannello = nullptr;
            if (nomePannello != nullptr) {
                pannello = new QWidget(padre);
                pannello->setObjectName(QString::fromLatin1(nomePannello));
                fatti.Aggiungi(nomePannello, pannello);
            }
            auto* linea = new QHBoxLayout(pannello);
            // The panel's layout would otherwise add the style's margins and push its fields out
            // of line with the rows around.
            if (pannello != nullptr)
                linea->setContentsMargins(0, 0, 0, 0);
            // Taken from the first row of the group, as it is the one that gives the line its
            // character.
            const bool conCampo = Campo(riga->tipo);
            for (const RigaScheda* accanto = riga; accanto != fine; ++accanto) {
                QWidget* componente = Crea(pannello != nullptr ? pannello : padre, sorgente, *accanto, fatti);
                fatti.Aggiungi(accanto->nome, componente);
                // Fields share the spare width equally and the rest keep their natural size: an
                // edit followed by a button gives stretches of 1 and 0.
                linea->addWidget(componente, Campo(accanto->tipo) ? 1 : 0);
                // A button beside a field is usually as small as "...", so it gets at least 30
                // pixels. A width given in the row has already been applied by Crea and is left as
                // it is.
                if (conCampo && accanto->tipo == TipoRiga::Comando && accanto->opzioni.larghezza == 0)
                    componente->setMinimumWidth(30);
            }
            // The stretch at the end takes the spare width, so that components without a stretch
            // of their own stay together at the left.
            if (riga->opzioni.compatta)
                linea->addStretch(1);
            const bool intera = Intera(riga->tipo) || riga->opzioni.intera;
            if (pannello != nullptr && !intera) {
                auto* testo = new QLabel(etichetta, padre);
                // QFormLayout leaves a label showing when just its field is hidden, so the filter
                // ties the label to the panel, which form code hides by name.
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
        // Moves past the whole group, so the rows marked `accanto` are not laid a second time.
        riga = fine;
    }
}

QFormLayout* PaginaScheda(vcl::TTabSheet* pagina, const char* titolo, QVBoxLayout** colonna)
{
    auto* verticale = new QVBoxLayout(pagina);
    verticale->setContentsMargins(4, 4, 4, 4);
    if (titolo != nullptr)
        verticale->addWidget(TitoloScheda(pagina, titolo));
    auto* campi = new QFormLayout();
    verticale->addLayout(campi);
    // A caller that asks for the column means to add more under the fields, so the closing stretch
    // is left to it. Otherwise the stretch keeps the fields at the top of the page.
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
    // Without a form layout the label is unused and the caller must place the component; the same
    // holds for the memo and the plain edit.
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TDBMemo* MemoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                         const char* etichetta, const char* campo)
{
    auto* memo = Legato<vcl::TDBMemo>(padre, sorgente, nome, campo);
    // Keeps a memo to a few lines in a column of fields; the row's `altezza` can replace this
    // limit afterwards.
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
    // No data set gives an empty choice and adds nothing to `fonti`.
    if (elenco == nullptr)
        return ListaScelta{};
    // `fonti` owns the source, while the returned ListaScelta and the combo built from it hold a
    // bare pointer. The vector must therefore live as long as they use it. Adding more sources is
    // harmless, since growth moves the unique_ptrs and not the sources.
    fonti.push_back(std::make_unique<db::TDataSource>());
    fonti.back()->SetDataSet(elenco);
    return ListaScelta{fonti.back().get(), chiave, mostra};
}

vcl::TDBLookupComboBox* ElencoScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo,
                                     db::TDataSource* lista, const char* chiave, const char* mostra)
{
    auto* combo = Legato<vcl::TDBLookupComboBox>(padre, sorgente, nome, campo);
    // This source supplies the choices, whereas the one bound by Legato holds the record being
    // edited: `chiave` belongs to the list, `campo` to the record.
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
    // With a null box the button is merely a child of `padre`, and the caller places it.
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
    // Equal minimum and maximum fix the height, so a title does not grow with the page.
    titolo->setMinimumHeight(22);
    titolo->setMaximumHeight(22);
    return titolo;
}

TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::span<const VoceScelta> voci, int colonne)
{
    auto* gruppo = new TDBRadioGroup(padre, QString::fromLatin1(nome), QString::fromUtf8(titolo), colonne);
    // The items are added before the group is bound, so that the choices exist when the field's
    // value is first matched. `testo` is what the operator reads and `valore` what stands for it
    // in the field.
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
    // The field takes the spare width and the button stays at its own, at least 30 pixels. `campi`
    // must not be null here, unlike in the helpers for single fields.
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
    // The navigator's own question is off because the handler below already asks; leaving both
    // would ask twice.
    navigatore->ConfermaCancellazione = false;
    navigatore->BeforeAction = [](TNavigateBtn quale, bool&) {
        // The call is made for each action, with true for the deletion alone. The handler leaves
        // its second argument untouched.
        ConfermaEliminazioneScheda(quale == TNavigateBtn::nbDelete);
    };
    SecondoIlDiritto(navigatore);
    return navigatore;
}

void Lega::operator()(QWidget* componente, const char* nome) const
{
    // An unset binding does nothing. Otherwise `assegna_` tries the conversion to the member's
    // type and its refusal is raised here, at build time, instead of leaving the member unset to
    // fail later.
    if (membro_ != nullptr && !assegna_(membro_, componente))
        throw std::logic_error("il componente \"" + std::string(nome != nullptr ? nome : "") +
                               "\" non \u00E8 del tipo del suo membro");
}

namespace {

void Margini(QLayout* scatola, const OpzioniScatola& opzioni)
{
    // Negative values mean "keep the style's default", which makes 0 a real request for no margin.
    if (opzioni.margini >= 0)
        scatola->setContentsMargins(opzioni.margini, opzioni.margini, opzioni.margini, opzioni.margini);
    // The four separate borders are applied after the single margin and win over it. The first one
    // decides for all: with a negative first border the other three are not looked at.
    if (opzioni.bordi[0] >= 0)
        scatola->setContentsMargins(opzioni.bordi[0], opzioni.bordi[1], opzioni.bordi[2], opzioni.bordi[3]);
    if (opzioni.spazio >= 0)
        scatola->setSpacing(opzioni.spazio);
}

// The element made and added to the box.
void Aggiungi(QBoxLayout* scatola, Posa& posa, const Elemento& elemento)
{
    // An element carries either a box maker or a component maker, and the box is tried first. A
    // null layout becomes a stretch, which is how Spazio works; `allinea` applies to components
    // alone.
    if (elemento.scatola) {
        QLayout* fatta = elemento.scatola(posa);
        if (fatta != nullptr)
            scatola->addLayout(fatta, elemento.allunga);
        else
            scatola->addStretch(elemento.allunga);
        return;
    }
    scatola->addWidget(elemento.componente(posa), elemento.allunga, elemento.allinea);
}

// The element laid on `contenitore` as its own layout: a box is installed on it, a component fills it.
void Installa(QWidget* contenitore, Posa& posa, const Elemento& elemento)
{
    // Children must be made on the container and not on the outer page, so a new Posa changes the
    // parent while passing on the same source and registry.
    Posa interna{contenitore, posa.sorgente, posa.fatti};
    if (elemento.scatola) {
        // A null layout means that the element has placed its components by itself, as Liberi
        // does, so the container is left as it is. A widget holds one layout, so an element should
        // be installed on a container that has none.
        if (QLayout* fatta = elemento.scatola(interna); fatta != nullptr)
            contenitore->setLayout(fatta);
        return;
    }
    auto* scatola = new QVBoxLayout(contenitore);
    // The component is meant to fill the container, so the default margins are removed. The
    // element's stretch and alignment play no part here.
    scatola->setContentsMargins(0, 0, 0, 0);
    scatola->addWidget(elemento.componente(interna));
}

Elemento Scatola(QBoxLayout::Direction verso, std::vector<Elemento> elementi, OpzioniScatola opzioni)
{
    return Elemento(std::function<QLayout*(Posa&)>([verso, elementi = std::move(elementi), opzioni](Posa& posa) {
                        // The box is owned here until it is complete, because a row at fault
                        // throws halfway; release() then passes it to the layout or container that
                        // takes it. Components made before the error remain children of the page.
                        auto scatola = std::make_unique<QBoxLayout>(verso);
                        Margini(scatola.get(), opzioni);
                        for (const Elemento& elemento : elementi)
                            Aggiungi(scatola.get(), posa, elemento);
                        // Pushes the elements to the start of the box, to the left in a row and to
                        // the top in a column.
                        if (opzioni.compatta)
                            scatola->addStretch(1);
                        return static_cast<QLayout*>(scatola.release());
                    }),
                    opzioni.allunga);
}

// Common to the containers and called once their contents are in place, so a container is bound
// and registered after the components inside it. As for rows, `altezza` is a maximum and
// `larghezza` a minimum.
void Opzioni(QWidget* fatto, const char* nome, const OpzioniScatola& opzioni, Posa& posa)
{
    if (opzioni.altezza > 0)
        fatto->setMaximumHeight(opzioni.altezza);
    if (opzioni.larghezza > 0)
        fatto->setMinimumWidth(opzioni.larghezza);
    if (!opzioni.visibile)
        fatto->setVisible(false);
    if (vcl::TControl* controllo = vcl::AsControl(fatto); controllo != nullptr && opzioni.fondo != vcl::clDefault)
        controllo->SetColor(opzioni.fondo);
    opzioni.in(fatto, nome);
    posa.fatti.Aggiungi(nome, fatto);
}

void FaiPagine(vcl::TPageControl* controllo, Posa& posa, const std::vector<Pagina>& pagine)
{
    for (const Pagina& pagina : pagine) {
        // The page is bound and registered before its contents are made, so a function inside it
        // can already find the page by name.
        vcl::TTabSheet* foglio =
            controllo->AddPage(QString::fromLatin1(pagina.nome), QString::fromUtf8(pagina.testo));
        pagina.in(foglio, pagina.nome);
        posa.fatti.Aggiungi(pagina.nome, foglio);
        Installa(foglio, posa, pagina.contenuto);
        // Only the tab is hidden: the contents are built all the same, and the members bound to
        // them are set.
        if (!pagina.visibile)
            foglio->SetTabVisible(false);
    }
}

}  // namespace

void PosaIn(QWidget* contenitore, Posa& posa, const Elemento& contenuto)
{
    Installa(contenitore, posa, contenuto);
}

Elemento::Elemento(RigaScheda riga)
    : componente([riga = std::move(riga)](Posa& posa) {
          // The row is copied into the closure, but its names and texts are bare pointers. They
          // must last until the element is built, as string literals do.
          QWidget* fatto = Crea(posa.padre, posa.sorgente, riga, posa.fatti);
          posa.fatti.Aggiungi(riga.nome, fatto);
          return fatto;
      })
{
}

Elemento::Elemento(std::function<QWidget*(Posa&)> fai, int allunga) : componente(std::move(fai)), allunga(allunga) {}

Elemento::Elemento(std::function<QLayout*(Posa&)> fai, int allunga) : scatola(std::move(fai)), allunga(allunga) {}

Elemento Colonna(std::vector<Elemento> elementi, OpzioniScatola opzioni)
{
    return Scatola(QBoxLayout::TopToBottom, std::move(elementi), opzioni);
}

Elemento Linea(std::vector<Elemento> elementi, OpzioniScatola opzioni)
{
    return Scatola(QBoxLayout::LeftToRight, std::move(elementi), opzioni);
}

Elemento Modulo(std::vector<RigaScheda> righe, OpzioniScatola opzioni)
{
    // The null source stands for "the one of the place", resolved when the element is built.
    return Modulo(nullptr, std::move(righe), opzioni);
}

Elemento Modulo(db::TDataSource* sorgente, std::vector<RigaScheda> righe, OpzioniScatola opzioni)
{
    return Elemento(std::function<QLayout*(Posa&)>([sorgente, righe = std::move(righe), opzioni](Posa& posa) {
                        auto campi = std::make_unique<QFormLayout>();
                        Margini(campi.get(), opzioni);
                        // The component's parent comes from the Posa, while a source given to the
                        // module prevails over the page's; a row with its own source prevails over
                        // both.
                        ComponiScheda(posa.padre, campi.get(), sorgente != nullptr ? sorgente : posa.sorgente, righe,
                                      posa.fatti);
                        return static_cast<QLayout*>(campi.release());
                    }),
                    opzioni.allunga);
}

Elemento Reticolo(std::vector<std::vector<Elemento>> righe, OpzioniScatola opzioni)
{
    std::vector<Cella> celle;
    // Each element's position in the nested vectors becomes its cell: {{a, b}, {c}} gives a at
    // 0,0, b at 0,1 and c at 1,0. Rows may differ in length, and the missing cells stay empty.
    for (int riga = 0; riga < static_cast<int>(righe.size()); ++riga)
        for (int colonna = 0; colonna < static_cast<int>(righe[riga].size()); ++colonna)
            celle.push_back(Cella{riga, colonna, std::move(righe[riga][colonna])});
    return Reticolo(std::move(celle), opzioni);
}

Elemento Reticolo(std::vector<Cella> celle, OpzioniScatola opzioni)
{
    return Elemento(std::function<QLayout*(Posa&)>([celle = std::move(celle), opzioni](Posa& posa) {
                        auto reticolo = std::make_unique<QGridLayout>();
                        Margini(reticolo.get(), opzioni);
                        // A cell spans one row and `colonne` columns. An element that yields no
                        // layout leaves its cell empty, so Spazio serves as a gap here and not as
                        // a stretch.
                        for (const Cella& cella : celle) {
                            const Elemento& elemento = cella.elemento;
                            if (elemento.componente)
                                reticolo->addWidget(elemento.componente(posa), cella.riga, cella.colonna, 1,
                                                    cella.colonne, elemento.allinea);
                            else if (QLayout* scatola = elemento.scatola(posa); scatola != nullptr)
                                reticolo->addLayout(scatola, cella.riga, cella.colonna, 1, cella.colonne);
                        }
                        // Row 0 is a valid choice, so a negative number is what means that no row
                        // takes the spare height.
                        if (opzioni.rigaAllungata >= 0)
                            reticolo->setRowStretch(opzioni.rigaAllungata, 1);
                        return static_cast<QLayout*>(reticolo.release());
                    }),
                    opzioni.allunga);
}

Elemento Liberi(std::vector<Elemento> elementi)
{
    return Elemento(std::function<QLayout*(Posa&)>([elementi = std::move(elementi)](Posa& posa) {
        // Components are made on the parent and left out of any layout. A box among them is
        // installed as the parent's own layout, so there can be one at most, and the parent must
        // not receive another.
        for (const Elemento& elemento : elementi) {
            if (elemento.componente)
                elemento.componente(posa);
            else
                Installa(posa.padre, posa, elemento);
        }
        // Null tells Installa that there is nothing to set. Inside a row or column the same answer
        // is taken as a stretch.
        return static_cast<QLayout*>(nullptr);
    }));
}

Elemento AiPosti(std::vector<AlPosto> componenti)
{
    std::vector<Elemento> elementi;
    for (AlPosto& posto : componenti)
        elementi.emplace_back(std::function<QWidget*(Posa&)>([posto = std::move(posto)](Posa& posa) -> QWidget* {
            // The element must be one that makes a component: its maker is called without a check,
            // and an empty std::function throws when called.
            QWidget* fatto = posto.elemento.componente(posa);
            vcl::TControl* controllo = vcl::AsControl(fatto);
            // A plain Qt widget takes the rectangle but has no vcl alignment, so `allinea` has no
            // effect on it.
            if (controllo == nullptr) {
                fatto->setGeometry(posto.x, posto.y, posto.larghezza, posto.altezza);
                return fatto;
            }
            // The bounds are set before the alignment, so an aligned control starts from its given
            // size; with alNone it simply stays at its place.
            controllo->SetBounds(posto.x, posto.y, posto.larghezza, posto.altezza);
            if (posto.allinea != vcl::alNone)
                controllo->SetAlign(static_cast<vcl::TAlign>(posto.allinea));
            return fatto;
        }));
    return Liberi(std::move(elementi));
}

Elemento Spazio(int allunga)
{
    // The stretch factor travels in the element, and the function answers null so that the
    // enclosing row or column adds the stretch.
    return Elemento(std::function<QLayout*(Posa&)>([](Posa&) { return static_cast<QLayout*>(nullptr); }), allunga);
}

Elemento Gruppo(const char* nome, const char* titolo, Elemento contenuto, OpzioniScatola opzioni)
{
    // The closure copies the contents and options but keeps `nome` and `titolo` as pointers, so
    // those strings must still exist when the form is built.
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
                        auto* gruppo = Nominato<vcl::TGroupBox>(posa.padre, nome);
                        gruppo->SetCaption(QString::fromUtf8(titolo));
                        // The contents are made on the group itself, so hiding or disabling the
                        // group acts on them too.
                        Installa(gruppo, posa, contenuto);
                        Opzioni(gruppo, nome, opzioni, posa);
                        return gruppo;
                    }),
                    opzioni.allunga);
}

Elemento Pannello(const char* nome, Elemento contenuto, OpzioniScatola opzioni)
{
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
                        auto* pannello = Nominato<vcl::TPanel>(posa.padre, nome);
                        // Without a text the caption is not set at all, which leaves the panel as
                        // its class makes it.
                        if (opzioni.testo != nullptr)
                            pannello->SetCaption(QString::fromUtf8(opzioni.testo));
                        Installa(pannello, posa, contenuto);
                        Opzioni(pannello, nome, opzioni, posa);
                        return pannello;
                    }),
                    opzioni.allunga);
}

Elemento Divisore(const char* nome, Qt::Orientation verso, std::vector<Elemento> elementi, OpzioniScatola opzioni)
{
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
                        auto* divisore = new QSplitter(verso, posa.padre);
                        if (nome != nullptr)
                            divisore->setObjectName(QString::fromLatin1(nome));
                        for (const Elemento& elemento : elementi) {
                            QWidget* parte = nullptr;
                            // A splitter holds widgets and not layouts, so a box gets a bare
                            // widget to lie on, while a component is made directly on the
                            // splitter.
                            if (elemento.scatola) {
                                parte = new QWidget(divisore);
                                Installa(parte, posa, elemento);
                            } else {
                                Posa interna{divisore, posa.sorgente, posa.fatti};
                                parte = elemento.componente(interna);
                            }
                            divisore->addWidget(parte);
                            // The factor is set by index, so it has to follow addWidget. In a
                            // splitter `allunga` says how the parts share a change of size: with 1
                            // and 3 the second takes three quarters of the extra space.
                            divisore->setStretchFactor(divisore->indexOf(parte), elemento.allunga);
                        }
                        Opzioni(divisore, nome, opzioni, posa);
                        return divisore;
                    }),
                    opzioni.allunga);
}

Elemento Scorrimento(const char* nome, Elemento contenuto, std::function<void(QScrollArea&)> prepara, int allunga)
{
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
                        auto* area = new QScrollArea(posa.padre);
                        if (nome != nullptr)
                            area->setObjectName(QString::fromLatin1(nome));
                        // Lets the sheet grow with the visible area; otherwise it would keep its
                        // own size and leave the rest of the area blank.
                        area->setWidgetResizable(true);
                        // Runs before the sheet exists, so it can set up the area, such as its
                        // frame or scroll bars, but not reach the contents.
                        if (prepara)
                            prepara(*area);
                        auto* foglio = new QWidget(area);
                        area->setWidget(foglio);
                        Installa(foglio, posa, contenuto);
                        posa.fatti.Aggiungi(nome, area);
                        return area;
                    }),
                    allunga);
}

Elemento Pezzo(RigaScheda riga, int allunga)
{
    // The constructor for a row takes no stretch, so it is set afterwards on the finished element.
    Elemento elemento(std::move(riga));
    elemento.allunga = allunga;
    return elemento;
}

Elemento Posto(QWidget* componente, int allunga)
{
    // For a component that exists already: it is neither registered nor bound here, and the same
    // one is returned at each build. The element should therefore be used in a single place.
    return Elemento(std::function<QWidget*(Posa&)>([componente](Posa&) { return componente; }), allunga);
}

Elemento Pagine(const char* nome, std::vector<Pagina> pagine, OpzioniScatola opzioni)
{
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
                        auto* controllo = Nominato<vcl::TPageControl>(posa.padre, nome);
                        // The option is a plain number cast to Qt's enumeration, so it must be one
                        // of the TabPosition values.
                        controllo->setTabPosition(static_cast<QTabWidget::TabPosition>(opzioni.schede));
                        FaiPagine(controllo, posa, pagine);
                        Opzioni(controllo, nome, opzioni, posa);
                        return controllo;
                    }),
                    opzioni.allunga);
}

Elemento Griglia(const char* nome, db::TDataSource* sorgente, std::vector<ColonnaGriglia> colonne,
                 OpzioniGriglia opzioni)
{
    return Elemento(std::function<QWidget*(Posa&)>([=](Posa& posa) -> QWidget* {
                        auto* griglia = Nominato<TVornDBGrid>(posa.padre, nome);
                        // The grid uses the source given to it and does not fall back on the
                        // page's, unlike a row or a module.
                        griglia->SetDataSource(sorgente);
                        for (const ColonnaGriglia& colonna : colonne)
                            griglia
                                ->AddColumn(QString::fromLatin1(colonna.campo),
                                            colonna.titolo != nullptr ? QString::fromUtf8(colonna.titolo) : QString(),
                                            colonna.larghezza)
                                .ReadOnly = colonna.solaLettura;
                        // The whole grid has its own flag beside the one on each column, so single
                        // columns can be closed in a grid that is otherwise open to editing.
                        griglia->ReadOnly = opzioni.solaLettura;
                        // Zero means that the options were not given and keeps the grid's
                        // defaults, so it cannot be used to switch them all off.
                        if (opzioni.opzioni != 0)
                            griglia->SetOptions(opzioni.opzioni);
                        if (!opzioni.visibile)
                            griglia->setVisible(false);
                        if (opzioni.suggerimento != nullptr)
                            griglia->setToolTip(QString::fromUtf8(opzioni.suggerimento));
                        if (opzioni.doppioClic)
                            griglia->OnDblClick = [griglia, fai = opzioni.doppioClic,
                                                   scrive = opzioni.doppioClicScrive](QObject*) {
                                // Asked at each double click. A grid whose double click does not
                                // write skips the question and so shows no rights message.
                                if (!scrive || ScritturaConsentita(griglia))
                                    fai();
                            };
                        opzioni.in(griglia, nome);
                        posa.fatti.Aggiungi(nome, griglia);
                        return griglia;
                    }),
                    opzioni.allunga);
}

void CollegaDati(db::TADOConnection* connessione, std::initializer_list<DatiScheda> dati)
{
    for (const DatiScheda& voce : dati) {
        // Null entries are passed over and keep what the data set already had; `Name` and
        // `ReadOnly` are written in any case. The function describes the data sets and does not
        // open them itself.
        db::TCustomADODataSet* insieme = voce.dati;
        insieme->Name = voce.nome;
        if (voce.tabella != nullptr) {
            // A table name makes sense on a TADOTable alone, so an entry that gives one to another
            // kind of data set is refused. The entries before it are already connected by then.
            auto* tabella = dynamic_cast<db::TADOTable*>(insieme);
            if (tabella == nullptr)
                throw std::logic_error("\"" + std::string(voce.nome) + "\" non \u00E8 una tabella");
            tabella->SetTableName(voce.tabella);
        }
        if (voce.indice != nullptr)
            insieme->SetIndexFieldNames(voce.indice);
        if (voce.campiMaster != nullptr)
            insieme->MasterFields = voce.campiMaster;
        if (voce.master != nullptr)
            insieme->SetMasterSource(voce.master);
        insieme->ReadOnly = voce.solaLettura;
        if (voce.calcola)
            insieme->OnCalcFields = voce.calcola;
        if (voce.nuovo)
            insieme->OnNewRecord = voce.nuovo;
        if (voce.filtra) {
            // The handler is in place before filtering is switched on, so no row is tested without
            // it.
            insieme->OnFilterRecord = voce.filtra;
            insieme->SetFiltered(true);
        }
        if (voce.primaRegistra)
            insieme->BeforePost = voce.primaRegistra;
        if (voce.dopoRegistra)
            insieme->AfterPost = voce.dopoRegistra;
        if (voce.primaElimina)
            insieme->BeforeDelete = voce.primaElimina;
        if (voce.dopoScorre)
            insieme->AfterScroll = voce.dopoScorre;
        if (voce.fonte != nullptr)
            voce.fonte->SetDataSet(insieme);
        // The connection comes last, when the table, index, master link and events are already
        // set. A null connection leaves the data set with the one it has.
        if (connessione != nullptr)
            insieme->SetConnection(connessione);
    }
}

ComponentiScheda ComponiForm(QWidget* contenitore, db::TDataSource* sorgente, const Elemento& descrizione)
{
    ComponentiScheda fatti;
    // The Posa works on the registry declared above, so the components made at any depth end up in
    // the result. The container must not have a layout yet.
    Posa posa{contenitore, sorgente, fatti};
    Installa(contenitore, posa, descrizione);
    return fatti;
}

ComponentiScheda ComponiBarra(QToolBar& barra, db::TDataSource* sorgente, std::vector<Elemento> elementi)
{
    ComponentiScheda fatti;
    Posa posa{&barra, sorgente, fatti};
    for (const Elemento& elemento : elementi) {
        // A tool bar takes widgets one by one, so boxes and stretches are refused. The components
        // before the refused one are already on the bar.
        if (!elemento.componente)
            throw std::logic_error("sulla barra stanno solo componenti");
        barra.addWidget(elemento.componente(posa));
    }
    return fatti;
}

ComponentiScheda ComponiPagine(vcl::TPageControl* controllo, db::TDataSource* sorgente, std::vector<Pagina> pagine)
{
    ComponentiScheda fatti;
    Posa posa{controllo, sorgente, fatti};
    // Adds pages after those the control may already have. The control itself is neither
    // registered nor given options, as it belongs to the caller.
    FaiPagine(controllo, posa, pagine);
    return fatti;
}

}  // namespace condavero
