/*
 * Shows and edits the attachments held in the data set that the host puts behind datAllegati; a
 * row stores the path of a file, not its contents. Entering the frame opens the data set if it is
 * still closed. Choosing a file fills the current row, or a new one, and posts it at once,
 * provided there is a master record to hang it from. Opening an attachment goes the other way: it
 * reads the stored path and hands the file to the desktop.
 */
#include "screen/forms/accounting/AllegatiFrame.h"

#include "engine/common/MouseWait.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "engine/VornBase/Traccia.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace condavero {


QString NomeSenzaEstensione(const QString& percorso)
{
    // The last of the three separators wins, so Windows paths, Unix paths and a bare "C:name" are
    // cut alike. With no separator the result is -1 and the cut below starts at 0, keeping the
    // whole text.
    const qsizetype taglio =
        std::max({percorso.lastIndexOf(QLatin1Char('\\')), percorso.lastIndexOf(QLatin1Char('/')),
                  percorso.lastIndexOf(QLatin1Char(':'))});
    const QString nome = percorso.mid(taglio + 1);
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "C:\doc\fattura.2024.pdf" gives "fattura.2024". A name whose
    // one dot is its first character gives an empty text.
    return punto < 0 ? nome : nome.left(punto);
}

TfraAllegati::TfraAllegati(QWidget* parent)
    : vcl::TPanel(parent), datAllegati(std::make_unique<db::TDataSource>()),
      dlgAllegato(std::make_unique<vcl::TOpenDialog>())
{
    SetName(QStringLiteral("frAllegati"));
    using enum TipoRiga;
    // ComponiForm fills the member pointers named by "in", so code that uses a control, like the
    // lines on cmdAllCollegamento below, has to come after it.
    ComponiForm(this, datAllegati.get(), Colonna({
        Striscia("elenco allegati"),
        Pezzo({Navigatore, "dbnavAllegati", nullptr, {}, {.in = &dbnavAllegati, .chiedeRiga = true}}),
        Striscia("dati dell'allegato"),
        Contenitore<QWidget>(nullptr, nullptr, {}, Reticolo({
            {Pezzo({Etichetta, nullptr, "Data"}),
             Pezzo({Campo, "txtAllData", {}, "DataFile",
                    {.in = &txtAllData, .suggerimento = "Data di registrazione"}})},
            {Pezzo({Etichetta, nullptr, "Nome"}),
             Pezzo({Campo, "txtAllNome", {}, "Nome", {.in = &txtAllNome, .suggerimento = "Note brevi del Movimento"}})},
            {Pezzo({Etichetta, nullptr, "File"}),
             Pezzo({Campo, "txtAllLink", {}, "Collegamento", {.in = &txtAllLink}})},
            {Spazio(0), Linea({
                Pezzo({Comando, "cmdAllCollegamento", "Scegli File...", {},
                       {.in = &cmdAllCollegamento, .clic = [this] { cmdAllCollegamentoClick(); }, .scrive = true,
                        .suggerimento = "scegli il file da allegare"}}),
                Pezzo({Comando, "cmdApriAllegato", "Apri l'allegato", {},
                       {.in = &cmdApriAllegato, .clic = [this] { cmdApriAllegatoClick(); }}}),
            }, {.compatta = true})},
        }, {.margini = 0})),
        Striscia("note libere all'allegato"),
        Pezzo({Testo, "memAllNote", {}, "Note", {.in = &memAllNote, .altezza = 80, .altezzaMinima = 80}}),
        Griglia("grdAllegati", datAllegati.get(), {}, {.in = &grdAllegati}),
    }, {.margini = 2}));
    cmdAllCollegamento->setCursor(Qt::PointingHandCursor);
    cmdAllCollegamento->SetTabStop(false);

    // Pairs of a label and its patterns, parted by bars; a label without its pattern would shift
    // the pairs that follow.
    dlgAllegato->Filter = QStringLiteral(
        "File PDF (*.pdf)|*.pdf|Immagini JPEG (*.jpg)|*.jpg;*.jpeg|Immagini bitmap (*.bmp)|*.bmp|Documenti RTF "
        "(*.rtf)|*.rtf|Documenti Word (*.doc)|*.doc|Tutti i file (*.*)|*.*");
    OnEnter = [this](QObject*) { FrameEnter(); };
}

TfraAllegati::~TfraAllegati() = default;

// Does nothing while the host has not yet set a data set, and leaves one that is already open on
// its current row.
void TfraAllegati::FrameEnter()
{
    if (db::TDataSet* set = datAllegati->DataSet(); set != nullptr && !set->Active())
        set->Open();
}

namespace {

// A list of attachments hangs from the current record of its master list; with none there (an empty list, a record
// not yet saved) a new attachment would belong to nobody and never show again.
bool HaScheda(const db::TDataSet& allegati)
{
    // A data set of another kind, or one without a master source, has no master to check: the null
    // pointers run down to the return, which then answers true.
    const auto* dettaglio = dynamic_cast<const db::TCustomADODataSet*>(&allegati);
    const db::TDataSource* sorgente = dettaglio != nullptr ? dettaglio->MasterSource() : nullptr;
    const db::TDataSet* scheda = sorgente != nullptr ? sorgente->DataSet() : nullptr;
    return scheda == nullptr ||
           (scheda->Active() && !scheda->IsEmpty() && scheda->State() != db::TDataSetState::dsInsert);
}

}  // namespace

void TfraAllegati::cmdAllCollegamentoClick()
{
    const clsMouseWait attesa;
    // Cleared so that the dialog does not start from the file chosen the time before.
    dlgAllegato->FileName.clear();
    if (!dlgAllegato->Execute(window()))
        return;
    db::TDataSet* set = datAllegati->DataSet();
    if (set == nullptr)
        return;
    if (!set->Active())
        set->Open();
    // On an empty list Edit starts a new row, as in the VCL, and a row just added by the navigator
    // stays in insert. That is why the state is looked at after this call and not before.
    set->Edit();
    if (set->State() == db::TDataSetState::dsInsert && !HaScheda(*set)) {
        // The new row is dropped before the error is raised, otherwise it would stay pending with
        // no master.
        set->Cancel();
        throw std::runtime_error("Manca la scheda a cui collegare l'allegato!");
    }
    const QString percorso = dlgAllegato->FileName;
    // The row is dated by the last change of the file, not by the moment it is linked.
    const QDateTime modifica = QFileInfo(percorso).lastModified();
    const QDate giorno = modifica.date();
    const QTime ora = modifica.time();
    SetFieldAsDateTime(set, "DataFile",
                       db::EncodeDateTime({giorno.year(), giorno.month(), giorno.day(), ora.hour(), ora.minute(),
                                           ora.second()})
                           .Val);
    // Choosing a file again for an existing row replaces date, name and path, even a name typed by
    // hand; the notes stay as they are.
    set->FieldByName("Nome")->SetAsString(NomeSenzaEstensione(percorso).toStdString());
    set->FieldByName("Collegamento")->SetAsString(percorso.toStdString());
    set->Post();
}

// An empty path, a file that is gone or a path that leads to a folder ends quietly, without a
// message.
void TfraAllegati::cmdApriAllegatoClick()
{
    const clsMouseWait attesa;
    try {
        db::TDataSet* set = datAllegati->DataSet();
        if (set == nullptr || !set->Active())
            return;
        const QString percorso = QString::fromStdString(set->FieldByName("Collegamento")->AsString()).trimmed();
        if (percorso.isEmpty() || !QFileInfo(percorso).isFile())
            return;
        // Opened as a document by the desktop, by its own name: a file on a shared folder often carries the
        // execute bit, and a name may hold letters the program's own text has no place for.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(percorso).absoluteFilePath()));
    } catch (...) {
        // An attachment that cannot be opened is dropped silently.
        vornbase::TracciaEccezione("TfraAllegati::cmdApriAllegatoClick");
    }
}

}  // namespace condavero
