/*
 * Lets the user choose from a query or a list and carries the choice back to the caller, and to a
 * data set field when one is given. ScegliDaQuery and ScegliDaElenco use the installed pickers if
 * these can show windows, otherwise they build the rows and ask through the modal seam; both ways
 * give the same kind of outcome. The pickers of fixed codes and of the municipalities' archive go
 * through ScegliDaElenco and turn the position chosen back into a code. Both core pickers show an
 * exception to the user and answer -1.
 */
#include "engine/state/Scelte.h"

#include "engine/state/RigheScelta.h"
#include "engine/state/TipiCapitolo.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"
#include "engine/ports/Modal.h"
#include "engine/ports/Scelte.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/fisco/clsFisco.h"

#include <optional>
#include <vector>

using vornbase::clsString;

namespace {

using Esito = condavero::EsitoScelta;

// The installed pickers when they can show windows; null otherwise.
condavero::PortaScelte* ConFinestre()
{
    condavero::PortaScelte* porta = condavero::PortaScelteInstallata();
    return porta != nullptr && porta->Finestre() ? porta : nullptr;
}

// With no window to show, the picker is a call of the modal seam with the rows it would list
// (their texts in Text, one a line, their ids in Values) and the preselected id in Value; an answer of mrOk gives the
// ids chosen in Values, the first only when one row may be chosen.
Esito EsitoSenzaFinestra(const std::vector<RigaScelta>& righe, const clsString& titolo, bool multipla,
                         std::optional<int> preselezionato)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("Picker");
    call.Caption = condavero::ToQt(titolo);
    QStringList testi;
    for (const RigaScelta& riga : righe) {
        testi.append(riga.Testo);
        call.Values.append(QString::number(riga.Id));
    }
    call.Text = testi.join(QLatin1Char('\n'));
    if (preselezionato)
        call.Value = QString::number(*preselezionato);
    // The answers are the form's modal results, whose "Ok" and "Cancel" are the message box's.
    call.Cancel = vcl::IDCANCEL;
    Esito esito;
    // The ids offered are copied first, because the answer comes back in the same Values list.
    const QStringList elencate = call.Values;
    if (vcl::Modal(call, [] { return static_cast<int>(vcl::IDCANCEL); }) != vcl::IDOK)
        return esito;
    for (const QString& chiave : call.Values) {
        // Ids that were not offered are ignored, and so is anything after the first when one row
        // may be chosen. With 3 and 7 listed and a single choice, the answer 9, 7, 3 gives 7.
        if (!elencate.contains(chiave) || (!multipla && !esito.Scelti.empty()))
            continue;
        esito.Scelti.push_back(chiave.toInt());
    }
    // An Ok that leaves no valid id counts as no choice.
    esito.Confermato = !esito.Scelti.empty();
    return esito;
}

void CopiaScelti(const Esito& esito, vornbase::clsCInts* ids)
{
    if (ids == nullptr)
        return;
    // Emptied before the copy, so passing an empty outcome is how the callers clear the list after
    // a failure.
    ids->Clear(true, true);
    for (int id : esito.Scelti)
        ids->AddCopies(id, 1);
}

std::optional<Esito> SceltaDaQuery(const std::string& sql, const clsString& colonne, const clsString& campoChiave,
                                   const clsString& titolo, bool unaSola, bool multipla, int preselezionato,
                                   ferrolo::clsArchivio* archivio)
{
    // Only the installed pickers can answer with no value, which the callers turn into -1; the
    // path below gives an outcome or raises.
    if (condavero::PortaScelte* porta = ConFinestre())
        return porta->ScegliDaQuery(sql, colonne, campoChiave, titolo, unaSola, multipla, preselezionato, archivio);
    const std::vector<std::string> nomi = ColonneDi(colonne);
    const std::vector<RigaScelta> righe = archivio != nullptr
                                              ? RigheArchivio(*archivio, sql, nomi, campoChiave.ToStdString())
                                              : RigheQuery(sql, nomi, campoChiave.ToStdString());
    // With a single row there is nothing to ask: it is returned as confirmed without a call of the
    // seam. An empty result still goes to the seam.
    if (unaSola && righe.size() == 1)
        return Esito{{righe.front().Id}, true, false};
    return EsitoSenzaFinestra(righe, titolo, multipla,
                              preselezionato != 0 ? std::optional<int>(preselezionato) : std::nullopt);
}

std::optional<Esito> SceltaDaElenco(const vornbase::clsStrings& elenco, const clsString& titolo, bool multipla,
                                    int preselezionato)
{
    if (condavero::PortaScelte* porta = ConFinestre())
        return porta->ScegliDaElenco(elenco, titolo, multipla, preselezionato);
    // Position 0 is a real entry here, so "nothing preselected" is any value out of range, such as
    // the default -1. In SceltaDaQuery it is 0.
    return EsitoSenzaFinestra(RigheElenco(elenco), titolo, multipla,
                              preselezionato >= 0 && preselezionato < elenco.Count() ? std::optional<int>(preselezionato)
                                                                                     : std::nullopt);
}

}  // namespace

int ScegliDaQuery(db::TDataSet* dataSet, const std::string& sql, const clsString& colonne, const clsString& campoChiave,
                  const clsString& campo, const clsString& titolo, vornbase::clsCInts* ids, bool unaSola,
                  int preselezionato, ferrolo::clsArchivio* archivio)
{
    try {
        // Several rows may be chosen only when the caller gives a list to receive them.
        const std::optional<Esito> esito =
            SceltaDaQuery(sql, colonne, campoChiave, titolo, unaSola, ids != nullptr, preselezionato, archivio);
        if (!esito) {
            CopiaScelti(Esito{}, ids);
            return -1;
        }
        const int id = esito->Scelti.empty() ? 0 : esito->Scelti.front();
        CopiaScelti(*esito, ids);
        // The field is written for a cleared choice, as 0, or for a confirmed id other than 0. A
        // cancel leaves the record alone.
        if (dataSet != nullptr && (esito->Azzera || (esito->Confermato && id != 0))) {
            const std::string nome = campo.ToStdString();
            // Each way out of the write must enable the controls again, so the failure path does
            // it too before raising further to the outer handler.
            dataSet->DisableControls();
            try {
                EditRecord(dataSet);
                SetFieldAsId(dataSet, nome, esito->Azzera ? 0 : id);
            } catch (...) {
                dataSet->EnableControls();
                throw;
            }
            dataSet->EnableControls();
            // Messages are processed only after the controls are enabled again, and only with
            // pickers that have windows.
            if (condavero::PortaScelte* porta = ConFinestre())
                porta->ElaboraMessaggi();
        }
        return esito->Azzera ? 0 : id;
    } catch (const std::exception& errore) {
        // A choice that could not be listed or written is said, not taken for no choice.
        condavero::MostraEccezione(errore);
        // The list may already hold the ids if it was the write that failed; it is emptied so that
        // -1 never comes with a choice.
        CopiaScelti(Esito{}, ids);
        return -1;
    }
}

int ScegliDaElenco(db::TDataSet* dataSet, const clsString& campo, const vornbase::clsStrings& elenco, bool comeTesto,
                   const clsString& titolo, vornbase::clsCInts* ids, bool, int preselezionato, bool* scelto)
{
    // Set at the start, so a refusal or an exception leaves it false; it turns true only after the
    // field has been written.
    if (scelto != nullptr)
        *scelto = false;
    try {
        const std::optional<Esito> esito = SceltaDaElenco(elenco, titolo, ids != nullptr, preselezionato);
        if (!esito) {
            CopiaScelti(Esito{}, ids);
            return -1;
        }
        // 0 stands both for the first entry and for no choice. A caller that must tell them apart
        // has to pass `scelto`.
        const int posizione = esito->Scelti.empty() ? 0 : esito->Scelti.front();
        CopiaScelti(*esito, ids);
        // A confirmed position 0 does not touch the field; only a cleared choice writes 0.
        if (dataSet != nullptr && (esito->Azzera || (esito->Confermato && posizione != 0))) {
            const std::string nome = campo.ToStdString();
            const int valore = esito->Azzera ? 0 : posizione;
            if (comeTesto) {
                const std::string testo = std::to_string(valore);
                // The value is compared first, so choosing what the field already holds does not
                // put the record in edit. The refresh below happens in either case.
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
            *scelto = esito->Confermato && !esito->Azzera;
        return esito->Azzera ? 0 : posizione;
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
        CopiaScelti(Esito{}, ids);
        return -1;
    }
}

bool ConfermaCancellazione(const clsString& cosa, const clsString& descrizione, const clsString& parola)
{
    const QString scritto = vcl::InputBox(QStringLiteral("CANCELLAZIONE DATI"),
                                          QStringLiteral("Per cancellare completamente ") + condavero::ToQt(cosa) +
                                              QStringLiteral(" devi scrivere in maiuscolo: ") + condavero::ToQt(parola),
                                          QStringLiteral("ATTENZIONE!!!"));
    // An exact comparison, with case and spaces counting. The box opens on a warning text, so
    // accepting it unchanged does not pass unless that is the word.
    if (scritto != condavero::ToQt(parola))
        return false;
    const std::string domanda =
        "Sei proprio sicuro di voler CANCELLARE DEFINITIVAMENTE: " + descrizione.ToStdString() + "?";
    // No and Cancel both keep the data.
    return condavero::MostraMessageBox(domanda, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

clsString ScegliTipiCapitolo()
{
    vornbase::clsStrings elenco;
    for (int i = 0; i < NumeroTipiCapitolo(); ++i) {
        vornbase::clsStrings parti = vornbase::clsStrings::InitSplit(TipoCapitolo(i), ':');
        // The label must begin with the type's letter, since the letter is later taken back from
        // the label itself.
        elenco.AddString(parti.GetValueAt(0) + ": " + parti.GetValueAt(1) + " (" + parti.GetValueAt(2) + ")");
    }
    vornbase::clsCInts scelti;
    // Only a failure stops here. A cancel gives 0 with no positions in the list, so the loop below
    // does not run and the result is empty too.
    if (ScegliDaElenco(nullptr, clsString(), elenco, true, clsString("Scegli il tipo di Capitolo"), &scelti, true,
                       -1) < 0)
        return clsString();
    clsString tipi;
    for (int i = 0; i < scelti.Count(); ++i) {
        const clsString voce = elenco.GetValueAt(scelti.GetValue(i));
        if (voce.IsEmpty())
            continue;
        // Each letter is added quoted and with a comma after it: labels starting with U and E give
        // "'U','E',", and the last comma is cut on return.
        tipi = tipi + clsString(voce.Left(1)).ToSqlLiteral() + ",";
    }
    return tipi.IsEmpty() ? tipi : tipi.Left(tipi.Length() - 1);
}

int ScegliTraStatiGestione(const clsString& nome)
{
    vornbase::clsStrings stati;
    // States are numbered from 0 without gaps and the first empty name ends them, so the position
    // chosen is the state itself.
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
    // "P=Posta" is at position 0, the same number a cancel gives; without this flag, leaving the
    // picker would choose P.
    bool scelto = false;
    const int posizione = ScegliDaElenco(nullptr, clsString(), tipi, true, clsString("Scegli il tipo di Fascicolo"),
                                         nullptr, true, -1, &scelto);
    return scelto ? tipi.GetKeyAt(posizione, clsString()) : clsString();
}

namespace {

// The rows of a select on the municipalities' archive as picker entries, in the table's order: the key from one
// field, the shown text made from the current row. The query is closed before it returns; one that does not open
// raises with the archive's reason.
template <class Testo>
vornbase::clsStrings ElencoFisco(const char* select, const char* campoChiave, Testo testo)
{
    // ElencoNonLeggibile never returns, so the rows are read only from an open query. The label is
    // made before moving to the next row, because the callback reads the current one.
    ferrolo::clsFisco& fisco = ArchivioComuni();
    vornbase::clsStrings elenco;
    const int query = fisco.SqlQuery(clsString(select), false, clsString());
    if (query < 0)
        ElencoNonLeggibile(fisco.GetLastError().ToStdString());
    for (; !fisco.SqlEof(query); fisco.SqlNext(query))
        elenco.AddEntry(fisco.SqlGetTextFieldByName(query, clsString(campoChiave), -1), testo(fisco, query));
    fisco.SqlClose(query);
    return elenco;
}

clsString Campo(ferrolo::clsFisco& fisco, int query, const char* nome)
{
    return fisco.SqlGetTextFieldByName(query, clsString(nome), -1);
}

// The key of the entry chosen; none when the user left the picker without choosing.
std::optional<clsString> ChiaveScelta(const vornbase::clsStrings& elenco, const char* titolo)
{
    bool scelto = false;
    const int posizione =
        ScegliDaElenco(nullptr, clsString(), elenco, false, clsString(titolo), nullptr, true, -1, &scelto);
    // A cancel, a cleared choice and a failure already shown all arrive here with the flag false.
    // The range check then protects the lookup of the key.
    if (!scelto || posizione < 0 || posizione >= elenco.Count())
        return std::nullopt;
    return elenco.GetKeyAt(posizione, clsString());
}

}  // namespace

ferrolo::clsFisco& ArchivioComuni()
{
    // The same object serves the lists and CercaComune, and the reason of a failed query is read
    // from it right after the failure.
    static ferrolo::clsFisco archivio;
    return archivio;
}

clsString ScegliComune()
{
    try {
        const vornbase::clsStrings comuni =
            ElencoFisco("select * from Comuni", "Codice", [](ferrolo::clsFisco& fisco, int query) {
                return Campo(fisco, query, "Comune") + " (" + Campo(fisco, query, "Provincia") + ")";
            });
        // The handler below is for the reading of the table; ChiaveScelta's picker reports its own
        // failures, which come back as no key.
        return ChiaveScelta(comuni, "Seleziona il Comune").value_or(clsString());
    } catch (const std::exception& errore) {
        // A list that cannot be read is said, not shown empty.
        condavero::MostraEccezione(errore);
        return clsString();
    }
}

// Looks the code up and copies the first row found. `codice` must not be the same object as either
// output, because both are emptied before it is read. A query that does not open gives false with
// no message, unlike the pickers.
bool CercaComune(const clsString& codice, clsString& comune, clsString& provincia)
{
    comune = clsString();
    provincia = clsString();
    ferrolo::clsFisco& fisco = ArchivioComuni();
    const int query = fisco.SqlQuery(clsString("select * from Comuni where Codice=") + codice.ToSqlLiteral(),
                                     false, clsString());
    if (query < 0)
        return false;
    if (!fisco.SqlEof(query)) {
        comune = Campo(fisco, query, "Comune");
        provincia = Campo(fisco, query, "Provincia");
    }
    fisco.SqlClose(query);
    // Found means that the name is not empty, and not just that a row was there.
    return !comune.IsEmpty();
}

int ScegliStatoEstero()
{
    try {
        const vornbase::clsStrings stati = ElencoFisco(
            "select * from StatiEsteri", "Codice",
            [](ferrolo::clsFisco& fisco, int query) { return Campo(fisco, query, "StatoEstero"); });
        const std::optional<clsString> codice = ChiaveScelta(stati, "Seleziona lo Stato Estero");
        // The archive gives the key as text, so it becomes a number here. 0 covers a cancel and a
        // failure alike.
        return codice ? static_cast<int>(codice->ToInt64(0)) : 0;
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
        return 0;
    }
}

bool ChiediAssistenza(const clsString& titolo, clsString& testo, clsString& email, const clsString& nota,
                      bool mostraEmail)
{
    // Any installed port gets the request, even one that cannot show windows, unlike the pickers,
    // which go through ConFinestre.
    if (condavero::PortaScelte* porta = condavero::PortaScelteInstallata())
        return porta->ChiediAssistenza(titolo, testo, email, nota, mostraEmail);
    vcl::TModalCall call;
    call.Kind = QStringLiteral("ChiediAssistenza");
    call.Caption = condavero::ToQt(titolo);
    call.Text = condavero::ToQt(testo);
    // With no port, the seam receives only the title and the text. Its answer is not used: the
    // result is false and the caller's text and address stay as they were.
    vcl::Modal(call, {});
    return false;
}
