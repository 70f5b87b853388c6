/*
 * Runs the window where a condominium's documents, notice board and personal notes are prepared
 * for the web and published. The constructor connects the data sources to tables of damCondominio,
 * lays out the section tree, the list and the pages, and only then attaches the events, which lead
 * to MostraAnteprima. That method reads the selected document from its database field and shows it
 * as a picture or, through CaricaPdf, as drawn PDF pages; UltimoId and occupato_ keep it from
 * repeating work or re-entering itself. Edits and SQL statements set the Modificato flag on the
 * rows, and cmdPubblicaClick starts the publication and shows its reply.
 */
#include "screen/dossiers/FormPubblicazioneWEB.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/IconeAlbero.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/CodiciWeb.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornTreeView.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/UtilitiesWeb.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/Traccia.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfDocument>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

using vornbase::clsString;

// Filled by NuovoPubblicazioneWEB and set back to null by the destructor, so it can be tested to
// learn whether the window exists.
TfrmPubblicazioneWEB* frmPubblicazioneWEB = nullptr;

namespace {

// The pages of a PDF drawn in the preview.
constexpr int kPagineAnteprima = 20;

// Kept as UTF-8 bytes because of the accented letter; FormShow converts it with FromUtf8 before
// showing it.
const char* const kRichiedeCF =
    "La Pubblicazione su WEB richiede il codice fiscale dell'amministratore!\n\nVerifica che nei dati del Condominio "
    "sia indicato chi ne è l'amministratore e che quest'ultimo (nei Fornitori) abbia indicato il codice fiscale "
    "corretto.";

}  // namespace

// The order matters here: the data sources get their tables first, then the controls are composed,
// and the events come last because they use controls that the composition fills in.
TfrmPubblicazioneWEB::TfrmPubblicazioneWEB(QWidget* owner)
    : TfrmMDIScheda(owner), datSezioni(std::make_unique<db::TDataSource>()),
      datSezioniSlave(std::make_unique<db::TDataSource>()), datTestiWEB(std::make_unique<db::TDataSource>()),
      datBachecaWEB(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmPubblicazioneWEB"));
    SetCaption(QStringLiteral("Pubblicazione su WEB"));
    HelpKeyword = QStringLiteral("PubblicazioneWEB");
    resize(1200, 720);
    panTab->SetWidth(700);
    lbDati->SetCaption(QStringLiteral("documento pubblicato"));
    pag->setTabText(0, QStringLiteral("Documento"));
    // A second name for the general page of the base form, used by MostraAnteprima to bring the
    // document to the front.
    tbsDocumento = tbsGenerali;
    datMaster->SetDataSet(Tabella("tblContenuti"));
    datSezioni->SetDataSet(Tabella("tblSezioni"));
    datSezioniSlave->SetDataSet(Tabella("tblSezioniSlave"));
    datTestiWEB->SetDataSet(Tabella("tblTestiWEB"));
    datBachecaWEB->SetDataSet(Tabella("tblBachecaWEB"));
    db::TDataSource* master = datMaster.get();
    const condavero::ListaScelta persone = condavero::ListaDi(fonti_, Tabella("tblPersone"), "idPersona", "Nominativo");
    // The form is the Qt parent of the PDF document, so it is released with the form and needs no
    // delete in the destructor.
    pdfDocumento = new QPdfDocument(this);

    // Has to come before the events below, since trvSezioni is still unset until this call has
    // laid out the tree.
    LatoSezioni();
    dbg->AddColumn(QStringLiteral("Titolo"), QStringLiteral("Titolo"), 150);
    dbg->AddColumn(QStringLiteral("NomeFile"), QStringLiteral("Nome file"), 120);
    dbg->AddColumn(QStringLiteral("Pubblicato"), QStringLiteral("Pubblicato"), 80);
    dbg->AddColumn(QStringLiteral("Modificato"), QStringLiteral("Modificato"), 70);
    // Colours the text, not the background: a document tied to a person is written in blue, and
    // one whose idPersona is 0, or a call without a data set, keeps the grid's own colour. The
    // caption laid out in LatoSezioni explains these colours to the user and has to follow any
    // change.
    dbg->OnSelectBackColor = [this](QObject*, int, int, db::TDataSet* ds, vcl::TColor&, vcl::TColor& testo) {
        testo = ds != nullptr && GetFieldAsInt(ds, "idPersona") != 0 ? vcl::clBlue : dbg->ColorText();
    };

    condavero::ComponiForm(panGenerali, master, PaginaDocumento(persone));
    // Can be set only after ComponiForm, which fills txtTitolo through the address given in
    // PaginaDocumento.
    PrimoCampo = txtTitolo;
    condavero::ComponiPagine(pag, master, {
        {"tbsBacheca",       "Bacheca",        PaginaBacheca(),         &tbsBacheca},
        {"tbsNotePersonali", "Note personali", PaginaNote(persone),     &tbsNotePersonali},
        {"tbsPubblicazione", "Pubblicazione",  PaginaPubblicazione(),   &tbsPubblicazione},
    });

    // The handler calls FormActivate itself and then shows the preview, so a document selected
    // while the window was inactive is drawn on return.
    OnActivate = [this](QObject*) {
        FormActivate();
        MostraAnteprima();
    };
    // One move in the tree may also scroll the list, so several of these events can arrive for the
    // same document. MostraAnteprima compares the id with UltimoId and loads the file only once.
    trvSezioni->OnChange = [this](QObject*) { MostraAnteprima(); };
    dbg->OnScroll = [this](QObject*) { MostraAnteprima(); };
    dbg->OnCellClick = [this](QObject*) { MostraAnteprima(); };
}

// The sections' tree above the documents' list and the caption under it, laid by their alignment.
void TfrmPubblicazioneWEB::LatoSezioni()
{
    // No data source is given for this panel, because the tree receives its own two sources by
    // hand and the caption shows fixed text.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Componente<condavero::TVornTreeView>("trvSezioni", &trvSezioni, [this](auto& albero) {
            albero.SetHint(QStringLiteral("Sezioni della pubblicazione su WEB"));
            albero.DataSourceMaster = datSezioni.get();
            albero.DataSourceSlave = datSezioniSlave.get();
            albero.ListField = QStringLiteral("Sezione");
            albero.KeyField = QStringLiteral("idSezione");
            albero.LinkField = QStringLiteral("idBase");
            albero.KeyFieldSlave = QStringLiteral("idSezione");
            albero.OrderField = QStringLiteral("Ordine");
            albero.IconField = QStringLiteral("Icona");
            albero.CaptionRoot = QStringLiteral("Sezioni");
            albero.CaptionForCreateItem = QStringLiteral("Crea sezione di base");
            albero.CaptionForCreateSubItem = QStringLiteral("Crea sotto-sezione");
            albero.CaptionForChangeItem = QStringLiteral("Modifica");
            albero.CaptionForDeleteItem = QStringLiteral("Cancella la sezione selezionata");
            albero.CaptionForMoveUp = QStringLiteral("Sposta in alto");
            albero.CaptionForMoveDown = QStringLiteral("Sposta in basso");
            albero.AskItemName = QStringLiteral("Nome della Sezione?");
            albero.AskDeleteItem = QStringLiteral("CANCELLO ila Sezione?");
            albero.AskForMoveItem = QStringLiteral("Sposto la Sezione?");
            albero.AllowInternalEditing = true;
            albero.HideLinked = true;
            albero.setDragDropMode(QAbstractItemView::InternalMove);
            albero.setIndentation(19);
            albero.SetHeight(220);
            albero.SetAlign(vcl::alTop);
        }),
        condavero::Componente<vcl::TPanel>("panDidascalia", nullptr, [](vcl::TPanel& didascalia) {
            // The legend for the colours chosen by OnSelectBackColor in the constructor.
            didascalia.SetCaption(QStringLiteral("documenti: personali in blu, comuni in nero"));
            didascalia.SetHeight(22);
            didascalia.SetAlign(vcl::alBottom);
        }),
    }));
    // Called once both parts exist, so that the tree at the top and the caption at the bottom take
    // their bands and leave the middle to the list.
    vcl::TControl::AlignControls(panGrigliaAiuto);
}

// The document's fields, then its preview (a picture, or the pages of a PDF drawn one under the other) and details.
condavero::Elemento TfrmPubblicazioneWEB::PaginaDocumento(const condavero::ListaScelta& persone)
{
    using enum condavero::TipoRiga;
    using condavero::Componente;
    // Two viewers share the preview page, an image and a scroll area for PDF pages. Both start
    // hidden, and MostraAnteprima shows at most one of them, according to the content of the
    // document.
    return condavero::Colonna({
        condavero::Modulo({
            {Campo, "txtTitolo", "Titolo", "Titolo", {.in = &txtTitolo, .suggerimento = "titolo del documento"}},
            {Comando, "cmdFile", "...", {},
             {.in = &cmdFile, .clic = [this] { cmdFileClick(); }, .scrive = true, .accanto = true,
              .suggerimento = "aggiunge un documento da un file esterno"}},
            {Elenco, "lkcmbPersona", "Persona", "idPersona",
             {.in = &lkcmbPersona, .lista = persone,
              .suggerimento = "Persona (lasciare vuoto, per documenti comuni a tutti)"}},
            {Comando, "cmdSceltaPersona", "...", {},
             {.in = &cmdSceltaPersona, .clic = [this] { cmdSceltaPersonaClick(); }, .scrive = true, .accanto = true}},
            {Campo, "txtSezione", "Sezione", "calSezione", {.solaLettura = true}},
            {Comando, "BitBtn1", "...", {}, {.in = &BitBtn1, .clic = [this] { BitBtn1Click(); }, .scrive = true,
                                             .accanto = true}},
            {Campo, "txtNota", "Nota", "Nota"},
            {Nota, "lblNB", "NB: i documenti senza Persona  saranno visibili a tutti i condòmini abilitati"},
        }),
        condavero::Pagine("pagDocumento", {
            {"tbsAnteprima", "Anteprima", condavero::Colonna({
                Componente<vcl::TImage>("img", &img, [](vcl::TImage& immagine) {
                    immagine.SetStretch(true);
                    immagine.setVisible(false);
                }, 1),
                // The pages are drawn here rather than in the library's PDF view, whose render thread and kinetic
                // scrolling outlive it.
                condavero::Contenitore<QScrollArea>("pdf", &pdf, [](QScrollArea& area) {
                    // The label with the drawn pages is placed inside this area through the pdf
                    // member, which therefore has to be filled before the label's own setup runs.
                    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                    area.setAlignment(Qt::AlignHCenter);
                    area.setVisible(false);
                }, condavero::Liberi({
                    Componente<QLabel>("pdfPagine", &pdfPagine, [this](QLabel& pagine) { pdf->setWidget(&pagine); }),
                }), 1),
            }, {.margini = 0}), &tbsAnteprima},
            {"tbsDettagli", "Dettagli", condavero::Modulo({
                {Campo, "txtPubblicato", "Pubblicato il", "Pubblicato", {.solaLettura = true}},
                {Campo, "txtNomeFile", "Nome file", "NomeFile", {.solaLettura = true}},
                {Spunta, "ckModificato", "Modificato", "Modificato", {.solaLettura = true}},
                {Campo, "txtCreato", "Creato il", "Creato", {.solaLettura = true}},
                {Nota, "lblNBFile",
                 "NB: il documento che verrà inviato è quello caricato nell'archivio inizialmente; se modifichi il "
                 "file originale, premi su \"[...]\" di fianco al titolo per aggiornarlo (verrà inviato solo quando "
                 "pubblicherai nuovamente i dati)."},
            }), &tbsDettagli},
        }, {.in = &pagDocumento, .allunga = 1, .schede = QTabWidget::East}),
    });
}

condavero::Elemento TfrmPubblicazioneWEB::PaginaBacheca()
{
    using enum condavero::TipoRiga;
    // The notice board has its own source: the form is passed to the page with the documents'
    // master, which would otherwise bind the memo's "Nota" to the wrong table.
    db::TDataSource* bacheca = datBachecaWEB.get();
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "bacheca condominiale"}),
        condavero::Modulo(bacheca, {
            {Navigatore, "navBacheca", nullptr},
            {Memo, "memBacheca", "Nota", "Nota",
             {.in = &memBacheca, .suggerimento = "Nota pubblicata su WEB per la Persona indicata", .altezza = 140}},
        }),
        condavero::Griglia("dbgBacheca", bacheca,
                           {{"calNota", "Nota", 110}, {"Creato", "Creato", 110}, {"Pubblicato", "Pubblicato", 110},
                            {"Modificato", "Modificato", 110}}),
        condavero::Pezzo({Nota, nullptr, "puoi usare: [[grassetto]]  [_sottolineato_]"}),
    }, {.margini = 4});
}

// The three buttons beside the person do different work: the first changes the person of the
// current note, "?" looks for the note of a chosen person and offers to create it, and "crea" adds
// notes for several persons in one go.
condavero::Elemento TfrmPubblicazioneWEB::PaginaNote(const condavero::ListaScelta& persone)
{
    using enum condavero::TipoRiga;
    db::TDataSource* note = datTestiWEB.get();
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "note personali"}),
        condavero::Modulo(note, {
            {Elenco, "dblkNotePersona", "Persona", "idPersona",
             {.in = &dblkNotePersona, .lista = persone, .suggerimento = "Persona destinataria della nota"}},
            {Comando, "cmdCercaPersonaNotaWEB", "...", {},
             {.in = &cmdCercaPersonaNotaWEB, .clic = [this] { cmdCercaPersonaNotaWEBClick(); }, .scrive = true,
              .accanto = true}},
            {Comando, "cmdCercaPersona", "?", {},
             {.in = &cmdCercaPersona, .clic = [this] { cmdCercaPersonaClick(); }, .scrive = true, .accanto = true}},
            {Comando, "cmdCreaNote", "crea", {},
             {.in = &cmdCreaNote, .clic = [this] { cmdCreaNoteClick(); }, .scrive = true, .accanto = true}},
            {Navigatore, "navNote", nullptr},
            {Memo, "memNota", "Nota", "Nota", {.in = &memNota, .altezza = 120}},
        }),
        condavero::Griglia("dbgNote", note,
                           {{"calPersona", "Persona", 110}, {"calNota", "Nota", 110}, {"Creato", "Creato", 110},
                            {"Pubblicato", "Pubblicato", 110}, {"Modificato", "Modificato", 110}}),
        condavero::Pezzo({Nota, nullptr, "puoi usare: [[grassetto]]  [_sottolineato_]"}),
    }, {.margini = 4});
}

condavero::Elemento TfrmPubblicazioneWEB::PaginaPubblicazione()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, nullptr, "pubblicazione su web"}),
        condavero::Modulo({
            {Comando, "cmdPubblica", "pubblica", {},
             {.in = &cmdPubblica, .clic = [this] { cmdPubblicaClick(); },
              .scrive = true, .suggerimento = "Pubblica su WEB",
              .compatta = true}},
            {Comando, "cmdInviaPassword", "invia password", {},
             {.in = &cmdInviaPassword, .clic = [this] { cmdInviaPasswordClick(); }, .scrive = true, .accanto = true}},
            {Comando, "cmdRiattiva", "riattiva", {},
             {.in = &cmdRiattiva, .clic = [this] { cmdRiattivaClick(); }, .scrive = true, .accanto = true,
              .suggerimento = "riattiva l'invio di tutto"}},
            {Comando, "cmdPosta", "posta", {},
             {.in = &cmdPosta, .clic = [this] { cmdPostaClick(); }, .accanto = true, .suggerimento = "posta su WEB"}},
            {Titolo, "lbEsito", "esito dell'ultima pubblicazione"},
        }),
        condavero::Componente<vcl::TMemo>("memEsito", &memEsito, [](vcl::TMemo& esito) {
            // With wrapping off, a long line of the JSON reply stays whole and is read by
            // scrolling sideways.
            esito.SetReadOnly(true);
            esito.setLineWrapMode(QPlainTextEdit::NoWrap);
            esito.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            esito.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }, 1),
    }, {.margini = 4});
}

// FormDestroy runs before the data source members are released. pdfDocumento and bufferPdf are Qt
// children of the form and are left to it.
TfrmPubblicazioneWEB::~TfrmPubblicazioneWEB()
{
    FormDestroy();
    if (frmPubblicazioneWEB == this)
        frmPubblicazioneWEB = nullptr;
}

// Looks a table up by its component name and gives null when damCondominio does not exist. The
// constructor passes the result on to the data sources without a test, so they may be left with no
// data set.
db::TDataSet* TfrmPubblicazioneWEB::Tabella(const char* nome) const
{
    return damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>(nome) : nullptr;
}

void TfrmPubblicazioneWEB::FormCreate()
{
    // A table that is not found is skipped. tblPersone is in the list although no data source
    // member is tied to it, because the person lists of the pages read from it.
    for (const char* nome : {"tblContenuti", "tblSezioni", "tblSezioniSlave", "tblTestiWEB", "tblPersone",
                             "tblBachecaWEB"})
        if (auto* tabella = damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>(nome) : nullptr)
            RegistraDataSet(tabella);
    TfrmMDIScheda::FormCreate();
}

// Paths and icons are prepared before Reload, which builds the tree from them. The first node is
// selected next, and the base FormShow follows when the tree is complete. The tax code warning
// comes last and leaves the window usable.
void TfrmPubblicazioneWEB::FormShow()
{
    // Under reading only the paths are computed for the tree and left as they are stored.
    if (SoloLettura())
        trvSezioni->Percorsi = [] { return PercorsiSezioni(Gestione.idCondominio); };
    else
        AggiornaPercorsiSezioni(Gestione.idCondominio);
    trvSezioni->Images = IconeAlbero();
    trvSezioni->Reload();
    // An empty tree has no first item, and topLevelItem(0) would return null, so selection and
    // expansion are skipped.
    if (trvSezioni->topLevelItemCount() > 0) {
        trvSezioni->setCurrentItem(trvSezioni->topLevelItem(0));
        trvSezioni->topLevelItem(0)->setExpanded(true);
    }
    trvSezioni->RecurseExpand();
    TfrmMDIScheda::FormShow();
    if (Gestione.CFAmministratore.IsEmpty())
        condavero::MostraMessaggio(clsString(kRichiedeCF).FromUtf8(), true, false);
}

// Draws the first pages of a PDF into one tall image and puts it in the label inside the scroll
// area. The result is false when there is nothing to show, and the caller then keeps the area
// hidden.
bool TfrmPubblicazioneWEB::CaricaPdf(const QByteArray& dati)
{
    // The document reads from the buffer for as long as it is open, so it is closed before the old
    // buffer is deleted. The new buffer is a member for the same reason: a local one would vanish
    // while the document still refers to it. On the first call bufferPdf is null and the delete
    // does nothing.
    pdfDocumento->close();
    delete bufferPdf;
    bufferPdf = new QBuffer(this);
    bufferPdf->setData(dati);
    bufferPdf->open(QIODevice::ReadOnly);
    pdfDocumento->load(bufferPdf);
    // A file of 50 pages shows its first 20, one of 3 pages shows all 3. Data that cannot be
    // loaded has no pages and ends the method here.
    const int pagine = std::min(pdfDocumento->pageCount(), kPagineAnteprima);
    if (pagine <= 0)
        return false;
    // The tab's width: the viewer itself is still hidden and may not have its size yet.
    const int larghezza = std::max(200, tbsAnteprima->width() - pdf->verticalScrollBar()->sizeHint().width() - 8);
    std::vector<QImage> disegnate;
    int altezza = 0;
    for (int i = 0; i < pagine; ++i) {
        const QSizeF punti = pdfDocumento->pagePointSize(i);
        // A page without a width is left out, which also avoids a division by zero in the height
        // below.
        if (punti.width() <= 0)
            continue;
        // Each page is scaled to the common width and keeps its proportions. With a tab 700 wide
        // and a scroll bar of 16, the width is 700 - 16 - 8 = 676; a page of 595 x 842 points then
        // becomes 676 x 956, the fraction being cut. Two such pages need 2 x (956 + 6) = 1924
        // pixels, and the second starts at 962.
        const QSize misura(larghezza, static_cast<int>(punti.height() * larghezza / punti.width()));
        disegnate.push_back(pdfDocumento->render(i, misura));
        altezza += misura.height() + 6;
    }
    // If every page was skipped the height is 0, and the minimum of 1 still gives a valid image to
    // paint on. The grey fill is what shows through in the 6 pixels between the pages.
    QImage tutte(larghezza, std::max(altezza, 1), QImage::Format_RGB32);
    tutte.fill(Qt::gray);
    QPainter pittore(&tutte);
    int y = 0;
    for (const QImage& pagina : disegnate) {
        // A page paints only what it holds: its paper is white.
        pittore.fillRect(0, y, pagina.width(), pagina.height(), Qt::white);
        pittore.drawImage(0, y, pagina);
        y += pagina.height() + 6;
    }
    // Painting has to be finished before the image is read to make the pixmap.
    pittore.end();
    pdfPagine->setPixmap(QPixmap::fromImage(tutte));
    // The label takes the full size of the image, from which the scroll area works out how far it
    // can scroll.
    pdfPagine->resize(tutte.size());
    return !disegnate.empty();
}

// Shows the document selected in the list, or nothing if there is none. It is called from the
// tree, the list, the window's activation and cmdFileClick, and loads the file only when the id
// differs from UltimoId.
void TfrmPubblicazioneWEB::MostraAnteprima()
{
    // Changing the page or the state of the controls below can raise events that lead back here;
    // such a nested call returns at once.
    if (occupato_)
        return;
    occupato_ = true;
    try {
        pag->SetActivePage(tbsDocumento);
        // The visibility is noted before both viewers are hidden, so that it can be put back when
        // the document turns out to be the one already loaded.
        const bool pdfVisibile = pdf->isVisible();
        const bool imgVisibile = img->isVisible();
        pdf->setVisible(false);
        img->setVisible(false);
        db::TDataSet* contenuti = Master();
        if (contenuti != nullptr && contenuti->Active()) {
            // An empty table counts as id 0: both viewers stay hidden and UltimoId is cleared, so
            // the next document is loaded even if it is the same as before.
            const int id = contenuti->IsEmpty() ? 0 : GetFieldAsInt(contenuti, "idContenuto");
            if (id == 0) {
                UltimoId = 0;
            } else if (id != UltimoId) {
                // Noted before the file is read. Going from document 12 to 15 loads 15 once; a
                // further event for 15 takes the last branch and only restores the viewers. A
                // document that fails to load is likewise not tried again at each event.
                UltimoId = id;
                const clsString dati = ContenutoCampoFile(contenuti, clsString("Documento"));
                // The type is decided by the first bytes of the content, not by the extension in
                // NomeFile.
                if (dati.StartsWith(clsString("%PDF"))) {
                    dbg->setEnabled(false);
                    dbg->setEnabled(true);
                    // The length is passed explicitly because a PDF is binary and may hold zero
                    // bytes, at which a plain C string would end.
                    pdf->setVisible(CaricaPdf(QByteArray(dati.Text(), dati.Length())));
                } else if (!dati.IsEmpty()) {
                    const std::unique_ptr<vcl::TGraphic> immagine = condavero::LoadImageA(dati);
                    const auto* bitmap = dynamic_cast<const vcl::TBitmap*>(immagine.get());
                    // A null result, another kind of graphic or an empty bitmap fails this test,
                    // and the preview stays hidden.
                    if (bitmap != nullptr && !bitmap->Empty()) {
                        img->Picture().Bitmap().Assign(*bitmap);
                        img->setVisible(true);
                        img->update();
                    }
                }
            } else {
                pdf->setVisible(pdfVisibile);
                img->setVisible(imgVisibile);
            }
        } else {
            // With a closed table there is nothing to compare, so the viewers go back to how they
            // were and UltimoId is left alone.
            pdf->setVisible(pdfVisibile);
            img->setVisible(imgVisibile);
        }
    } catch (...) {
        // A document that cannot be shown leaves the preview as far as it got.
        vornbase::TracciaEccezione("TfrmPubblicazioneWEB::MostraAnteprima");
    }
    // Reached after an exception too, since the catch above does not rethrow. If the flag stayed
    // set, every later preview would return at its first line.
    occupato_ = false;
}

void TfrmPubblicazioneWEB::cmdSceltaPersonaClick()
{
    // The documents' table is passed along with the request, and the returned id is not used here;
    // cmdCercaPersonaClick does the reverse and works from the id alone.
    static_cast<void>(ScegliPersona(Master(), nullptr, nullptr, clsString("Scegli la Persona")));
}

void TfrmPubblicazioneWEB::BitBtn1Click()
{
    static_cast<void>(ScegliSezione(Master()));
}

void TfrmPubblicazioneWEB::cmdCercaPersonaNotaWEBClick()
{
    static_cast<void>(ScegliPersona(datTestiWEB->DataSet(), nullptr, nullptr, clsString("Scegli la Persona")));
}

// Loads a chosen file into the current document. If the dialog is cancelled or the table is
// closed, the method ends before the record enters edit mode.
void TfrmPubblicazioneWEB::cmdFileClick()
{
    db::TDataSet* contenuti = Master();
    clsString file;
    clsString titolo;
    clsString nota;
    int idSezione = 0;
    if (contenuti == nullptr || !contenuti->Active() || !ChiediDocumentoWeb(file, titolo, nota, idSezione))
        return;
    EditRecord(contenuti);
    SetFieldAsClsString(contenuti, "NomeFile", file);
    // The content of the file is stored in the record, and the preview reads it from there, so
    // later changes to the file on disk are not seen until it is loaded again.
    CaricaCampoDaFile(contenuti, clsString("Documento"), file);
    SetFieldAsDateTime(contenuti, "Creato", condavero::Adesso().Val);
    SetFieldAsBool(contenuti, "Modificato", true);
    contenuti->Post();
    // The record keeps its id when its file is replaced. Without this reset MostraAnteprima would
    // take the document as already loaded and leave the old pages on screen.
    UltimoId = 0;
    MostraAnteprima();
}

// Goes to the note of a chosen person, or offers to create one. No table is given to
// ScegliPersona, so the current note does not change hands; a result of 0 or less means that
// nobody was chosen.
void TfrmPubblicazioneWEB::cmdCercaPersonaClick()
{
    db::TDataSet* testi = datTestiWEB->DataSet();
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona <= 0 || testi == nullptr)
        return;
    // When a note exists the table is now positioned on it and nothing else is needed.
    if (LocateId(testi, "idPersona", persona))
        return;
    // Any answer other than 6 leaves the table as it is.
    if (condavero::MostraMessageBox("Non ci sono note personali per questa Persona.\n\nVuoi creare una nuova nota?",
                                    true, 0x23, std::string()) != 6)
        return;
    // The row is posted at once with its person, and the focus then moves to the memo, so the user
    // can write the text straight away.
    testi->Append();
    SetFieldAsInt(testi, "idPersona", persona);
    testi->Post();
    pag->SetActivePage(tbsNotePersonali);
    memNota->setFocus();
}

// Adds an empty note for each chosen person who has none yet. The check on the count also keeps an
// empty list from producing "in()", which is not valid SQL.
void TfrmPubblicazioneWEB::cmdCreaNoteClick()
{
    vornbase::clsCInts ids;
    if (ScegliPersona(nullptr, &ids, nullptr, clsString("Scegli la Persona")) < 0 || ids.Count() == 0 ||
        sqlEngine == nullptr)
        return;
    const std::string condominio = std::to_string(Gestione.idCondominio);
    // One statement does the whole insertion. The condition on idCondominio drops persons of other
    // condominiums, and "not exists" drops those who already have a note: with 4, 7 and 9 chosen
    // and a note present for 7, two rows are added, and a second run adds none.
    if (!EsitoAvvisato(DbExecute(
            "insert into TestiWEB(idCondominio,idPersona,TipoTesto,Creato,Modificato) select Persone.idCondominio,"
            "Persone.idPersona,1," +
            DbDate(condavero::Adesso(), true) + "," + sqlEngine->SqlTrue() + " from Persone where Persone.idCondominio=" +
            condominio + " and Persone.idPersona in(" + ids.GetText(clsString(",")).ToStdString() +
            ") and not exists(select TestiWEB.idTestoWEB from TestiWEB where TestiWEB.idCondominio=" + condominio +
            " and TestiWEB.idPersona=Persone.idPersona)")))
        return;
    // The rows were inserted by SQL, past the data set, so they appear in the grid only after this
    // refresh.
    RefreshDataSet(datTestiWEB->DataSet());
    pag->SetActivePage(tbsNotePersonali);
}

void TfrmPubblicazioneWEB::cmdPubblicaClick()
{
    vornbase::clsXML risposta;
    // Kind 0 asks for publication, while the web mail window passes 1 or 2 to the same function.
    // The reply is shown and the documents re-read whatever the outcome, so an error can be
    // examined in memEsito.
    const bool ok = PubblicaWeb(0, risposta);
    memEsito->SetText(condavero::ToQt(risposta.ToJson(clsString(), true)));
    RefreshDataSet(Master());
    if (ok)
        condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    else
        condavero::MostraMessaggio(clsString("Si è verificato un errore!").FromUtf8(), true, false);
}

// Sets Modificato again on the documents and personal notes of the active condominium. The notes
// are updated only if the update of the documents succeeds, and "Fatto!" appears only after both.
void TfrmPubblicazioneWEB::cmdRiattivaClick()
{
    if (sqlEngine == nullptr)
        return;
    const std::string condominio = std::to_string(Gestione.idCondominio);
    // The documents are selected through their section, which carries idCondominio; a document
    // whose idSezione matches no section is not touched.
    if (!EsitoAvvisato(DbExecute(
            "update Contenuti set Modificato=" + sqlEngine->SqlTrue() +
            " where idContenuto in(select "
            "Contenuti.idContenuto from Contenuti inner join Sezioni on Contenuti.idSezione=Sezioni.idSezione "
            "where Sezioni.idCondominio=" +
            condominio + ")")))
        return;
    if (!EsitoAvvisato(
            DbExecute("update TestiWEB set Modificato=" + sqlEngine->SqlTrue() + " where idCondominio=" + condominio)))
        return;
    // Both updates went straight to the database, so the open tables are re-read to show the new
    // flags.
    RefreshDataSet(Master());
    RefreshDataSet(datTestiWEB->DataSet());
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
}

// Sends nothing by itself: it opens frmDocumenti, and the work continues there.
void TfrmPubblicazioneWEB::cmdInviaPasswordClick()
{
    ApriForm(clsString("frmDocumenti"));
}

void TfrmPubblicazioneWEB::cmdPostaClick()
{
    ApriForm(clsString("frmPostaWEB"));
}

// Returns the existing window or builds one, so asking for it twice does not create a second copy.
vcl::TForm* NuovoPubblicazioneWEB()
{
    if (frmPubblicazioneWEB == nullptr)
        frmPubblicazioneWEB = new TfrmPubblicazioneWEB();
    return frmPubblicazioneWEB;
}
