/*
 * Edits the template documents of the condominiums and turns them into merged letters, print-outs,
 * PDF files or postal dossiers. The current row holds the template as RTF together with its type
 * and page measures; the type decides which macros and tables can be inserted, the measures how
 * wide the text wraps. StampaUnione copies the template from the first editor, runs the merge and
 * puts the result in the second one, from which printing and PDF export read. Measures in the row
 * are tenths of a millimetre and pass through PaginaRiga before use.
 */
#include "screen/dossiers/Documenti.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/DrawUnits.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/DestinazioneFascicoli.h"
#include "screen/dossiers/DocumentiPredefiniti.h"
#include "screen/dossiers/MacroDocumento.h"
#include "screen/dossiers/UnioneDati.h"
#include "screen/dossiers/UnioneStampa.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/Dialogs.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/PrinterUtils.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QActionGroup>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

// Each entry pairs the value stored in "Tipo" with its label. The list is in display order, not
// numeric, so an entry may be moved freely, but its number is what saved rows hold and what
// PreparaMacro receives.
constexpr condavero::VoceScelta kTipiDocumento[] = {
    {"2", "Comunicazione ai Proprietari"},   {"3", "Comunicazione agli Affittuari"},
    {"4", "Comunicazione a Tutti"},          {"5", "Comunicazione ai Residenti"},
    {"6", "Comunicazione ai non Residenti"}, {"14", "Comunicazione a scelta"},
    {"7", "Convocazione Assemblea"},         {"0", "Documento generico"},
    {"8", "Bollettini MAV"},                 {"9", "Bollettini Freccia"},
    {"10", "Certificazione versamento rate"}, {"11", "Riepilogo saldi"},
    {"12", "Comunicazione detrazioni fiscali"}, {"13", "Invio password pubblicazione WEB"},
    {"1", "Stampa Unione"},
};

// Pixels at the screen's 96 dpi of a length in millimetres.
double Pixel(int mm)
{
    // An A4 width of 210 mm gives about 793.7 pixels. Callers holding tenths of a millimetre
    // divide by 10 first.
    return mm * 96.0 / 25.4;
}

// Yes is 6, the Windows IDYES; No, Cancel and a closed box all count as a refusal.
bool Si(const char* domanda)
{
    return vcl::MessageBox(QString::fromUtf8(domanda), QStringLiteral("Condavero"),
                           vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION) == 6;
}

// The literals are UTF-8 while the message text is passed on as Latin-1 bytes, so a text given
// here must keep to characters that Latin-1 has.
void Messaggio(const char* testo, bool errore)
{
    condavero::MostraMessaggio(vornbase::clsString(QString::fromUtf8(testo).toLatin1().constData()), errore, false);
}

// The document with the page applied: margins on its root frame, for printing and PDF.
std::unique_ptr<QTextDocument> Impaginato(const QTextDocument& documento, const std::optional<rtf::Pagina>& pagina)
{
    // The margins go on a clone, so the document shown in the editor keeps its own frame. Without
    // a page the clone is returned as it is.
    std::unique_ptr<QTextDocument> copia(documento.clone());
    if (pagina) {
        QTextFrameFormat f = copia->rootFrame()->frameFormat();
        f.setLeftMargin(Pixel(pagina->sinistro / 10));
        f.setRightMargin(Pixel(pagina->destro / 10));
        f.setTopMargin(Pixel(pagina->alto / 10));
        f.setBottomMargin(Pixel(pagina->basso / 10));
        copia->rootFrame()->setFrameFormat(f);
        rtf::ImpostaPagina(*copia, *pagina);
    }
    return copia;
}

}  // namespace

// Reads the digits at the start of a text and stops at the first other character: " 12a" gives 12,
// while "abc", "-3" and an empty text give 0. Callers therefore treat 0 as no number.
int NumeroIniziale(const QString& testo)
{
    int numero = 0;
    for (const QChar c : testo.trimmed()) {
        // The size is tested before each further digit, which keeps the sum within an int: the
        // largest result is 1000000009, and "1234567890" stops at 123456789.
        if (!c.isDigit() || numero > 100000000)
            break;
        numero = numero * 10 + c.digitValue();
    }
    return numero;
}

// Binds the table, lays out the general fields and then adds the two pages. The page builders also
// set the member pointers to the editors and lists, which the handlers below use without testing
// them.
TfrmDocumenti::TfrmDocumenti(QWidget* owner) : TfrmMDIScheda(owner), tblDocumenti(std::make_unique<db::TADOTable>())
{
    SetName(QStringLiteral("frmDocumenti"));
    SetCaption(QStringLiteral("Documenti"));
    lbDati->SetCaption(QStringLiteral("impostazione del documento"));
    pag->setTabText(0, QStringLiteral("Documento"));
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblDocumenti.get(), .nome = "tblDocumenti", .tabella = "Documenti",
         .indice = "idCondominio;Tipo;Nome",
         .nuovo =
             [](db::TDataSet* ds) {
                 // Defaults of a new row. Type 2 is the letter to the owners in kTipiDocumento,
                 // and the type must have a value because the macro lists are prepared from it.
                 SetFieldAsDateTime(ds, "DataCreazione", condavero::Adesso().Val);
                 SetFieldAsInt(ds, "Tipo", 2);
                 SetFieldAsBool(ds, "bSaltoPagina", true);
                 SetFieldAsBool(ds, "bTuttiCondomini", false);
                 SetFieldAsBool(ds, "bEscludiCessati", true);
                 SetFieldAsInt(ds, "SaltoPagina", 1);
                 // Tenths of a millimetre: 2100 by 2970 is an A4 sheet, and the 50 given to each
                 // margin below is 5 mm.
                 SetFieldAsInt(ds, "LarghezzaPagina", 2100);
                 SetFieldAsInt(ds, "AltezzaPagina", 2970);
                 for (const char* margine :
                      {"MargineSinistro", "MargineDestro", "MargineSuperiore", "MargineInferiore"})
                     SetFieldAsInt(ds, margine, 50);
             },
         .primaRegistra =
             [](db::TDataSet* ds) {
                 // Runs before a row is saved, so the modification date also moves when only the
                 // page measures or the options were changed.
                 SetFieldAsDateTime(ds, "DataModifica", condavero::Adesso().Val);
             }},
    });
    db::TDataSource* master = datMaster.get();

    using enum condavero::TipoRiga;
    // A click on the type refreshes the macro lists at once through dbgrpTipoChange, without
    // waiting for the row to be saved.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Scelta,  "dbgrpTipo",           "Tipo",              "Tipo",
                  {.in = &dbgrpTipo, .clic = [this] { dbgrpTipoChange(); }, .voci = kTipiDocumento, .colonne = 2}},
        {Campo,   "txtNome",             "Nome",              "Nome",
                  {.in = &txtNome, .suggerimento = "Nome del documento"}},
        {Campo,   "txtSaltoPagina",      "Salto pagina",      "SaltoPagina", {.in = &txtSaltoPagina}},
        {Spunta,  "ckTuttiCondomini",    "Tutti i condomìni", "bTuttiCondomini",
                  {.in = &ckTuttiCondomini, .intera = true}},
        {Campo,   "txtDataCreazione",    "Creato il",         "DataCreazione",
                  {.in = &txtDataCreazione, .suggerimento = "Data di creazione del documento"}},
        {Campo,   "txtDataModifica",     "Modificato il",     "DataModifica",
                  {.in = &txtDataModifica, .suggerimento = "Data dell'ultima modifica"}},
        {Spunta,  "ckEscludiCessati",    "Escludi i cessati", "bEscludiCessati",
                  {.in = &ckEscludiCessati, .intera = true}},
        {Comando, "cmdScaricaDocumento", "Scarica il testo predefinito", {},
                  {.clic = [this] { actDownloadFromWEBExecute(); }, .scrive = true}},
    }));
    PrimoCampo = txtNome;
    condavero::ComponiPagine(pag, master, {
        {"tbsTesto",  "Testo",  PaginaTesto(),  &tbsTesto},
        {"tbsUnione", "Unione", PaginaUnione(), &tbsUnione},
    });
    pag->OnChange = [this](QObject*) { pagDocumentiChange(); };
}

// Page "Testo": the three tool bars, the page's size and margins, and the template.
condavero::Elemento TfrmDocumenti::PaginaTesto()
{
    using enum condavero::TipoRiga;
    using condavero::Componente;
    using condavero::Pezzo;
    // F2 and Enter on the lists insert and switch (see eventFilter).
    const auto macro = [this](const char* nome, vcl::TComboBox** membro, const char* suggerimento) {
        // Builds one of the two insertion lists. The event filter is what gives the list its F2
        // and Enter keys; without it a choice would never reach the text.
        return Componente<vcl::TComboBox>(nome, membro, [this, suggerimento](vcl::TComboBox& combo) {
            combo.setToolTip(QString::fromUtf8(suggerimento));
            combo.installEventFilter(this);
            combo.setMinimumContentsLength(18);
        });
    };
    // The macro helper is captured by copy in the first bar's builder, so the builder does not
    // depend on this function's locals still being alive.
    return condavero::Colonna({
        Componente<QToolBar>("tlbMacro", nullptr, [this, macro](QToolBar& barra) {
            condavero::ComponiBarra(barra, nullptr, {
                macro("cmbMacro", &cmbMacro, "Macro inseribili nel documento"),
                macro("cmbTabelle", &cmbTabelle, "Tabelle inseribili nel documento"),
                Pezzo({TestoFisso, nullptr, " < F2"}),
            });
        }),
        Componente<QToolBar>("tlbFont", nullptr, [this](QToolBar& barra) { BarraCarattere(barra); }),
        Componente<QToolBar>("tlbParagrafo", nullptr, [this](QToolBar& barra) { BarraParagrafo(barra); }),
        condavero::Contenitore<QWidget>("Panel2", nullptr, {}, condavero::Linea({
            condavero::Modulo({
                {Campo, "txtPagAltezza",   "Altezza",   "AltezzaPagina",   {.in = &txtPagAltezza}},
                {Campo, "txtPagLarghezza", "Larghezza", "LarghezzaPagina", {.in = &txtPagLarghezza}},
            }),
            condavero::Modulo({
                {Campo, "txtPagSinistra", "Sinistra", "MargineSinistro",  {.in = &txtPagSinistra}},
                {Campo, "txtPagDestra",   "Destra",   "MargineDestro",    {.in = &txtPagDestra}},
                {Campo, "txtPagSopra",    "Sopra",    "MargineSuperiore", {.in = &txtPagSopra}},
                {Campo, "txtPagSotto",    "Sotto",    "MargineInferiore", {.in = &txtPagSotto}},
            }),
            Pezzo({Comando, "cmdPagApplica", "applica", {},
                   {.in = &cmdPagApplica, .clic = [this] { ImpostaPagina(); }}}),
        })),
        Componente<vcl::TPanel>(nullptr, nullptr, [](vcl::TPanel& titolo) {
            titolo.SetCaption(QStringLiteral("personalizzazione del testo del documento"));
        }),
        Componente<vcl::TDBRichEdit>("rve", &rve, [this](vcl::TDBRichEdit& testo) {
            // The editor is bound to the "Documento" field of the current row. The filter catches
            // F2 in the text, and each caret move brings the character bar in line with the text
            // under it.
            testo.SetDataSource(datMaster.get());
            testo.SetDataField(QStringLiteral("Documento"));
            testo.installEventFilter(this);
            QObject::connect(&testo, &QTextEdit::cursorPositionChanged, this, [this] { rveCurTextStyleChanged(); });
        }, 1),
    });
}

void TfrmDocumenti::BarraCarattere(QToolBar& barra)
{
    condavero::ComponiBarra(barra, nullptr, {
        condavero::Componente<vcl::TComboBox>("cmbFont", &cmbFont, [this](vcl::TComboBox& font) {
            font.SetItems(QFontDatabase::families());
            // The activated signal comes only from a choice of the user, so setting the index from
            // code in rveCurTextStyleChanged does not format the text.
            QObject::connect(&font, qOverload<int>(&QComboBox::activated), this, [this] { cmbFontClick(); });
        }),
        condavero::Componente<vcl::TComboBox>("cmbFontSize", &cmbFontSize, [this](vcl::TComboBox& corpo) {
            // Must come before the connection to lineEdit() below, which is null for a list that
            // is not editable.
            corpo.setEditable(true);
            corpo.SetItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
            QObject::connect(&corpo, qOverload<int>(&QComboBox::activated), this, [this] { cmbFontSizeClick(); });
            // A size typed by hand is taken on Enter, including one that is not in the list.
            QObject::connect(corpo.lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbFontSizeClick(); });
        }),
    });
    actBold = Azione(&barra, "actBold", "Grassetto", nullptr, &TfrmDocumenti::actBoldExecute);
    actItalic = Azione(&barra, "actItalic", "Corsivo", nullptr, &TfrmDocumenti::actItalicExecute);
    actUnderlined = Azione(&barra, "actUnderlined", "Sottolineato", nullptr, &TfrmDocumenti::actUnderlinedExecute);
    // Checkable, because the three handlers read the button's state to know whether to set or
    // remove the style.
    for (vcl::TAction* a : {actBold, actItalic, actUnderlined})
        a->setCheckable(true);
    actAlLeft = Azione(&barra, "actAlLeft", "Allinea a sinistra", nullptr, nullptr);
    actAlCenter = Azione(&barra, "actAlCenter", "Allinea al centro", nullptr, nullptr);
    actAlRight = Azione(&barra, "actAlRight", "Allinea a destra", nullptr, nullptr);
    actAlJust = Azione(&barra, "actAlJust", "Giustifica ai bordi", nullptr, nullptr);
    // The group is exclusive: checking one alignment releases the other three, which
    // rveCurTextStyleChanged relies on when it checks just one.
    auto* gruppo = new QActionGroup(this);
    for (auto [azione, allineamento] : {std::pair{actAlLeft, Qt::AlignLeft}, std::pair{actAlCenter, Qt::AlignHCenter},
                                        std::pair{actAlRight, Qt::AlignRight}, std::pair{actAlJust, Qt::AlignJustify}}) {
        azione->setCheckable(true);
        gruppo->addAction(azione);
        const Qt::Alignment a = allineamento;
        // These four actions were made without a method, so their handler is set here, each with
        // its own copy of the alignment.
        azione->OnExecute = [this, a](QObject*) { Allinea(a); };
    }
}

void TfrmDocumenti::BarraParagrafo(QToolBar& barra)
{
    // They replace the document's text.
    DichiaraScrittura(Azione(&barra, "actNew", "Nuovo", "Nuovo documento", &TfrmDocumenti::NuovoDocumento));
    DichiaraScrittura(Azione(&barra, "actDownloadFromWEB", "Scarica", "Scarica il testo predefinito",
                             &TfrmDocumenti::actDownloadFromWEBExecute));
    DichiaraScrittura(Azione(&barra, "actLoadRtf", "Carica documento", "Carica il documento RTF",
                             &TfrmDocumenti::actLoadRtfExecute));
    Azione(&barra, "actSalvaRTF", "Salva RTF", "Salva il documento come RTF", &TfrmDocumenti::actSalvaRTFExecute);
    Azione(&barra, "actStampaRtf", "Stampa", "Stampa il documento originale", &TfrmDocumenti::cmdStampaRtfClick);
    Azione(&barra, "actCreaTabella", "Crea Tabella", nullptr, &TfrmDocumenti::actCreaTabellaExecute);
    Azione(&barra, "actAddRow", "+riga", "Aggiunge una riga", &TfrmDocumenti::actAddRowExecute);
    Azione(&barra, "actAddCol", "+colonna", "Aggiunge una colonna", &TfrmDocumenti::actAddColExecute);
    Azione(&barra, "actDelRows", "-righe", "Cancella le righe selezionate", &TfrmDocumenti::actDelRowsExecute);
    Azione(&barra, "actDelCols", "-colonne", "Cancella le colonne selezionate", &TfrmDocumenti::actDelColsExecute);
    Azione(&barra, "actMergeCells", "Fonde celle (non vuote)", nullptr, &TfrmDocumenti::actMergeCellsExecute);
    Azione(&barra, "actCellDim", "Imposta le dimensioni", nullptr, &TfrmDocumenti::actCellDimExecute);
    // The four flags are left, top, bottom, right, in the order InvertiBordi takes them. That is
    // why the right border sets the last flag and the bottom one the third.
    auto bordi = [this, &barra](const char* nome, const char* testo, bool s, bool t, bool b, bool d) {
        vcl::TAction* a = Azione(&barra, nome, testo, nullptr, nullptr);
        a->OnExecute = [this, s, t, b, d](QObject*) { InvertiBordi(s, t, b, d); };
    };
    bordi("actBorders", "tutti i bordi", true, true, true, true);
    bordi("actBorderLeft", "bordo sinistro", true, false, false, false);
    bordi("actBorderRight", "bordo destro", false, false, false, true);
    bordi("actBorderTop", "bordo superiore", false, true, false, false);
    bordi("actBorderBottom", "bordo inferiore", false, false, true, false);
}

// Page "Unione".
condavero::Elemento TfrmDocumenti::PaginaUnione()
{
    using condavero::Componente;
    // The starting page is set to 1, while the number of pages is left blank, which NumeroIniziale
    // reads as 0. The editor at the bottom receives the merged document from StampaUnione.
    return condavero::Colonna({
        Componente<QToolBar>(nullptr, nullptr, [this](QToolBar& barra) {
            Azione(&barra, "actCreaUnione", "crea unione", "Crea la stampa di unione",
                   &TfrmDocumenti::actCreaUnioneExecute);
            // It makes the dossiers' rows.
            DichiaraScrittura(
                Azione(&barra, "actFascicola", "fascicola", "Fascicola il documento", &TfrmDocumenti::actFascicolaExecute));
            condavero::ComponiBarra(barra, nullptr, {
                condavero::Pezzo({condavero::TipoRiga::TestoFisso, nullptr, "da pagina"}),
                Componente<vcl::TEdit>("txtDaPagina", &txtDaPagina,
                                       [](vcl::TEdit& pagina) { pagina.SetText(QStringLiteral("1")); }),
                condavero::Pezzo({condavero::TipoRiga::TestoFisso, nullptr, "num. pagine"}),
                condavero::Pezzo({condavero::TipoRiga::Edit, "txtNumPagine", {}, {}, {.in = &txtNumPagine}}),
            });
            Azione(&barra, "actStampaUnione", "stampa", "Stampa il documento", &TfrmDocumenti::actStampaExecute);
            Azione(&barra, "actPrinterSetup", "imposta stamp.",
                   "imposta la stampante (usata anche come riferimento per i PDF)",
                   &TfrmDocumenti::actPrinterSetupExecute);
            Azione(&barra, "actEsportaPDF", "esporta PDF", "Esporta il documento come file PDF",
                   &TfrmDocumenti::actPDFExecute);
        }),
        Componente<vcl::TPanel>(nullptr, nullptr, [](vcl::TPanel& titolo) {
            titolo.SetCaption(QStringLiteral("contenuto della stampa unione"));
        }),
        Componente<QTextEdit>("rveUnione", &rveUnione, {}, 1),
    });
}

TfrmDocumenti::~TfrmDocumenti()
{
    // The form's own table goes before the base releases what it registered.
    FormDestroy();
}

// Creates an action owned by the form and puts it on the bar. With a null method the action does
// nothing until the caller sets OnExecute, as the alignment and border buttons do.
vcl::TAction* TfrmDocumenti::Azione(QToolBar* barra, const char* nome, const char* testo, const char* suggerimento,
                                    void (TfrmDocumenti::*metodo)())
{
    auto* azione = new vcl::TAction(this);
    azione->setObjectName(QString::fromLatin1(nome));
    azione->SetCaption(QString::fromUtf8(testo));
    if (suggerimento != nullptr)
        azione->SetHint(QString::fromUtf8(suggerimento));
    if (metodo != nullptr)
        azione->OnExecute = [this, metodo](QObject*) { (this->*metodo)(); };
    // Qt flips a checkable action before it emits triggered, so the handler run by Execute already
    // finds the new state in isChecked.
    QObject::connect(azione, &QAction::triggered, azione, [azione] { azione->Execute(); });
    barra->addAction(azione);
    return azione;
}

void TfrmDocumenti::FormCreate()
{
    // The operators' right of the documents.
    HelpKeyword = QStringLiteral("Documenti");
    // The table is registered, and the keyword above set, before the base's FormCreate runs, so
    // the base finds both in place.
    RegistraDataSet(tblDocumenti.get());
    TfrmMDIScheda::FormCreate();
}

// Keyboard route between text and lists: F2 in the text opens the macros, F2 on one list opens the
// other, Enter on a list inserts its current entry. Returning true consumes the key, so the widget
// does not handle it a second time; everything else goes to the base.
bool TfrmDocumenti::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return TfrmMDIScheda::eventFilter(oggetto, evento);
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    const auto apri = [](QComboBox* combo) {
        combo->setFocus();
        combo->showPopup();
        return true;
    };
    if (oggetto == rve && tasto == Qt::Key_F2)
        return apri(cmbMacro);
    // Each list is paired with the other one, so a single body serves both directions of F2.
    for (auto [combo, altra] : {std::pair{cmbMacro, cmbTabelle}, std::pair{cmbTabelle, cmbMacro}}) {
        if (oggetto != combo)
            continue;
        if (tasto == Qt::Key_F2)
            return apri(altra);
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            InserisciMacro(combo);
            return true;
        }
    }
    return TfrmMDIScheda::eventFilter(oggetto, evento);
}

// Another row may have other page measures, so the wrap width of both editors is worked out again.
void TfrmDocumenti::CambioScheda(db::TField*)
{
    ImpostaPagina();
}

void TfrmDocumenti::pagDocumentiChange()
{
    pagChange();
    // The two text pages need room, so the panel is set to the form's width less 300: a form 1200
    // wide gives it 900. A panel of 400 or less is left alone.
    if ((pag->ActivePage() == tbsTesto || pag->ActivePage() == tbsUnione) && panTab->width() > 400)
        panTab->SetWidth(width() - 300);
    // The lists are rebuilt on every page change too, so they match the row's type when the text
    // page is opened.
    dbgrpTipoChange();
}

void TfrmDocumenti::dbgrpTipoChange()
{
    try {
        // Macro is refilled first, since both lists are read from it: group 0 goes to the macros,
        // group 1 to the tables. StampaUnione later merges with the same Macro.
        PreparaMacro(Macro, GetFieldAsInt(Master(), "Tipo"));
        RiempiCombo(Macro, 0, cmbMacro);
        RiempiCombo(Macro, 1, cmbTabelle);
    } catch (...) {
        // An error is traced and goes no further, because this runs from clicks and page changes;
        // the lists may then be incomplete.
        vornbase::TracciaEccezione("TfrmDocumenti::dbgrpTipoChange");
    }
}

// Merges a character format into the selection or, without one, into the word under the caret.
// Only the properties set in the format change, so making a word bold keeps its font and size.
void TfrmDocumenti::Formato(const QTextCharFormat& formato)
{
    QTextCursor cursore = rve->textCursor();
    // The cursor is a copy, so selecting the word here does not show as a selection in the editor.
    if (!cursore.hasSelection())
        cursore.select(QTextCursor::WordUnderCursor);
    cursore.mergeCharFormat(formato);
    // Also sets the format for what is typed next, which matters when the caret stands on no word.
    rve->mergeCurrentCharFormat(formato);
}

void TfrmDocumenti::actBoldExecute()
{
    QTextCharFormat f;
    f.setFontWeight(actBold->isChecked() ? QFont::Bold : QFont::Normal);
    Formato(f);
}

void TfrmDocumenti::actItalicExecute()
{
    QTextCharFormat f;
    f.setFontItalic(actItalic->isChecked());
    Formato(f);
}

void TfrmDocumenti::actUnderlinedExecute()
{
    QTextCharFormat f;
    f.setFontUnderline(actUnderlined->isChecked());
    Formato(f);
}

void TfrmDocumenti::cmbFontClick()
{
    // An index of -1 means the text's font is not in the list; there is then no choice to apply.
    // The flag stops the bar from formatting the text while it is only being brought up to date.
    if (cmbFont->currentIndex() < 0 || bAggiornaBarra)
        return;
    NomeFont = cmbFont->currentText();
    QTextCharFormat f;
    f.setFontFamilies({NomeFont});
    Formato(f);
    // Focus goes back to the text so that typing can go on, but only when the form is on screen.
    if (isVisible())
        rve->setFocus();
}

void TfrmDocumenti::cmbFontSizeClick()
{
    const QString testo = cmbFontSize->currentText().trimmed();
    if (testo.isEmpty() || bAggiornaBarra)
        return;
    bool numero = false;
    const int dimensione = testo.toInt(&numero);
    // Only a whole positive number is taken; "0", "abc" and "11,5" all fall back to 10 points.
    DimensioneFont = numero && dimensione > 0 ? dimensione : 10;
    QTextCharFormat f;
    f.setFontPointSize(DimensioneFont);
    Formato(f);
    if (isVisible())
        rve->setFocus();
}

// Merges the alignment alone into the paragraphs touched by the selection, or the caret's own
// paragraph, leaving their other settings as they are.
void TfrmDocumenti::Allinea(Qt::Alignment allineamento)
{
    QTextBlockFormat f;
    f.setAlignment(allineamento);
    rve->textCursor().mergeBlockFormat(f);
}

// The reverse path of the format commands: reads the style at the caret and shows it on the bar.
// The flag is up for the whole update, so the font and size handlers return early if one is
// reached meanwhile.
void TfrmDocumenti::rveCurTextStyleChanged()
{
    bAggiornaBarra = true;
    const QTextCharFormat f = rve->currentCharFormat();
    // Text without a font or size of its own is shown with the document's default. The size is
    // rounded for display only: 10.5 points shows as 11 and the text keeps 10.5.
    const QString famiglia = f.fontFamilies().toStringList().value(0, rve->document()->defaultFont().family());
    cmbFont->setCurrentIndex(cmbFont->findText(famiglia));
    const double punti = f.fontPointSize() > 0 ? f.fontPointSize() : rve->document()->defaultFont().pointSizeF();
    cmbFontSize->setEditText(QString::number(qRound(punti)));
    actBold->setChecked(f.fontWeight() >= QFont::Bold);
    actItalic->setChecked(f.fontItalic());
    actUnderlined->setChecked(f.fontUnderline());
    // The vertical bits are masked off; whatever is not centred, right or justified is shown as
    // left. setChecked does not emit triggered, so no alignment is applied here.
    const Qt::Alignment a = rve->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    (a & Qt::AlignHCenter ? actAlCenter : a & Qt::AlignRight ? actAlRight : a & Qt::AlignJustify ? actAlJust : actAlLeft)
        ->setChecked(true);
    bAggiornaBarra = false;
}

// The row's page in tenths of a millimetre, or nothing when no row is open or the width is below
// 1. Callers must handle the empty case, which stands for a document whose page is not set.
std::optional<rtf::Pagina> TfrmDocumenti::PaginaRiga() const
{
    db::TDataSet* riga = Master();
    if (riga == nullptr || !riga->Active() || GetFieldAsInt(riga, "LarghezzaPagina") < 1)
        return std::nullopt;
    // Integer division rounds each measure down to a whole millimetre: 2105 becomes 2100 and 55
    // becomes 50. The later divisions by 10 then lose nothing.
    const auto mm = [riga](const char* campo) { return GetFieldAsInt(riga, campo) / 10 * 10; };
    return rtf::Pagina{mm("LarghezzaPagina"), mm("AltezzaPagina"),    mm("MargineSinistro"),
                       mm("MargineDestro"),   mm("MargineSuperiore"), mm("MargineInferiore")};
}

// Makes both editors wrap at the page's text width, so lines break on screen about as on paper.
// Without a page the present wrap stays.
void TfrmDocumenti::ImpostaPagina()
{
    const auto pagina = PaginaRiga();
    if (!pagina)
        return;
    for (QTextEdit* editor : {static_cast<QTextEdit*>(rve), rveUnione}) {
        editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // An A4 row with 5 mm margins gives 793.7 - 18.9 - 18.9, rounded to 756 pixels.
        editor->setLineWrapColumnOrWidth(static_cast<int>(
            std::lround(Pixel(pagina->larghezza / 10) - Pixel(pagina->sinistro / 10) - Pixel(pagina->destro / 10))));
    }
}

void TfrmDocumenti::NuovoDocumento()
{
    if (!Si("Vuoi cancellare il testo del documento corrente?"))
        return;
    ImpostaPagina();
    // Clearing also empties the editor's undo history, hence the question before it. The bar is
    // then refreshed for the empty text.
    rve->clear();
    rveCurTextStyleChanged();
}

// Loads an RTF file into the current row, text and page together, and posts it. It serves both the
// file dialog and the downloaded default text, and returns false with a message when the file
// cannot be read.
bool TfrmDocumenti::CaricaDocumento(const QString& file)
{
    db::TDataSet* riga = Master();
    // Pending edits are saved first, so they are kept as a row of their own state whether or not
    // the load succeeds.
    PostIfEditing(riga);
    QFile sorgente(file);
    // The file is read into a separate document; a failed read leaves the editor and the row's
    // text as they were.
    QTextDocument letto;
    if (!sorgente.exists() || !sorgente.open(QIODevice::ReadOnly) ||
        !rtf::LeggiRtf(sorgente.readAll().toStdString(), letto)) {
        Messaggio("Non posso caricare questo documento.", true);
        return false;
    }
    EditRecord(riga);
    // With a width of 0 PaginaRiga gives no page, so an ImpostaPagina run while the text is being
    // replaced changes nothing. The real width is set further down.
    SetFieldAsInt(riga, "LarghezzaPagina", 0);
    // The clone has the editor as parent, so the editor deletes it when another document takes its
    // place; the local one ends with this method.
    rve->setDocument(letto.clone(rve));
    rve->document()->setModified(true);
    // The RTF is written to the field directly, so the post below stores the new text together
    // with its measures.
    riga->FieldByName("Documento")->SetAsString(rve->Rtf());
    // A file that states no page gets A4 with 5 mm margins, the same values as a new row.
    const rtf::Pagina pagina = rtf::LeggiPagina(letto).value_or(rtf::Pagina{2100, 2970, 50, 50, 50, 50});
    SetFieldAsInt(riga, "LarghezzaPagina", pagina.larghezza);
    SetFieldAsInt(riga, "AltezzaPagina", pagina.altezza);
    SetFieldAsInt(riga, "MargineSinistro", pagina.sinistro);
    SetFieldAsInt(riga, "MargineDestro", pagina.destro);
    SetFieldAsInt(riga, "MargineSuperiore", pagina.alto);
    SetFieldAsInt(riga, "MargineInferiore", pagina.basso);
    riga->Post();
    // Only now does the row hold all the new measures, so the wrap width can be taken from it.
    ImpostaPagina();
    Messaggio("Ho scaricato il documento.", false);
    return true;
}

void TfrmDocumenti::actLoadRtfExecute()
{
    vcl::TOpenDialog dialogo;
    dialogo.Filter = QStringLiteral("Documento RTF (*.rtf)|*.rtf");
    dialogo.DefaultExt = QStringLiteral("rtf");
    if (dialogo.Execute(this))
        CaricaDocumento(dialogo.FileName);
}

// Writes the template as RTF with the row's page applied. It works on a copy, so the page settings
// do not alter the document being edited.
bool TfrmDocumenti::SalvaDocumento(const QString& file)
{
    QTextDocument documento;
    CopiaDocumento(*rve->document(), documento, false);
    if (const auto pagina = PaginaRiga())
        rtf::ImpostaPagina(documento, *pagina);
    const std::string testo = rtf::ScriviRtf(documento);
    QFile destinazione(file);
    // A write of fewer bytes than asked counts as a failure too; what was written is then removed,
    // so no truncated document remains under that name.
    if (!destinazione.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        destinazione.write(testo.data(), static_cast<qint64>(testo.size())) != static_cast<qint64>(testo.size())) {
        destinazione.remove();
        Messaggio("Non posso salvare il documento.", true);
        return false;
    }
    return true;
}

void TfrmDocumenti::actSalvaRTFExecute()
{
    vcl::TSaveDialog dialogo;
    dialogo.Filter = QStringLiteral("Documento RTF (*.rtf)|*.rtf|Tutti i file (*.*)|*.*");
    dialogo.DefaultExt = QStringLiteral("rtf");
    dialogo.OverwritePrompt = true;
    if (dialogo.Execute(this))
        SalvaDocumento(dialogo.FileName);
}

void TfrmDocumenti::actDownloadFromWEBExecute()
{
    if (!Si("Questa funzione scarica dal sito di Condavero il testo predefinito per il tipo di documento "
            "selezionato. L'attuale testo verrà sovrascritto. Confermi?"))
        return;
    // An empty path means there is no text to load, and the current one stays. Otherwise
    // CaricaDocumento replaces the row's page measures as well as its text.
    const std::string percorso = ScaricaTestoPredefinito(GetFieldAsInt(Master(), "idDocumento"));
    if (percorso.empty())
        return;
    // The text page is brought forward first, so the user sees the new document arrive.
    pag->SetActivePage(tbsTesto);
    CaricaDocumento(QString::fromStdString(percorso));
}

// Inserts the entry chosen in either list at the caret. The cursor is a copy, so it is set back on
// the editor to leave the caret where the insertion ended, and focus returns to the text.
void TfrmDocumenti::InserisciMacro(QComboBox* combo)
{
    QTextCursor cursore = rve->textCursor();
    TabellaMovimenti(cursore, combo->currentText());
    rve->setTextCursor(cursore);
    rve->setFocus();
}

// The table around the caret, or null when the caret is outside one. The table commands below all
// test for null and then do nothing.
QTextTable* TfrmDocumenti::TabellaCorrente() const
{
    return rve->textCursor().currentTable();
}

// Asks for rows, columns and a name, then inserts a table with a thin black border on each cell.
// An answer that does not begin with a digit, or is 0, ends the command.
void TfrmDocumenti::actCreaTabellaExecute()
{
    // A text that may only be read gives an inserted table back at once.
    if (SoloLettura())
        return;
    const int righe = NumeroIniziale(vcl::InputBox(QStringLiteral("Crea tabella"), QStringLiteral("Numero di righe?"),
                                                   QStringLiteral("1")));
    if (righe == 0)
        return;
    const int colonne = NumeroIniziale(
        vcl::InputBox(QStringLiteral("Crea tabella"), QStringLiteral("Numero di colonne?"), QStringLiteral("3")));
    if (colonne == 0)
        return;
    const QString nome = vcl::InputBox(QStringLiteral("Creazione tabella"), QStringLiteral("Nome della tabella?"),
                                       QStringLiteral("table_") + QDateTime::currentDateTime().toString());
    QTextTableFormat formato;
    // The table has no border of its own; the lines belong to the cells, so InvertiBordi can
    // switch each side by itself.
    formato.setBorder(0);
    formato.setBorderCollapse(true);
    formato.setCellSpacing(0);
    QTextCursor cursore = rve->textCursor();
    // A text that takes no table (a negative count) keeps none.
    const QPointer<QTextTable> tabella = cursore.insertTable(std::min(righe, 500), std::min(colonne, 60), formato);
    if (tabella.isNull())
        return;
    rtf::ImpostaNomeTabella(*tabella, nome);
    rve->setTextCursor(cursore);
    // The table is tested again before each row, because the pointer turns null if the text drops
    // the table in the meantime.
    for (int r = 0; !tabella.isNull() && r < tabella->rows(); ++r)
        for (int c = 0; c < tabella->columns(); ++c) {
            QTextTableCell cella = tabella->cellAt(r, c);
            QTextTableCellFormat f = cella.format().toTableCellFormat();
            f.setBorder(1);
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderBrush(QBrush(Qt::black));
            cella.setFormat(f);
        }
}

// Adds a row below the caret's. From the last row of three, index 2, the insertion point is 3,
// which appends at the end.
void TfrmDocumenti::actAddRowExecute()
{
    if (QTextTable* t = TabellaCorrente())
        t->insertRows(t->cellAt(rve->textCursor()).row() + 1, 1);
}

// Adds a column to the right of the caret's, in the same way as the rows.
void TfrmDocumenti::actAddColExecute()
{
    if (QTextTable* t = TabellaCorrente())
        t->insertColumns(t->cellAt(rve->textCursor()).column() + 1, 1);
}

// Deletes the rows of a selection across cells or, without one, just the caret's row. The question
// comes after the table test, so outside a table nothing is asked.
void TfrmDocumenti::actDelRowsExecute()
{
    QTextTable* t = TabellaCorrente();
    if (t == nullptr || !Si("Cancello le righe selezionate?"))
        return;
    int riga = t->cellAt(rve->textCursor()).row();
    int righe = 1;
    int colonna = 0;
    int colonne = 0;
    // The call overwrites all four values; the column ones are needed only as its outputs. With
    // rows 1 to 3 selected it gives riga 1 and righe 3.
    if (rve->textCursor().hasComplexSelection())
        rve->textCursor().selectedTableCells(&riga, &righe, &colonna, &colonne);
    // When the range covers all the rows, Qt removes the table itself, so t must not be used after
    // this.
    t->removeRows(riga, righe);
}

// The counterpart for columns: here the row values are mere outputs, and the default is the
// caret's column alone.
void TfrmDocumenti::actDelColsExecute()
{
    QTextTable* t = TabellaCorrente();
    if (t == nullptr || !Si("Cancello le colonne selezionate?"))
        return;
    int riga = 0;
    int righe = 0;
    int colonna = t->cellAt(rve->textCursor()).column();
    int colonne = 1;
    if (rve->textCursor().hasComplexSelection())
        rve->textCursor().selectedTableCells(&riga, &righe, &colonna, &colonne);
    t->removeColumns(colonna, colonne);
}

void TfrmDocumenti::actMergeCellsExecute()
{
    if (QTextTable* t = TabellaCorrente())
        t->mergeCells(rve->textCursor());
}

// Sets the width of the whole table, asked in tenths of a millimetre, as a fixed length in pixels
// at 96 dpi.
void TfrmDocumenti::actCellDimExecute()
{
    QTextTable* t = TabellaCorrente();
    if (t == nullptr)
        return;
    QTextTableFormat f = t->format();
    // 254 tenths are one inch, or 96 pixels. A table with no width set is offered as 0, and
    // confirming that leaves it unchanged.
    const int attuale = static_cast<int>(std::lround(f.width().rawValue() * 254.0 / 96.0));
    bool numero = false;
    // A decimal comma is accepted: "1500,5" is read as 1500.5 and cut to 1500, about 567 pixels. A
    // text that is no number keeps the present width.
    const double decimi = vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Larghezza in decimi di mm?"),
                                        QString::number(attuale))
                              .trimmed()
                              .replace(QLatin1Char(','), QLatin1Char('.'))
                              .toDouble(&numero);
    const int larghezza = numero ? static_cast<int>(decimi) : attuale;
    if (larghezza <= 0)
        return;
    f.setWidth(QTextLength(QTextLength::FixedLength, larghezza * 96.0 / 254.0));
    t->setFormat(f);
}

// Switches the asked sides of the selected cells, or of the caret's cell when there is no
// selection across cells. Each cell and side is inverted on its own, so a mixed selection stays
// mixed.
void TfrmDocumenti::InvertiBordi(bool sinistra, bool sopra, bool sotto, bool destra)
{
    QTextTable* t = TabellaCorrente();
    if (t == nullptr)
        return;
    const QTextCursor cursore = rve->textCursor();
    int riga = t->cellAt(cursore).row();
    int righe = 1;
    int colonna = t->cellAt(cursore).column();
    int colonne = 1;
    if (cursore.hasComplexSelection())
        cursore.selectedTableCells(&riga, &righe, &colonna, &colonne);
    const double tabella = t->format().border();
    const auto inverti = [tabella](QTextTableCellFormat& f, QTextFormat::Property lato) {
        // A side never set on the cell counts with the table's own border: in a table with border
        // 1 the first switch turns it off, in one with border 0 it turns it on.
        const double attuale = f.hasProperty(lato) ? f.doubleProperty(lato) : tabella;
        f.setProperty(lato, attuale > 0 ? 0.0 : 1.0);
    };
    for (int r = riga; r < riga + righe; ++r)
        for (int c = colonna; c < colonna + colonne; ++c) {
            QTextTableCell cella = t->cellAt(r, c);
            // A merged cell is returned for each position it covers. Only its top left one is
            // handled; otherwise a cell spanning two columns would be switched twice and end as it
            // began.
            if (cella.row() != r || cella.column() != c)
                continue;
            QTextTableCellFormat f = cella.format().toTableCellFormat();
            if (sinistra)
                inverti(f, QTextFormat::TableCellLeftBorder);
            if (sopra)
                inverti(f, QTextFormat::TableCellTopBorder);
            if (sotto)
                inverti(f, QTextFormat::TableCellBottomBorder);
            if (destra)
                inverti(f, QTextFormat::TableCellRightBorder);
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderBrush(QBrush(Qt::black));
            cella.setFormat(f);
        }
}

// Runs the merge of the current template and shows the result. A null fascicoli makes the merged
// text only; otherwise the merge also receives the dossiers to fill, and addebita says whether
// they are charged to the condominiums.
void TfrmDocumenti::StampaUnione(int daPagina, int numPagine, DestinazioneFascicoli* fascicoli, bool addebita)
{
    condavero::clsMouseWait attesa;
    db::TDataSet* riga = Master();
    // Saved first, so that the type, options and page read from the row below are those the user
    // sees.
    PostIfEditing(riga);
    // Both editors are hidden during the merge and shown again once the new document is in place.
    rve->setVisible(false);
    rveUnione->setVisible(false);
    QTextDocument modello;
    // The merge works from a copy, so the template in the editor is not changed by it.
    CopiaDocumento(*rve->document(), modello, false);
    if (const auto pagina = PaginaRiga())
        rtf::ImpostaPagina(modello, *pagina);
    // The choices of the row are joined with the condominium and management currently open.
    // Without an engine the SQL false value falls back to "0".
    const ContestoUnione contesto{GetFieldAsInt(riga, "Tipo"), GetFieldAsBool(riga, "bTuttiCondomini"),
                                  GetFieldAsBool(riga, "bEscludiCessati"), Gestione.idCondominio, Gestione.idGestione,
                                  sqlEngine != nullptr ? sqlEngine->SqlFalse() : "0"};
    const ParametriUnione parametri{daPagina, numPagine, GetFieldAsInt(riga, "SaltoPagina"), addebita, fascicoli};
    // The result has the second editor as parent, which lets the editor delete it when the next
    // merge replaces it. Until release() the pointer owns it, so an exception in the merge frees
    // it.
    auto unione = std::make_unique<QTextDocument>(rveUnione);
    const EsitoUnione esito = EseguiUnione(modello, *unione, Macro, contesto, ScelteInterattive(), parametri);
    rveUnione->setDocument(unione.release());
    // The merged page comes to the front only for a plain merge; with dossiers the caller opens
    // their form instead.
    if (esito.MostraUnione && fascicoli == nullptr)
        pag->SetActivePage(tbsUnione);
    rve->setVisible(true);
    rveUnione->setVisible(true);
}

void TfrmDocumenti::actCreaUnioneExecute()
{
    // The page boxes are free text, so both go through NumeroIniziale: "3-5" counts as 3 and a
    // blank box as 0.
    StampaUnione(NumeroIniziale(txtDaPagina->Text()), NumeroIniziale(txtNumPagine->Text()), nullptr, false);
}

// Makes the dossiers from the merge after two questions. Only a yes to the first goes on; at the
// second, No and Cancel alike mean that the condominiums are not charged.
void TfrmDocumenti::actFascicolaExecute()
{
    condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Creo un fascicolo di Postalizzazione per la stampa unione?", false, 0x23,
                                    std::string()) != vcl::IDYES)
        return;
    // The escape is the Latin-1 "ì"; it ends before the "n", which is no hexadecimal digit. The
    // 0x23 is Yes, No and Cancel with the question icon.
    const bool addebita = condavero::MostraMessageBox("Addebito la Postalizzazione ai singoli Condom\xECni?", false,
                                                      0x23, std::string()) == vcl::IDYES;
    // A local object is enough, as the merge uses it only until StampaUnione returns. The list of
    // dossiers is opened afterwards, when the rows exist.
    DossierUnione fascicoli;
    StampaUnione(NumeroIniziale(txtDaPagina->Text()), NumeroIniziale(txtNumPagine->Text()), &fascicoli, addebita);
    ApriForm(vornbase::clsString("frmFascicoli"));
}

namespace {

// Prints a document on the printer chosen in the dialog, with the page's size and margins when
// there is a page. It serves both the template and the merged text; errors are traced and do not
// reach the caller.
void Stampa(const QTextDocument& documento, const std::optional<rtf::Pagina>& pagina, const QString& titolo)
{
    try {
        // The printer asked through the modal seam, as every dialog of the program.
        vcl::TPrintDialog dialogo;
        if (!dialogo.Execute())
            return;
        QPrinter stampante;
        stampante.setDocName(titolo);
        if (!dialogo.PrinterName.isEmpty())
            stampante.setPrinterName(dialogo.PrinterName);
        stampante.setCopyCount(dialogo.Copies);
        if (!dialogo.OutputFileName.isEmpty())
            stampante.setOutputFileName(dialogo.OutputFileName);
        // The paper size is set before printing, because Qt lays the text out on the printer's
        // page: 2100 by 2970 becomes 210 by 297 mm. Without a page the printer's own paper is
        // used.
        if (pagina)
            stampante.setPageSize(QPageSize(QSizeF(pagina->larghezza / 10.0, pagina->altezza / 10.0),
                                            QPageSize::Millimeter));
        Impaginato(documento, pagina)->print(&stampante);
    } catch (...) {
        vornbase::TracciaEccezione("Stampa");
    }
}

}  // namespace

void TfrmDocumenti::cmdStampaRtfClick()
{
    condavero::clsMouseWait attesa;
    // Prints the template with its macros as written, not the merged letters.
    Stampa(*rve->document(), PaginaRiga(), txtNome->text());
}

void TfrmDocumenti::actStampaExecute()
{
    condavero::clsMouseWait attesa;
    // Prints the last merge as it stands in the second editor; a later change to the template
    // shows up only after a new merge.
    Stampa(*rveUnione->document(), PaginaRiga(), txtNome->text());
}

void TfrmDocumenti::actPrinterSetupExecute()
{
    QPrinter stampante;
    QPageSetupDialog dialogo(&stampante, this);
    condavero::ExecutePrinterSetup(&dialogo);
}

// Writes the merged document, not the template, to a PDF file. A row without a page falls back to
// A4 with 5 mm margins, so here the margins are set in each case.
bool TfrmDocumenti::EsportaPdf(const QString& file)
{
    const rtf::Pagina pagina = PaginaRiga().value_or(rtf::Pagina{2100, 2970, 50, 50, 50, 50});
    // The paginated copy is a temporary that lives until the whole call has ended, so the bare
    // pointer stays valid for the export.
    return condavero::ExportRichViewToPdf(Impaginato(*rveUnione->document(), pagina).get(), pagina.larghezza / 10.0,
                                          pagina.altezza / 10.0, file);
}

void TfrmDocumenti::actPDFExecute()
{
    condavero::clsMouseWait attesa;
    try {
        vcl::TSaveDialog dialogo;
        dialogo.Filter = QStringLiteral("File PDF (*.pdf)|*.pdf|Tutti i file (*.*)|*.*");
        dialogo.DefaultExt = QStringLiteral("pdf");
        // The file is opened only after a successful export; when the dialog is cancelled or the
        // export fails, nothing is opened.
        if (dialogo.Execute(this) && EsportaPdf(dialogo.FileName))
            condavero::ApriConShell(dialogo.FileName.toStdString(), std::string());
    } catch (...) {
        vornbase::TracciaEccezione("TfrmDocumenti::actPDFExecute");
    }
}

vcl::TForm* NuovoDocumenti()
{
    return new TfrmDocumenti();
}
