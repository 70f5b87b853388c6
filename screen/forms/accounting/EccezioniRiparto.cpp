/*
 * Edits the exceptions that move shares among owner, tenant and usufructuary for one ownership
 * period. The constructor prepares a read-only query of the periods and a form-owned table of the
 * managements, then builds the lookups, the matrix of shares and the grid on top of them.
 * FormCreate registers these datasets together with the year's own tables. The period can be
 * picked from the lookup or through the button, which works on the current master record.
 */
#include "screen/forms/accounting/EccezioniRiparto.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Regole.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

TfrmEccezioniRiparto* frmEccezioniRiparto = nullptr;

namespace {

// The order Pro, Aff, Usu is shared by all the arrays below: the same index must mean the same
// role in the labels, the field names and the edit names. The grid columns also join two of these
// codes to obtain a field name.
constexpr const char* kRuoli[] = {"Pro", "Aff", "Usu"};
constexpr const char* kDa[] = {"dal proprietario", "dall'affittuario", "dall'usufruttuario"};
constexpr const char* kA[] = {"al proprietario", "all'affittuario", "all'usufruttuario"};
// The share moved from one role (row) to another (column): its field and its edit.
constexpr const char* kPassaggi[3][3] = {{"ProPro", "ProAff", "ProUsu"},
                                         {"AffPro", "AffAff", "AffUsu"},
                                         {"UsuPro", "UsuAff", "UsuUsu"}};
// Cell [r][c] names the edit bound to the field in kPassaggi[r][c], so the two matrices have to
// change together.
constexpr const char* kEditPassaggi[3][3] = {{"txtProPro", "txtProAff", "txtProUsu"},
                                             {"txtAffPro", "txtAffAff", "txtAffUsu"},
                                             {"txtUsuPro", "txtUsuAff", "txtUsuUsu"}};

// The matrix of the shares: the roles given in the rows, the roles receiving in the columns.
condavero::Elemento PassaggiRiparto()
{
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // The heading row starts with an empty cell that stands above the row labels. Without it the
    // three receiving roles would shift one column to the left of their edits.
    std::vector<std::vector<condavero::Elemento>> righe{{condavero::Spazio(0)}};
    for (const char* a : kA)
        righe[0].push_back(Pezzo({TestoFisso, nullptr, a}));
    // Each row is a label followed by three edits, which makes a grid of four by four with the
    // headings. For r = 0 and c = 1 the edit txtProAff, bound to ProAff, falls between "dal
    // proprietario" and "all'affittuario".
    for (int r = 0; r < 3; ++r) {
        righe.push_back({Pezzo({TestoFisso, nullptr, kDa[r]})});
        for (int c = 0; c < 3; ++c)
            righe.back().push_back(Pezzo({Campo, kEditPassaggi[r][c], "", kPassaggi[r][c]}));
    }
    return condavero::Reticolo(std::move(righe));
}

// Trimming matters to DescrizioneSubentro: a name made of blanks becomes empty, and its part of
// the description is left out.
std::string Testo(db::TDataSet* ds, const char* campo)
{
    return GetFieldAsString(ds, campo).Trim().ToStdString();
}

}  // namespace

// Tenant and usufructuary are added only when their names are not empty. Unit 3 from 1 March 2024
// with owner Rossi, no tenant and usufructuary Verdi gives "3: 01/03/24 Rossi | Verdi (usu)".
std::string DescrizioneSubentro(const std::string& interno, db::TDateTime dal, const std::string& proprietario,
                                const std::string& affittuario, const std::string& usufruttuario)
{
    std::string testo = interno + ": " + condavero::TestoDataBreve(dal) + " " + proprietario;
    if (!affittuario.empty())
        testo += " | " + affittuario + " (aff)";
    if (!usufruttuario.empty())
        testo += " | " + usufruttuario + " (usu)";
    return testo;
}

TfrmEccezioniRiparto::TfrmEccezioniRiparto(QWidget* owner)
    : TfrmMDIScheda(owner), sqlSubentri(std::make_unique<db::TADOQuery>())
{
    SetName(QStringLiteral("frmEccezioniRiparto"));
    SetCaption(QStringLiteral("Eccezioni"));
    HelpKeyword = QStringLiteral("Eccezioni");
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("eccezioni di riparto per l'Esercizio selezionato"));
    pag->setTabText(0, QStringLiteral("Eccezione"));
    db::TDataSource* master = datMaster.get();

    // The handler composes the text of each period from the query's columns. It reads them by
    // name, so the aliases Proprietario, Affittuario and Usufruttuario in the select below must
    // stay as they are spelled here.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlSubentri.get(), .nome = "sqlSubentri", .solaLettura = true,
         .calcola = [](db::TDataSet* ds) {
             SetFieldAsString(ds, "Subentro",
                              DescrizioneSubentro(Testo(ds, "Interno"), DataCampo(ds, "UniDal"),
                                                  Testo(ds, "Proprietario"), Testo(ds, "Affittuario"),
                                                  Testo(ds, "Usufruttuario")));
         }},
    });
    // The inner join keeps the periods of one condominium, whose id is written into the text when
    // the form is built. The left joins keep a period even when it has no tenant or usufructuary.
    // Persone is joined three times, hence the aliases pro, aff and usu.
    sqlSubentri->SetSQL("select Subentri.idSubentro,Unita.idUnita,Unita.Interno,Unita.Ordine,Subentri.UniDal,"
                        "Subentri.UniAl,\npro.Nominativo as Proprietario,\naff.Nominativo as Affittuario,\n"
                        "usu.Nominativo as Usufruttuario\nfrom Subentri\ninner join Unita on "
                        "Subentri.idUnita=Unita.idUnita and Unita.idCondominio=" + DbInt(Gestione.idCondominio) +
                        "\nleft join Persone as pro on Subentri.idProprietario=pro.idPersona\nleft join Persone as "
                        "aff on Subentri.idAffittuario=aff.idPersona\nleft join Persone as usu on "
                        "Subentri.idUsufruttuario=usu.idPersona\norder by pro.Nominativo,aff.Nominativo,"
                        "usu.Nominativo,(Unita.Ordine is not null),Unita.Ordine,Subentri.UniDal,Unita.idUnita");
    // Subentro is not in the select: it exists through this calculated field, filled by the
    // handler above. The lookup below shows it by the same name.
    sqlSubentri->AddCalcField("Subentro", db::TFieldType::ftString);
    // This table belongs to the form and is tied to the source of the years through IdEsercizio.
    // Without damCondominio it is given a null source.
    tblGestioniLocal = condavero::TabellaPropria("tblGestioniLocal", "Gestioni",
                                                 damCondominio != nullptr ? damCondominio->datEsercizi : nullptr,
                                                 "IdEsercizio", "idCondominio;idEsercizio;Ordine;idGestione");
    db::TDataSet* tabelle = damEsercizio != nullptr ? damEsercizio->tblTabelle : nullptr;
    using enum condavero::TipoRiga;

    // The period lookup stores idSubentro and shows the composed description. The sources made by
    // ListaDi are gathered in fonti_, so the form holds them for as long as its lookups need them.
    condavero::ComponiForm(panGenerali, master, condavero::Colonna({
        condavero::Modulo({
            {Elenco,  "cmbSubentro", "Subentro", "idSubentro",
                      {.lista = condavero::ListaDi(fonti_, sqlSubentri.get(), "idSubentro", "Subentro"),
                       .suggerimento = "subentro a cui collegare l'eccezione"}},
            {Comando, "cmdSubentro", "...",      {},
                      {.in = &cmdSubentro, .clic = [this] { cmdSubentroClick(); }, .scrive = true, .accanto = true}},
        }),
        PassaggiRiparto(),
        condavero::Modulo({
            {Elenco, "cmbTabella",  "Tabella",  "idTabella",
                     {.lista = condavero::ListaDi(fonti_, tabelle, "idTabella", "Nome"),
                      .suggerimento = "Tabella (lasciare vuoto per tutte le tabelle)"}},
            {Memo,   "txtNote",     "Note",     "Note"},
            {Elenco, "cmbGestione", "Gestione", "idGestione",
                     {.lista = condavero::ListaDi(fonti_, tblGestioniLocal.get(), "idGestione", "Descrizione"),
                      .suggerimento = "Gestione specifica di questa eccezione (lasciare vuota, se \xc3\xa8 per tutto "
                                      "l'Esercizio)"}},
            {Nota,   nullptr,       "lascia vuoti i campi Tabella e Gestione se vuoi che venga applicata a tutte"},
        }),
        condavero::Spazio(1),
    }));

    dbg->AddColumn(QStringLiteral("calSubentro"), QStringLiteral("Subentro"), 240);
    // Nine columns come from the pairs of codes, in the same order as the matrix: "Pro" and "Aff"
    // give the field ProAff under the title Pro->Aff.
    for (const char* da : kRuoli)
        for (const char* a : kRuoli)
            dbg->AddColumn(QString::fromLatin1(da) + QString::fromLatin1(a),
                           QString::fromLatin1(da) + QStringLiteral("->") + QString::fromLatin1(a), 60);

    // The earlier close handler is captured by value, since OnClose is overwritten on the next
    // line and would otherwise call itself.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmEccezioniRiparto == this)
            frmEccezioniRiparto = nullptr;
    };
}

TfrmEccezioniRiparto::~TfrmEccezioniRiparto()
{
    FormDestroy();
    if (frmEccezioniRiparto == this)
        frmEccezioniRiparto = nullptr;
}

// The exceptions and the year's tables need damEsercizio, while the two datasets owned by the form
// are registered in either case. The base FormCreate comes last, after every registration.
void TfrmEccezioniRiparto::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblEccezioni"));
        RegistraDataSet(damEsercizio->tblTabelle);
    }
    RegistraDataSet(tblGestioniLocal.get());
    RegistraDataSet(sqlSubentri.get());
    TfrmMDIScheda::FormCreate();
}

// Nothing happens while the master dataset is missing or closed. A failure in the picker ends in a
// message here and does not leave the click handler.
void TfrmEccezioniRiparto::cmdSubentroClick()
{
    try {
        if (Master() != nullptr && Master()->Active())
            static_cast<void>(ScegliSubentro(Master()));
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

vcl::TForm* NuovoEccezioniRiparto()
{
    frmEccezioniRiparto = new TfrmEccezioniRiparto();
    return frmEccezioniRiparto;
}
