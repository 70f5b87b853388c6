#include "screen/dossiers/FormPubblicazioneWEB.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/IconeAlbero.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/CodiciWeb.h"
#include "engine/business/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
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
#include <QFormLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using vornbase::clsString;

TfrmPubblicazioneWEB* frmPubblicazioneWEB = nullptr;

namespace {

// The pages of a PDF drawn in the preview.
constexpr int kPagineAnteprima = 20;

const char* const kRichiedeCF =
    "La Pubblicazione su WEB richiede il codice fiscale dell'amministratore!\n\nVerifica che nei dati del Condominio "
    "sia indicato chi ne è l'amministratore e che quest'ultimo (nei Fornitori) abbia indicato il codice fiscale "
    "corretto.";

condavero::TVornDBGrid* GrigliaWeb(QWidget* padre, const char* nome, db::TDataSource* fonte,
                                   std::initializer_list<std::pair<const char*, const char*>> colonne)
{
    auto* griglia = new condavero::TVornDBGrid(padre);
    griglia->SetName(QString::fromLatin1(nome));
    griglia->SetDataSource(fonte);
    for (const auto& [campo, titolo] : colonne)
        griglia->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titolo), 110);
    return griglia;
}

}  // namespace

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
    tbsDocumento = tbsGenerali;
    datMaster->SetDataSet(Tabella("tblContenuti"));
    datSezioni->SetDataSet(Tabella("tblSezioni"));
    datSezioniSlave->SetDataSet(Tabella("tblSezioniSlave"));
    datTestiWEB->SetDataSet(Tabella("tblTestiWEB"));
    datBachecaWEB->SetDataSet(Tabella("tblBachecaWEB"));
    db::TDataSource* master = datMaster.get();
    const condavero::ListaScelta persone = condavero::ListaDi(fonti_, Tabella("tblPersone"), "idPersona", "Nominativo");

    // The sections' tree above the documents' list; the caption under it.
    trvSezioni = new condavero::TVornTreeView(panGrigliaAiuto);
    trvSezioni->SetName(QStringLiteral("trvSezioni"));
    trvSezioni->SetHint(QStringLiteral("Sezioni della pubblicazione su WEB"));
    trvSezioni->DataSourceMaster = datSezioni.get();
    trvSezioni->DataSourceSlave = datSezioniSlave.get();
    trvSezioni->ListField = QStringLiteral("Sezione");
    trvSezioni->KeyField = QStringLiteral("idSezione");
    trvSezioni->LinkField = QStringLiteral("idBase");
    trvSezioni->KeyFieldSlave = QStringLiteral("idSezione");
    trvSezioni->OrderField = QStringLiteral("Ordine");
    trvSezioni->IconField = QStringLiteral("Icona");
    trvSezioni->CaptionRoot = QStringLiteral("Sezioni");
    trvSezioni->CaptionForCreateItem = QStringLiteral("Crea sezione di base");
    trvSezioni->CaptionForCreateSubItem = QStringLiteral("Crea sotto-sezione");
    trvSezioni->CaptionForChangeItem = QStringLiteral("Modifica");
    trvSezioni->CaptionForDeleteItem = QStringLiteral("Cancella la sezione selezionata");
    trvSezioni->CaptionForMoveUp = QStringLiteral("Sposta in alto");
    trvSezioni->CaptionForMoveDown = QStringLiteral("Sposta in basso");
    trvSezioni->AskItemName = QStringLiteral("Nome della Sezione?");
    trvSezioni->AskDeleteItem = QStringLiteral("CANCELLO ila Sezione?");
    trvSezioni->AskForMoveItem = QStringLiteral("Sposto la Sezione?");
    trvSezioni->AllowInternalEditing = true;
    trvSezioni->HideLinked = true;
    trvSezioni->setDragDropMode(QAbstractItemView::InternalMove);
    trvSezioni->setIndentation(19);
    trvSezioni->SetHeight(220);
    trvSezioni->SetAlign(vcl::alTop);
    auto* didascalia = new vcl::TPanel(panGrigliaAiuto);
    didascalia->SetName(QStringLiteral("panDidascalia"));
    didascalia->SetCaption(QStringLiteral("documenti: personali in blu, comuni in nero"));
    didascalia->SetHeight(22);
    didascalia->SetAlign(vcl::alBottom);
    vcl::TControl::AlignControls(panGrigliaAiuto);
    dbg->AddColumn(QStringLiteral("Titolo"), QStringLiteral("Titolo"), 150);
    dbg->AddColumn(QStringLiteral("NomeFile"), QStringLiteral("Nome file"), 120);
    dbg->AddColumn(QStringLiteral("Pubblicato"), QStringLiteral("Pubblicato"), 80);
    dbg->AddColumn(QStringLiteral("Modificato"), QStringLiteral("Modificato"), 70);
    dbg->OnSelectBackColor = [this](QObject*, int, int, db::TDataSet* ds, vcl::TColor&, vcl::TColor& testo) {
        testo = ds != nullptr && GetFieldAsInt(ds, "idPersona") != 0 ? vcl::clBlue : dbg->ColorText();
    };

    using enum condavero::TipoRiga;
    auto* colonna = new QVBoxLayout(panGenerali);
    auto* campi = new QFormLayout();
    colonna->addLayout(campi);
    const condavero::ComponentiScheda documento = condavero::ComponiScheda(panGenerali, campi, master, {
        {Campo, "txtTitolo", "Titolo", "Titolo", {.suggerimento = "titolo del documento"}},
        {Comando, "cmdFile", "...", {},
         {.accanto = true, .suggerimento = "aggiunge un documento da un file esterno"}},
        {Elenco, "lkcmbPersona", "Persona", "idPersona",
         {.lista = persone, .suggerimento = "Persona (lasciare vuoto, per documenti comuni a tutti)"}},
        {Comando, "cmdSceltaPersona", "...", {}, {.accanto = true}},
        {Campo, "txtSezione", "Sezione", "calSezione", {.solaLettura = true}},
        {Comando, "BitBtn1", "...", {}, {.accanto = true}},
        {Campo, "txtNota", "Nota", "Nota"},
        {Nota, "lblNB", "NB: i documenti senza Persona  saranno visibili a tutti i condòmini abilitati"},
    });
    txtTitolo = documento.Di<vcl::TDBEdit>("txtTitolo");
    cmdFile = documento.Di<vcl::TButton>("cmdFile");
    lkcmbPersona = documento.Di<vcl::TDBLookupComboBox>("lkcmbPersona");
    cmdSceltaPersona = documento.Di<vcl::TButton>("cmdSceltaPersona");
    BitBtn1 = documento.Di<vcl::TButton>("BitBtn1");
    PrimoCampo = txtTitolo;

    pagDocumento = new vcl::TPageControl(panGenerali);
    pagDocumento->SetName(QStringLiteral("pagDocumento"));
    pagDocumento->setTabPosition(QTabWidget::East);
    colonna->addWidget(pagDocumento, 1);
    tbsAnteprima = pagDocumento->AddPage(QStringLiteral("tbsAnteprima"), QStringLiteral("Anteprima"));
    auto* anteprima = new QVBoxLayout(tbsAnteprima);
    anteprima->setContentsMargins(0, 0, 0, 0);
    img = new vcl::TImage(tbsAnteprima);
    img->SetName(QStringLiteral("img"));
    img->SetStretch(true);
    img->setVisible(false);
    anteprima->addWidget(img, 1);
    pdfDocumento = new QPdfDocument(this);
    // The pages are drawn here rather than in the library's PDF view, whose render thread and kinetic scrolling
    // outlive it.
    pdf = new QScrollArea(tbsAnteprima);
    pdf->setObjectName(QStringLiteral("pdf"));
    pdf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pdf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pdf->setAlignment(Qt::AlignHCenter);
    pdfPagine = new QLabel(pdf);
    pdfPagine->setObjectName(QStringLiteral("pdfPagine"));
    pdf->setWidget(pdfPagine);
    pdf->setVisible(false);
    anteprima->addWidget(pdf, 1);
    tbsDettagli = pagDocumento->AddPage(QStringLiteral("tbsDettagli"), QStringLiteral("Dettagli"));
    condavero::ComponiScheda(tbsDettagli, new QFormLayout(tbsDettagli), master, {
        {Campo, "txtPubblicato", "Pubblicato il", "Pubblicato", {.solaLettura = true}},
        {Campo, "txtNomeFile", "Nome file", "NomeFile", {.solaLettura = true}},
        {Spunta, "ckModificato", "Modificato", "Modificato", {.solaLettura = true}},
        {Campo, "txtCreato", "Creato il", "Creato", {.solaLettura = true}},
        {Nota, "lblNBFile",
         "NB: il documento che verrà inviato è quello caricato nell'archivio inizialmente; se modifichi il file "
         "originale, premi su \"[...]\" di fianco al titolo per aggiornarlo (verrà inviato solo quando pubblicherai "
         "nuovamente i dati)."},
    });

    tbsBacheca = pag->AddPage(QStringLiteral("tbsBacheca"), QStringLiteral("Bacheca"));
    QVBoxLayout* colonnaBacheca = nullptr;
    const condavero::ComponentiScheda bacheca = condavero::ComponiScheda(
        tbsBacheca, condavero::PaginaScheda(tbsBacheca, "bacheca condominiale", &colonnaBacheca),
        datBachecaWEB.get(), {
            {Navigatore, "navBacheca", nullptr},
            {Memo, "memBacheca", "Nota", "Nota",
             {.suggerimento = "Nota pubblicata su WEB per la Persona indicata", .altezza = 140}},
        });
    memBacheca = bacheca.Di<vcl::TDBMemo>("memBacheca");
    colonnaBacheca->addWidget(GrigliaWeb(tbsBacheca, "dbgBacheca", datBachecaWEB.get(),
                                         {{"calNota", "Nota"}, {"Creato", "Creato"}, {"Pubblicato", "Pubblicato"},
                                          {"Modificato", "Modificato"}}),
                              1);
    colonnaBacheca->addWidget(condavero::NotaScheda(tbsBacheca, "puoi usare: [[grassetto]]  [_sottolineato_]"));

    tbsNotePersonali = pag->AddPage(QStringLiteral("tbsNotePersonali"), QStringLiteral("Note personali"));
    QVBoxLayout* colonnaNote = nullptr;
    const condavero::ComponentiScheda note = condavero::ComponiScheda(
        tbsNotePersonali, condavero::PaginaScheda(tbsNotePersonali, "note personali", &colonnaNote),
        datTestiWEB.get(), {
            {Elenco, "dblkNotePersona", "Persona", "idPersona",
             {.lista = persone, .suggerimento = "Persona destinataria della nota"}},
            {Comando, "cmdCercaPersonaNotaWEB", "...", {}, {.accanto = true}},
            {Comando, "cmdCercaPersona", "?", {}, {.accanto = true}},
            {Comando, "cmdCreaNote", "crea", {}, {.accanto = true}},
            {Navigatore, "navNote", nullptr},
            {Memo, "memNota", "Nota", "Nota", {.altezza = 120}},
        });
    dblkNotePersona = note.Di<vcl::TDBLookupComboBox>("dblkNotePersona");
    cmdCercaPersonaNotaWEB = note.Di<vcl::TButton>("cmdCercaPersonaNotaWEB");
    cmdCercaPersona = note.Di<vcl::TButton>("cmdCercaPersona");
    cmdCreaNote = note.Di<vcl::TButton>("cmdCreaNote");
    memNota = note.Di<vcl::TDBMemo>("memNota");
    colonnaNote->addWidget(GrigliaWeb(tbsNotePersonali, "dbgNote", datTestiWEB.get(),
                                      {{"calPersona", "Persona"}, {"calNota", "Nota"}, {"Creato", "Creato"},
                                       {"Pubblicato", "Pubblicato"}, {"Modificato", "Modificato"}}),
                           1);
    colonnaNote->addWidget(condavero::NotaScheda(tbsNotePersonali, "puoi usare: [[grassetto]]  [_sottolineato_]"));

    tbsPubblicazione = pag->AddPage(QStringLiteral("tbsPubblicazione"), QStringLiteral("Pubblicazione"));
    QVBoxLayout* colonnaPubblica = nullptr;
    const condavero::ComponentiScheda pubblica = condavero::ComponiScheda(
        tbsPubblicazione, condavero::PaginaScheda(tbsPubblicazione, "pubblicazione su web", &colonnaPubblica),
        master, {
            {Comando, "cmdPubblica", "pubblica", {}, {.suggerimento = "Pubblica su WEB", .compatta = true}},
            {Comando, "cmdInviaPassword", "invia password", {}, {.accanto = true}},
            {Comando, "cmdRiattiva", "riattiva", {}, {.accanto = true, .suggerimento = "riattiva l'invio di tutto"}},
            {Comando, "cmdPosta", "posta", {}, {.accanto = true, .suggerimento = "posta su WEB"}},
            {Titolo, "lbEsito", "esito dell'ultima pubblicazione"},
        });
    cmdPubblica = pubblica.Di<vcl::TButton>("cmdPubblica");
    cmdInviaPassword = pubblica.Di<vcl::TButton>("cmdInviaPassword");
    cmdRiattiva = pubblica.Di<vcl::TButton>("cmdRiattiva");
    cmdPosta = pubblica.Di<vcl::TButton>("cmdPosta");
    memEsito = new vcl::TMemo(tbsPubblicazione);
    memEsito->SetName(QStringLiteral("memEsito"));
    memEsito->SetReadOnly(true);
    memEsito->setLineWrapMode(QPlainTextEdit::NoWrap);
    memEsito->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memEsito->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colonnaPubblica->addWidget(memEsito, 1);

    OnActivate = [this](QObject*) {
        FormActivate();
        MostraAnteprima();
    };
    trvSezioni->OnChange = [this](QObject*) { MostraAnteprima(); };
    dbg->OnScroll = [this](QObject*) { MostraAnteprima(); };
    dbg->OnCellClick = [this](QObject*) { MostraAnteprima(); };
    cmdSceltaPersona->OnClick = [this](QObject*) { cmdSceltaPersonaClick(); };
    cmdFile->OnClick = [this](QObject*) { cmdFileClick(); };
    BitBtn1->OnClick = [this](QObject*) { BitBtn1Click(); };
    cmdCercaPersonaNotaWEB->OnClick = [this](QObject*) { cmdCercaPersonaNotaWEBClick(); };
    cmdCercaPersona->OnClick = [this](QObject*) { cmdCercaPersonaClick(); };
    cmdCreaNote->OnClick = [this](QObject*) { cmdCreaNoteClick(); };
    cmdPubblica->OnClick = [this](QObject*) { cmdPubblicaClick(); };
    cmdRiattiva->OnClick = [this](QObject*) { cmdRiattivaClick(); };
    cmdInviaPassword->OnClick = [this](QObject*) { cmdInviaPasswordClick(); };
    cmdPosta->OnClick = [this](QObject*) { cmdPostaClick(); };
}

TfrmPubblicazioneWEB::~TfrmPubblicazioneWEB()
{
    FormDestroy();
    if (frmPubblicazioneWEB == this)
        frmPubblicazioneWEB = nullptr;
}

db::TDataSet* TfrmPubblicazioneWEB::Tabella(const char* nome) const
{
    return damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>(nome) : nullptr;
}

void TfrmPubblicazioneWEB::FormCreate()
{
    for (const char* nome : {"tblContenuti", "tblSezioni", "tblSezioniSlave", "tblTestiWEB", "tblPersone",
                             "tblBachecaWEB"})
        if (auto* tabella = damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>(nome) : nullptr)
            RegistraDataSet(tabella);
    TfrmMDIScheda::FormCreate();
}

void TfrmPubblicazioneWEB::FormShow()
{
    AggiornaPercorsiSezioni(Gestione.idCondominio);
    trvSezioni->Images = IconeAlbero();
    trvSezioni->Reload();
    if (trvSezioni->topLevelItemCount() > 0) {
        trvSezioni->setCurrentItem(trvSezioni->topLevelItem(0));
        trvSezioni->topLevelItem(0)->setExpanded(true);
    }
    trvSezioni->RecurseExpand();
    TfrmMDIScheda::FormShow();
    if (Gestione.CFAmministratore.IsEmpty())
        condavero::MostraMessaggio(clsString(kRichiedeCF).FromUtf8(), true, false);
}

bool TfrmPubblicazioneWEB::CaricaPdf(const QByteArray& dati)
{
    pdfDocumento->close();
    delete bufferPdf;
    bufferPdf = new QBuffer(this);
    bufferPdf->setData(dati);
    bufferPdf->open(QIODevice::ReadOnly);
    pdfDocumento->load(bufferPdf);
    const int pagine = std::min(pdfDocumento->pageCount(), kPagineAnteprima);
    if (pagine <= 0)
        return false;
    // The tab's width: the viewer itself is still hidden and may not have its size yet.
    const int larghezza = std::max(200, tbsAnteprima->width() - pdf->verticalScrollBar()->sizeHint().width() - 8);
    std::vector<QImage> disegnate;
    int altezza = 0;
    for (int i = 0; i < pagine; ++i) {
        const QSizeF punti = pdfDocumento->pagePointSize(i);
        if (punti.width() <= 0)
            continue;
        const QSize misura(larghezza, static_cast<int>(punti.height() * larghezza / punti.width()));
        disegnate.push_back(pdfDocumento->render(i, misura));
        altezza += misura.height() + 6;
    }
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
    pittore.end();
    pdfPagine->setPixmap(QPixmap::fromImage(tutte));
    pdfPagine->resize(tutte.size());
    return !disegnate.empty();
}

void TfrmPubblicazioneWEB::MostraAnteprima()
{
    if (occupato_)
        return;
    occupato_ = true;
    try {
        pag->SetActivePage(tbsDocumento);
        const bool pdfVisibile = pdf->isVisible();
        const bool imgVisibile = img->isVisible();
        pdf->setVisible(false);
        img->setVisible(false);
        db::TDataSet* contenuti = Master();
        if (contenuti != nullptr && contenuti->Active()) {
            const int id = contenuti->IsEmpty() ? 0 : GetFieldAsInt(contenuti, "idContenuto");
            if (id == 0) {
                UltimoId = 0;
            } else if (id != UltimoId) {
                UltimoId = id;
                const clsString dati = ContenutoCampoFile(contenuti, clsString("Documento"));
                if (dati.StartsWith(clsString("%PDF"))) {
                    dbg->setEnabled(false);
                    dbg->setEnabled(true);
                    pdf->setVisible(CaricaPdf(QByteArray(dati.Text(), dati.Length())));
                } else if (!dati.IsEmpty()) {
                    const std::unique_ptr<vcl::TGraphic> immagine = condavero::LoadImageA(dati);
                    const auto* bitmap = dynamic_cast<const vcl::TBitmap*>(immagine.get());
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
            pdf->setVisible(pdfVisibile);
            img->setVisible(imgVisibile);
        }
    } catch (...) {
        // A document that cannot be shown leaves the preview as far as it got.
        vornbase::TracciaEccezione("TfrmPubblicazioneWEB::MostraAnteprima");
    }
    occupato_ = false;
}

void TfrmPubblicazioneWEB::cmdSceltaPersonaClick()
{
    ScegliPersona(Master(), nullptr, nullptr, clsString("Scegli la Persona"));
}

void TfrmPubblicazioneWEB::BitBtn1Click()
{
    ScegliSezione(Master());
}

void TfrmPubblicazioneWEB::cmdCercaPersonaNotaWEBClick()
{
    ScegliPersona(datTestiWEB->DataSet(), nullptr, nullptr, clsString("Scegli la Persona"));
}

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
    CaricaCampoDaFile(contenuti, clsString("Documento"), file);
    SetFieldAsDateTime(contenuti, "Creato", db::Now().Val);
    SetFieldAsBool(contenuti, "Modificato", true);
    contenuti->Post();
    UltimoId = 0;
    MostraAnteprima();
}

void TfrmPubblicazioneWEB::cmdCercaPersonaClick()
{
    db::TDataSet* testi = datTestiWEB->DataSet();
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona == 0 || testi == nullptr)
        return;
    if (LocateId(testi, "idPersona", persona))
        return;
    if (condavero::MostraMessageBox("Non ci sono note personali per questa Persona.\n\nVuoi creare una nuova nota?",
                                    true, 0x23, std::string()) != 6)
        return;
    testi->Append();
    SetFieldAsInt(testi, "idPersona", persona);
    testi->Post();
    pag->SetActivePage(tbsNotePersonali);
    memNota->setFocus();
}

void TfrmPubblicazioneWEB::cmdCreaNoteClick()
{
    vornbase::clsCInts ids;
    ScegliPersona(nullptr, &ids, nullptr, clsString("Scegli la Persona"));
    if (ids.Count() == 0 || sqlEngine == nullptr)
        return;
    const std::string condominio = std::to_string(Gestione.idCondominio);
    DbExecute("insert into TestiWEB(idCondominio,idPersona,TipoTesto,Creato,Modificato) select Persone.idCondominio,"
              "Persone.idPersona,1," + DbDate(db::Now(), true) + "," + sqlEngine->SqlTrue() +
              " from Persone where Persone.idCondominio=" + condominio + " and Persone.idPersona in(" +
              ids.GetText(clsString(",")).ToStdString() +
              ") and not exists(select TestiWEB.idTestoWEB from TestiWEB where TestiWEB.idCondominio=" + condominio +
              " and TestiWEB.idPersona=Persone.idPersona)");
    RefreshDataSet(datTestiWEB->DataSet());
    pag->SetActivePage(tbsNotePersonali);
}

void TfrmPubblicazioneWEB::cmdPubblicaClick()
{
    vornbase::clsXML risposta;
    const bool ok = PubblicaWeb(0, risposta);
    memEsito->SetText(condavero::ToQt(risposta.ToJson(clsString(), true)));
    RefreshDataSet(Master());
    if (ok)
        condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    else
        condavero::MostraMessaggio(clsString("Si è verificato un errore!").FromUtf8(), true, false);
}

void TfrmPubblicazioneWEB::cmdRiattivaClick()
{
    if (sqlEngine == nullptr)
        return;
    const std::string condominio = std::to_string(Gestione.idCondominio);
    DbExecute("update Contenuti set Modificato=" + sqlEngine->SqlTrue() + " where idContenuto in(select "
              "Contenuti.idContenuto from Contenuti inner join Sezioni on Contenuti.idSezione=Sezioni.idSezione "
              "where Sezioni.idCondominio=" + condominio + ")");
    DbExecute("update TestiWEB set Modificato=" + sqlEngine->SqlTrue() + " where idCondominio=" + condominio);
    RefreshDataSet(Master());
    RefreshDataSet(datTestiWEB->DataSet());
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
}

void TfrmPubblicazioneWEB::cmdInviaPasswordClick()
{
    ApriForm(clsString("frmDocumenti"));
}

void TfrmPubblicazioneWEB::cmdPostaClick()
{
    ApriForm(clsString("frmPostaWEB"));
}

vcl::TForm* NuovoPubblicazioneWEB()
{
    if (frmPubblicazioneWEB == nullptr)
        frmPubblicazioneWEB = new TfrmPubblicazioneWEB();
    return frmPubblicazioneWEB;
}
