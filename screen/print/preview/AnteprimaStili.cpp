// The preview's designer of the page and of the styles: the page set-up applied to the device, the style editor
// with its frame shapes, presets, option boxes and sizes, and the commands over every style.
#include "screen/print/preview/Anteprima.h"

#include "screen/print/preview/StampaBase.h"

#include "engine/state/Scelte.h"
#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/GridElements.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornWord.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/Traccia.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <exception>

using condavero::TVornStyle;
using vornbase::clsString;

// One clickable square of the frame cross. It only holds and paints its state: a click passes Tag
// to the callback, which BordiAnteprima ties to CambiaBordo, and SalvaStile later reads Stile back
// to build the style's Frame bits.
class TFormaBordo : public QWidget {
public:
    explicit TFormaBordo(QWidget* parent) : QWidget(parent) {}
    // The side it shows (0-7 the lines, 8-11 the grey bars outside) and what a click runs.
    void Imposta(int tag, std::function<void(int)> clic)
    {
        Tag = tag;
        Clic = std::move(clic);
        setFixedSize(tag >= 8 ? QSize(14, 14) : QSize(12, 12));
    }
    int Tag = 0;
    // Public because MostraBordi and CambiaBordo write it from outside. Setting it does not
    // repaint the square, so both call update() straight after. SalvaStile counts a side as drawn
    // only when this is bsSolid; any other value leaves its bit out.
    int Stile = vcl::bsSolid;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // White goes down first because the pattern brushes paint only their strokes and leave the
        // gaps showing what lies beneath.
        painter.fillRect(rect(), Qt::white);
        Qt::BrushStyle qt = Qt::SolidPattern;
        if (Stile == vcl::bsCross)
            qt = Qt::CrossPattern;
        else if (Stile == vcl::bsFDiagonal)
            qt = Qt::FDiagPattern;
        else if (Stile == vcl::bsHorizontal)
            qt = Qt::HorPattern;
        painter.fillRect(rect(), QBrush(Tag >= 8 ? Qt::darkGray : Qt::black, qt));
        painter.setPen(Qt::gray);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so the rectangle is reduced by one to keep the right and bottom edges inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent*) override
    {
        // Calling an empty std::function throws, so a square that never had Imposta called ignores
        // the click.
        if (Clic)
            Clic(Tag);
    }

private:
    std::function<void(int)> Clic;
};

// A sheet of paper upright or lying, beside the orientation choice; a click asks for the other orientation.
class TFoglio : public QWidget {
public:
    explicit TFoglio(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }
    // Stores the shape and the callback without asking for a repaint, so it is meant for set-up
    // before the widget is shown. CreaSchedaPagina calls it once for the upright sheet and once
    // for the lying one.
    void Imposta(bool orizzontale, std::function<void()> clic)
    {
        Orizzontale = orizzontale;
        Clic = std::move(clic);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The same 32 by 22 sheet turned round, placed so that both shapes sit centred in the
        // 36-pixel square.
        const QRect foglio = Orizzontale ? QRect(2, 8, 32, 22) : QRect(7, 2, 22, 32);
        painter.fillRect(foglio, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(foglio.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::gray);
        // Draws the grey lines of text, three pixels apart. QRect::bottom() is top + height - 1,
        // so the upright sheet ends at 33 and gets lines from y 6 to 27, eight of them; the lying
        // one ends at 29 and gets five, from 12 to 24.
        for (int y = foglio.top() + 4; y < foglio.bottom() - 3; y += 3)
            painter.drawLine(foglio.left() + 3, y, foglio.right() - 4, y);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        if (Clic)
            Clic();
    }

private:
    bool Orizzontale = false;
    std::function<void()> Clic;
};

namespace {

// The frame shapes by tag.
constexpr const char* kNomiBordo[] = {"shp0", "shp1", "shp2", "shp3", "shp4", "shp5",
                                      "shp6", "shp7", "shpw0", "shpw1", "shpw2", "shpw3"};
// The sign bit alone, meaning that the style takes the default frame. It is tested with == on the
// whole value and not as a bit, so a Frame that holds this bit together with others does not count
// as default.
constexpr int kRiquadroPredefinito = static_cast<int>(0x80000000u);
// The presets that ProponiRiquadro steps through. Only the side bits matter there: 0x154 is 0x4 +
// 0x10 + 0x40 + 0x100, the four outer lines; 0x3FC adds the four inner ones; 0x1 holds no side
// bit, so the squares all come out crossed. The last entry is the default frame.
constexpr int kRiquadri[] = {0x154, 0x3FC, 0x1, 0x17C, 0x1F4, 0x3D4, 0x35C, 0x220, 0x88, kRiquadroPredefinito};
// The Frame bit of the side with that tag: 0-3 the outer lines, 4-7 the inner ones, 8-11 the grey
// bars. The order must match kNomiBordo and the positions in BordiAnteprima, since one tag indexes
// the three tables.
constexpr int kBitBordo[] = {0x4,     0x10,     0x40,     0x100,    0x8,     0x20,
                             0x80,    0x200,    0x400000, 0x200000, 0x800000, 0x100000};
// Alignment items and their bit of Frame; the test order of MostraBordi is the reverse of the items.
constexpr int kAllineamenti[] = {0x400, 0x1000, 0x800, 0x4000, 0x8000, 0x2000};
// The page sizes offered by cmdImpostaClick, split at the bars. The width and height in tenths of
// a millimetre stand in the brackets, round or curly, with an x between them; the text before the
// brackets is only for the reader and may hold an x of its own.
constexpr const char* kFormati =
    "A4 (2100x2970)|A3 (4200x2970)|21 cm x 12\" {2100x3048}|21 cm x 11\" {2100x2794}|35.70 cm x 12\" {3570x3048}|"
    "35.70 cm x 11\" {3570x2794}|";

// One option box of the editor and the bit it stands for. Extra tells which word of the style the
// bit belongs to, ExtraFrame when true and Frame when false, so the same Bit can appear twice
// without a clash: 0x40000000 is ckOneRowOnly in Frame and ckRemoveCrLf in ExtraFrame.
struct Opzione {
    const char* Nome;
    const char* Caption;
    const char* Hint;
    bool Extra;
    int Bit;
};

// Indexed in step with ckOpzioni when the boxes are built, shown and saved, so ckOpzioni must not
// have more entries than there are rows here. A new row also widens what BitMostrati returns, and
// with it the bits that SalvaStile takes over from the old value.
constexpr Opzione kOpzioni[] = {
    {"ckBarCode", "Codice a Barre", "Stamp il codice a barre", false, 0x80000},
    {"ckNoWrap", "No auto \"a capo\"", "Elimina gli \"a capo\"", false, 0x1000000},
    {"ckBlank", "Svuota cella se nulla", "Se il valore della cella \xC3\xA8 0 viene cancellata", false, 0x4000000},
    {"ck3D", "Effetto 3D", "Effetto 3D applicato al bordo delle celle", false, 0x2000000},
    {"ckFixed", "Spaziatura fissa", "I caratteri verranno spaziati equamente nel riquadro", false, 0x10000000},
    {"ckOneRowOnly", "Tronca su una sola riga",
     "I testi pi\xC3\xB9 lunghi della cella verranno tagliati senza andare a capo", false, 0x40000000},
    {"ckVerticalLine", "Divisione verticale", "disegna una riga verticale in mezzo alla cella, dividendola in due",
     true, 0x1},
    {"ckNoBorderIfEmpty", "Niente bordi se vuota", "non disegna i bordi se la cella \xC3\xA8 vuota", true, 0x800000},
    {"ckRemoveCrLf", "Elimina gli \"a capo\"", "Elimina tutti gli \"a capo\" dal testo", true, 0x40000000},
};

// The bits of Frame (or ExtraFrame) that the editor shows and sets.
int BitMostrati(bool extra)
{
    // In ExtraFrame the bits 8 to 19 hold the rotation shown in txtRotate. In Frame the default
    // marker counts as shown, so SalvaStile never carries it over as an old bit.
    int bit = extra ? 0xFFF00 : kRiquadroPredefinito;
    if (!extra) {
        for (const int b : kBitBordo)
            bit |= b;
        for (const int b : kAllineamenti)
            bit |= b;
    }
    for (const Opzione& opzione : kOpzioni)
        if (opzione.Extra == extra)
            bit |= opzione.Bit;
    return bit;
}

// Reads a whole number from a text box. Spaces around it are accepted; an empty box, letters or a
// decimal such as 12.5 give the fallback. Negative numbers and zero pass through unchecked, so a
// range must be enforced by the caller.
int NumeroDi(const QString& testo, int fallback)
{
    bool ok = false;
    const int valore = testo.trimmed().toInt(&ok);
    return ok ? valore : fallback;
}

// A radio button of the group, the first one checked.
condavero::Elemento ScelteAnteprima(QButtonGroup* gruppo, int indice, const char* testo, const char* hint = nullptr)
{
    return condavero::Componente<QRadioButton>(nullptr, nullptr, [=](QRadioButton& bottone) {
        bottone.setText(QString::fromUtf8(testo));
        if (hint != nullptr)
            bottone.setToolTip(QString::fromUtf8(hint));
        // The index becomes the button's id, which is what checkedId() returns later. It therefore
        // has to follow the order of the values the caller stores or looks up, such as
        // kAllineamenti.
        gruppo->addButton(&bottone, indice);
        if (indice == 0)
            bottone.setChecked(true);
    });
}

// Checks a button from code. QButtonGroup sends idClicked only for a real click, so the handlers
// do not run from here, and callers that need their effect call them directly. An index with no
// button changes nothing.
void Seleziona(QButtonGroup* gruppo, int indice)
{
    if (QAbstractButton* bottone = gruppo->button(indice))
        bottone->setChecked(true);
}

vcl::TFont DaQFont(const QFont& font)
{
    vcl::TFont risultato;
    risultato.SetName(font.family());
    // pointSize() is -1 for a font sized in pixels, hence the fixed 10 points in that case.
    risultato.SetSize(font.pointSize() > 0 ? font.pointSize() : 10);
    vcl::TFontStyles stili;
    if (font.bold())
        stili << vcl::fsBold;
    if (font.italic())
        stili << vcl::fsItalic;
    if (font.underline())
        stili << vcl::fsUnderline;
    if (font.strikeOut())
        stili << vcl::fsStrikeOut;
    risultato.SetStyle(stili);
    return risultato;
}

void MostraEsempio(vcl::TLabel* etichetta, const QFont& font, const QColor& sfondo)
{
    etichetta->setFont(font);
    // A label does not paint its own background by default; without this the Window colour set
    // below would not be seen.
    etichetta->setAutoFillBackground(true);
    QPalette tavolozza = etichetta->palette();
    tavolozza.setColor(QPalette::Window, sfondo);
    etichetta->setPalette(tavolozza);
}

}  // namespace

condavero::Elemento TfrmAnteprima::CreaSchedaPagina()
{
    using enum condavero::TipoRiga;
    using condavero::Linea;
    using condavero::Pezzo;
    optPageOrientation = new QButtonGroup(this);
    optCenterStyle = new QButtonGroup(this);
    // Orientation and centring behave differently on a click: the orientation only swaps the drawn
    // sheet and waits for the apply, while the centring goes to the device at once.
    connect(optPageOrientation, &QButtonGroup::idClicked, this, [this] { optPageOrientationClick(); });
    connect(optCenterStyle, &QButtonGroup::idClicked, this, [this] { optCenterStyleClick(); });
    // Builds one of the two sheets. Both use the same click handler, which is enough because only
    // the sheet of the current orientation is visible after optPageOrientationClick, so a click on
    // it can only mean the other one. The pointer to the member is filled when the widget is
    // created.
    const auto foglio = [this](const char* nome, bool orizzontale, QWidget** membro) {
        return condavero::Componente<TFoglio>(nome, nullptr, [this, orizzontale, membro](TFoglio& disegno) {
            disegno.Imposta(orizzontale, [this] { shpVerticaleMouseDown(); });
            *membro = &disegno;
        });
    };
    return condavero::Colonna({
        Pezzo({Etichetta, "lblRecord", "...", {}, {.in = &lblRecord}}),
        Pezzo({Etichetta, "lblFiltri", "filtri attivi nella scheda Parametri", {},
               {.in = &lblFiltri, .visibile = false}}),
        Linea({
            ScelteAnteprima(optPageOrientation, 0, "&Verticale", "Seleziona l'orientamento della carta in stampa"),
            ScelteAnteprima(optPageOrientation, 1, "&Orizzontale"),
            foglio("shpVerticale", false, &shpVerticale),
            foglio("shpOrizzontale", true, &shpOrizzontale),
            condavero::Spazio(0),
        }),
        Pezzo({TestoFisso, nullptr, "Dimensioni in decimi di mm"}),
        condavero::Modulo({
            {Edit, "txtLarghezza", "Larghezza", {}, {.in = &txtLarghezza, .suggerimento = "Larghezza della Pagina"}},
            {Edit, "txtAltezza", "Altezza", {}, {.in = &txtAltezza, .suggerimento = "Altezza della pagina"}},
            {Edit, "txtPageLeftMargin", "Margine sinistro", {},
             {.in = &txtPageLeftMargin, .suggerimento = "Margine sinistro"}},
            {Edit, "txtPageRightMargin", "Margine destro", {},
             {.in = &txtPageRightMargin, .suggerimento = "Margine destro"}},
            {Edit, "txtPageTopMargin", "Margine superiore", {},
             {.in = &txtPageTopMargin, .suggerimento = "Margine superiore"}},
            {Edit, "txtPageBottomMargin", "Margine inferiore", {},
             {.in = &txtPageBottomMargin, .suggerimento = "Margine inferiore"}},
            {Edit, "txtPageFrame", "spessore del bordo esterno", {},
             {.in = &txtPageFrame, .suggerimento = "spessore del bordo esterno"}},
        }),
        Pezzo({Spunta, "dbckDataStampa", "Riporta data di stampa", "StampaData", {.sorgente = datDefaults.get()}}),
        condavero::Modulo(datDefaults.get(), {{Campo, "txtUsaDataStampa", "Usa questa data", "UsaDataStampa"}}),
        Pezzo({Comando, "cmdImposta", "imposta il formato pagina", {}, {.clic = [this] { cmdImpostaClick(); }}}),
        condavero::Contenitore<QGroupBox>(nullptr, nullptr,
                                          [](QGroupBox& zoom) { zoom.setTitle(QStringLiteral(" zoom ")); },
                                          condavero::Modulo({
            {Edit, "txtPageZoomHeight", "altezza %", {}, {.in = &txtPageZoomHeight}},
            {Edit, "txtPageZoomWidth", "larghezza %", {}, {.in = &txtPageZoomWidth}},
        })),
        condavero::Contenitore<QGroupBox>(nullptr, nullptr, [](QGroupBox& centratura) {
            centratura.setTitle(QStringLiteral("allineamento della griglia"));
            centratura.setToolTip(QStringLiteral("Seleziona il tipo di allineamento della griglia"));
        }, Linea({
            ScelteAnteprima(optCenterStyle, 0, "A sinistra"),
            ScelteAnteprima(optCenterStyle, 1, "Al centro"),
            ScelteAnteprima(optCenterStyle, 2, "A destra"),
        })),
        Linea({
            Pezzo({Casella, "cmdAutoZoom", "zoom", {},
                   {.in = &cmdAutoZoom, .clic = [this] { cmdApplicaClick(true); }, .suggerimento = "zoom automatico"}}),
            Pezzo({Comando, "cmdNote", "piede", {},
                   {.clic = [this] { pagPersonalizza->SetActivePage(tbsPiede); },
                    .suggerimento = "imposta le note a piede pagina"}}),
            condavero::Spazio(0),
        }),
        Linea({
            Pezzo({Comando, "cmdEsporta", "esporta", {},
                   {.clic = [this] { cmdEsportaClick(); }, .suggerimento = "esporta il modulo corrente su file"}}),
            Pezzo({Comando, "cmdImporta", "importa", {},
                   {.clic = [this] { cmdImportaClick(); }, .suggerimento = "importa il modulo corrente da un file"}}),
            Pezzo({Comando, "cmdScarica", "scarica", {},
                   {.clic = [this] { cmdScaricaClick(); },
                    .suggerimento = "scarica la grafica del modulo via internet"}}),
            Pezzo({Comando, "tbsModulo", "modulo", {},
                   {.clic = [this] { tbsModuloClick(); },
                    .suggerimento = "mostra la configurazione dei moduli di stampa"}}),
        }),
        condavero::Spazio(0),
    });
}

condavero::Elemento TfrmAnteprima::CreaSchedaStili()
{
    using enum condavero::TipoRiga;
    using condavero::Colonna;
    using condavero::Linea;
    using condavero::Pezzo;
    // The two dialogs also serve as the editor's working copy: MostraCarattere loads the style's
    // font and background into them, and SalvaStile reads them back even if neither was opened.
    dlgFont = std::make_unique<vcl::TFontDialog>();
    dlgColor = std::make_unique<vcl::TColorDialog>();
    dlgColor->Color = Qt::white;
    optAllineamento = new QButtonGroup(this);
    std::vector<condavero::Elemento> allineamenti;
    int indice = 0;
    // The captions follow kAllineamenti entry by entry, Sinistra with 0x400, Destra with 0x1000
    // and so on, because SalvaStile uses the checked id as the index into that table.
    for (const char* voce : {"&Sinistra", "&Destra", "&Centrato", "Alternato &1", "Alternato &2", "Alternato &3"})
        allineamenti.push_back(ScelteAnteprima(optAllineamento, indice++, voce));
    const auto gruppo = [](const char* titolo, const char* hint, condavero::Elemento contenuto) {
        return condavero::Contenitore<QGroupBox>(nullptr, nullptr, [=](QGroupBox& riquadro) {
            riquadro.setTitle(QString::fromUtf8(titolo));
            if (hint != nullptr)
                riquadro.setToolTip(QString::fromUtf8(hint));
        }, std::move(contenuto));
    };
    const auto comando = [](const char* nome, const char* testo, const char* hint, std::function<void()> clic) {
        return Pezzo({Comando, nome, testo, {}, {.clic = std::move(clic), .suggerimento = hint}});
    };
    std::vector<std::vector<condavero::Elemento>> misure;
    // The rows must keep the order of the array in cmdAssegnaTuttiClick: the tick box of row r is
    // ckMisure[r], and that method pairs it with its own box number r. Moving a row here alone
    // would tie a tick to the wrong value.
    const std::tuple<vcl::TEdit**, const char*, const char*, const char*> caselle[] = {
        {&txtDoubleBorderSize, "txtDoubleBorderSize", "ckDoubleBorderSize", "Doppio margine"},
        {&txtPenWidth, "txtPenWidth", "ckPenWidth", "Spessore linee"},
        {&txtFixedWidth, "txtFixedWidth", "ckFixedWidth", "Larghezza fissa"},
        {&txtShadowWidth, "txtShadowWidth", "ckShadowWidth", "Spessore ombre"},
        {&txtShadowColor, "txtShadowColor", "ckShadowColor", "Colore ombra"},
        {&txtRotate, "txtRotate", "ckRotate", "Rotazione \xC2\xB0"},
    };
    for (std::size_t r = 0; r < std::size(caselle); ++r) {
        const auto& [casella, nome, spunta, etichetta] = caselle[r];
        misure.push_back({Pezzo({TestoFisso, nullptr, etichetta}), Pezzo({Edit, nome, nullptr, {}, {.in = casella}}),
                          Pezzo({Casella, spunta, "", {}, {.in = &ckMisure[r]}})});
    }
    std::vector<condavero::Elemento> opzioni;
    for (std::size_t i = 0; i < ckOpzioni.size(); ++i)
        opzioni.push_back(Pezzo({Casella, kOpzioni[i].Nome, kOpzioni[i].Caption, {},
                                 {.in = &ckOpzioni[i], .suggerimento = kOpzioni[i].Hint}}));
    opzioni.push_back(Pezzo({Casella, "ckFontDefault", "Carattere pred.", {},
                             {.in = &ckFontDefault, .suggerimento = "Il carattere sar\xC3\xA0 quello di default"}}));
    opzioni.push_back(Pezzo({Casella, "ckFrameDefault", "Riquadro predefinito", {},
                             {.in = &ckFrameDefault, .suggerimento = "Il riquadro sar\xC3\xA0 quello di default"}}));

    return Colonna({
        Pezzo({Etichetta, "lblCodiceModulo", "", {}, {.in = &lblCodiceModulo}}),
        condavero::Componente<vcl::TListBox>("lstStili", &lstStili, [this](vcl::TListBox& stili) {
            // The list orders itself by name, so a row number says nothing about the style's index
            // in the device. Styles are looked up by the name in the row.
            stili.setSortingEnabled(true);
            stili.OnClick = [this](QObject*) { lstStiliClick(); };
        }, 1),
        condavero::Pagine("pagStili", {
            {"tbsStileGenerali", "&Generali", Colonna({
                 Pezzo({Etichetta, "lblTesto", "Testo di esempio", {}, {.in = &lblTesto, .altezzaMinima = 28}}),
                 Linea({
                     gruppo("Allineamento", "Allineamento del testo dello stile",
                            Colonna(std::move(allineamenti), {.spazio = 0})),
                     gruppo("Bordi", nullptr, BordiAnteprima()),
                 }),
                 condavero::Reticolo({
                     {comando("cmdFont", " Carattere", "Apre la finestra della scelta del carattere",
                              [this] { cmdFontClick(); }),
                      comando("cmdSuggerisci", "Riquadri", "Imposta vari tipi di riquadro (premere ripetutamente)",
                              [this] { ProponiRiquadro(-1); })},
                     {comando("cmdNessuno", "Nessuno", "Toglie tutti i bordi dallo stile",
                              [this] { ProponiRiquadro(2); }),
                      comando("cmdSingolo", "Singolo", "Imposta una bordatura standard",
                              [this] { ProponiRiquadro(0); })},
                     {comando("cmdColoreSfondo", "Colore di Sfondo", "Cambia il colore di sfondo",
                              [this] { cmdColoreSfondoClick(); }),
                      comando("cmdImpostaCarattereGlobale", "carattere per tutti gli stili", nullptr,
                              [this] { cmdImpostaCarattereGlobaleClick(); })},
                 }),
                 condavero::Spazio(0),
             })},
            {"tbsStileAvanzate", "&Avanzate", Colonna({
                 condavero::Reticolo(std::move(misure)),
                 gruppo("Opzioni", nullptr, Colonna(std::move(opzioni), {.spazio = 0})),
                 Linea({
                     comando("cmdAggiungiStile", "Crea Stile", "Crea uno stile", [this] { cmdAggiungiStileClick(); }),
                     comando("cmdEliminaStile", "Elimina", "Elimina lo stile selezionato",
                             [this] { actEliminaStileExecute(); }),
                     comando("cmdAssegnaTutti", "Assegna a tutti",
                             "assegna a tutti gli stili gli stessi parametri avanzati",
                             [this] { cmdAssegnaTuttiClick(); }),
                 }),
                 condavero::Spazio(0),
             })},
        }, {.allunga = 2}),
    });
}

// The frame's sides as a cross, from the grey bars outside to the inner lines at the centre, above their legend.
condavero::Elemento TfrmAnteprima::BordiAnteprima()
{
    // Row and column of each tag in a 7 by 7 grid with its middle at 3, 3. The three groups of
    // four go top, right, bottom, left: tag 0 at row 1, column 3 is the outer top line, tag 4 at
    // row 2 the inner one nearer the centre, and tag 8 at row 0 the grey bar on the rim.
    const std::pair<int, int> posti[] = {{1, 3}, {3, 5}, {5, 3}, {3, 1}, {2, 3}, {3, 4}, {4, 3}, {3, 2},
                                         {0, 3}, {3, 6}, {6, 3}, {3, 0}};
    std::vector<std::vector<condavero::Elemento>> croce(7, std::vector<condavero::Elemento>(7, condavero::Spazio(0)));
    for (int tag = 0; tag < 12; ++tag) {
        // The member tables BitBordo and FormaBordo are filled here, so this must have been built
        // before MostraBordi, CambiaBordo or SalvaStile run.
        BitBordo[tag] = kBitBordo[tag];
        condavero::Elemento forma =
            condavero::Componente<TFormaBordo>(kNomiBordo[tag], &FormaBordo[tag], [this, tag](TFormaBordo& bordo) {
                bordo.Imposta(tag, [this](int t) { CambiaBordo(t); });
                bordo.setToolTip(tag >= 8 ? QStringLiteral("bordo esterno (barra grigia)")
                                 : tag >= 4 ? QStringLiteral("linea interna")
                                            : QStringLiteral("linea esterna"));
            });
        forma.allinea = Qt::AlignCenter;
        croce[posti[tag].first][posti[tag].second] = std::move(forma);
    }
    return condavero::Colonna({
        condavero::Reticolo(std::move(croce), {.spazio = 3}),
        condavero::Pezzo({condavero::TipoRiga::TestoFisso, nullptr,
                          "pieno: Visibile\nincrociato: Nascosta\ndiagonale: Predefinita", {},
                          {.suggerimento = "Le linee di questo tipo vengono stampate / non vengono stampate / hanno lo "
                                           "stile predefinito per la riga o la colonna"}}),
    }, {.spazio = 3});
}

// Copies to the device only the controls of the page that is open, then saves and previews. Edits
// left on another page are not picked up by this call. With no device it does nothing.
void TfrmAnteprima::cmdApplicaClick(bool rileggi)
{
    if (Dispositivo == nullptr)
        return;
    try {
        vcl::TTabSheet* scheda = pagPersonalizza->ActivePage();
        if (scheda == tbsPagina) {
            // checkedId() is -1 when no button is checked; max turns that into 0, the first
            // choice. The numbers below fall back to an A4 sheet, 2100 by 2970 tenths of a
            // millimetre, with margins of 50.
            Dispositivo->PageOrientation = std::max(0, optPageOrientation->checkedId());
            Dispositivo->PageWidthDmm = NumeroDi(txtLarghezza->Text(), 2100);
            Dispositivo->PageHeightDmm = NumeroDi(txtAltezza->Text(), 2970);
            Dispositivo->PageLeftMargin = NumeroDi(txtPageLeftMargin->Text(), 50);
            Dispositivo->PageRightMargin = NumeroDi(txtPageRightMargin->Text(), 50);
            Dispositivo->PageTopMargin = NumeroDi(txtPageTopMargin->Text(), 50);
            Dispositivo->PageBottomMargin = NumeroDi(txtPageBottomMargin->Text(), 50);
            Dispositivo->SetAutoZoom(cmdAutoZoom->Checked());
            // A zoom that is not a number counts 100 %, so that the apply goes through to the end.
            const auto zoom = [](const QString& testo) {
                bool ok = false;
                const double valore = testo.trimmed().toDouble(&ok);
                return ok && valore > 0 ? valore * 0.01 : 1.0;
            };
            Dispositivo->SetPageZoomHeight(zoom(txtPageZoomHeight->Text()));
            Dispositivo->SetPageZoomWidth(zoom(txtPageZoomWidth->Text()));
            Dispositivo->SetPageFrame(NumeroDi(txtPageFrame->Text(), 0));
            Dispositivo->CenterStyle = std::max(0, optCenterStyle->checkedId());
        } else if (scheda == tbsStili) {
            const clsString nome = StileSelezionato();
            // With no style selected there is nothing to store, but the save and the preview below
            // still take place.
            if (!nome.IsEmpty())
                SalvaStile(nome);
        } else if (scheda == tbsParametri) {
            SalvaParametri();
        } else if (scheda == tbsPiede) {
            // Notes still being typed are posted first, so that the preview started below does not
            // run with an open edit.
            PostIfEditing(tblNote.get());
        }
        // An exception raised before or during this call goes to the trace only. Values already
        // assigned to the device stay there, as nothing is rolled back.
        Applica(true, rileggi);
    } catch (const std::exception&) {
        // The command ends silently.
        vornbase::TracciaEccezione("TfrmAnteprima::cmdApplicaClick");
    }
}

// The common end of the commands that change the look. salva stores the device's current
// configuration under Modulo; rileggi picks actRileggiExecute instead of a plain Preview() on the
// device as it stands. The storing comes first, so whatever reads the configuration afterwards
// finds the new values.
void TfrmAnteprima::Applica(bool salva, bool rileggi)
{
    if (Dispositivo == nullptr)
        return;
    if (salva) {
        vornbase::clsXML radice;
        Dispositivo->ExportConfiguration(&radice, Modulo);
        mySaveConfiguration(&radice, Modulo);
    }
    actInizioExecute();
    if (rileggi)
        actRileggiExecute();
    else
        Dispositivo->Preview();
    update();
}

// Fills the boxes of the page tab from a chosen format, with upright orientation, left alignment
// and margins of 50. The device is not touched: the values reach it through cmdApplicaClick.
void TfrmAnteprima::cmdImpostaClick()
{
    vornbase::clsStrings formati;
    const QStringList voci = QString::fromUtf8(kFormati).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& voce : voci)
        formati.AddString(condavero::FromQtString(voce));
    bool scelto = false;
    const int posizione = ScegliDaElenco(nullptr, clsString(), formati, false, clsString("Scegli il formato pagina"),
                                         nullptr, true, -1, &scelto);
    // A cancelled choice leaves the boxes as they were.
    if (!scelto || posizione < 0 || posizione >= voci.size())
        return;
    Seleziona(optPageOrientation, 0);
    // Called by hand because checking the button from code does not run the click handler, and the
    // sheet drawn beside the choice would keep its old shape.
    optPageOrientationClick();
    Seleziona(optCenterStyle, 0);
    const QString voce = voci[posizione];
    int apre = voce.indexOf(QLatin1Char('('));
    if (apre < 0)
        apre = voce.indexOf(QLatin1Char('{'));
    // The search for the x starts at the bracket, since the caption may hold an earlier one. For
    // 21 cm x 12" {2100x3048} it passes over the x after cm and finds the one between 2100 and
    // 3048.
    const int per = voce.indexOf(QLatin1Char('x'), apre);
    int chiude = voce.indexOf(QLatin1Char(')'), per);
    if (chiude < 0)
        chiude = voce.indexOf(QLatin1Char('}'), per);
    // If the bracket, the x or the closing bracket is not where it should be, the A4 figure is
    // used in place of a wrong piece of the text.
    const int larghezza = apre >= 0 && per > apre ? NumeroDi(voce.mid(apre + 1, per - apre - 1), 2100) : 2100;
    const int altezza = per >= 0 && chiude > per ? NumeroDi(voce.mid(per + 1, chiude - per - 1), 2970) : 2970;
    txtLarghezza->SetText(QString::number(larghezza));
    txtAltezza->SetText(QString::number(altezza));
    for (vcl::TEdit* margine : {txtPageLeftMargin, txtPageRightMargin, txtPageTopMargin, txtPageBottomMargin})
        margine->SetText(QStringLiteral("50"));
}

void TfrmAnteprima::optCenterStyleClick()
{
    if (Dispositivo != nullptr)
        Dispositivo->CenterStyle = std::max(0, optCenterStyle->checkedId());
}

clsString TfrmAnteprima::StileSelezionato() const
{
    const QListWidgetItem* voce = lstStili->currentItem();
    // The current item of a Qt list can remain current while no longer selected, so both are
    // tested. An empty name is the sign for no style, and SalvaStile and MostraStile return on it.
    return voce != nullptr && voce->isSelected() ? condavero::FromQtString(voce->text()) : clsString();
}

void TfrmAnteprima::SelezionaStile(const clsString& nome)
{
    lstStili->clearSelection();
    // Clearing the selection alone would leave a current item behind. Both are dropped first, so
    // an empty or unknown name ends with no style selected. The match is on the whole name, with
    // case. The editor's boxes are not refilled here; callers use MostraStile for that.
    lstStili->setCurrentItem(nullptr);
    if (nome.IsEmpty())
        return;
    const QList<QListWidgetItem*> trovate = lstStili->findItems(condavero::ToQt(nome), Qt::MatchExactly);
    if (!trovate.isEmpty())
        lstStili->setCurrentItem(trovate.first());
}

void TfrmAnteprima::AggiornaStili()
{
    // Taken before the list is cleared, because clearing loses the selection. At the end the name
    // is looked up again: after a deletion it is not found and nothing is selected, and after a
    // creation the former style stays selected, not the new one.
    const clsString selezionato = StileSelezionato();
    lstStili->clear();
    if (Dispositivo != nullptr)
        for (int i = 0; i < Dispositivo->GetStylesCount(); ++i)
            if (const TVornStyle* stile = Dispositivo->GetStyleP(i); stile != nullptr)
                lstStili->addItem(condavero::ToQt(stile->Name));
    lstStili->sortItems();
    SelezionaStile(selezionato);
}

void TfrmAnteprima::optPageOrientationClick()
{
    const bool orizzontale = optPageOrientation->checkedId() == 1;
    shpVerticale->setVisible(!orizzontale);
    shpOrizzontale->setVisible(orizzontale);
}

// Shared by both sheets. It flips the choice, 1 to 0 and anything else to 1, then runs the click
// handler so that the drawn sheet follows.
void TfrmAnteprima::shpVerticaleMouseDown()
{
    Seleziona(optPageOrientation, optPageOrientation->checkedId() == 1 ? 0 : 1);
    optPageOrientationClick();
}

void TfrmAnteprima::lstStiliClick()
{
    MostraStile(StileSelezionato());
}

// Loads a style from the device into the editor, the reverse of SalvaStile. If the name is empty
// or unknown it returns before touching anything, so the boxes keep what they showed.
void TfrmAnteprima::MostraStile(const clsString& nome)
{
    TVornStyle* stile = Dispositivo != nullptr && !nome.IsEmpty() ? Dispositivo->GetStyleP(nome) : nullptr;
    if (stile == nullptr)
        return;
    // No preset has been tried on this style yet, so the next press of cmdSuggerisci starts at
    // entry 0 of kRiquadri.
    Riquadro = -1;
    txtDoubleBorderSize->SetText(QString::number(stile->DoubleBorderSizeDmm));
    txtPenWidth->SetText(QString::number(stile->PenWidthDmm));
    txtFixedWidth->SetText(QString::number(stile->FixedWidthDmm));
    txtShadowWidth->SetText(QString::number(stile->ShadowSizeDmm));
    txtShadowColor->SetText(QString::number(stile->ShadowColor));
    // The rotation lies in bits 8 to 19 of ExtraFrame. A value of 0x5A00 shifted down by 8 gives
    // 0x5A, shown as 90; SalvaStile shifts it back up.
    txtRotate->SetText(QString::number((static_cast<unsigned>(stile->ExtraFrame) & 0xFFF00u) >> 8));
    MostraCarattere(stile);
    MostraBordi(stile->Frame, stile->ExtraFrame, false);
}

void TfrmAnteprima::MostraCarattere(TVornStyle* stile)
{
    // A style without a Font of its own is on the default font. Only the tick is set; the dialogs
    // and the sample are left as they are, since there is no font to load into them.
    if (!stile->Font) {
        ckFontDefault->SetChecked(true);
        return;
    }
    ckFontDefault->SetChecked(false);
    dlgFont->Font = stile->Font->ToQFont();
    dlgColor->Color = vcl::ColorToQColor(stile->Brush ? stile->Brush->Color() : vcl::clWhite);
    MostraEsempio(lblTesto, dlgFont->Font, dlgColor->Color);
}

// Shows a Frame and ExtraFrame in the controls. With soloForme only the default tick and the
// twelve squares change, which lets a preset be tried without losing the alignment and the options
// already chosen.
void TfrmAnteprima::MostraBordi(int frame, int extraFrame, bool soloForme)
{
    const bool predefinito = frame == kRiquadroPredefinito;
    ckFrameDefault->SetChecked(predefinito);
    for (int tag = 0; tag < 12; ++tag) {
        // The default frame shows the diagonal on the whole cross, as it says nothing about single
        // sides. Otherwise a set bit is solid and a clear one crossed: 0x154 fills tags 0 to 3 and
        // crosses the other eight.
        FormaBordo[tag]->Stile = predefinito                  ? vcl::bsFDiagonal
                                 : (frame & BitBordo[tag]) != 0 ? vcl::bsSolid
                                                              : vcl::bsCross;
        FormaBordo[tag]->update();
    }
    if (soloForme)
        return;
    // Tested in this order: Alternato 3, 2, 1, Centrato, Destra; else Sinistra.
    const int ordine[] = {5, 4, 3, 2, 1};
    int voce = 0;
    // The first bit found wins, so a Frame with both 0x800 and 0x1000 shows Centrato. With no
    // alignment bit, as in 0x3FC or the default frame, voce stays 0, Sinistra.
    for (const int i : ordine)
        if ((frame & kAllineamenti[i]) != 0) {
            voce = i;
            break;
        }
    Seleziona(optAllineamento, voce);
    for (std::size_t i = 0; i < ckOpzioni.size(); ++i) {
        // Options kept in Frame are off while the frame is the default one; those kept in
        // ExtraFrame are read in either case.
        const bool acceso = kOpzioni[i].Extra ? (extraFrame & kOpzioni[i].Bit) != 0
                                              : !predefinito && (frame & kOpzioni[i].Bit) != 0;
        ckOpzioni[i]->SetChecked(acceso);
    }
}

int TfrmAnteprima::StileBordo(int tag) const
{
    return tag >= 0 && tag < 12 ? FormaBordo[tag]->Stile : -1;
}

void TfrmAnteprima::CambiaBordo(int tag)
{
    if (tag < 0 || tag >= 12)
        return;
    // With the VCL numbering, where solid is 0, horizontal 2, diagonal 4 and cross 6, the XOR with
    // 6 swaps solid with cross and diagonal with horizontal. A second click brings the former
    // state back. Only the square changes; the style is written by SalvaStile.
    FormaBordo[tag]->Stile ^= 6;
    FormaBordo[tag]->update();
}

// Shows a frame preset on the squares: a number from 0 up picks that entry of kRiquadri, -1 moves
// to the next one. The style itself changes only at SalvaStile.
void TfrmAnteprima::ProponiRiquadro(int preset)
{
    if (preset >= 0)
        Riquadro = preset - 1;
    // The given preset was stored less one so that this single step lands on it: 2 becomes 1 and
    // then 2. A following press of cmdSuggerisci goes on from there to 3, and after 9, the default
    // frame, it returns to 0. The 9 must stay the last index of kRiquadri.
    Riquadro = Riquadro + 1 > 9 ? 0 : Riquadro + 1;
    MostraBordi(kRiquadri[Riquadro], 0, true);
}

// Writes the whole editor into the style, not just what was changed, so MostraStile must have
// loaded that same style before. Boxes that do not hold a whole number are replaced by the
// fallback given on their line.
void TfrmAnteprima::SalvaStile(const clsString& nome)
{
    TVornStyle* stile = Dispositivo != nullptr && !nome.IsEmpty() ? Dispositivo->GetStyleP(nome) : nullptr;
    if (stile == nullptr)
        return;
    stile->DoubleBorderSizeDmm = NumeroDi(txtDoubleBorderSize->Text(), 1);
    stile->PenWidthDmm = NumeroDi(txtPenWidth->Text(), 1);
    stile->FixedWidthDmm = NumeroDi(txtFixedWidth->Text(), -1);
    stile->ShadowSizeDmm = NumeroDi(txtShadowWidth->Text(), 4);
    stile->ShadowColor = NumeroDi(txtShadowColor->Text(), 8421504);
    if (ckFontDefault->Checked()) {
        // The absence of the objects is how a style says that it uses the default; MostraCarattere
        // tests Font for exactly this.
        stile->Font.reset();
        stile->Brush.reset();
    } else {
        if (!stile->Font)
            stile->Font = std::make_unique<vcl::TFont>();
        if (!stile->Brush)
            stile->Brush = std::make_unique<vcl::TBrush>();
        const vcl::TFont scelto = DaQFont(dlgFont->Font);
        // Name, size and style are set one by one on the style's existing font, so its other
        // properties, such as the colour, are not replaced by those of the temporary one.
        stile->Font->SetName(scelto.Name());
        stile->Font->SetSize(scelto.Size());
        stile->Font->SetStyle(scelto.Style());
        stile->Brush->SetColor(vcl::QColorToColor(dlgColor->Color));
    }
    int frame = kRiquadroPredefinito;
    // While the default box is ticked the squares and the alignment are ignored. Otherwise the
    // frame starts from exactly one alignment bit, 0x400 if no button is checked, and gains the
    // bits of the solid sides: Destra with the four outer lines gives 0x1000 + 0x154 = 0x1154.
    if (!ckFrameDefault->Checked()) {
        const int voce = optAllineamento->checkedId();
        frame = voce >= 0 ? kAllineamenti[voce] : 0x400;
        for (int tag = 0; tag < 12; ++tag)
            if (FormaBordo[tag]->Stile == vcl::bsSolid)
                frame |= BitBordo[tag];
    }
    int extra = 0;
    for (std::size_t i = 0; i < ckOpzioni.size(); ++i)
        if (ckOpzioni[i]->Checked()) {
            if (kOpzioni[i].Extra)
                extra |= kOpzioni[i].Bit;
            else
                frame |= kOpzioni[i].Bit;
        }
    // Bits the editor does not show stay as they were; the default frame stands alone.
    const int mostrati = BitMostrati(false);
    // Keeps only the bits that the editor cannot show. If the old Frame was 0x555, only 0x1
    // survives, so a new choice of Destra without sides is stored as 0x1001. A style that was on
    // the default frame has nothing to hand over.
    const int vecchi = stile->Frame == kRiquadroPredefinito ? 0 : stile->Frame & ~mostrati;
    stile->Frame = frame == kRiquadroPredefinito ? frame : frame | vecchi;
    // The angle goes back into bits 8 to 19: 90 becomes 0x5A00. The mask keeps twelve bits, so
    // values from 0 to 4095 read back as typed and the neighbouring bits are not disturbed.
    stile->ExtraFrame = extra | ((NumeroDi(txtRotate->Text(), 0) << 8) & 0xFFF00) |
                        (stile->ExtraFrame & ~BitMostrati(true));
}

void TfrmAnteprima::cmdFontClick()
{
    if (dlgFont->Execute(this))
        MostraEsempio(lblTesto, dlgFont->Font, dlgColor->Color);
}

void TfrmAnteprima::cmdColoreSfondoClick()
{
    if (dlgColor->Execute(this))
        MostraEsempio(lblTesto, dlgFont->Font, dlgColor->Color);
}

void TfrmAnteprima::cmdAggiungiStileClick()
{
    const QString nome = vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Inserire il nome del nuovo stile"),
                                       QString());
    if (Dispositivo == nullptr || nome.trimmed().isEmpty())
        return;
    // The new style starts with the four outer lines, the same 0x154 as the first preset, whereas
    // actCreaStileExecute starts with the default frame. Neither calls Applica, so creating a
    // style does not itself store the configuration.
    Dispositivo->CreateStyle(condavero::FromQtString(nome), 0x154, 0);
    AggiornaStili();
}

void TfrmAnteprima::actCreaStileExecute()
{
    const QString nome = vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Nome dello stile da creare?"),
                                       QString());
    if (Dispositivo == nullptr || nome.trimmed().isEmpty())
        return;
    Dispositivo->CreateStyle(condavero::FromQtString(nome), kRiquadroPredefinito, 0);
    AggiornaStili();
}

void TfrmAnteprima::actEliminaStileExecute()
{
    const clsString nome = StileSelezionato();
    if (Dispositivo == nullptr || nome.IsEmpty())
        return;
    const int risposta = vcl::MessageBox(QStringLiteral("Elimino lo stile ") + condavero::ToQt(nome),
                                         QStringLiteral("Condavero"), vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
    if (risposta != vcl::IDYES)
        return;
    // Reached only on an explicit yes; both no and cancel leave the style. As with creation, the
    // list is refreshed but the configuration is not stored here.
    Dispositivo->RemoveStyle(nome);
    AggiornaStili();
}

// Copies the ticked boxes of the advanced page to the listed styles. It works through the editor
// itself: show a style, overwrite the ticked boxes, save it, so that the unticked values are
// written back as the style had them.
void TfrmAnteprima::cmdAssegnaTuttiClick()
{
    if (Dispositivo == nullptr)
        return;
    const int risposta = vcl::MessageBox(QStringLiteral("Assegno a tutti gli stili i parametri selezionati sopra?"),
                                         QStringLiteral("Condavero"), vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
    if (risposta != vcl::IDYES)
        return;
    const std::array<vcl::TEdit*, 6> caselle = {txtDoubleBorderSize, txtPenWidth,   txtFixedWidth,
                                                txtShadowWidth,      txtShadowColor, txtRotate};
    std::array<QString, 6> testi;
    std::array<bool, 6> segnati{};
    for (std::size_t i = 0; i < caselle.size(); ++i) {
        // Texts and ticks are copied before the loop because MostraStile refills the six boxes at
        // every turn, and the values typed by the user would be gone after the first style.
        testi[i] = caselle[i]->Text();
        segnati[i] = ckMisure[i]->Checked();
    }
    for (int i = 0; i < lstStili->count(); ++i) {
        lstStili->setCurrentRow(i);
        const clsString nome = StileSelezionato();
        // Must come before the overwriting and the save: SalvaStile stores the whole editor, so
        // without it the font, frame and options of the style shown before would end up in this
        // one.
        MostraStile(nome);
        for (std::size_t j = 0; j < caselle.size(); ++j)
            if (segnati[j])
                caselle[j]->SetText(testi[j]);
        SalvaStile(nome);
    }
    if (lstStili->count() > 0)
        lstStili->setCurrentRow(0);
    // One save and one reload after the loop serve for the whole set of styles.
    Applica(true, true);
}

// Applies chosen parts of one font to the styles of the module. It edits the exported
// configuration tree and not the style objects, then stores the tree and sets the print up again.
void TfrmAnteprima::cmdImpostaCarattereGlobaleClick()
{
    if (Dispositivo == nullptr || !dlgFont->Execute(this))
        return;
    // A throwaway style, written to a tree of its own, gives the font's values in the same XML
    // form that the exported styles use, so they can be copied across as text without any
    // conversion.
    TVornStyle prova(clsString("dummy"));
    prova.AssignFont(DaQFont(dlgFont->Font));
    vornbase::clsXML albero;
    vornbase::clsXML* stiliProva = albero.FindChild(clsString("Module"), true)->FindChild(clsString("Styles"), true);
    prova.WriteXml(stiliProva);
    vornbase::clsXML* carattere = albero.FindPath(clsString("Module/Styles/Style/Font"));
    if (carattere == nullptr)
        return;
    const std::pair<const char*, const char*> voci[] = {{"Name", "Imposta il nome del Font: "},
                                                         {"Size", "Imposta la dimensione del carattere: "},
                                                         {"Color", "Imposta il colore: "},
                                                         {"Style", "Imposta l'aspetto: "}};
    vornbase::clsStrings elenco;
    // The entries are added in the order of voci, because the positions returned by the choice are
    // used below as indexes into that array.
    for (const auto& [chiave, testo] : voci)
        elenco.AddEntry(clsString(chiave), clsString(testo) + carattere->GetChildValue(clsString(chiave)));
    vornbase::clsCInts scelti;
    bool scelto = false;
    if (ScegliDaElenco(nullptr, clsString(), elenco, false, clsString("Scegli cosa impostare per tutti gli Stili"),
                       &scelti, false, -1, &scelto) < 0 ||
        !scelto || scelti.Count() == 0)
        return;
    vornbase::clsXML radice;
    Dispositivo->ExportConfiguration(&radice, Modulo);
    vornbase::clsXML* stili = radice.FindPath(clsString("Module/Styles"));
    if (stili == nullptr)
        return;
    for (int i = 0; i < stili->ChildCount(); ++i) {
        vornbase::clsXML* font = stili->ChildAt(i)->FindChild(clsString("Font"));
        // A style with no Font node is left without one, so the change does not give a font of its
        // own to styles that had none.
        if (font == nullptr)
            continue;
        for (int j = 0; j < scelti.Count(); ++j) {
            const int posizione = *scelti.GetItem(j);
            if (posizione < 0 || posizione >= static_cast<int>(std::size(voci)))
                continue;
            const clsString chiave(voci[posizione].first);
            // Only the chosen keys are overwritten. If the user picks just Size, the styles take
            // the new size and keep their own name, colour and style.
            font->SetPathValue(chiave, carattere->GetChildValue(chiave));
        }
    }
    mySaveConfiguration(&radice, Modulo);
    ImpostaStampa(std::unique_ptr<clsStampaBaseCondavero>(StampaAttiva.get()));
    // The edited tree has already been stored, so salva is false: an export from the device at
    // this point would write over it.
    Applica(false, true);
}

void TfrmAnteprima::grdClickCell(condavero::GTableCell* cella)
{
    const TVornStyle* stile = cella != nullptr ? cella->ResolveStyle() : nullptr;
    // A missing cell or one without a style clears the selection. MostraStile then gets an empty
    // name and returns, so the editor goes on showing its last values.
    SelezionaStile(stile != nullptr ? stile->Name : clsString());
    MostraStile(StileSelezionato());
}

void TfrmAnteprima::wordClickCell(condavero::clsCell* cella)
{
    if (cella == nullptr || Dispositivo == nullptr)
        return;
    if (const TVornStyle* stile = Dispositivo->GetStyleP(cella->Style); stile != nullptr)
        SelezionaStile(stile->Name);
    MostraStile(StileSelezionato());
    db::TDataSet* celle = tblCelleModulo.get();
    try {
        // The cell's Tag is the key of its record in tblCelleModulo. If the table is closed or has
        // no such record, the click only selects the style.
        if (celle == nullptr || !celle->Active() || !LocateId(celle, "idCellaModulo", cella->Tag))
            return;
        // With Allinea at 0 a click remembers the cell's position; otherwise it moves the clicked
        // cell to it, X alone for 1 and Y alone for other values. After clicking a cell at X 100,
        // Y 40, a click on another with Allinea 1 sets its X to 100 and leaves its Y.
        if (Allinea == 0) {
            CellaX = GetFieldAsInt(celle, "X");
            CellaY = GetFieldAsInt(celle, "Y");
        } else {
            celle->Edit();
            SetFieldAsInt(celle, Allinea == 1 ? "X" : "Y", Allinea == 1 ? CellaX : CellaY);
            celle->Post();
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TfrmAnteprima::wordClickCell");
        // If the change or the Post fails, the record would remain in edit; cancelling it returns
        // the table to browsing, ready for the next click.
        if (celle->State() == db::TDataSetState::dsEdit)
            celle->Cancel();
    }
}
