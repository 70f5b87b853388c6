// The preview's parameters (the device's variables with their descriptions), the positioned cells of a page
// document with the measuring of rectangles on the page, the macros of the report, the notes printed at the foot
// of the pages by scope, and the page backgrounds of the module.
#include "screen/print/preview/Anteprima.h"

#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornImage.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/DBGrids.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornPrinter.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolBar>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// Offered in lstMacro in this order. A double click puts the text into the note exactly as spelled
// here, so a changed spelling does not reach notes already written.
constexpr const char* kMacroNote[] = {"#condominio#", "#cond_indirizzo#", "#cond_portiere#", "#cond_cf#",
                                      "#cond_tel#",   "#cond_email#",     "#cond_pec#",      "#cond_banca#",
                                      "#cond_abi#",   "#cond_cab#",       "#cond_cc#",       "#cond_fax#",
                                      "#cond_iban#",  ""};
// The columns of the cells grid after the two hidden keys.
constexpr const char* kColonneCelle[] = {"X", "Y", "W", "H", "Testo", "Stile", "Pagina", "Copia", "Ordine",
                                         "Caratteri", "Sfondo"};

// Reads a whole number from an edit. Blanks around it are accepted, but empty text, decimals and
// numbers too large for an int give 0: " 120 " is 120, "12.5" is 0.
int ValoreDi(const QString& testo)
{
    bool ok = false;
    const int valore = testo.trimmed().toInt(&ok);
    return ok ? valore : 0;
}

// A grid item the user cannot edit in place; values are changed through memValore instead. The
// item is allocated here, and the table that receives it through setItem owns and deletes it.
QTableWidgetItem* Voce(const QString& testo)
{
    auto* voce = new QTableWidgetItem(testo);
    voce->setFlags(voce->flags() & ~Qt::ItemIsEditable);
    return voce;
}

// An edit of a measure on the page, narrow.
condavero::Elemento Coordinata(const char* nome, vcl::TEdit** membro)
{
    return condavero::Pezzo({condavero::TipoRiga::Edit, nome, nullptr, {}, {.in = membro, .larghezzaMassima = 60}});
}

// A line of plain text that does not wrap.
condavero::Elemento TestoParametri(const char* testo)
{
    return condavero::Pezzo({condavero::TipoRiga::TestoFisso, nullptr, testo});
}

// The navigator of a source, asking its own question before a delete.
condavero::Elemento NavigatoreParametri(db::TDataSource* sorgente)
{
    return condavero::Pezzo(
        {condavero::TipoRiga::Navigatore, nullptr, nullptr, {}, {.sorgente = sorgente, .chiedeRiga = true}});
}

// A data grid with its columns, in the order given.
condavero::Elemento GrigliaParametri(const char* nome, vcl::TDBGrid** membro, db::TDataSource* sorgente,
                                     std::vector<std::pair<QString, QString>> colonne, int larghezza, int allunga)
{
    return condavero::Componente<vcl::TDBGrid>(nome, membro, [=](vcl::TDBGrid& griglia) {
        for (const auto& [campo, titolo] : colonne)
            griglia.AddColumn(campo, titolo, larghezza);
        griglia.SetDataSource(sorgente);
    }, allunga);
}

}  // namespace

// Describes the tab as a tree of elements: the measures on top, hidden at first, and below them
// the pages for parameters, cells and macros. The pointer of datCelleModulo is taken while the
// tree is being described, so that source must exist before this is called.
condavero::Elemento TfrmAnteprima::CreaSchedaParametri()
{
    using enum condavero::TipoRiga;
    using condavero::Colonna;
    using condavero::Pezzo;
    // Each column keeps the exact field name for the data and shows it in lower case as its title:
    // field "Testo" has the title "testo". ImpostaMacro later finds the columns by these field
    // names.
    std::vector<std::pair<QString, QString>> colonneCelle;
    for (const char* colonna : kColonneCelle)
        colonneCelle.emplace_back(QString::fromLatin1(colonna), QString::fromLatin1(colonna).toLower());
    return Colonna({
        condavero::Pannello("panCoordinate", Colonna({
            condavero::Reticolo({
                {TestoParametri("x"), Coordinata("txtOldXdmm", &txtOldXdmm), TestoParametri("y"),
                 Coordinata("txtOldYdmm", &txtOldYdmm)},
                {TestoParametri("larghezza (w)"), Coordinata("txtWdmm", &txtWdmm), TestoParametri("altezza (h)"),
                 Coordinata("txtHdmm", &txtHdmm)},
                {TestoParametri("punto x"), Coordinata("txtXdmm", &txtXdmm), TestoParametri("punto y"),
                 Coordinata("txtYdmm", &txtYdmm)},
                {condavero::Spazio(0),
                 Pezzo({Casella, "ckAlignLeft", "<", {}, {.in = &ckAlignLeft, .clic = [this] {
                     // Allinea is 1 for left, 2 for top and 0 for neither. The two boxes exclude
                     // each other, so ticking this one clears the other.
                     Allinea = ckAlignLeft->Checked() ? 1 : 0;
                     if (Allinea != 0)
                         ckAlignTop->SetChecked(false);
                 }, .suggerimento = "allinea a sinistra"}}),
                 condavero::Spazio(0),
                 Pezzo({Casella, "ckAlignTop", "^", {}, {.in = &ckAlignTop, .clic = [this] {
                     Allinea = ckAlignTop->Checked() ? 2 : 0;
                     if (Allinea != 0)
                         ckAlignLeft->SetChecked(false);
                 }, .suggerimento = "allinea in alto"}})},
            }),
            Pezzo({Nota, nullptr, "per creare nuove celle o verificare le dimensioni: premi e tieni premuto il "
                                  "tasto destro del mouse sulla stampa"}),
        }), {.in = &panCoordinate, .visibile = false}),
        condavero::Pagine("pagParametri", {
            {"tbsGenerali", "Generali", Colonna({
                 condavero::Componente<QTableWidget>("grdPersonalizza", &grdPersonalizza,
                                                     [this](QTableWidget& griglia) {
                     // The column numbers are fixed: 0 name, 1 value, 2 note. The methods that
                     // fill, save, edit and delete parameters address the cells by these numbers,
                     // so a new order here must be carried into all of them.
                     griglia.setColumnCount(3);
                     griglia.setHorizontalHeaderLabels({QStringLiteral("PARAMETRO"), QStringLiteral("VALORE"),
                                                        QStringLiteral("NOTE")});
                     griglia.setSelectionBehavior(QAbstractItemView::SelectRows);
                     // One row at a time, because deleting acts on the grid's current row alone.
                     griglia.setSelectionMode(QAbstractItemView::SingleSelection);
                     griglia.verticalHeader()->setVisible(false);
                     griglia.horizontalHeader()->setStretchLastSection(true);
                     // The column is dropped: a click on the name or the note also loads the row's
                     // value into the memo.
                     connect(&griglia, &QTableWidget::cellClicked, this,
                             [this](int riga, int) { grdPersonalizzaSelectCell(riga); });
                 }, 2),
                 TestoParametri("Valore:"),
                 Pezzo({Righe, "memValore", nullptr, {},
                        {.in = &memValore, .cambia = [this] { memValoreChange(); }}}, 1),
                 Pezzo({Righe, "memNote", nullptr, {}, {.in = &memNote, .solaLettura = true}}, 1),
                 Pezzo({Comando, "cmdEliminaParametro", "Elimina Parametro", {},
                        {.clic = [this] { actEliminaParametroExecute(); },
                         .suggerimento = "Elimina il parametro selezionato"}}),
             }), &tbsGenerali},
            {"tbsCelle", "Celle", Colonna({
                 condavero::Linea({
                     Pezzo({Comando, "cmdCreaTesto", "+testo", {},
                            {.clic = [this] { cmdCreaTestoClick(false); }, .scrive = true,
                             .suggerimento = "crea una cella in base alle coordinate indicate sopra"}}),
                     Pezzo({Comando, "cmdCreaImmagine", "+img", {},
                            {.clic = [this] { cmdCreaTestoClick(true); }, .scrive = true,
                             .suggerimento = "crea una cella e chiede di selezionare un'immagine"}}),
                     condavero::Spazio(0),
                 }),
                 NavigatoreParametri(datCelleModulo.get()),
                 GrigliaParametri("gridCampi", &gridCampi, datCelleModulo.get(), colonneCelle, 48, 2),
                 Pezzo({Memo, "memTestoCella", nullptr, "Testo",
                        {.altezza = QWIDGETSIZE_MAX, .sorgente = datCelleModulo.get()}}, 1),
             }), &tbsCelle},
            {"tbsMacro", "Macro", Colonna({
                 condavero::Componente<QTableWidget>("grdMacros", &grdMacros, [](QTableWidget& griglia) {
                     // Column 0 holds the macro's key and column 1 its text, as ImpostaMacro
                     // writes them.
                     griglia.setColumnCount(2);
                     griglia.setHorizontalHeaderLabels({QStringLiteral("Macro"), QStringLiteral("Testo")});
                     griglia.verticalHeader()->setVisible(false);
                     griglia.horizontalHeader()->setStretchLastSection(true);
                 }),
             })},
        }, {.in = &pagParametri, .allunga = 1}),
    });
}

// Describes the tab of the notes around datNote, which must exist already. The three columns with
// long text or names are not read straight from the notes: tblNoteCalcFields computes calNote and
// looks up calCondominio, calEsercizio and calGestione. The position chosen in cmbTipo is the
// scope used by FiltraNote and tblNoteNewRecord, so its items must run global, condominio,
// esercizio, gestione.
condavero::Elemento TfrmAnteprima::CreaSchedaPiede()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    return condavero::Colonna({
        Pezzo({Nota, nullptr,
               "NB: le note di livello 0 vengono sempre stampate; le altre lo sono solo se il parametro LivelloNote "
               "corrisponde a quello indicato qui (vds scheda Parametri della stampa); il parametro \"sovrascrivi\" "
               "annulla le note precedenti, altrimenti le accoda"}),
        condavero::Modulo({{Lista, "cmbTipo", "Ambito", {}, {.in = &cmbTipo}}}),
        NavigatoreParametri(datNote.get()),
        GrigliaParametri("grdNote", nullptr, datNote.get(),
                         {{"Livello", "Livello"}, {"calNote", "Note"}, {"calCondominio", "Condominio"},
                          {"calEsercizio", "Esercizio"}, {"calGestione", "Gestione"}, {"Ordine", "Ordine"}},
                         0, 2),
        Pezzo({Memo, "memoNota", nullptr, "Nota",
               {.in = &memoNota, .suggerimento = "Testo della nota", .altezza = QWIDGETSIZE_MAX,
                .sorgente = datNote.get()}}, 1),
        condavero::Modulo(datNote.get(), {
            {Campo, "txtOrdineNota", "Ordine", "Ordine", {.suggerimento = "Ordine di stampa della nota"}},
            {Campo, "txtLivelloNota", "Livello", "Livello",
             {.suggerimento = "Livello della nota (gestito da alcune stampe)"}},
            {Spunta, "ckSovrascrivi", "Sovrascrivi", "bSovrascrivi",
             {.suggerimento = "Sovrascrive le eventuali note precedenti altrimenti la accoda."}},
        }),
        TestoParametri("Macro: doppio-click per aggiungerle alla nota"),
        condavero::Componente<vcl::TListBox>("lstMacro", &lstMacro, [this](vcl::TListBox& elenco) {
            elenco.setToolTip(QStringLiteral("Macro inseribili nel testo della nota, premendo doppio-click"));
            QStringList macro;
            for (const char* voce : kMacroNote)
                macro << QString::fromLatin1(voce);
            elenco.SetItems(macro);
            elenco.OnDblClick = [this](QObject*) { lstMacroDblClick(); };
        }, 1),
    });
}

// Both commands go through ScorriSfondi, which moves the shared index and loads the picture.
// Building the tab shows no background by itself.
condavero::Elemento TfrmAnteprima::CreaSchedaImmagini()
{
    return condavero::Colonna({
        condavero::Componente<QToolBar>(nullptr, nullptr, [this](QToolBar& comandi) {
            comandi.addAction(QStringLiteral("precedente"), this, [this] { ScorriSfondi(-1); })
                ->setToolTip(QStringLiteral("immagine precedente"));
            comandi.addAction(QStringLiteral("seguente"), this, [this] { ScorriSfondi(1); })
                ->setToolTip(QStringLiteral("immagine seguente"));
        }),
        condavero::Componente<condavero::TVornImage>("imgSfondo", &imgSfondo, {}, 1),
    });
}

// Fills the grid from the device's variables; the device stays the source until SalvaParametri
// writes the grid back.
void TfrmAnteprima::MostraParametri()
{
    if (Dispositivo == nullptr)
        return;
    int riga = 0;
    for (const auto& [nome, valore] : Dispositivo->Variables()) {
        // The row counter advances only for variables that are shown, so a skipped one leaves no
        // blank row.
        if (nome.IsEmpty() || nome.Lower() == clsString("parametro"))
            continue;
        // The first variable cuts the grid down to one row and each later one adds a row, so rows
        // left from a longer list disappear. With no variable to show the count is not touched,
        // which is why a caller that needs an empty grid clears it beforehand.
        grdPersonalizza->setRowCount(riga + 1);
        grdPersonalizza->setItem(riga, 0, Voce(condavero::ToQt(nome)));
        grdPersonalizza->setItem(riga, 1, Voce(condavero::ToQt(valore)));
        grdPersonalizza->setItem(riga, 2, Voce(condavero::ToQt(Dispositivo->GetVarNote(nome))));
        ++riga;
    }
    grdPersonalizza->viewport()->update();
}

// Rebuilds the device's parameters from the grid, then applies the ones that steer the layout.
// Text typed in memValore is already in the grid by then, because memValoreChange copies it at
// each change.
void TfrmAnteprima::SalvaParametri()
{
    if (Dispositivo == nullptr)
        return;
    // Cleared first, so the grid alone decides what is set again: a row no longer in it is not
    // written back.
    Dispositivo->ClearParameters();
    for (int riga = 0; riga < grdPersonalizza->rowCount(); ++riga) {
        const QTableWidgetItem* nome = grdPersonalizza->item(riga, 0);
        const QTableWidgetItem* valore = grdPersonalizza->item(riga, 1);
        if (nome == nullptr)
            continue;
        const clsString chiave = condavero::FromQtString(nome->text());
        // Whatever the grid shows, the version is stored as 1, the same value VerificaVersione
        // sets. A 0 typed by hand therefore cannot bring the defaults back over the module.
        const bool versione = chiave.Lower() == clsString("versione");
        Dispositivo->SetVarStr(chiave, versione ? clsString("1")
                                                : condavero::FromQtString(valore != nullptr ? valore->text() : QString()));
    }
    // These are read back from the device, so they must follow the loop that stores them. Repeated
    // rows and columns are passed to the grid only; a missing parameter counts as 0.
    if (grd != nullptr) {
        grd->SetTitleColumns(Dispositivo->GetVarInt(clsString("RipetiColonne"), 0));
        grd->SetTitleRows(Dispositivo->GetVarInt(clsString("RipetiRighe"), 0));
    }
    Dispositivo->SetFirstPageOnlyHeader(Dispositivo->GetVarBool(clsString("TestataPrimaPagina"), false));
}

// Loads a row into the two memos and remembers it in RigaParametro, the row that memValoreChange
// will write to. A row outside the grid is ignored and the former one stays remembered.
void TfrmAnteprima::grdPersonalizzaSelectCell(int riga)
{
    if (riga < 0 || riga >= grdPersonalizza->rowCount())
        return;
    pagParametri->SetActivePage(tbsGenerali);
    RigaParametro = riga;
    const QTableWidgetItem* valore = grdPersonalizza->item(riga, 1);
    const QTableWidgetItem* nota = grdPersonalizza->item(riga, 2);
    // Filling the memo raises its change event just as typing does. The flag makes memValoreChange
    // ignore it; without it, merely selecting a row would rewrite its value.
    scriveValore_ = true;
    memValore->SetText(valore != nullptr ? valore->text() : QString());
    memNote->SetText(nota != nullptr ? nota->text() : QString());
    scriveValore_ = false;
    memValore->setFocus();
    // With the whole value selected, the first key typed replaces it.
    memValore->selectAll();
}

// Copies the memo into the value column of the remembered row; the device learns of it only in
// SalvaParametri. The range check drops typing when the grid is empty or has become shorter than
// that row.
void TfrmAnteprima::memValoreChange()
{
    if (scriveValore_ || RigaParametro < 0 || RigaParametro >= grdPersonalizza->rowCount())
        return;
    scriveValore_ = true;
    // The new item replaces the old one, which the table deletes, so a pointer to this cell taken
    // earlier must not be used afterwards.
    grdPersonalizza->setItem(RigaParametro, 1, Voce(memValore->toPlainText()));
    scriveValore_ = false;
}

// Removes the variable from the device itself, not only from the grid, and then shows the device's
// list again.
void TfrmAnteprima::actEliminaParametroExecute()
{
    const int riga = grdPersonalizza->currentRow();
    const QTableWidgetItem* nome = riga >= 0 ? grdPersonalizza->item(riga, 0) : nullptr;
    // A copy of the name, since the items are deleted when the grid is emptied below.
    const QString testo = nome != nullptr ? nome->text() : QString();
    const int risposta = condavero::MostraMessageBox(condavero::FromQt(QStringLiteral("Cancello il parametro ") +
                                                                       testo + QStringLiteral("?")),
                                                     false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
    if (risposta == vcl::IDYES && nome != nullptr && Dispositivo != nullptr)
        Dispositivo->RemoveVar(condavero::FromQtString(testo));
    // Emptied explicitly because MostraParametri leaves the row count alone when there is nothing
    // to show: after the last parameter is deleted its row would stay. The refill happens after
    // every answer and takes its values from the device.
    grdPersonalizza->setRowCount(0);
    MostraParametri();
}

// Keeps a copy of the report's macros and offers them in two places: the pick list of the cells'
// text and the macro grid. The argument must not be the Macro member itself, which is cleared
// before the copy. Styles and cells grid must be built already.
void TfrmAnteprima::ImpostaMacro(const vornbase::clsStrings& macro)
{
    Macro->Clear(true);
    Macro->AddFrom(macro, false, false, true);
    // The style names are taken from lstStili as it stands now, so the list must be filled before
    // this call, and a style added later reaches the pick list only through another call.
    QStringList stili;
    for (int i = 0; i < lstStili->count(); ++i)
        stili.append(lstStili->item(i)->text());
    QStringList nomi;
    for (int i = 0; i < macro.Count(); ++i)
        nomi.append(condavero::ToQt(macro.GetKeyAt(i, clsString())));
    // Columns are matched by field name, so their order in the grid may change freely. The macro
    // list holds the keys, while the texts appear only in the macro grid.
    for (int i = 0; i < gridCampi->ColumnCount(); ++i) {
        vcl::TColumn& colonna = gridCampi->Columns(i);
        if (colonna.FieldName == QLatin1String("Stile"))
            colonna.PickList = stili;
        else if (colonna.FieldName == QLatin1String("Testo"))
            colonna.PickList = nomi;
    }
    grdMacros->setRowCount(macro.Count());
    for (int i = 0; i < macro.Count(); ++i) {
        grdMacros->setItem(i, 0, Voce(condavero::ToQt(macro.GetKeyAt(i, clsString()))));
        grdMacros->setItem(i, 1, Voce(condavero::ToQt(macro.GetValueAt(i))));
    }
}

// Appends a cell at the rectangle shown in the coordinate edits, which a right-button drag on the
// page fills and which can also be typed. With "120" in x and nothing in y the cell gets X 120 and
// Y 0, as ValoreDi turns unreadable text into 0.
void TfrmAnteprima::cmdCreaTestoClick(bool immagine)
{
    db::TDataSet* celle = datCelleModulo->DataSet();
    if (celle == nullptr)
        return;
    QString sfondo;
    // The picture is asked for before the table is touched, so cancelling the dialog leaves no
    // half-made row.
    if (immagine) {
        vcl::TOpenDialog dialogo;
        dialogo.Filter = QStringLiteral("All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
                                        "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");
        if (!dialogo.Execute(this))
            return;
        sfondo = dialogo.FileName;
    }
    try {
        if (!celle->Active())
            celle->Open();
        celle->Append();
        // The position is the point where the drag began, not the current point shown in txtXdmm
        // and txtYdmm.
        SetFieldAsInt(celle, "X", ValoreDi(txtOldXdmm->Text()));
        SetFieldAsInt(celle, "Y", ValoreDi(txtOldYdmm->Text()));
        SetFieldAsInt(celle, "W", ValoreDi(txtWdmm->Text()));
        SetFieldAsInt(celle, "H", ValoreDi(txtHdmm->Text()));
        SetFieldAsClsString(celle, "Stile", clsString("testo"));
        if (immagine)
            SetFieldAsClsString(celle, "Sfondo", condavero::FromQtString(sfondo));
        celle->Post();
    } catch (const std::exception& errore) {
        // Opening can fail before any row is appended, so the cancel applies only to an insert
        // still pending. After it the table is usable again and the user sees the error.
        if (celle->State() == db::TDataSetState::dsInsert)
            celle->Cancel();
        condavero::MostraMessageBox(errore.what(), false, vcl::MB_OK | vcl::MB_ICONERROR, std::string());
    }
}

// Removes the zoom first, then converts dots to tenths of a millimetre, 254 to the inch. Pixel 192
// at zoom 2 and 96 dpi is dot 96, hence 254; as a position with a margin of 100 it becomes 154.
// Dispositivo is used unchecked, so the caller must make sure there is one.
int TfrmAnteprima::PixelInDmm(int pixel, bool verticale, bool posizione) const
{
    const double zoom = verticale ? Dispositivo->PageZoomHeight() : Dispositivo->PageZoomWidth();
    // A zoom of 0 or less counts as 1, and likewise a missing dpi as 96 below, which keeps both
    // divisions defined.
    const int punti = static_cast<int>(std::lround(pixel / (zoom > 0 ? zoom : 1.0)));
    const int dpi = verticale ? Dispositivo->DpiY() : Dispositivo->DpiX();
    const int dmm = static_cast<int>(std::lround(punti * 254.0 / (dpi > 0 ? dpi : 96)));
    if (!posizione)
        return dmm;
    return dmm - (verticale ? Dispositivo->PageTopMargin : Dispositivo->PageLeftMargin);
}

// Measures a rectangle while the right button is held on the device: the press fixes the start,
// each move updates the current point and the size. True means the event was used for measuring;
// other widgets and other events give false.
bool TfrmAnteprima::MisuraConDestro(QWidget* dispositivo, QEvent* evento)
{
    if (Dispositivo == nullptr || dispositivo != Dispositivo)
        return false;
    // The cast comes before the event type is looked at, so the caller must pass mouse events
    // only.
    const auto* mouse = static_cast<QMouseEvent*>(evento);
    const QPoint punto = mouse->position().toPoint();
    const auto corrente = [this, &punto] {
        txtXdmm->SetText(QString::number(PixelInDmm(punto.x(), false, true)));
        txtYdmm->SetText(QString::number(PixelInDmm(punto.y(), true, true)));
    };
    if (evento->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        txtOldXdmm->SetText(QString::number(PixelInDmm(punto.x(), false, true)));
        txtOldYdmm->SetText(QString::number(PixelInDmm(punto.y(), true, true)));
        // The start is kept twice: in tenths of a millimetre in the edits, for the new cell, and
        // in raw pixels in OffsetX and OffsetY, from which the moves compute the size.
        Trascina = true;
        OffsetX = punto.x();
        OffsetY = punto.y();
        corrente();
        txtWdmm->SetText(QStringLiteral("0"));
        txtHdmm->SetText(QStringLiteral("0"));
        return true;
    }
    // A move event reports no button of its own, so the buttons held are tested instead. Moves
    // after the right button is released, or with the left one held as well, are not measured.
    if (evento->type() == QEvent::MouseMove && Trascina && (mouse->buttons() & Qt::RightButton) != 0 &&
        (mouse->buttons() & Qt::LeftButton) == 0) {
        corrente();
        // Each end is rounded to a dot before subtracting, as PixelInDmm does for a single point.
        // From 100 to 292 at zoom 2 and 96 dpi that is 146 less 50, so 96 dots or 254 tenths. The
        // page margin is left out because it would cancel in the difference.
        const auto distanza = [this](int da, int a, bool verticale) {
            const double zoom = verticale ? Dispositivo->PageZoomHeight() : Dispositivo->PageZoomWidth();
            const double z = zoom > 0 ? zoom : 1.0;
            const int pixel = static_cast<int>(std::lround(a / z)) - static_cast<int>(std::lround(da / z));
            const int dpi = verticale ? Dispositivo->DpiY() : Dispositivo->DpiX();
            return static_cast<int>(std::lround(pixel * 254.0 / (dpi > 0 ? dpi : 96)));
        };
        txtWdmm->SetText(QString::number(distanza(OffsetX, punto.x(), false)));
        txtHdmm->SetText(QString::number(distanza(OffsetY, punto.y(), true)));
        return true;
    }
    return false;
}

// Shows the current module's notes for the scope chosen in cmbTipo, taking the ids from the global
// Gestione. It has to run again when the module, the scope or those ids change, because the filter
// holds their values as text.
void TfrmAnteprima::FiltraNote()
{
    db::TADOTable* note = tblNote.get();
    if (note == nullptr || note->Connection() == nullptr)
        return;
    try {
        // Closed before anything else, so that without a current module the notes of the former
        // one do not stay on show.
        note->Close();
        const int modulo = tblModuli->Active() && !tblModuli->IsEmpty() ? GetFieldAsInt(tblModuli.get(), "idModulo")
                                                                          : 0;
        if (modulo == 0)
            return;
        std::string filtro = "idModulo=" + std::to_string(modulo);
        // For module 12 and condominio 7, scope 1 gives "idModulo=12 and idCondominio=7". An index
        // outside 0 to 3 adds no condition and leaves the module's notes of every scope.
        switch (cmbTipo->ItemIndex()) {
        case 0:
            // The literal for true depends on the database, so the engine supplies it; 1 is used
            // when there is no engine.
            filtro += " and bNotaGlobale=" + std::string(sqlEngine != nullptr ? sqlEngine->SqlTrue() : "1");
            break;
        case 1:
            filtro += " and idCondominio=" + std::to_string(Gestione.idCondominio);
            break;
        case 2:
            filtro += " and idEsercizio=" + std::to_string(Gestione.idEsercizio);
            break;
        case 3:
            filtro += " and idGestione=" + std::to_string(Gestione.idGestione);
            break;
        default:
            break;
        }
        note->SetFilter(filtro);
        note->SetFiltered(true);
        RefreshDataSet(note);
    } catch (const std::exception&) {
        // The notes stay closed.
        vornbase::TracciaEccezione("TfrmAnteprima::FiltraNote");
    }
}

// Gives a new note its module, its scope and neutral defaults. Both checks throw before any field
// is set: a note needs a current module, and a scope outside 0 to 3 can be listed by FiltraNote
// but not created in.
void TfrmAnteprima::tblNoteNewRecord(db::TDataSet* note)
{
    const int modulo = tblModuli->Active() && !tblModuli->IsEmpty() ? GetFieldAsInt(tblModuli.get(), "idModulo") : 0;
    if (modulo == 0)
        throw std::runtime_error("Devi prima selezionare un Modulo!");
    const int ambito = cmbTipo->ItemIndex();
    if (ambito < 0 || ambito > 3)
        throw std::runtime_error("Non puoi creare una nuova Nota di questo ambito, scegline un altro!");
    SetFieldAsInt(note, "idModulo", modulo);
    SetFieldAsInt(note, "Ordine", 0);
    SetFieldAsInt(note, "Livello", 0);
    SetFieldAsBool(note, "bSovrascrivi", false);
    // The scope is stored as either this flag or one of the three ids below, the same fields
    // FiltraNote tests, so a new note satisfies the filter under which it was created.
    SetFieldAsBool(note, "bNotaGlobale", ambito == 0);
    if (ambito == 1)
        SetFieldAsInt(note, "idCondominio", Gestione.idCondominio);
    else if (ambito == 2)
        SetFieldAsInt(note, "idEsercizio", Gestione.idEsercizio);
    else if (ambito == 3)
        SetFieldAsInt(note, "idGestione", Gestione.idGestione);
}

// Computes the columns that the notes grid shows but the table does not store; the note's own text
// is left unchanged.
void TfrmAnteprima::tblNoteCalcFields(db::TDataSet* note)
{
    std::string testo = GetFieldAsString(note, "Nota").ToStdString();
    std::string unito;
    // Brings line ends to a single line feed: a carriage return becomes one, and a line feed right
    // after it is skipped so that the pair does not count twice. "a\r\nb\rc" becomes "a\nb\nc".
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r') {
            unito += '\n';
            if (i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
        } else {
            unito += testo[i];
        }
    }
    clsString nota = clsString::FromStdString(unito);
    nota.Trim();
    SetFieldAsClsString(note, "calNote", nota);
    // The note stores only ids; these calls put the name or description found under each id into
    // the column shown, going through the shared cache.
    CacheCondavero.CampoLookup(note, "idCondominio", "calCondominio", "Condomini", "Nome", "idCondominio");
    CacheCondavero.CampoLookup(note, "idEsercizio", "calEsercizio", "Esercizi", "Descrizione", "idEsercizio");
    CacheCondavero.CampoLookup(note, "idGestione", "calGestione", "Gestioni", "Descrizione", "idGestione");
}

void TfrmAnteprima::lstMacroDblClick()
{
    const QListWidgetItem* voce = lstMacro->currentItem();
    // A list can have a current item that is not selected, so both are required before anything is
    // inserted.
    if (voce == nullptr || !voce->isSelected())
        return;
    // Goes in at the memo's cursor and replaces any text selected there.
    memoNota->insertPlainText(voce->text());
}

// Moves through the device's backgrounds without wrapping round. With three of them, a step
// forward from index 2 stays at 2 and a step back from 0 stays at 0.
void TfrmAnteprima::ScorriSfondi(int passo)
{
    if (Dispositivo == nullptr)
        return;
    // The outer limit of 0 matters when there are no backgrounds: the count less one is then -1,
    // and the index must not go negative.
    IndiceSfondo = std::max(0, std::min(IndiceSfondo + passo, Dispositivo->GetBackgroundCount() - 1));
    const vcl::TBitmap* sfondo = Dispositivo->GetBackground(IndiceSfondo);
    // Without a bitmap the picture already on show stays.
    if (sfondo == nullptr)
        return;
    vcl::TPicture figura;
    figura.Bitmap().SetImage(sfondo->Image());
    imgSfondo->SetOriginalPicture(figura);
    imgSfondo->update();
}
