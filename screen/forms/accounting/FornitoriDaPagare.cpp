/*
 * Lists the entries still to be paid to suppliers, with the part due to the supplier and the
 * withholding shown side by side, and lets the user narrow the list. SqlFornitoriDaPagare gives
 * the fixed query; cmdCondominioClick is the single path by which buttons and check boxes change
 * it. Each run gathers fragments in criteri_, appends them to the query, reopens it and lets
 * Colora mark the fields whose criterion is in force. The list is read-only, and
 * cmdMostraMovimentoClick leads to the entry itself. FormCreate makes a first run that sets the
 * statement without opening it.
 */
#include "screen/forms/accounting/FornitoriDaPagare.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/Condominio.h"
#include "engine/state/MostraMovimento.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/Domande.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <cmath>
#include <optional>

using vornbase::clsString;

// Set by NuovoFornitoriDaPagare; the close handler and the destructor reset it when it still
// points to their own form.
condavero::TfrmFornitoriDaPagare* frmFornitoriDaPagare = nullptr;

namespace condavero {

namespace {

// The background of a field tells whether the list is narrowed by it: kCriterio when it is,
// kNessunCriterio when it is not.
constexpr vcl::TColor kCriterio = vcl::RGB(255, 255, 128);
constexpr vcl::TColor kNessunCriterio = vcl::RGB(206, 255, 231);

// The amount rounded as the dialect keeps four decimals, a missing one as 0: a sum of binary numbers compares equal
// to the amount it makes.
std::string Importo(const std::string& espressione)
{
    return sqlEngine->SqlRound(espressione, 4);
}

// In SQL a sum or difference with a null is null, so without coalesce an entry of 100 with no
// payment yet would show an empty amount to pay instead of 100.
std::string Col(const char* nome)
{
    return std::string("coalesce(Movimenti.") + nome + ",0)";
}

// Gives an empty text for no ids, which would make an invalid "in()"; the caller checks the count
// first.
std::string Ids(const vornbase::clsCInts& ids)
{
    std::string testo;
    for (int i = 0; i < ids.Count(); ++i)
        testo += (i == 0 ? "" : ",") + std::to_string(ids.GetValue(i));
    return testo;
}

constexpr const char* kTitoliImporti[] = {"Totali", "Fornitore", "Ritenuta"};
constexpr const char* kRigheImporti[] = {"importo", "pagato", "da pagare"};
// The first index is the column of the panel and the second the row, in the order of the two title
// lists above: [1][2] is DaPagareFor, under "Fornitore" beside "da pagare". The table of control
// names below has the same shape, and the two must be changed together.
constexpr const char* kCampiImporti[3][3] = {{"Importo", "Pagato", "DaPagare"},
                                             {"NettoFornitore", "PagatoFor", "DaPagareFor"},
                                             {"Ritenuta", "PagatoRit", "DaPagareRit"}};
constexpr const char* kEditImporti[3][3] = {{"txtImporto", "txtPagato", "txtDaPagare"},
                                            {"txtNettoFornitore", "txtPagatoFor", "txtDaPagareFor"},
                                            {"txtRitenuta", "txtPagatoRit", "txtDaPagareRit"}};

Elemento ScrittaImporti(const char* testo, Qt::Alignment allinea = {})
{
    Elemento scritta = Pezzo({TipoRiga::TestoFisso, nullptr, testo});
    scritta.allinea = allinea;
    return scritta;
}

}  // namespace

// Splits each amount between supplier and withholding. With Importo 1000, a withholding of 200,
// Pagato 500 and PagatoRit 0, the row shows NettoFornitore 800, DaPagareFor 300, DaPagareRit 200
// and DaPagare 500, which is the sum of the two parts.
std::string SqlFornitoriDaPagare()
{
    const std::string pagato = Col("Pagato");
    const std::string pagatoRit = Col("PagatoRit");
    // The withholding as the entry's card shows it.
    const std::string ritenuta = SqlRitenutaMovimento();
    // The text must end inside the where clause, because cmdCondominioClick appends fragments that
    // start with " and ". The left join keeps entries without a supplier in the list, while the
    // inner joins drop those lacking one of the other links.
    return "select Movimenti.idMovimento,Movimenti.Numero,Movimenti.Data,Movimenti.NoteBrevi,Movimenti.Importo,"
           "Movimenti.NumeroDocumento,Movimenti.DataDocumento," +
           pagato + "+" + pagatoRit + " as Pagato,Movimenti.Importo-" + pagato + "-" + pagatoRit +
           " as DaPagare,Movimenti.Importo-" + ritenuta + " as NettoFornitore," + pagato +
           " as PagatoFor,Movimenti.DataPagamento,Movimenti.Importo-" + ritenuta + "-" + pagato + " as DaPagareFor," +
           ritenuta + " as Ritenuta," + pagatoRit + " as PagatoRit," + ritenuta + "-" + pagatoRit +
           " as DaPagareRit,Capitoli.idCapitolo,Capitoli.Nome as Capitolo,Gestioni.idGestione,"
           "Gestioni.Descrizione as Gestione,Esercizi.idEsercizio,Esercizi.Descrizione as Esercizio,"
           "Condomini.idCondominio,Condomini.Nome as Condominio,Fornitori.idFornitore,Fornitori.Ditta as Fornitore,"
           "Fornitori.IBAN,Fornitori.Telefono from Movimenti inner join Capitoli on "
           "Movimenti.idCapitolo=Capitoli.idCapitolo and Capitoli.Tipo not in('S','F','Z','I') inner join Gestioni "
           "on Movimenti.idGestione=Gestioni.idGestione inner join Esercizi on "
           "Gestioni.idEsercizio=Esercizi.idEsercizio inner join Condomini on "
           "Esercizi.idCondominio=Condomini.idCondominio left join Fornitori on "
           "Movimenti.idFornitore=Fornitori.idFornitore where Movimenti.idMovimentoBase is null and Movimenti.Tipo=1";
}

TfrmFornitoriDaPagare::TfrmFornitoriDaPagare(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmFornitoriDaPagare"));
    SetCaption(QStringLiteral("Fornitori da pagare"));
    HelpKeyword = QStringLiteral("FornitoriDaPagare");
    sqlFornitoriDaPagare = std::make_unique<db::TADOQuery>();
    // Throwing EAbort from the event stops the deletion after the message has been shown; EAbort
    // is the exception for a silent stop, so no second message follows.
    CollegaDati(ConnessioneMovimenti(), {
        {.dati = sqlFornitoriDaPagare.get(), .nome = "sqlFornitoriDaPagare",
         .primaElimina = [](db::TDataSet*) {
             MostraMessaggio(clsString("Per cancellare la registrazione, devi andare direttamente al Movimento "
                                       "originale!"),
                             true, false);
             throw db::EAbort();
         }},
    });
    // Read-only by its events, which say why: the list is the entries' own.
    sqlFornitoriDaPagare->BeforeEdit = [](db::TDataSet*) { throw db::EAbort(); };
    // The formats are set at every opening because cmdCondominioClick closes the query and gives
    // it a new statement on each run. A field that is not found is skipped.
    sqlFornitoriDaPagare->AfterOpen = [](db::TDataSet* ds) {
        for (const char* campo : {"Data", "DataPagamento", "DataDocumento"})
            if (db::TField* field = ds->FindField(campo))
                field->DisplayFormat = "dd/mm/yy";
        for (const char* campo : {"Importo", "Pagato", "DaPagare", "NettoFornitore", "PagatoFor", "DaPagareFor",
                                  "Ritenuta", "PagatoRit", "DaPagareRit"})
            if (db::TField* field = ds->FindField(campo))
                field->DisplayFormat = "#,##0.00";
    };
    sqlFornitoriDaPagare->BeforeInsert = [](db::TDataSet*) {
        MostraMessaggio(clsString("Non puoi aggiungere una scheda qui!"), true, false);
        throw db::EAbort();
    };
    pag->setTabText(0, QStringLiteral("&Movimento"));
    lbDati->SetCaption(QStringLiteral("dati del movimento da pagare"));
    db::TDataSource* master = datMaster.get();

    using enum TipoRiga;
    // Binds a command to its click handler, so that all the selection buttons share
    // cmdCondominioClick and differ just in the value they pass.
    const auto comando = [this](TfrmFornitoriDaPagare::Comando quale) {
        return [this, quale] { cmdCondominioClick(quale); };
    };
    // The fields show the current row of the list, while the "..." buttons beside them choose what
    // the list contains. The two date boxes are plain edits without a field: they show the chosen
    // period, not data of the row.
    ComponiForm(panGenerali, master, Colonna({
        Modulo({
            {Campo,   "txtCondominio",      "Condominio",     "Condominio",
                      {.in = &txtCondominio, .solaLettura = true}},
            {Comando, "cmdCondominio",      "...",            {},
                      {.in = &cmdCondominio, .clic = comando(Comando::Condominio), .accanto = true}},
            {Campo,   "txtEsercizio",       "Esercizio",      "Esercizio", {.in = &txtEsercizio, .solaLettura = true}},
            {Campo,   "txtGestione",        "Gestione",       "Gestione", {.in = &txtGestione, .solaLettura = true}},
            {Campo,   "txtFornitore",       "Fornitore",      "Fornitore", {.in = &txtFornitore, .solaLettura = true}},
            {Comando, "cmdFornitore",       "...",            {},
                      {.in = &cmdFornitore, .clic = comando(Comando::Fornitore), .accanto = true}},
            {Campo,   "txtIBAN",            "IBAN",           "IBAN", {.solaLettura = true}},
            {Campo,   "txtCapitolo",        "Capitolo",       "Capitolo", {.in = &txtCapitolo, .solaLettura = true}},
            {Comando, "cmdCapitolo",        "...",            {},
                      {.in = &cmdCapitolo, .clic = comando(Comando::Capitolo), .accanto = true}},
            {Edit,    "txtDallaData",       "Dalla data",     {}, {.in = &txtDallaData}},
            {Edit,    "txtAllaData",        "Alla data",      {}, {.in = &txtAllaData, .accanto = true}},
            {Comando, "cmdDate",            "...",            {},
                      {.in = &cmdDate, .clic = comando(Comando::Date), .accanto = true}},
            {Campo,   "txtNoteBrevi",       "Note",           "NoteBrevi", {.solaLettura = true}},
            {Comando, "cmdClear",           " ripristina le selezioni predefinite", {},
                      {.in = &cmdClear, .clic = comando(Comando::Ripristina)}},
            {Comando, "cmdMostraMovimento", " vai al movimento", {},
                      {.in = &cmdMostraMovimento, .clic = [this] { cmdMostraMovimentoClick(); }, .accanto = true}},
            {Campo,   "txtData",            "Data",           "Data", {.solaLettura = true}},
            {Campo,   "txtDataPagamento",   "Pagato il",      "DataPagamento",
                      {.accanto = true, .solaLettura = true}},
        }),
        QuadroImporti(),
        Spazio(1),
    }));
    // The dates can't be typed, so they change only through the period question or the reset, both
    // handled in cmdCondominioClick.
    for (vcl::TEdit* data : {txtDallaData, txtAllaData}) {
        condavero::CasellaData(*data);
        data->SetReadOnly(true);
    }

    dbg->ReadOnly = true;
    dbg->AddColumn(QStringLiteral("Numero"), QStringLiteral("Num."), 50);
    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 70);
    dbg->AddColumn(QStringLiteral("DataPagamento"), QStringLiteral("DataPagamento"), 70);
    dbg->AddColumn(QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), 180);
    dbg->AddColumn(QStringLiteral("DataDocumento"), QStringLiteral("DataDocumento"), 70);
    dbg->AddColumn(QStringLiteral("NumeroDocumento"), QStringLiteral("NumeroDocumento"), 80);
    for (const char* campo : {"DaPagareFor", "DaPagareRit"})
        dbg->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), 85);
    dbg->AddColumn(QStringLiteral("Capitolo"), QStringLiteral("Capitolo"), 140);
    for (const char* campo : {"DaPagare", "Importo", "NettoFornitore", "PagatoFor", "Ritenuta", "PagatoRit", "Pagato"})
        dbg->AddColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), 85);
    dbg->AddColumn(QStringLiteral("Condominio"), QStringLiteral("Condominio"), 140);
    dbg->AddColumn(QStringLiteral("Esercizio"), QStringLiteral("Esercizio"), 110);
    dbg->AddColumn(QStringLiteral("Gestione"), QStringLiteral("Gestione"), 110);
    dbg->AddColumn(QStringLiteral("NoteBrevi"), QStringLiteral("NoteBrevi"), 200);
    dbg->AddColumn(QStringLiteral("IBAN"), QStringLiteral("IBAN"), 230);

    // The earlier close handler runs first, then caFree replaces its choice so that closing
    // destroys the form.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmFornitoriDaPagare == this)
            frmFornitoriDaPagare = nullptr;
    };
}

// Made column by column, the order the focus follows, then the checks.
Elemento TfrmFornitoriDaPagare::QuadroImporti()
{
    // Cells are given as row, column and element. Row 0 holds the titles and column 0 the row
    // labels, so the amounts start at row 1, column 1; the check boxes fill rows 4 and 5.
    std::vector<Cella> celle;
    for (int c = 0; c < 3; ++c) {
        celle.push_back({0, c + 1, ScrittaImporti(kTitoliImporti[c], Qt::AlignCenter)});
        for (int r = 0; r < 3; ++r)
            celle.push_back({r + 1, c + 1,
                             Componente<vcl::TDBEdit>(kEditImporti[c][r], nullptr, [this, c, r](vcl::TDBEdit& edit) {
                                 // With c = 2 and r = 0 this makes txtRitenuta, bound to the field
                                 // Ritenuta, in row 1 and column 3. The indexes are captured by
                                 // value because the function runs later, when the panel is
                                 // composed.
                                 edit.SetDataSource(datMaster.get());
                                 edit.SetDataField(QString::fromLatin1(kCampiImporti[c][r]));
                                 edit.SetReadOnly(true);
                                 edit.setAlignment(Qt::AlignRight);
                             })});
    }
    for (int r = 0; r < 3; ++r)
        celle.push_back({r + 1, 0, ScrittaImporti(kRigheImporti[r])});
    const auto spunta = [this](const char* nome, vcl::TCheckBox** membro, const char* testo, const char* suggerimento,
                               bool valore) {
        return Componente<vcl::TCheckBox>(nome, membro, [this, testo, suggerimento, valore](vcl::TCheckBox& box) {
            box.SetCaption(QString::fromUtf8(testo));
            box.SetHint(QString::fromUtf8(suggerimento));
            // The starting state is set before the click handler is attached. In the other order a
            // box could start a selection while others, whose state the selection reads, do not
            // exist yet.
            box.SetChecked(valore);
            box.OnClick = [this](QObject*) { cmdCondominioClick(Comando::Nessuno); };
        });
    };
    // This box and ckRitenute start ticked, so the first list shows the entries whose amount
    // differs from the total paid.
    celle.push_back({4, 2, spunta("ckDaPagare", &ckDaPagare, "da pagare",
                                  "importo movimento diverso dal pagamento effettivo", true)});
    celle.push_back({4, 3, spunta("ckRitenute", &ckRitenute, "da pagare", "ritenuta da pagare", true)});
    celle.push_back({4, 1, spunta("ckEccesso", &ckEccesso, "in eccesso", "seleziona pagamenti/incassi in eccesso",
                                  false)});
    celle.push_back({5, 1, spunta("ckTutti", &ckTutti, "tutti", "seleziona pagamenti/incassi in eccesso", false)});
    celle.push_back({5, 2, spunta("ckCU", &ckCU, "per CU", "solo quelli validi per la certificazione unica", false)});
    celle.push_back({5, 3, spunta("ckConRitenuta", &ckConRitenuta, "con ritenuta", "movimenti con ritenuta d'acconto",
                                  false)});
    return Reticolo(std::move(celle));
}

// FormDestroy runs here, while the query is still alive; the members go after this body.
TfrmFornitoriDaPagare::~TfrmFornitoriDaPagare()
{
    FormDestroy();
    if (frmFornitoriDaPagare == this)
        frmFornitoriDaPagare = nullptr;
}

// With soloStatement_ set, the first selection prepares the SQL and the colours but leaves the
// query closed. The flag is cleared before the base FormCreate, so that later selections open the
// list themselves.
void TfrmFornitoriDaPagare::FormCreate()
{
    RegistraDataSet(sqlFornitoriDaPagare.get());
    soloStatement_ = true;
    cmdCondominioClick(Comando::Nessuno);
    soloStatement_ = false;
    TfrmMDIScheda::FormCreate();
    // A list that could not be read says why, as a choice of the user's would.
    if (!sqlFornitoriDaPagare->Active())
        try {
            // Opening a query that is still closed at this point repeats the attempt in order to
            // catch its error and show it.
            sqlFornitoriDaPagare->Open();
        } catch (const std::exception& errore) {
            MostraEccezione(errore);
        }
}

// Keeps one fragment for each key: a second call with the same key replaces the text in its place
// instead of adding a contradictory condition.
void TfrmFornitoriDaPagare::Criterio(const std::string& chiave, const std::string& frammento)
{
    const auto trovato = std::find_if(criteri_.begin(), criteri_.end(),
                                      [&chiave](const auto& criterio) { return criterio.first == chiave; });
    if (trovato != criteri_.end())
        trovato->second = frammento;
    else
        criteri_.emplace_back(chiave, frammento);
}

// A key whose fragment is empty counts as absent, since it doesn't narrow the list.
bool TfrmFornitoriDaPagare::HaCriterio(const std::string& chiave) const
{
    return std::any_of(criteri_.begin(), criteri_.end(), [&chiave](const auto& criterio) {
        return criterio.first == chiave && !criterio.second.empty();
    });
}

// Rebuilds the whole selection: it applies the command, adds the conditions of the check boxes,
// then composes and reopens the query. The criteria start empty on each run, so a choice of
// condominium, chapter, supplier or period holds until the next run. Comando::Nessuno is for runs
// that just reread the check boxes.
void TfrmFornitoriDaPagare::cmdCondominioClick(Comando comando)
{
    // A run that the run itself causes (a check box it changes) goes through and builds the list once more, under
    // the outer run's hourglass.
    struct Selezione {
        // The level refers to selezioni_ itself, and the destructor lowers it on every way out,
        // exceptions included. A level left too high would keep later runs from showing the
        // hourglass.
        int& Livello;
        ~Selezione() { --Livello; }
    } selezione{++selezioni_};
    std::optional<clsMouseWait> attesa;
    if (selezioni_ == 1)
        attesa.emplace();
    criteri_.clear();
    // The nested run builds its own list; this run's criteria stay its own.
    const auto annidata = [this] {
        // The nested run clears criteri_ as its first step, so this copy is what saves the outer
        // choice. If the user picks a supplier and the run then has to tick ckConRitenuta, the
        // supplier condition would be lost without it.
        const auto mie = criteri_;
        cmdCondominioClick(Comando::Nessuno);
        criteri_ = mie;
    };
    vornbase::clsCInts ids;
    // A dialog confirmed without any id adds no condition, which leaves the list open to all
    // values of that key.
    const auto inElenco = [this, &ids](const std::string& chiave) {
        if (ids.Count() > 0)
            Criterio(chiave, " and " + chiave + " in(" + Ids(ids) + ")");
    };
    // The three choosers fill ids and return a negative number when nothing is to be applied. The
    // key passed to inElenco is also the SQL column and the name Colora looks for, so the three
    // uses must agree.
    switch (comando) {
    case Comando::Condominio:
        if (ScegliCondominio(nullptr, &ids, clsString("o i Condom\xc3\xacni").FromUtf8(), nullptr, 0) >= 0)
            inElenco("Condomini.idCondominio");
        break;
    case Comando::Capitolo:
        if (ScegliCapitolo(nullptr, &ids, clsString(), true, 0, clsString(), nullptr, 0) >= 0)
            inElenco("Capitoli.idCapitolo");
        break;
    case Comando::Fornitore:
        if (ScegliFornitore(nullptr, 0, &ids, clsString(), true, nullptr, clsString()) >= 0)
            inElenco("Fornitori.idFornitore");
        break;
    case Comando::Date: {
        db::TDateTime dal = condavero::Oggi();
        db::TDateTime al = dal;
        // Both dates start from today. When the question is not confirmed the boxes are emptied,
        // in line with criteri_, which then has no "date" entry.
        if (ChiediPeriodo(dal, al)) {
            Criterio("date", " and Movimenti.Data " + DbDateBetween(dal, al, false));
            txtDallaData->SetText(ToQt(TestoData(dal)));
            txtAllaData->SetText(ToQt(TestoData(al)));
        } else {
            txtDallaData->SetText(QString());
            txtAllaData->SetText(QString());
        }
        break;
    }
    case Comando::Ripristina:
        txtDallaData->SetText(QString());
        txtAllaData->SetText(QString());
        // Unticking the box changes the conditions, hence the nested run; the outer run then goes
        // on and composes the final list with the box already off.
        if (ckEccesso->Checked()) {
            ckEccesso->SetChecked(false);
            annidata();
        }
        break;
    case Comando::Nessuno:
        break;
    }
    // The CU selection implies entries with withholding, so the box is ticked for the user. The
    // nested run finds it ticked and skips this block, which ends the recursion.
    if (ckCU->Checked() && !ckConRitenuta->Checked()) {
        ckConRitenuta->SetChecked(true);
        annidata();
    }
    // ckTutti turns off both the CU period and the payment conditions, but not the choices made by
    // the buttons nor the withholding condition further down.
    if (!ckTutti->Checked()) {
        if (ckCU->Checked()) {
            // The period is the whole previous calendar year, judged by payment date: a run in
            // 2024 takes payments from 01/01/2023 to 31/12/2023. Entries without a payment date
            // fall out, as a null matches no range.
            const int anno = AnnoData(condavero::Oggi()) - 1;
            const db::TDateTime inizio = TestoInDataItaliana("01/01/" + std::to_string(anno));
            const db::TDateTime fine = TestoInDataItaliana("31/12/" + std::to_string(anno));
            Criterio("CU", " and Movimenti.DataPagamento " + DbDateBetween(inizio, fine, false) +
                               " and " + DbNotTrue("Condomini.bProva"));
        } else {
            // Both sides are rounded alike before they are compared; a binary sum that misses the
            // amount by a tiny fraction would otherwise list a fully paid entry.
            const std::string importo = Importo("Movimenti.Importo");
            const std::string pagati = Importo(Col("Pagato") + "+" + Col("PagatoRit"));
            // The first matching case wins, so ckEccesso overrides the other two boxes. Excess
            // follows the sign: 100 with 120 paid qualifies since 100 < 120, and -100 with -120
            // paid since -100 > -120. With ckRitenute alone the withholding is compared with what
            // was paid of it; with ckDaPagare alone an entry of 1000 with 200 withheld leaves the
            // list once Pagato is 800.
            std::string pagamenti;
            if (ckEccesso->Checked())
                pagamenti = " and ((Movimenti.Importo>0 and " + importo + "<" + pagati +
                            ") or (Movimenti.Importo<0 and " + importo + ">" + pagati + "))";
            else if (ckDaPagare->Checked() && ckRitenute->Checked())
                pagamenti = " and " + importo + "<>" + pagati;
            else if (ckRitenute->Checked())
                pagamenti = " and " + SqlRitenutaMovimento() + "<>" + Importo(Col("PagatoRit"));
            else if (ckDaPagare->Checked())
                pagamenti =
                    " and " + Importo("Movimenti.Importo-" + SqlRitenutaMovimento()) + "<>" + Importo(Col("Pagato"));
            // With none of the three boxes ticked no payment condition is added, and paid entries
            // are listed too.
            if (!pagamenti.empty())
                Criterio("pagamenti", pagamenti);
        }
    }
    // Tested outside the block above, so it combines with ckTutti as well as with the CU period.
    if (ckConRitenuta->Checked())
        Criterio("ritenuta", " and " + SqlRitenutaMovimento() + "<>0");
    // The fragments can be joined in whatever order they were added, as they are all linked by
    // "and"; the sort clause has to come last.
    std::string sql = SqlFornitoriDaPagare();
    for (const auto& criterio : criteri_)
        sql += criterio.second;
    sql += " order by Data,Numero";
    try {
        // The query is closed before its statement is replaced. If the opening fails, the error is
        // shown and the list stays closed, with the new statement in place.
        sqlFornitoriDaPagare->Close();
        sqlFornitoriDaPagare->SetSQL(sql);
        if (!soloStatement_)
            sqlFornitoriDaPagare->Open();
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
    // The colours are updated even after a failed opening, because they describe the criteria and
    // not the rows.
    Colora();
}

// The keys are those used in cmdCondominioClick; a key renamed there alone would leave its field
// in the neutral colour. Both date boxes share the key "date".
void TfrmFornitoriDaPagare::Colora()
{
    const auto colore = [this](const std::string& chiave) { return HaCriterio(chiave) ? kCriterio : kNessunCriterio; };
    txtCondominio->SetColor(colore("Condomini.idCondominio"));
    txtCapitolo->SetColor(colore("Capitoli.idCapitolo"));
    txtFornitore->SetColor(colore("Fornitori.idFornitore"));
    txtDallaData->SetColor(colore("date"));
    txtAllaData->SetColor(colore("date"));
    // The year and the account have no chooser of their own, so their colour is fixed.
    txtEsercizio->SetColor(kNessunCriterio);
    txtGestione->SetColor(kNessunCriterio);
}

void TfrmFornitoriDaPagare::cmdMostraMovimentoClick()
{
    // The list may be closed after a failed query, or empty under narrow criteria, and then there
    // is no entry to show.
    db::TDataSet* riga = Master();
    if (riga == nullptr || !riga->Active() || riga->IsEmpty())
        return;
    const int movimento = GetFieldAsInt(riga, "idMovimento");
    // The entry is opened only when its condominium, year and account are known as well; a 0 in
    // one of the four ids makes the click do nothing.
    if (movimento != 0 && GetFieldAsInt(riga, "idCondominio") != 0 && GetFieldAsInt(riga, "idEsercizio") != 0 &&
        GetFieldAsInt(riga, "idGestione") != 0)
        MostraMovimento(movimento, 0);
}

}  // namespace condavero

// The form is created without an owner and is freed through its close handler.
vcl::TForm* NuovoFornitoriDaPagare()
{
    frmFornitoriDaPagare = new condavero::TfrmFornitoriDaPagare();
    return frmFornitoriDaPagare;
}
