#include "screen/app/shell/FormScelta.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <unordered_set>

using vornbase::clsString;

TfrmFormScelta* frmFormScelta = nullptr;

// The listed items: positions into the form's rows and their checks.
class ModelloScelta : public QAbstractListModel {
public:
    explicit ModelloScelta(TfrmFormScelta& form) : QAbstractListModel(&form), form_(form) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(elencate_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount(QModelIndex()))
            return {};
        const std::size_t riga = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole)
            return form_.Righe[elencate_[riga]].Testo;
        if (role == Qt::CheckStateRole)
            return spuntate_[riga] != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::UserRole)
            return form_.Righe[elencate_[riga]].Id;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid())
            return false;
        Spunta(index.row(), value.toInt() == Qt::Checked);
        form_.ckListClickCheck(index.row());
        return true;
    }

    void Reimposta(std::vector<std::size_t> elencate, std::vector<char> spuntate)
    {
        beginResetModel();
        elencate_ = std::move(elencate);
        spuntate_ = std::move(spuntate);
        endResetModel();
    }
    void Spunta(int riga, bool spunta)
    {
        spuntate_[static_cast<std::size_t>(riga)] = spunta ? 1 : 0;
        const QModelIndex i = index(riga);
        emit dataChanged(i, i, {Qt::CheckStateRole});
    }
    void SpuntaTutte(bool spunta)
    {
        if (elencate_.empty())
            return;
        std::fill(spuntate_.begin(), spuntate_.end(), spunta ? 1 : 0);
        emit dataChanged(index(0), index(rowCount(QModelIndex()) - 1), {Qt::CheckStateRole});
    }
    bool Spuntata(int riga) const { return spuntate_[static_cast<std::size_t>(riga)] != 0; }
    int Id(int riga) const { return form_.Righe[elencate_[static_cast<std::size_t>(riga)]].Id; }

private:
    TfrmFormScelta& form_;
    std::vector<std::size_t> elencate_;
    std::vector<char> spuntate_;
};

namespace {

bool Contiene(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Adds to the list every id it lacks, in order.
void Unisci(std::vector<int>& elenco, const std::vector<int>& altri)
{
    for (int id : altri)
        if (!Contiene(elenco, id))
            elenco.push_back(id);
}

QByteArray RigaDiIds(const std::vector<int>& ids)
{
    QByteArray testo;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            testo += ',';
        testo += QByteArray::number(ids[i]);
    }
    return testo + "\r\n";
}

// False for a line that is not a list of integers.
bool Ids(const QByteArray& riga, std::vector<int>& ids)
{
    ids.clear();
    const QByteArray testo = riga.trimmed();
    if (testo.isEmpty())
        return true;
    for (const QByteArray& pezzo : testo.split(',')) {
        bool ok = false;
        const int id = pezzo.trimmed().toInt(&ok);
        if (!ok)
            return false;
        ids.push_back(id);
    }
    return true;
}

void SpeakTitle(const clsString& titolo)
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application(); app != nullptr && app->VoceAttiva)
        app->Speak(titolo, true);
}

}  // namespace

TfrmFormScelta::TfrmFormScelta(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetName(QStringLiteral("frmFormScelta"));
    SetCaption(QStringLiteral("Scelta"));
    using enum condavero::TipoRiga;
    // The bar of buttons, left to right.
    std::vector<condavero::AlPosto> posti;
    int x = 4;
    const auto bottone = [&posti, &x](const char* nome, const char* testo, const char* suggerimento,
                                      vcl::TButton** membro, std::function<void()> clic) {
        posti.push_back({condavero::Pezzo({Comando, nome, testo, {},
                                           {.in = membro, .clic = std::move(clic), .suggerimento = suggerimento}}),
                         x, 4, 60, 26});
        x += 62;
    };
    bottone("cmdTlbConferma", "ok", "conferma la scelta", &cmdTlbConferma, [this] { cmdTlbConfermaClick(); });
    bottone("cmdTlbTuttiOk", "tutti ok", "", &cmdTlbTuttiOk, [this] { cmdTlbTuttiOkClick(); });
    bottone("cmdTlbTutti", "tutti", "seleziona tutte le righe", &cmdTlbTutti, [this] { cmdTlbTuttiClick(); });
    bottone("cmdTlbNessuno", "nessuno", "annulla la selezione di tutte le righe", &cmdTlbNessuno,
            [this] { cmdTlbNessunoClick(); });
    bottone("cmdTlbSalva", "salva", "salva la selezione corrente", &cmdTlbSalva, [this] { cmdTlbSalvaClick(); });
    bottone("tlbEscludi", "escludi", "", &tlbEscludi, [this] { tlbEscludiClick(); });
    bottone("cmdTlbAzzera", "azzera", "", &cmdTlbAzzera, [this] { cmdTlbAzzeraClick(); });
    bottone("cmdTlbRileggi", "rileggi", "rilegge l'elenco", &cmdTlbRileggi, [this] { cmdTlbRileggiClick(); });
    bottone("cmdTlbInizio", "primo", "riga iniziale", &cmdTlbInizio, [this] { Naviga(-2); });
    bottone("cmdTlbIndietro", "indietro", "riga precedente", &cmdTlbIndietro, [this] { Naviga(-1); });
    bottone("cmdTlbAvanti", "avanti", "prossima riga", &cmdTlbAvanti, [this] { Naviga(1); });
    bottone("cmdTlbFine", "ultimo", "ultima riga", &cmdTlbFine, [this] { Naviga(2); });
    bottone("cmdTlbAnnulla", "esci", "annulla", &cmdTlbAnnulla, [this] { cmdTlbAnnullaClick(); });
    const char* cerca = "Digitando il testo da cercare, verranno visualizzate solo le righe che lo contengono";
    const auto casella = [this, cerca](const char* nome, vcl::TEdit** membro) {
        return condavero::Pezzo({Edit, nome, nullptr, {},
                                 {.in = membro, .cambia = [this] { txtFind1Change(); }, .suggerimento = cerca}});
    };
    posti.insert(posti.end(), {
        {condavero::Pezzo({Etichetta, "lblId", "...", {}, {.in = &lblId}}), x + 4, 8, 120, 20},
        {condavero::Pannello("panFiltro", condavero::AiPosti({
             {condavero::Pezzo({Etichetta, nullptr, "Cerca:"}), 4, 6, 44, 20},
             {casella("txtFind1", &txtFind1), 50, 3, 164, 24},
             {casella("txtFind2", &txtFind2), 220, 3, 164, 24},
             {casella("txtFind3", &txtFind3), 390, 3, 164, 24},
             {condavero::Pezzo({Radio, "ckOr", "o", {}, {.in = &ckOr, .clic = [this] { txtFind1Change(); }}}),
              566, 5, 36, 20},
             {condavero::Pezzo({Radio, "ckAnd", "e", {}, {.in = &ckAnd, .clic = [this] { txtFind1Change(); }}}),
              604, 5, 36, 20},
         }), {.in = &panFiltro}), 0, 34, x + 124, 30},
        {condavero::Pannello("panFormName", condavero::AiPosti({}), {.in = &panFormName, .testo = "dati"}), 0, 66, x + 124, 22},
        // Placed again at every resize.
        {condavero::Componente<QListView>("ckList", &ckList, [](QListView& elenco) {
             elenco.setUniformItemSizes(true);
             elenco.setEditTriggers(QAbstractItemView::NoEditTriggers);
             elenco.setSelectionMode(QAbstractItemView::SingleSelection);
         }), 0, 90, x + 124, 480 - 90},
    });
    condavero::ComponiForm(this, nullptr, condavero::AiPosti(std::move(posti)));
    for (vcl::TEdit* casellaCerca : {txtFind1, txtFind2, txtFind3})
        casellaCerca->OnKeyPress = [this](QObject*, QChar& tasto) {
            if (tasto == QChar('\r') || tasto == QChar('\n')) {
                tasto = QChar();
                cmdTlbConfermaClick();
            }
        };
    ckOr->SetChecked(true);
    panFormName->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new vcl::TPopupMenu(panFormName);
    menu->Add(QStringLiteral("mnuSalvaSelezione"), QStringLiteral("Salva selezione..."),
              [this](QObject*) { SalvaSelezione(); });
    menu->Add(QStringLiteral("mnuRicaricaSelezione"), QStringLiteral("Ricarica selezione..."),
              [this](QObject*) { RicaricaSelezione(); });
    QObject::connect(panFormName, &QWidget::customContextMenuRequested, menu,
                     [this, menu](const QPoint& punto) { menu->popup(panFormName->mapToGlobal(punto)); });
    modello_ = new ModelloScelta(*this);
    ckList->setModel(modello_);
    QObject::connect(ckList, &QListView::clicked, this, [this](const QModelIndex& i) { ckListClick(i.row()); });
    QObject::connect(ckList, &QListView::doubleClicked, this, [this](const QModelIndex&) { cmdTlbConfermaClick(); });

    SetClientWidth(x + 124);
    SetClientHeight(480);
}

TfrmFormScelta::~TfrmFormScelta()
{
    BeforeDestruction();
}

void TfrmFormScelta::resizeEvent(QResizeEvent* event)
{
    TfrmDefaultForm::resizeEvent(event);
    if (ckList != nullptr)
        ckList->setGeometry(0, 90, ClientWidth(), std::max(0, ClientHeight() - 90));
}

void TfrmFormScelta::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdTlbAnnullaClick();
        return;
    }
    TfrmDefaultForm::keyPressEvent(event);
}

void TfrmFormScelta::Imposta(const clsString& titolo, bool multipla)
{
    SetCaption(condavero::ToQt(titolo));
    panFormName->SetCaption(condavero::ToQt(titolo));
    bMultipla = multipla;
    bConfermato = false;
    Scelti.clear();
}

int TfrmFormScelta::PreparaElenco(const vornbase::clsStrings& elenco, const clsString& titolo, bool multipla,
                                  int preselezionato)
{
    Archivio = nullptr;
    bAzzera = false;
    SqlScelta.clear();
    Colonne.clear();
    CampoChiave.clear();
    Elenco = elenco;
    bUnaSola = false;
    Imposta(titolo, multipla);
    CaricaRighe();
    const int elencate = FiltraRighe(QString(), QString(), QString());
    if (preselezionato >= 0 && preselezionato < elencate)
        Preseleziona(IdElencata(preselezionato));
    SpeakTitle(titolo);
    return elencate;
}

int TfrmFormScelta::PreparaQuery(const std::string& sql, const clsString& colonne, const clsString& campoChiave,
                                 const clsString& titolo, bool unaSola, bool multipla, int preselezionato,
                                 ferrolo::clsArchivio* archivio)
{
    Archivio = archivio;
    bAzzera = false;
    SqlScelta = sql;
    Elenco.Clear();
    Colonne = ColonneDi(colonne);
    CampoChiave = campoChiave.ToStdString();
    bUnaSola = unaSola;
    Imposta(titolo, multipla);
    CaricaRighe();
    const int elencate = FiltraRighe(QString(), QString(), QString());
    if (bUnaSola && Righe.size() == 1) {
        Seleziona(0);
        RaccogliScelta();
    } else {
        if (preselezionato != 0)
            Preseleziona(preselezionato);
        SpeakTitle(titolo);
    }
    return elencate;
}

bool TfrmFormScelta::Preseleziona(int id)
{
    for (int riga = 0; riga < Elencate(); ++riga)
        if (IdElencata(riga) == id) {
            Seleziona(riga);
            modello_->Spunta(riga, true);
            return true;
        }
    return false;
}

int TfrmFormScelta::CaricaRighe()
{
    for (vcl::TButton* bottone : {cmdTlbTuttiOk, cmdTlbTutti, cmdTlbNessuno, cmdTlbSalva, cmdTlbAzzera})
        bottone->SetVisible(bMultipla);
    ckList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read first: a list that cannot be read leaves the rows shown as they were.
    std::vector<Riga> righe = SqlScelta.empty()    ? RigheElenco(Elenco)
                              : Archivio == nullptr ? RigheQuery(SqlScelta, Colonne, CampoChiave)
                                                    : RigheArchivio(*Archivio, SqlScelta, Colonne, CampoChiave);
    Righe = std::move(righe);
    Salvati.clear();
    SvuotaRicerca();
    return static_cast<int>(Righe.size());
}

int TfrmFormScelta::FiltraRighe(const QString& testo1, const QString& testo2, const QString& testo3)
{
    ckList->setUpdatesEnabled(false);
    Scelti.clear();
    std::vector<QString> cerca;
    for (const QString* testo : {&testo1, &testo2, &testo3})
        if (!testo->isEmpty())
            cerca.push_back(testo->toCaseFolded());
    const bool tutte = ckAnd->Checked();
    const std::unordered_set<int> esclusi(Esclusi.begin(), Esclusi.end());
    const std::unordered_set<int> salvati(Salvati.begin(), Salvati.end());
    std::vector<std::size_t> elencate;
    std::vector<char> spuntate;
    elencate.reserve(Righe.size());
    spuntate.reserve(Righe.size());
    for (std::size_t i = 0; i < Righe.size(); ++i) {
        const Riga& riga = Righe[i];
        if (!esclusi.empty() && esclusi.count(riga.Id) != 0)
            continue;
        const bool salvata = !salvati.empty() && salvati.count(riga.Id) != 0;
        bool elenca = salvata || cerca.empty();
        if (!elenca) {
            elenca = tutte;
            for (const QString& testo : cerca) {
                const bool contiene = riga.Confronto.contains(testo, Qt::CaseSensitive);
                if (contiene != tutte) {
                    elenca = contiene;
                    break;
                }
            }
        }
        if (elenca) {
            elencate.push_back(i);
            spuntate.push_back(salvata ? 1 : 0);
        }
    }
    modello_->Reimposta(std::move(elencate), std::move(spuntate));
    if (Righe.size() == 1 && Elencate() > 0)
        Seleziona(0);
    ckList->setUpdatesEnabled(true);
    return Elencate();
}

void TfrmFormScelta::RaccogliScelta()
{
    try {
        if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
            app != nullptr && app->VoceAttiva)
            app->Speak(clsString("Ok"), true);
        bAzzera = false;
        for (int riga = 0; riga < Elencate(); ++riga)
            if (modello_->Spuntata(riga))
                Scelti.push_back(IdElencata(riga));
        if (Scelti.empty() && Selezionata() >= 0)
            Scelti.push_back(IdElencata(Selezionata()));
        bConfermato = !Scelti.empty();
    } catch (const std::exception&) {
        bConfermato = false;
    }
}

void TfrmFormScelta::Chiudi(int risultato)
{
    SetModalResult(risultato);
}

void TfrmFormScelta::cmdTlbConfermaClick()
{
    RaccogliScelta();
    Chiudi(vcl::mrOk);
}

void TfrmFormScelta::cmdTlbTuttiOkClick()
{
    modello_->SpuntaTutte(true);
    cmdTlbConfermaClick();
}

void TfrmFormScelta::cmdTlbTuttiClick()
{
    modello_->SpuntaTutte(true);
}

void TfrmFormScelta::cmdTlbNessunoClick()
{
    modello_->SpuntaTutte(false);
}

void TfrmFormScelta::cmdTlbSalvaClick()
{
    Scelti.clear();
    RaccogliScelta();
    Unisci(Salvati, Scelti);
}

void TfrmFormScelta::tlbEscludiClick()
{
    Scelti.clear();
    RaccogliScelta();
    Unisci(Esclusi, Scelti);
    SvuotaRicerca();
    FiltraRighe(QString(), QString(), QString());
}

void TfrmFormScelta::cmdTlbAzzeraClick()
{
    if (condavero::MostraMessageBox("Elimino la scelta attualmente attiva?", true, vcl::MB_YESNO | vcl::MB_ICONQUESTION,
                                    std::string()) != vcl::IDYES)
        return;
    bAzzera = true;
    Chiudi(vcl::mrOk);
}

void TfrmFormScelta::cmdTlbRileggiClick()
{
    try {
        CaricaRighe();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
        return;
    }
    FiltraRighe(txtFind1->Text(), txtFind2->Text(), txtFind3->Text());
    txtFind1->setFocus();
}

void TfrmFormScelta::Naviga(int verso)
{
    const int n = Elencate();
    if (n == 0)
        return;
    const int attuale = Selezionata();
    if (verso == -2)
        Seleziona(0);
    else if (verso == 2)
        Seleziona(n - 1);
    else if (verso == -1 && attuale > 0)
        Seleziona(attuale - 1);
    else if (verso == 1 && attuale < n - 1)
        Seleziona(attuale + 1);
}

void TfrmFormScelta::cmdTlbAnnullaClick()
{
    Scelti.clear();
    bAzzera = false;
    bConfermato = false;
    Chiudi(vcl::mrCancel);
}

void TfrmFormScelta::txtFind1Change()
{
    FiltraRighe(txtFind1->Text(), txtFind2->Text(), txtFind3->Text());
}

void TfrmFormScelta::ckListClickCheck(int riga)
{
    if (!bMultipla && riga >= 0 && riga < Elencate() && modello_->Spuntata(riga))
        for (int altra = 0; altra < Elencate(); ++altra)
            if (altra != riga && modello_->Spuntata(altra))
                modello_->Spunta(altra, false);
    txtFind1->setFocus();
}

void TfrmFormScelta::ckListClick(int riga)
{
    if (riga < 0 || riga >= Elencate()) {
        lblId->SetCaption(QStringLiteral("?"));
        return;
    }
    lblId->SetCaption(QString::number(riga) + QStringLiteral(": ") + QString::number(IdElencata(riga)));
}

int TfrmFormScelta::Elencate() const
{
    return modello_->rowCount(QModelIndex());
}

int TfrmFormScelta::IdElencata(int riga) const
{
    return modello_->Id(riga);
}

QString TfrmFormScelta::TestoElencata(int riga) const
{
    return modello_->data(modello_->index(riga), Qt::DisplayRole).toString();
}

bool TfrmFormScelta::Spuntata(int riga) const
{
    return modello_->Spuntata(riga);
}

void TfrmFormScelta::Spunta(int riga, bool spunta)
{
    modello_->setData(modello_->index(riga), spunta ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int TfrmFormScelta::Selezionata() const
{
    const QModelIndexList selezione = ckList->selectionModel()->selectedIndexes();
    return selezione.isEmpty() ? -1 : selezione.front().row();
}

void TfrmFormScelta::Seleziona(int riga)
{
    if (riga < 0 || riga >= Elencate()) {
        ckList->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = modello_->index(riga);
    ckList->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    ckList->scrollTo(i);
}

void TfrmFormScelta::SvuotaRicerca()
{
    for (vcl::TEdit* casella : {txtFind1, txtFind2, txtFind3}) {
        const QSignalBlocker blocco(casella);
        casella->SetText(QString());
    }
}

QString TfrmFormScelta::FileSelezione()
{
    const QString cartella = sqlEngine != nullptr ? condavero::ToQt(sqlEngine->PrivateFolder()) : QString();
    return cartella.isEmpty() ? QString() : QDir(cartella).filePath(QStringLiteral("selezione.txt"));
}

bool TfrmFormScelta::SalvaSelezione()
{
    // The new file takes the mode of the one it replaces: its owner's alone.
    if (!vornbase::CreaFilePrivato(FileSelezione().toStdString()))
        return false;
    QSaveFile file(FileSelezione());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(RigaDiIds(Salvati));
    file.write(RigaDiIds(Esclusi));
    return file.commit();
}

void TfrmFormScelta::RicaricaSelezione()
{
    Salvati.clear();
    Esclusi.clear();
    QFile file(FileSelezione());
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> righe = file.readAll().split('\n');
        const QByteArray vuota;
        if (!Ids(righe.value(0, vuota), Salvati) || !Ids(righe.value(1, vuota), Esclusi)) {
            Salvati.clear();
            Esclusi.clear();
        }
    }
    FiltraRighe(QString(), QString(), QString());
}
