/*
 * Builds the cards of the small type tables from a description held as data. SchedeTipi lists for
 * each card its table and fields; TfrmTipi turns that list into rows of controls, and its
 * FormCreate registers the table and then gives the grid the same captions as the card. Subclasses
 * add what the description cannot express, such as extra buttons, pages and bulk updates, and
 * NuovoTipi chooses the class from the form's name. Edits pass through the dataset returned by
 * Master(), while controlli_ links the field names to the controls made for them.
 */
#include "screen/forms/registry/Tipi.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Scelte.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/state/TipiCapitolo.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/TitoliCampi.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

using condavero::DelModulo;
using vornbase::clsString;
using G = GenereCampoTipo;

// The table is built on the first call and never changes afterwards, so pointers and references to
// its rows remain valid for the whole run. The constructors of the derived cards dereference what
// SchedaTipoDi finds without a test: the rows frmTipiCapitolo, frmTipiIntervento, frmTipoFornitori
// and frmTipoUnita must therefore stay here under these exact names.
const std::vector<SchedaTipo>& SchedeTipi()
{
    // What the text after the kind means depends on the kind. For a Spunta it is the caption
    // beside the box, for an Elenco "source|key|shown field", and for a Scelta "value=caption"
    // pairs separated by bars. The 0 that closes some rows is the position of the field taken as
    // PrimoCampo.
    static const std::vector<SchedaTipo> schede = {
        {"frmTipiCapitolo", "Tipi di Capitolo", "tblZTipiCapitolo", "tipi dei Capitoli",
         {{"txtNomeTipo", "Nome", "NomeTipo", G::SoloLettura},
          {"txtCodiceTipo", "Codice", "CodiceTipo", G::SoloLettura},
          {"txtOrdineTipo", "Ordine", "OrdineTipo"},
          {"txtTitoloStampa", "Titolo", "TitoloStampa"},
          {"ckStampaSezione", "Stampa", "bStampaSezioneNeiBilanci", G::Spunta, "stampa nei Bilanci"}}},
        {"frmTipiIntervento", "tipi di intervento", "tblTipiIntervento",
         "fare riferimento alle istruzioni dell'Agenzia delle Entrate",
         {{"txtTipoInt", "Tipo", "TipoInt"},
          {"memNome", "Nome", "Nome", G::Memo},
          {"txtSottoTipoInt", "Sottotipo", "SottoTipoInt", G::Testo, nullptr,
           "il sottotipo è richiesto per gli interventi di tipo 18"},
          {"ckSuperBonus", "Super Bonus", "SuperBonus", G::Spunta, "superbonus / 110%"},
          {"memNote", "Note", "Note", G::Memo}}},
        {"frmTipiMovimento", "Tipologie dei Movimenti", "tblTipoMovimenti", "tipologie dei Movimenti",
         {{"txtDescrizione", "Nome", "Descrizione"}}},
        {"frmTipiPagamento", "Tipi di Pagamento", "tblTipiPagamento", "tipi di pagamento",
         {{"txtNome", "Nome", "Nome"},
          {"lkcmbCausale", "Causale c/c", "idCausale", G::Elenco, "datCausali|idCausale|Nome"}},
         0},
        {"frmTipoDelibere", "Tipo Delibere Assemblee", "tblTipoDelibere", "tipi delle delibere",
         {{"txtDescrizione", "Descrizione", "Descrizione"},
          {"txtMilleVal", "Prima convocazione: Millesimi", "MilleVal"},
          {"txtMilleDiv", "su", "MilleDiv"},
          {"txtPersVal", "Prima convocazione: Persone", "PersVal"},
          {"txtPersDiv", "su", "PersDiv"},
          {"txtMilleVal2", "Seconda convocazione: Millesimi", "MilleVal2"},
          {"txtMilleDiv2", "su", "MilleDiv2"},
          {"txtPersVal2", "Seconda convocazione: Persone", "PersVal2"},
          {"txtPersDiv2", "su", "PersDiv2"},
          {"rdgConfronto", "Confronto", "Confronto", G::Scelta, "0=Maggiore|1=Maggiore o Uguale"},
          {"ckInviaPro", "Invia comunicazione", "bInviaPro", G::Spunta, "ai Proprietari"},
          {"ckInviaAff", "", "bInviaAff", G::Spunta, "agli Affittuari"},
          {"ckInviaUsu", "", "bInviaUsu", G::Spunta, "agli Usufruttuari"},
          {"ckVotaUsu", "", "bVotaUsu", G::Spunta, "vota l'Usufruttuario"}},
         0},
        {"frmTipoDocumenti", "Tipi documento", "tblTipiDocumento", "tipi dei documenti",
         {{"txtNome", "Tipo", "Nome"}}},
        {"frmTipoFornitori", "Tipologie di fornitori", "tblTipoFornitori", "tipologie dei fornitori",
         {{"txtTipo", "Tipologia", "Tipo"},
          {"txtCodiceTributo", "Codice tributo", "CodiceTributo", G::Testo, nullptr,
           "codice tributo per gli F24 ritenute d'acconto"},
          {"txtPercRitenuta", "% Ritenuta", "PercRitenuta", G::Testo, nullptr,
           "% per il calcolo delle ritenute d'acconto"},
          {"ckBanca", "", "Banca", G::Spunta, "è una Banca"},
          {"ckUnico", "", "Unico", G::Spunta, "stampa su quadro AC"},
          {"txtCausaleCU01", "Causale CU", "CausaleCU01", G::Testo, nullptr, "'A' autonomi, 'W' appalti ecc"},
          {"txtLimite", "Limite", "Limite", G::Testo, nullptr,
           "limite al di sotto del quale i versamenti sono posticipati"},
          {"txtPercIVA", "% IVA", "PercIVA", G::Testo, nullptr, "% per il calcolo dell'IVA"},
          {"txtPercCassa", "% Cont. Cassa", "PercCassa", G::Testo, nullptr,
           "% per il calcolo del contributo cassa professionista"},
          {"ckRitenutaSuCassa", "", "bRitenutaSuCassa", G::Spunta, "applica la ritenuta sul contributo cassa"},
          {"txtBollo", "Bollo forfettari", "Bollo"},
          {"txtCodiceCU06", "Codice forfettari", "CodiceCU06", G::Testo, nullptr,
           "codice del campo 6 per i forfettari (12 dal 2022)"},
          {"txtCodiceBollo", "Codice bollo", "CodiceBollo", G::Testo, nullptr,
           "codice del bollo per i forfettari (8 dal 2022)"}}},
        {"frmTipoManutenzioni", "Tipologie Manutenzioni", "tblTipoManutenzioni", "tipologie delle manutenzioni",
         {{"txtDescrizione", "Tipo Manutenzione", "Descrizione"},
          {"lkcmbTipoFornitore", "Tipo Fornitore", "idTipoFornitore", G::Elenco,
           "datTipoFornitori|IdTipoFornitore|Tipo"}}},
        {"frmTipoScadenze", "Tipologie delle Scadenze", "tblTipoScadenze", "tipologie delle scadenze",
         {{"txtDescrizione", "Nome", "Descrizione"},
          {"txtAvvisoGiorni", "Giorni preavviso", "AvvisoGiorni"},
          {"rdgTipo", "Tipo", "Tipo", G::Scelta,
           "A=&Assemblea|R=Scadenza &Rata|P=Da &Pagare|M=&Manutenzione|C=Revisione &Conti|V=&Varie",
           "tipo della tipologia"}},
         0},
        {"frmTipoStoria", "Tipologie Storia", "tblTipoStoria", "tipologie della storia",
         {{"txtDescrizione", "Tipologia", "Descrizione"},
          {"ckRegistroNomine", "", "bRegistroNomine", G::Spunta, "Stampa sul registro nomina e revoca"}}},
        {"frmCodiciIva", "Codici IVA", "tblIva", "codici e aliquote IVA",
         {{"txtCodice", "Codice", "Codice"},
          {"txtDescrizione", "Descrizione", "Descrizione"},
          {"txtAliquota", "% Aliquota", "Aliquota"},
          {"rdgTipoIva", "Tipo", "TipoIva", G::Scelta, "0=Imponibile|1=Esente|2=Non imponibile|3=Ritenuta",
           "tipo del codice IVA"},
          {"memNote", "Note", "Note", G::Memo}}},
        {"frmTipoUnita", "Tipologia unità immobiliari", "tblTipoUnita", "tipologie delle unità immobiliari",
         {{"txtDescrizione", "Tipologia", "Descrizione"},
          {"lkcmbGruppoTipologie", "Raggruppa", "idGruppoTipologie", G::Elenco,
           "datGruppiTipologie|idGruppoTipologie|Nome"}}},
    };
    return schede;
}

// A tick box may have no label of its own and is then named by the text beside it: ckBanca, with
// an empty label, gives "è una Banca", while ckStampaSezione keeps "Stampa". Other kinds without a
// label give an empty text, which TitoliElenco takes as leaving the caption alone.
QString TitoloCampoTipo(const CampoTipo& campo)
{
    const char* titolo = campo.Etichetta != nullptr && *campo.Etichetta != 0 ? campo.Etichetta
                         : campo.Genere == GenereCampoTipo::Spunta       ? campo.Extra
                                                                         : nullptr;
    // The "&" marks a shortcut key on the card and would show as a plain character in a column
    // title.
    return titolo != nullptr ? QString::fromUtf8(titolo).remove(QLatin1Char('&')) : QString();
}

// The name must match in full, capitals included. The result points into the static table, so the
// caller does not free it; an unknown name gives null.
const SchedaTipo* SchedaTipoDi(const std::string& form)
{
    for (const SchedaTipo& scheda : SchedeTipi())
        if (form == scheda.Form)
            return &scheda;
    return nullptr;
}

TfrmTipi::TfrmTipi(const SchedaTipo& scheda, QWidget* owner) : TfrmMDIScheda(owner), scheda_(scheda)
{
    SetName(QString::fromLatin1(scheda.Form));
    SetCaption(QString::fromUtf8(scheda.Titolo));
    lbDati->SetCaption(QString::fromUtf8(scheda.Intestazione));
    using enum condavero::TipoRiga;
    // The texts the rows point to, split from the table's lists, live until the rows are made.
    std::deque<std::string> parti;
    // Deques are used because adding at the end leaves the existing elements where they are. In a
    // vector of strings, growth would move the short ones, and the pointers already given to the
    // rows would no longer be valid.
    std::deque<std::vector<condavero::VoceScelta>> voci;
    const auto parte = [&parti](const QString& testo) { return parti.emplace_back(testo.toStdString()).c_str(); };
    // Each row receives the address of its slot in controlli_. The space is reserved up front
    // because a reallocation during the loop would leave the earlier rows pointing to freed
    // memory; for the same reason nothing may be added until ComponiForm has filled the slots.
    controlli_.reserve(scheda.Campi.size());
    std::vector<condavero::RigaScheda> righe;
    for (const CampoTipo& c : scheda.Campi) {
        // The slot starts empty, paired with the field's name; the control is written into it when
        // the rows are laid out.
        QWidget*& controllo = controlli_.emplace_back(c.Campo, nullptr).second;
        condavero::OpzioniRiga opzioni{.in = &controllo, .suggerimento = c.Suggerimento};
        condavero::TipoRiga tipo = Campo;
        const char* testo = c.Etichetta;
        switch (c.Genere) {
        case G::Testo:
            break;
        case G::SoloLettura:
            opzioni.solaLettura = true;
            break;
        case G::Memo:
            tipo = Memo;
            break;
        // The two texts change places: the row's own text becomes the one beside the box, and the
        // label goes to the left. For ckSuperBonus that is "superbonus / 110%" beside the box and
        // "Super Bonus" on the left.
        case G::Spunta:
            tipo = Spunta;
            testo = c.Extra;
            opzioni.etichetta = c.Etichetta;
            break;
        case G::Elenco: {
            tipo = Elenco;
            // "datCausali|idCausale|Nome" splits into the data source to find in the module, the
            // key stored in the record and the field shown to the user. The three parts are read
            // without checking the count, so each Elenco row in the table must have them.
            const QStringList lista = QString::fromLatin1(c.Extra).split(QLatin1Char('|'));
            opzioni.lista = {DelModulo<db::TDataSource>(damCondavero, parte(lista[0])), parte(lista[1]),
                             parte(lista[2])};
            break;
        }
        case G::Scelta: {
            tipo = Scelta;
            std::vector<condavero::VoceScelta>& elenco = voci.emplace_back();
            for (const QString& voce : QString::fromUtf8(c.Extra).split(QLatin1Char('|'))) {
                // Traced on "A=&Assemblea": the sign is at position 1, so the value is "A" and the
                // caption "&Assemblea", with the shortcut mark kept for the card.
                const int uguale = static_cast<int>(voce.indexOf(QLatin1Char('=')));
                elenco.push_back({parte(voce.left(uguale)), parte(voce.mid(uguale + 1))});
            }
            // The entries are complete before they are handed to the row, and they stay in voci
            // until the controls have been made.
            opzioni.voci = elenco;
            opzioni.colonne = 2;
            break;
        }
        }
        righe.push_back({tipo, c.Nome, testo, c.Campo, opzioni});
    }
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Modulo(std::move(righe)));
    // The controls exist only after ComponiForm, so the position can be turned into a control only
    // now. A negative position leaves PrimoCampo as the base set it.
    if (scheda.PrimoCampo >= 0)
        PrimoCampo = controlli_[static_cast<std::size_t>(scheda.PrimoCampo)].second;
    // The earlier close handler is kept and called first; caFree is then set last, so the card is
    // freed whatever action that handler chose. There is no global pointer to clear for these
    // cards.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
    };
}

TfrmTipi::~TfrmTipi()
{
    FormDestroy();
}

// The search is by field name, not by control name: "Banca" finds the box that the table calls
// ckBanca. Only controls made from the description are known here, so the second CodiceTributo box
// on the suppliers' Azioni page is not among them.
QWidget* TfrmTipi::Controllo(const std::string& campo) const
{
    for (const auto& [nome, controllo] : controlli_)
        if (nome == campo)
            return controllo;
    return nullptr;
}

// The order matters. The card's own table is registered first, then those a derived card adds
// through RegistraAltri, then the base's FormCreate runs, and the captions come last because they
// need the fields to exist.
void TfrmTipi::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, scheda_.Tabella));
    RegistraAltri();
    TfrmMDIScheda::FormCreate();
    TitoliElenco();
}

// The list on the left reads as the card: its columns take the card's captions, a lookup column shows the name
// it stands for, and the record's id, shown above the list, is not repeated in it.
void TfrmTipi::TitoliElenco()
{
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    // Ids the card does not show mean nothing to the user; a calculated column is named without its prefix.
    for (int i = 0; i < master->FieldCount(); ++i) {
        db::TField* campo = master->Fields(i);
        const QString nome = QString::fromStdString(campo->FieldName());
        // Capitals are ignored in this comparison, so a field counts as shown on the card even if
        // the description spells it with different ones.
        const bool sullaScheda = std::any_of(scheda_.Campi.begin(), scheda_.Campi.end(), [&nome](const CampoTipo& c) {
            return nome.compare(QLatin1String(c.Campo), Qt::CaseInsensitive) == 0;
        });
        // In the maintenance types, idTipoManutenzione is hidden because the card has no box for
        // it, while idTipoFornitore stays visible because the card does. For a calculated or
        // lookup field that starts with "cal", the three letters are cut before the title is made.
        if (nome.startsWith(QLatin1String("id"), Qt::CaseInsensitive) && !sullaScheda)
            campo->Visible = false;
        else if (campo->FieldKind() != db::TFieldKind::fkData && nome.startsWith(QLatin1String("cal")))
            campo->SetDisplayLabel(TitoloCampo(nome.mid(3)).toStdString());
    }
    // This second pass comes after the general one, so the card's captions and visibility win over
    // those set above.
    for (const CampoTipo& c : scheda_.Campi) {
        // A field that is described but absent from the table is skipped, and the other columns
        // still get their titles.
        db::TField* campo = master->FindField(c.Campo);
        if (campo == nullptr)
            continue;
        campo->Visible = true;
        if (const QString titolo = TitoloCampoTipo(c); !titolo.isEmpty())
            campo->SetDisplayLabel(titolo.toStdString());
        if (c.Genere != G::Elenco)
            continue;
        const QStringList parti = QString::fromLatin1(c.Extra).split(QLatin1Char('|'));
        auto* lista = DelModulo<db::TDataSource>(damCondavero, parti[0].toLatin1().constData());
        db::TDataSet* righe = lista != nullptr ? lista->DataSet() : nullptr;
        // Without its list the column stays as it is and shows the stored id.
        if (righe == nullptr)
            continue;
        // The two names are moved into the handler as strings of its own, because parti is gone by
        // the time the grid asks for a text. The list is held by pointer and is searched anew at
        // each request, so later changes to it show up.
        campo->OnGetText = [righe, chiave = parti[1].toStdString(), mostrato = parti[2].toStdString()](
                               const db::TField* field, std::string& testo, bool display) {
            // Only the text for display is replaced; the text for editing stays the id, and a null
            // value or a closed list leaves the text untouched. For the payment types, an
            // idCausale of 3 asks the list for the Nome of the row whose idCausale is 3.
            if (display && !field->IsNull() && righe->Active())
                testo = righe->Lookup(chiave, {field->Value()}, mostrato).ToString();
        };
    }
    // The columns made when the table opened took the names of their fields.
    dbg->ClearColumns();
}

// ---------------------------------------------------------------------------------------------------------------

TfrmTipiCapitolo::TfrmTipiCapitolo(QWidget* owner) : TfrmTipi(*SchedaTipoDi("frmTipiCapitolo"), owner)
{
    using enum condavero::TipoRiga;
    // One more row below the card's own.
    condavero::ComponiScheda(panGenerali, static_cast<QFormLayout*>(panGenerali->layout()), datMaster.get(), {
        {Comando, "cmdRipristinaTipiCapitolo", "ripristina i tipi predefiniti", {},
                  {.in = &cmdRipristinaTipiCapitolo, .clic = [this] { cmdRipristinaTipiCapitoloClick(); },
                   .scrive = true}},
    });
    // This replaces the base's delete action on this card, so the delete command leads to the
    // refusal below and no record is touched.
    actDelete->OnExecute = [this](QObject*) { actDeleteTipiExecute(); };
}

void TfrmTipiCapitolo::actDeleteTipiExecute()
{
    condavero::MostraMessaggio(clsString("Non puoi cancellare i tipi di Capitolo!"), true, false);
}

// Empties the table and fills it again inside one transaction, with the card's dataset closed
// meanwhile. Whatever happens after the confirmation, the dataset is refreshed at the end.
void TfrmTipiCapitolo::cmdRipristinaTipiCapitoloClick()
{
    if (condavero::MostraMessageBox("Ripristino i tipi predefiniti?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) != vcl::IDYES)
        return;
    const condavero::clsMouseWait attesa;
    db::TDataSet* master = Master();
    // Closed before the rows are deleted, so that the card does not keep showing records that no
    // longer exist.
    if (master != nullptr)
        master->Close();
    // The standard types replace the table whole or not at all.
    try {
        clsTransaction transazione(*sqlEngine);
        // A negative result means failure; zero is a valid outcome, as the table may already be
        // empty.
        if (DbExecute("delete from z_TipiCapitolo") < 0)
            throw db::EDatabaseError(sqlEngine->LastError());
        RipristinaTipiCapitolo();
        // The rows are counted inside the transaction, after the refill, to find out whether it
        // was complete. If there are fewer than expected, the test ends there and Commit is not
        // called, so the deletion is not made final either.
        if (SelectInt("select count(*) from z_TipiCapitolo") < NumeroTipiCapitolo() || !transazione.Commit())
            throw db::EDatabaseError("Non riesco a ripristinare i tipi predefiniti: i tipi sono rimasti come prima.");
    } catch (const std::exception& errore) {
        // The error is shown and goes no further, so that the refresh below still takes place.
        condavero::MostraEccezione(errore);
    }
    // Needed after a failure as well, since the dataset was closed before the attempt.
    if (master != nullptr)
        RefreshDataSet(master);
}

// Only describes the move: which table, its key, the column that holds the order and the number of
// steps. SpostaRigaTabella does the work on the current record of Master().
void TfrmTipiCapitolo::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "z_TipiCapitolo";
    richiesta.chiave = "idTipoCapitolo";
    richiesta.passi = step;
    richiesta.ordine = "OrdineTipo";
    SpostaRigaTabella(richiesta);
}

// ---------------------------------------------------------------------------------------------------------------

const std::vector<std::string>& TipiInterventoElenco()
{
    // An entry is "code = description", and the code has to be read from the text, not from the
    // position: 18 appears twice and 26 and 27 are absent, so 28 sits at index 26. Some
    // descriptions contain another "=", as entry 6 does, which is why the readers below split at
    // the first one. The texts are UTF-8.
    static const std::vector<std::string> elenco = {
        "1 = Intervento di isolamento termico delle superfici opache verticali, orizzontali e inclinate che "
        "interessano l'involucro dell'edificio con un'incidenza superiore al 25%",
        "2 = Intervento per la sostituzione degli impianti di climatizzazione invernale esistenti",
        "3 = Intervento di riqualificazione energetica su edificio esistente",
        "4 = Intervento su involucro di edificio esistente (tranne l’acquisto e posa in opera di finestre "
        "comprensive di infissi)",
        "5 = Interventi di acquisto e posa in opera di finestre comprensive di infissi",
        "6 = Intervento di sostituzione di impianti di climatizzazione invernale con caldaie a condensazione = classe A",
        "7 = Intervento di sostituzione di impianti di climatizzazione invernale con caldaie a condensazione = classe A "
        "+ sistemi di termoregolazione o con generatori ibridi o con pompe di calore; intervento di sostituzione di "
        "scaldacqua",
        "8 = Intervento di installazione di pannelli solari/collettori solari",
        "9 = Acquisto e posa in opera di schermature solari",
        "10 = Acquisto e posa in opera di impianti di climatizzazione invernale a biomasse combustibili",
        "11 = Acquisto e posa in opera di sistemi di microcogenerazione in sostituzione di impianti esistenti",
        "12 = Acquisto, installazione e messa in opera di dispositivi multimediali per controllo da remoto (Sistemi "
        "building automation)",
        "13 = Intervento antisismico in zona sismica 1, 2 e 3",
        "14 = Intervento antisismico da cui deriva una riduzione del rischio sismico che determini il passaggio a una "
        "classe di rischio inferiore",
        "15 = Intervento antisismico da cui deriva una riduzione del rischio sismico che determini il passaggio a due "
        "classi di rischio inferiori",
        "16 = Intervento per il conseguimento di risparmi energetici, con particolare riguardo all’installazione di "
        "impianti basati sull’impiego delle fonti rinnovabili di energia",
        "17 = Intervento di manutenzione ordinaria , straordinaria, restauro e recupero conservativo o "
        "ristrutturazione edilizia",
        "18 = Facciata - Ristrutturazione [1]: Intervento di recupero o restauro della facciata degli edifici esistenti",
        "18 = Facciata - Risparmio energetico [2]: Intervento di recupero o restauro della facciata degli edifici "
        "esistenti",
        "19 = Intervento per l’installazione di impianti solari fotovoltaici connessi alla rete elettrica su edifici NO SI",
        "20 = Intervento per l’installazione contestuale o successiva di sistemi di accumulo integrati negli impianti "
        "solari",
        "21 = Intervento per l’installazione di colonnine per la ricarica di veicoli elettrici negli edifici NO SI",
        "22 = Intervento di efficienza energetica di isolamento che interessa l’involucro dell’edificio con un "
        "incidenza superiore al 25% della superficie",
        "23 = Intervento di efficienza energetica finalizzato a migliorare la prestazione energetica invernale ed "
        "estiva e che consegua almeno la qualità media di cui al decreto del MISE 26 giugno 2015",
        "24 = Intervento combinato antisismico e di riqualificazione energetica (passaggio a una classe di rischio "
        "inferiore)",
        "25 = Intervento combinato antisismico e di riqualificazione energetica (passaggio a due classi di rischio "
        "inferiori)",
        "28 = Rimozione barriere architettoniche",
        "29 = Arredo degli immobili ristrutturati",
        "30 = Bonus verde",
        "31 = Intervento di recupero del patrimonio edilizio (tranne gli interventi identificati dai codici 16, 17 e "
        "28)",
    };
    return elenco;
}

const std::vector<std::string>& SottoTipiInterventoElenco()
{
    // Codes 1 and 2 correspond to the [1] and [2] written in the two entries for type 18 in the
    // list above; 0 is for the other types.
    static const std::vector<std::string> elenco = {
        "0 = L'intervento indicato nel campo \"Tipologia intervento\" non è il n.18",
        "1 = Intervento di recupero o restauro della facciata degli edifici esistenti per ristrutturazione edilizia",
        "2 = Intervento di recupero o restauro della facciata degli edifici esistenti per risparmio energetico",
    };
    return elenco;
}

namespace {

// The entry the user picks from the list (its text, UTF-8); empty when the choice is cancelled.
std::string ScegliVoce(const std::vector<std::string>& voci, const char* titolo)
{
    // The picker works on converted copies of the entries, but what is returned is the original
    // UTF-8 text, found by its position. The two lists have no empty entry, so an empty result can
    // only mean that nothing was chosen.
    vornbase::clsStrings elenco;
    for (const std::string& voce : voci)
        elenco.AddString(condavero::FromQtString(QString::fromUtf8(voce.c_str())));
    bool scelto = false;
    const int posizione = ScegliDaElenco(nullptr, clsString(), elenco, false,
                                         condavero::FromQtString(QString::fromUtf8(titolo)), nullptr, true, -1, &scelto);
    // The position is used as an index only if a choice was made and it falls within the list.
    if (!scelto || posizione < 0 || posizione >= static_cast<int>(voci.size()))
        return std::string();
    return voci[static_cast<std::size_t>(posizione)];
}

// The code before the entry's "=", read whole; none, with a trace, when it is no number.
std::optional<int> CodiceVoce(const std::string& voce)
{
    // For "30 = Bonus verde" this takes "30 ", the part before the first sign. If there were no
    // sign, the whole text would be taken and then rejected as a number.
    const std::string codice = voce.substr(0, voce.find('='));
    // The upper limit is the largest int, so the conversion on the next line cannot lose anything.
    if (const auto letto = vornbase::LeggiIntero(codice, 0, std::numeric_limits<int>::max()))
        return static_cast<int>(*letto);
    vornbase::TracciaErrore("TfrmTipiIntervento", vornbase::InteroNonValido(codice));
    return std::nullopt;
}

}  // namespace

TfrmTipiIntervento::TfrmTipiIntervento(QWidget* owner) : TfrmTipi(*SchedaTipoDi("frmTipiIntervento"), owner)
{
    HelpKeyword = QStringLiteral("TipiIntervento");
    auto* riga = new QHBoxLayout();
    cmdCodice = condavero::ComandoScheda(panGenerali, riga, "cmdCodice", "...", "Scegli il tipo di intervento");
    cmdSottoTipo =
        condavero::ComandoScheda(panGenerali, riga, "cmdSottoTipo", "...", "Scegli il sottotipo dell'intervento");
    // The base constructor has already laid out panGenerali as a form, which the cast relies on.
    // Position 1 places the two buttons just below the first row, the one with the type.
    static_cast<QFormLayout*>(panGenerali->layout())->insertRow(1, QStringLiteral("Tipo / Sottotipo"), riga);
    // The wrapped action is made once and kept inside the handler, so it is reused at each click
    // instead of being built again.
    cmdCodice->OnClick = [clic = condavero::ClicCheScrive(cmdCodice, [this] { cmdCodiceClick(); })](QObject*) {
        clic();
    };
    cmdSottoTipo->OnClick = [clic = condavero::ClicCheScrive(cmdSottoTipo, [this] { cmdSottoTipoClick(); })](QObject*) {
        clic();
    };
}

// Fills two fields from one choice, the code and its description. The subtype is not changed and
// nothing is posted here, so the record is left for the user to save or cancel.
void TfrmTipiIntervento::cmdCodiceClick()
{
    const std::string voce = ScegliVoce(TipiInterventoElenco(), "Scegli il tipo di intervento");
    const std::size_t uguale = voce.find('=');
    if (voce.empty() || uguale == std::string::npos || Master() == nullptr)
        return;
    const std::optional<int> codice = CodiceVoce(voce);
    if (!codice)
        return;
    // For "30 = Bonus verde" the sign is at 3 and the description starts at 5, so TipoInt becomes
    // 30 and Nome "Bonus verde". If only blanks followed the sign, the start would be the end of
    // the text, giving an empty name where substr would otherwise throw.
    const std::size_t inizio = voce.find_first_not_of(' ', uguale + 1);
    EditRecord(Master());
    SetFieldAsInt(Master(), "TipoInt", *codice);
    SetFieldAsClsString(Master(), "Nome",
                        condavero::FromQtString(QString::fromUtf8(voce.substr(inizio == std::string::npos ? voce.size()
                                                                                                           : inizio)
                                                                      .c_str())));
}

void TfrmTipiIntervento::cmdSottoTipoClick()
{
    const std::string voce = ScegliVoce(SottoTipiInterventoElenco(), "Scegli il sottotipo dell'intervento");
    // A cancelled choice is told apart here, before CodiceVoce, which would record an error for an
    // empty text. Unlike the type, only the number is stored, without its description.
    const std::optional<int> codice = voce.empty() ? std::nullopt : CodiceVoce(voce);
    if (!codice || Master() == nullptr)
        return;
    EditRecord(Master());
    SetFieldAsInt(Master(), "SottoTipoInt", *codice);
}

// ---------------------------------------------------------------------------------------------------------------

TfrmTipoFornitori::TfrmTipoFornitori(QWidget* owner) : TfrmTipi(*SchedaTipoDi("frmTipoFornitori"), owner)
{
    pag->setTabText(0, QStringLiteral("&Tipo"));
    using enum condavero::TipoRiga;
    // The first box of this page is bound to the same field as the one on the card, so both show
    // the same code. The tick box has no field: it is a setting for the button and is not saved
    // with the record.
    condavero::ComponiPagine(pag, datMaster.get(), {
        {"tbsAzioni", "Azioni", condavero::Modulo({
            {Campo,   "txtCodiceTributoAzioni", "Codice tributo", "CodiceTributo"},
            {Comando, "cmdCodiceTributo",       "Assegna il codice tributo ai Movimenti", {},
                      {.in = &cmdCodiceTributo, .clic = [this] { cmdCodiceTributoClick(); }, .scrive = true}},
            {Casella, "ckTutti",                "a tutti i Movimenti, non solo quelli senza codice", {},
                      {.in = &ckTutti, .intera = true}},
        }), &tbsAzioni},
    });
}

// Copies the tax code of the current supplier type into the entries of its suppliers. It asks
// twice, first about the operation and then with the number of rows found, and updates them in a
// single transaction.
void TfrmTipoFornitori::cmdCodiceTributoClick()
{
    const condavero::clsMouseWait attesa;
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    const std::string codice = GetFieldAsString(master, "CodiceTributo").Trim().ToStdString();
    const int tipo = GetFieldAsInt(master, "idTipoFornitore");
    // A record without an id has no suppliers linked to it, so there is nothing to update.
    if (tipo == 0)
        return;
    // Read once, so that the question and the query below agree even if the box changes while the
    // message is open.
    const bool tutti = ckTutti->Checked();
    // With code 1040 and the box not ticked, the question reads "Assegno il codice tributo 1040,
    // solo dove manca, nei Movimenti...". Any answer other than yes stops here.
    if (condavero::MostraMessageBox("Assegno il codice tributo " + codice + (tutti ? "" : ", solo dove manca,") +
                                        " nei Movimenti dei Fornitori con questa Tipologia?",
                                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    vornbase::clsCInts ids;
    // The ids are collected before the update, so the rows counted for the second question are the
    // very ones that will be changed. Rows with CU09 at zero are left out, and without the tick so
    // are those whose CU00 is not null. The condition on Fornitori.idTipo also drops entries with
    // no supplier, despite the left joins.
    LoadIntsFromQuery(ids, "select idMovCU from MovCU left join Movimenti on MovCU.idMovimento=Movimenti.idMovimento "
                           "left join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore where MovCU.CU09<>0 and " +
                               std::string(tutti ? "" : "MovCU.CU00 is null and ") +
                               "Fornitori.idTipo=" + std::to_string(tipo));
    const int n = ids.Count();
    // With no rows to update, the action ends without a second question.
    if (n == 0)
        return;
    if (condavero::MostraMessageBox("Sto per aggiornare " + std::to_string(n) + " registrazioni.\n\nConfermi?", true,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    condavero::MostraAvanzamento(clsString("Aggiornamento in corso. Attendi..."));
    clsTransaction transazione(*sqlEngine);
    // The collected ids take the place of #ids#, so the update does not repeat the conditions of
    // the query above.
    EsitoObbligato(DbExecuteByIds(
        "update MovCU set CU00=" + condavero::StringaSqlSeparata(codice, false) + " where idMovCU in(#ids#)", ids, 50));
    // Success can be announced only after the commit. If it fails, the reason is shown and the
    // return keeps the closing message from appearing.
    if (!transazione.Commit()) {
        condavero::MostraMessaggio(clsString("Non riesco ad aggiornare le registrazioni: ") + transazione.Error().c_str(),
                                   true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Ho aggiornato ") + n + " registrazioni.", false, false);
}

// ---------------------------------------------------------------------------------------------------------------

TfrmTipoUnita::TfrmTipoUnita(QWidget* owner)
    : TfrmTipi(*SchedaTipoDi("frmTipoUnita"), owner), datGruppiTipologie_(std::make_unique<db::TDataSource>())
{
    HelpKeyword = QStringLiteral("TipiUnita'");
    // The source already exists, because it is created in the initializer list; it gets its table
    // before the page that uses it is built.
    datGruppiTipologie_->SetDataSet(DelModulo<db::TADOTable>(damCondavero, "tblGruppiTipologie"));
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // This page works on the source of the groups and not on datMaster, so its navigator and grid
    // move through the groups while the card stays on its own record.
    condavero::ComponiPagine(pag, datGruppiTipologie_.get(), {
        {"tbsGruppiTipologie", "Gruppi per studi di settore", condavero::Colonna({
            Pezzo({Titolo,     nullptr,                "gruppi di tipologie per gli studi di settore"}),
            Pezzo({Navigatore, "dbnavGruppiTipologie", nullptr, nullptr, {.in = &dbnavGruppiTipologie}}),
            condavero::Griglia("dbgGruppiTipologie", datGruppiTipologie_.get(), {{"Nome", "Nome", 240}},
                               {.in = &dbgGruppiTipologie}),
        }), &tbsGruppiTipologie},
    });
    // This navigator asks its own confirmation of a delete.
    dbnavGruppiTipologie->ConfermaCancellazione = true;
    // Insert and Edit are hidden on the groups' navigator only; the card's own commands are not
    // affected.
    dbnavGruppiTipologie->SetVisibile(condavero::TNavigateBtn::nbInsert, false);
    dbnavGruppiTipologie->SetVisibile(condavero::TNavigateBtn::nbEdit, false);
}

// Called by TfrmTipi::FormCreate between the registration of the card's table and the base's
// FormCreate, so the groups are registered in time for it.
void TfrmTipoUnita::RegistraAltri()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblGruppiTipologie"));
}

// The names with a class of their own are tested first, because SchedaTipoDi would find them too
// and they would open as plain cards without their extra commands. Other names in the table get
// the generic card, and a name not in it gives null. The new card has no owner and frees itself on
// closing.
vcl::TForm* NuovoTipi(const std::string& form)
{
    if (form == "frmTipiCapitolo")
        return new TfrmTipiCapitolo();
    if (form == "frmTipiIntervento")
        return new TfrmTipiIntervento();
    if (form == "frmTipoFornitori")
        return new TfrmTipoFornitori();
    if (form == "frmTipoUnita")
        return new TfrmTipoUnita();
    const SchedaTipo* scheda = SchedaTipoDi(form);
    return scheda != nullptr ? new TfrmTipi(*scheda) : nullptr;
}
