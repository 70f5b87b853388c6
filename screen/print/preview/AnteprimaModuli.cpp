// The preview's storage of its print module: the configuration read from and written to the module's row, the
// module file fetched when the row has none, and the exchange of modules with files.
#include "screen/print/preview/Anteprima.h"

#include "screen/print/preview/StampaBase.h"

#include "screen/app/shell/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/FileModulo.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "screen/print/VornPrinter.h"

#include "engine/VornBase/clsXML.h"

#include <exception>

using vornbase::clsString;

namespace {

// Label and pattern pairs separated by bars, shared by the save dialog of the export and the open
// dialog of the import; the second pair lets a module be picked under any extension.
constexpr const char* kFiltroModuli = "Moduli Condavero (*.mvq)|*.mvq|Tutti i file (*.*)|*.*";

// Reads the stored text with a query of its own instead of through tblModuli, so a second call
// after an import sees the new row wherever the table's cursor stands. The result is empty when
// the configuration is empty.
clsString LeggiConfigurazione(const clsString& nome)
{
    // No quotes are added around the name in the query, so the complete SQL literal has to come
    // from this call.
    const std::string nomeSql = condavero::StringaSqlSeparata(nome.ToStdString(), false);
    return clsString::FromStdString(SelectString("select Configurazione from Moduli where Nome=" + nomeSql));
}

// Lets callers ask for an open table without knowing its state: a null table, one already open or
// one without a connection is left as it is.
void ApriSeChiusa(db::TADOTable* tabella)
{
    if (tabella != nullptr && !tabella->Active() && tabella->Connection() != nullptr)
        tabella->Open();
}

}  // namespace

// Only the module name is cleaned, never the folder. Folder "C:/Moduli" and name " Rate\A:1 " give
// "C:/Moduli/Rate-A_1.mvq"; an empty folder gives the bare file name, with no leading slash.
QString TfrmAnteprima::FileModulo(const QString& cartella, const clsString& nome)
{
    QString file = condavero::ToQt(nome).trimmed();
    file.replace(QLatin1Char('\\'), QLatin1Char('-'));
    file.replace(QLatin1Char(':'), QLatin1Char('_'));
    QString radice = cartella;
    // Either kind of slash at the end counts as a separator, so a folder that already ends in one
    // does not get a second.
    if (!radice.isEmpty() && !radice.endsWith(QLatin1Char('/')) && !radice.endsWith(QLatin1Char('\\')))
        radice += QLatin1Char('/');
    return radice + file + QStringLiteral(".mvq");
}

// Tries the sources in order and stops at the first that yields text: the module's row, the
// download, then the local file. Both imports write into the tables, so the text is always read
// back from the row. False means no text was found or an exception was thrown; no message is shown
// for either.
bool TfrmAnteprima::myLoadConfiguration(vornbase::clsXML* radice, const clsString& nome)
{
    if (sqlEngine == nullptr)
        return false;
    try {
        clsString testo = LeggiConfigurazione(nome);
        const clsString file = nome + ".mvq";
        // Without a download host the download is skipped silently; the local file is imported only when there is
        // one, so that a module that has none keeps quiet.
        if (testo.IsEmpty() && SitoModuliImpostato()) {
            condavero::MostraMessaggio(clsString("Manca la grafica predefinita di questo modulo:\n\nprovo a "
                                                 "scaricarla dal sito di Condavero."),
                                       false, false);
            ApriSeChiusa(tblModuli.get());
            ApriSeChiusa(tblCelleModulo.get());
            ImportaModulo(tblModuli.get(), tblCelleModulo.get(), file, clsString(), nullptr, true);
            testo = LeggiConfigurazione(nome);
        }
        // Also reached when the download ran but left the row empty, so a local copy still serves
        // as the last resort.
        if (testo.IsEmpty() && !FileModuloLocale(file).IsEmpty()) {
            ApriSeChiusa(tblModuli.get());
            ApriSeChiusa(tblCelleModulo.get());
            ImportaModulo(tblModuli.get(), tblCelleModulo.get(), file, clsString(), nullptr, false);
            testo = LeggiConfigurazione(nome);
        }
        if (testo.IsEmpty())
            return false;
        // A configuration can be stored in two notations. Text starting with a brace is converted
        // in place first, because the parser below is given XML.
        if (testo.Left(1) == clsString("{"))
            testo.ModuleTextToXml(0);
        radice->Parse(testo);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Edits or appends through tblModuli, so the table's cursor ends on the saved row, which may
// differ from the row that was current before.
bool TfrmAnteprima::mySaveConfiguration(vornbase::clsXML* radice, const clsString& nome)
{
    db::TADOTable* moduli = tblModuli.get();
    if (moduli == nullptr || radice == nullptr)
        return false;
    try {
        ApriSeChiusa(moduli);
        // The text is produced before the row enters edit mode, so a failure here leaves no edit
        // pending.
        const clsString testo = radice->ToText(clsString(), true);
        clsString corrente = moduli->IsEmpty() ? clsString() : GetFieldAsString(moduli, "Nome");
        corrente.Trim();
        // The current row's name is compared trimmed and in lower case: a row "Rate " matches the
        // name "RATE". A row whose idModulo is 0 does not count as the module's own, and the
        // search by name decides instead.
        const bool stessa = !moduli->IsEmpty() && GetFieldAsInt(moduli, "idModulo") != 0 &&
                            corrente.Lower() == nome.Lower();
        // A row of that name elsewhere is edited too: a second row of one name would hide the first.
        if (stessa || LocateText(moduli, "Nome", nome.ToStdString())) {
            moduli->Edit();
        } else {
            moduli->Append();
            SetFieldAsClsString(moduli, "Nome", nome);
            // Set on a new row only; an existing row keeps the flag it has.
            SetFieldAsBool(moduli, "Sistema", true);
        }
        SetFieldAsClsString(moduli, "Configurazione", testo);
        moduli->Post();
        return true;
    } catch (const std::exception&) {
        // The exception may come before Edit or Append, so the state is checked and only a pending
        // change is cancelled. Otherwise the table would stay in edit mode for the next user of
        // it.
        if (moduli->State() == db::TDataSetState::dsEdit || moduli->State() == db::TDataSetState::dsInsert)
            moduli->Cancel();
        return false;
    }
}

// Gives a module of version 0 its first settings: from the local file when there is one, else from
// the defaults. Any other version returns at once, so customised modules are not touched.
void TfrmAnteprima::VerificaVersione(int versione)
{
    if (versione != 0)
        return;
    const clsString file = Modulo + ".mvq";
    int importato = 0;
    if (!Modulo.IsEmpty() && !FileModuloLocale(file).IsEmpty()) {
        ApriSeChiusa(tblModuli.get());
        ApriSeChiusa(tblCelleModulo.get());
        try {
            importato = ImportaModulo(tblModuli.get(), tblCelleModulo.get(), file, clsString(), nullptr, false);
        } catch (const std::exception&) {
            importato = 0;
        }
    }
    // A missing file, an import that returned 0 and one that threw all end here with the same
    // fallback.
    if (importato == 0)
        ImpostaPredefiniti();
    // Done last and on both paths, so that the module no longer counts as version 0.
    ImpostaVariabile(clsString("versione"), clsString("1"));
}

void TfrmAnteprima::cmdEsportaClick()
{
    if (sqlEngine == nullptr)
        return;
    vcl::TSaveDialog dlgSave;
    dlgSave.Title = QStringLiteral("Salva il modulo");
    dlgSave.Filter = QString::fromLatin1(kFiltroModuli);
    dlgSave.DefaultExt = QStringLiteral("mvq");
    dlgSave.FileName = FileModulo(condavero::ToQt(sqlEngine->ModuleFolder()), Modulo);
    if (!dlgSave.Execute(this))
        return;
    condavero::clsMouseWait attesa;
    const clsString file = condavero::FromQtString(dlgSave.FileName);
    if (!EsportaModulo(Modulo, file))
        condavero::MostraMessaggio(clsString("Non posso salvare il modulo ") + Modulo + " in " + file + "!", true,
                                   false);
}

void TfrmAnteprima::cmdImportaClick()
{
    vcl::TOpenDialog dlgLoad;
    dlgLoad.Title = QStringLiteral("Carica il modulo");
    dlgLoad.Filter = QString::fromLatin1(kFiltroModuli);
    ApriSeChiusa(tblModuli.get());
    ApriSeChiusa(tblCelleModulo.get());
    try {
        // The import says "Modulo importato" itself.
        ImportaModulo(tblModuli.get(), tblCelleModulo.get(), Modulo + ".mvq", clsString(), &dlgLoad, false);
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(condavero::TestoEccezione(errore), true, false);
    }
    // The preview closes whether the import succeeded, failed or was cancelled; the pages on show
    // are not rebuilt here.
    Close();
}

void TfrmAnteprima::cmdScaricaClick()
{
    const int risposta = condavero::MostraMessageBox(
        "Scarico la grafica predefinita dal sito di Condavero, annullando eventuali personalizzazioni?", false,
        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
    // No and Cancel are treated alike and leave the preview open; after a Yes it closes even when
    // nothing could be downloaded.
    if (risposta != vcl::IDYES)
        return;
    ApriSeChiusa(tblModuli.get());
    ApriSeChiusa(tblCelleModulo.get());
    int importato = 0;
    try {
        importato = ImportaModulo(tblModuli.get(), tblCelleModulo.get(), Modulo + ".mvq", clsString(), nullptr, true);
    } catch (const std::exception&) {
        importato = 0;
    }
    condavero::MostraInformazione(importato != 0 ? "Ho importato il modulo di stampa." : "Modulo non disponibile.");
    Close();
}

void TfrmAnteprima::tbsModuloClick()
{
    const int id = tblModuli != nullptr && tblModuli->Active() && !tblModuli->IsEmpty()
                       ? GetFieldAsInt(tblModuli.get(), "idModulo")
                       : 0;
    // Must be set before the form is opened, since the module library reads it on opening. It is 0
    // when the table is missing, closed or empty.
    ModuloDaMostrare() = id;
    ApriForm(clsString("frmModuliStampa"));
    Close();
}
