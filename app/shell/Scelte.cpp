/*
 * Runs modal pickers over a query or a fixed list, and asks for a deletion word or a support
 * request. The two core pickers prepare the shared frmFormScelta, show it, copy the choice into
 * the caller's list and write it into a data set field; the choosers of types and states are thin
 * layers that turn a list position back into a code. The form's flags carry the outcome:
 * bConfermato for a choice, bAzzera for a request to clear the field.
 */
#include "app/shell/Scelte.h"
#include "app/shell/FormScelta.h"

#include "business/TipiCapitolo.h"
#include "common/QtText.h"
#include "common/UtilDialogs.h"
#include "common/clsVCLApplication.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/TDataSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include "VornBase/clsCStrings.h"
#include "VornBase/clsStrings.h"

#include <memory>

using vornbase::clsString;

namespace {

// The form of one picker: made when there is none, freed and forgotten at the end.
class FormDelPicker {
public:
    FormDelPicker()
    {
        if (frmFormScelta == nullptr)
            frmFormScelta = vcl::Application() != nullptr ? vcl::Application()->CreateForm<TfrmFormScelta>()
                                                          : new TfrmFormScelta();
    }
    // Frees the form even if the constructor found it ready, so the outcome must be read while the
    // picker lives; the null lets the next picker make a new one.
    ~FormDelPicker()
    {
        delete frmFormScelta;
        frmFormScelta = nullptr;
    }
    FormDelPicker(const FormDelPicker&) = delete;
    FormDelPicker& operator=(const FormDelPicker&) = delete;
    TfrmFormScelta& operator*() const { return *frmFormScelta; }
};

// Shows the form; false when the operator may not use it.
bool Mostra(TfrmFormScelta& form)
{
    // A true result says that the form was shown, not that something was chosen; callers read the
    // flags and Scelti for that.
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        return app->ShowForm(&form, true, false);
    form.ShowModal();
    return true;
}

void CopiaScelti(const TfrmFormScelta& form, vornbase::clsCInts* ids)
{
    if (ids == nullptr)
        return;
    ids->Clear(true, true);
    for (int id : form.Scelti)
        ids->AddCopies(id, 1);
}

}  // namespace

int ScegliDaQuery(db::TDataSet* dataSet, const std::string& sql, const clsString& colonne, const clsString& campoChiave,
                  const clsString& campo, const clsString& titolo, vornbase::clsCInts* ids, bool unaSola,
                  int preselezionato, ferrolo::clsArchivio* archivio)
{
    try {
        const FormDelPicker picker;
        TfrmFormScelta& form = *picker;
        form.PreparaQuery(sql, colonne, campoChiave, titolo, unaSola, ids != nullptr, preselezionato, archivio);
        // Showing is skipped when a single choice is wanted and preparing the query has already
        // confirmed exactly one row. A refused form returns before the list or the field is
        // touched.
        if (!(unaSola && form.bConfermato && form.Scelti.size() == 1) && !Mostra(form))
            return 0;
        const int id = form.Scelti.empty() ? 0 : form.Scelti.front();
        CopiaScelti(form, ids);
        // Clearing writes 0, a confirmed id is written as it is, and a cancelled form leaves the
        // record alone.
        if (dataSet != nullptr && (form.bAzzera || (form.bConfermato && id != 0))) {
            const std::string nome = campo.ToStdString();
            dataSet->DisableControls();
            try {
                EditRecord(dataSet);
                SetFieldAsId(dataSet, nome, form.bAzzera ? 0 : id);
            } catch (...) {
                // Controls are enabled again before the exception goes on, or the bound ones would
                // stay frozen; the outer handler then turns a standard exception into 0.
                dataSet->EnableControls();
                throw;
            }
            dataSet->EnableControls();
            if (vcl::Application() != nullptr)
                vcl::Application()->ProcessMessages();
        }
        return form.bAzzera ? 0 : id;
    } catch (const std::exception&) {
        return 0;
    }
}

// Gives a position in the list. Since 0 is both the first entry and the cancelled result, `scelto`
// is what tells them apart; it starts false, so a refusal or an exception leaves it so.
int ScegliDaElenco(db::TDataSet* dataSet, const clsString& campo, const vornbase::clsStrings& elenco, bool comeTesto,
                   const clsString& titolo, vornbase::clsCInts* ids, bool, int preselezionato, bool* scelto)
{
    if (scelto != nullptr)
        *scelto = false;
    try {
        const FormDelPicker picker;
        TfrmFormScelta& form = *picker;
        form.PreparaElenco(elenco, titolo, ids != nullptr, preselezionato);
        if (!Mostra(form))
            return 0;
        const int posizione = form.Scelti.empty() ? 0 : form.Scelti.front();
        CopiaScelti(form, ids);
        if (dataSet != nullptr && (form.bAzzera || (form.bConfermato && posizione != 0))) {
            const std::string nome = campo.ToStdString();
            const int valore = form.bAzzera ? 0 : posizione;
            // Compared before editing, so choosing the value already there does not put the record
            // in edit. As text, position 3 is stored as the digit "3", not as the entry's caption.
            if (comeTesto) {
                const std::string testo = std::to_string(valore);
                if (GetFieldAsString(dataSet, nome).ToStdString() != testo) {
                    EditRecord(dataSet);
                    SetFieldAsString(dataSet, nome, testo);
                }
            } else if (GetFieldAsInt(dataSet, nome) != valore) {
                EditRecord(dataSet);
                SetFieldAsId(dataSet, nome, valore);
            }
            RefreshDataSet(dataSet);
        }
        if (scelto != nullptr)
            *scelto = form.bConfermato && !form.bAzzera;
        return form.bAzzera ? 0 : posizione;
    } catch (const std::exception&) {
        return 0;
    }
}

// Asks twice: the word must be typed exactly, capitals included, and then only Yes confirms; No
// and Cancel both give false.
bool ConfermaCancellazione(const clsString& cosa, const clsString& descrizione, const clsString& parola)
{
    const QString scritto = vcl::InputBox(QStringLiteral("CANCELLAZIONE DATI"),
                                          QStringLiteral("Per cancellare completamente ") + condavero::ToQt(cosa) +
                                              QStringLiteral(" devi scrivere in maiuscolo: ") + condavero::ToQt(parola),
                                          QStringLiteral("ATTENZIONE!!!"));
    if (scritto != condavero::ToQt(parola))
        return false;
    const std::string domanda =
        "Sei proprio sicuro di voler CANCELLARE DEFINITIVAMENTE: " + descrizione.ToStdString() + "?";
    return condavero::MostraMessageBox(domanda, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

// Returns the first characters of the chosen entries as SQL literals parted by commas, or an empty
// text when nothing is chosen.
clsString ScegliTipiCapitolo()
{
    vornbase::clsStrings elenco;
    for (int i = 0; i < NumeroTipiCapitolo(); ++i) {
        // A text such as "X:Name:Note" is listed as "X: Name (Note)"; the code must stay in front
        // because its first character is read back below.
        vornbase::clsStrings parti = vornbase::clsStrings::InitSplit(TipoCapitolo(i), ':');
        elenco.AddString(parti.GetValueAt(0) + ": " + parti.GetValueAt(1) + " (" + parti.GetValueAt(2) + ")");
    }
    vornbase::clsCInts scelti;
    ScegliDaElenco(nullptr, clsString(), elenco, true, clsString("Scegli il tipo di Capitolo"), &scelti, true, -1);
    clsString tipi;
    for (int i = 0; i < scelti.Count(); ++i) {
        const clsString voce = elenco.GetValueAt(scelti.GetValue(i));
        if (voce.IsEmpty())
            continue;
        tipi = tipi + clsString(voce.Left(1)).ToSqlLiteral() + ",";
    }
    return tipi.IsEmpty() ? tipi : tipi.Left(tipi.Length() - 1);
}

// States are read from 0 up to the first empty name, so the numbering must have no gap: that keeps
// the list position equal to the state number. A cancelled picker gives 0, the same as state 0.
int ScegliTraStatiGestione(const clsString& nome)
{
    vornbase::clsStrings stati;
    for (int stato = 0; !NomeStatoGestione(stato).IsEmpty(); ++stato)
        stati.AddString(NomeStatoGestione(stato));
    return ScegliDaElenco(nullptr, clsString(), stati, true,
                          clsString("Scegli lo stato attuale della Gestione: ") + nome, nullptr, true, -1);
}

clsString ScegliTipoFascicolo()
{
    const vornbase::clsStrings tipi = vornbase::clsStrings::InitSplitText(
        "P=Posta;X=MultiBox;C=MultiCerta;M=eMail MultiInvio;E=PEC;S=SMS;U=Flusso fiscale;"
        "A=Archiviazione remota degli archivi;L=email smtps;D=PEC smtps;",
        ';', 2);
    bool scelto = false;
    // Position 0 is P=Posta, which a cancelled picker also returns, hence `scelto`. Position 3,
    // for instance, gives the key M.
    const int posizione = ScegliDaElenco(nullptr, clsString(), tipi, true, clsString("Scegli il tipo di Fascicolo"),
                                         nullptr, true, -1, &scelto);
    return scelto ? tipi.GetKeyAt(posizione, clsString()) : clsString();
}

bool CercaComune(const clsString&, clsString& comune, clsString& provincia)
{
    comune = clsString();
    provincia = clsString();
    return false;
}

// The controls are children of a form on the stack and go with it, so their texts are read back
// before returning. Without mrOk both references stay as they were.
bool ChiediRichiestaAssistenza(const clsString& titolo, clsString& descrizione, clsString& email, const clsString& nota,
                               bool mostraEmail)
{
    vcl::TForm form;
    form.setObjectName("frmRichiestaAssistenza");
    form.SetCaption(condavero::ToQt(titolo));
    auto* lblNota = new vcl::TLabel(&form);
    lblNota->setObjectName("lblNota");
    lblNota->setText(condavero::ToQt(nota));
    lblNota->setGeometry(8, 8, 400, 20);
    auto* txtDescrizione = new vcl::TMemo(&form);
    txtDescrizione->setObjectName("txtDescrizione");
    txtDescrizione->SetText(condavero::ToQt(descrizione));
    txtDescrizione->setGeometry(8, 32, 400, 120);
    auto* txtEmail = new vcl::TEdit(&form);
    txtEmail->setObjectName("txtEmail");
    txtEmail->SetText(condavero::ToQt(email));
    txtEmail->setGeometry(8, 160, 400, 22);
    txtEmail->setVisible(mostraEmail);
    auto* cmdInvia = new vcl::TButton(&form);
    cmdInvia->setObjectName("cmdInvia");
    cmdInvia->setText("Invia");
    cmdInvia->setGeometry(313, 190, 95, 26);
    cmdInvia->OnClick = [&form](QObject*) { form.SetModalResult(vcl::mrOk); };
    // Width 416 is a margin of 8, fields of 400 and 8 again; height 224 is the button's 190 + 26
    // and 8 below.
    form.SetClientWidth(416);
    form.SetClientHeight(224);
    if (form.ShowModal() != vcl::mrOk)
        return false;
    descrizione = condavero::FromQtString(txtDescrizione->Text());
    email = condavero::FromQtString(txtEmail->Text());
    return true;
}
