/*
 * Shows and edits the people of a condominium, and searches for people across all of them. The
 * constructor builds the pages, binds the fields to the master source and wires the buttons;
 * FormCreate then registers the tables and connects the attachments. Some commands write through
 * the current record, while others change the table with a statement or a business routine and
 * then refresh or reopen the list. The search has its own read-only query, and a double click on a
 * result moves the program to that condominium and person. TfrmPersoneIndirizzo reuses the whole
 * card as a normal window, with its own global pointer.
 */
#include "forms/registry/Persone.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/FabbricaStampe.h"
#include "app/shell/ScelteRegistro.h"
#include "business/Principale.h"
#include "business/RiordinaPersone.h"
#include "business/SpostaRigaTabella.h"
#include "common/Messaggio.h"
#include "common/MouseWait.h"
#include "common/Progress.h"
#include "common/QtText.h"
#include "common/UtilDialogs.h"
#include "common/UtilFiles.h"
#include "common/UtilText.h"
#include "controls/CapitoliRadio.h"
#include "controls/Navigatore.h"
#include "controls/VornDBGrid.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/clsEngine.h"
#include "forms/accounting/AllegatiFrame.h"
#include "forms/accounting/EventiMovimenti.h"
#include "forms/registry/CostruzioneSchede.h"
#include "platform/db/ADO.h"
#include "platform/db/TDataSource.h"
#include "platform/rtf/DBRichEdit.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>

using condavero::DelModulo;
using vornbase::clsString;

// Both pointers are set by the Nuovo functions at the end and go back to null when the form closes
// or is destroyed, so code that uses them has to test for null.
TfrmPersone* frmPersone = nullptr;
TfrmPersoneIndirizzo* frmPersoneIndirizzo = nullptr;

// Builds the where clause of the search, with its leading space. A Freccia code overrides the
// other three criteria, which are otherwise joined with "and". With all four empty the result is
// an empty string and the query lists everybody.
std::string CondizioneCercaPersone(const std::string& freccia, const std::string& nome, const std::string& telefono,
                                   const std::string& cf)
{
    if (!freccia.empty()) {
        // The last seven characters are what counts: "0012ABCDEFG" is searched as "ABCDEFG". Input
        // shorter than seven leaves sette empty.
        const std::string sette = freccia.size() >= 7 ? freccia.substr(freccia.size() - 7) : std::string();
        // The same seven characters are tried in two ways: decoded from base 31 as a person's id,
        // and as they stand against the stored CodiceFreccia. Seven base 31 digits reach 31^7 =
        // 27512614111 combinations, more than 32 bits hold, hence the 64-bit id.
        const std::uint64_t id = clsString::FromStdString(sette).ParseBase31Code();
        return " where idPersona=" + std::to_string(id) + " or CodiceFreccia=" +
               condavero::StringaSqlSeparata(sette, false);
    }
    std::string condizione;
    // The first part added opens with "where" and the later ones with "and", so any subset of the
    // criteria gives a well-formed clause.
    const auto aggiungi = [&](const std::string& parte) {
        condizione += (condizione.empty() ? " where " : " and ") + parte;
    };
    if (!nome.empty())
        aggiungi(condavero::CondizioneLike("Persone.Nominativo", nome));
    // The brackets are needed because "and" binds tighter than "or" in SQL: without them a match
    // on the mobile number would be listed even when the name differs.
    if (!telefono.empty())
        aggiungi("(" + condavero::CondizioneLike("Persone.Telefono", telefono) + " or " +
                 condavero::CondizioneLike("Persone.Cellulare", telefono) + ")");
    if (!cf.empty())
        aggiungi(condavero::CondizioneLike("Persone.CF", cf));
    return condizione;
}

namespace {

// The three sending groups share this list, so a new way of sending is added once. The first item
// of each pair is what the field stores; "*" is also the value that
// cmdAnnullaPersonalizzazioneClick writes back.
TDBRadioGroup* TipoInvio(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                         const char* campo)
{
    return condavero::SceltaScheda(padre, sorgente, nome, titolo, campo,
                                   {{"P", "&Posta"}, {"X", "MultiBo&x"}, {"C", "Multi&Certa (*)"},
                                    {"M", "e&Mail Multi Invio"}, {"E", "P&EC"}, {"S", "&SMS"}, {"U", "Fl&usso fiscale"},
                                    {"F", "&FAX"}, {"*", "Predefinito"}, {"_", "Non inviare"}},
                                   2);
}

}  // namespace

// The base constructor must already have made pag, panGenerali, panTab, lbDati, dbg and datMaster,
// since the body uses them at once. The variable campi is reused from page to page and refers to
// the form being filled at that point, so moving a block means moving its PaginaScheda call with
// it.
TfrmPersone::TfrmPersone(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datCoPersone(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmPersone"));
    SetCaption(QStringLiteral("Proprietari ed Affittuari"));
    HelpKeyword = QStringLiteral("Persone");
    SetFormStyle(vcl::fsMDIChild);
    resize(1200, 720);
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("dati della Persona"));
    pag->setTabText(0, QStringLiteral("&Persona"));
    db::TDataSource* master = datMaster.get();
    // The search runs on a query of its own, so looking through the other condominiums does not
    // disturb the list behind the card.
    sqlCerca->Name = "sqlCerca";
    sqlCerca->SetConnection(condavero::ConnessioneMovimenti());
    sqlCerca->ReadOnly = true;
    datCerca = condavero::FonteDi(sqlCerca.get());
    datCoPersone->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblCoPersone"));

    // Persona
    auto* campi = new QFormLayout(panGenerali);
    txtNome = condavero::CampoScheda(panGenerali, campi, master, "txtNome", "Nominativo", "Nominativo");
    condavero::CampoScheda(panGenerali, campi, master, "txtIndirizzo", "Indirizzo", "Indirizzo");
    condavero::CampoScheda(panGenerali, campi, master, "txtIndirizzo2", "", "Indirizzo2");
    condavero::CampoScheda(panGenerali, campi, master, "txtComune", "Comune", "Comune");
    condavero::CampoScheda(panGenerali, campi, master, "txtCAP", "CAP", "CAP");
    condavero::CampoScheda(panGenerali, campi, master, "txtProvincia", "Provincia", "Provincia");
    // What is stored follows the value of the pair and not the position of the button: the third
    // one, "Usufruttuario", stores 4 and the fourth stores 3. Renumbering the values to match the
    // screen would change the meaning of saved records.
    rdgTipo = condavero::SceltaScheda(panGenerali, master, "rdgTipo", "Tipo", "Tipo",
                     {{"1", "Proprietario"}, {"2", "Affittuario"}, {"4", "Usufruttuario"}, {"3", "Vari titoli"}}, 4);
    campi->addRow(rdgTipo);
    rdgResidente = condavero::SceltaScheda(panGenerali, master, "rdgResidente", "Residente", "Residente",
                          {{"1", "Residente"}, {"0", "Non Residente"}, {"2", "Cessato"}}, 3);
    campi->addRow(rdgResidente);
    campi->addRow(QString(), condavero::SpuntaScheda(panGenerali, master, "ckCoPersone", "anagrafica di coobbligati",
                                                     "bCoPersone"));
    condavero::CampoScheda(panGenerali, campi, master, "txtCF", "Codice fiscale", "CF");
    condavero::CampoScheda(panGenerali, campi, master, "txtIBAN", "IBAN", "IBAN");
    condavero::CampoScheda(panGenerali, campi, master, "txtNomePrivacy", "Nome privacy", "NomePrivacy");
    // This editor and memNote on the Note page are bound to the same field, so both show and
    // change one text.
    auto* notePersona = new vcl::TDBRichEdit(panGenerali);
    notePersona->SetName(QStringLiteral("memNotePersona"));
    notePersona->SetDataSource(master);
    notePersona->SetDataField(QStringLiteral("Note"));
    notePersona->setMaximumHeight(90);
    campi->addRow(QStringLiteral("Note"), notePersona);
    PrimoCampo = txtNome;

    // Contatti
    tbsContatti = pag->AddPage(QStringLiteral("tbsContatti"), QStringLiteral("Contatti"));
    auto* contatti = new QVBoxLayout(tbsContatti);
    pagContatti = new vcl::TPageControl(tbsContatti);
    pagContatti->SetName(QStringLiteral("pagContatti"));
    contatti->addWidget(pagContatti);
    vcl::TTabSheet* telefoni = pagContatti->AddPage(QStringLiteral("tbsTelefoni"), QStringLiteral("Telefono/email ecc."));
    campi = condavero::PaginaScheda(telefoni, "recapiti della Persona");
    condavero::CampoScheda(telefoni, campi, master, "txtTelefono", "Telefono", "Telefono");
    condavero::CampoScheda(telefoni, campi, master, "txtTelefono2", "Telefono 2", "Telefono2");
    condavero::CampoScheda(telefoni, campi, master, "txtTelefono3", "Telefono 3", "Telefono3");
    condavero::CampoScheda(telefoni, campi, master, "txtFax", "Fax", "Fax");
    condavero::CampoScheda(telefoni, campi, master, "txtCellulare", "Cellulare", "Cellulare");
    campi->addRow(QString(), condavero::SpuntaScheda(telefoni, master, "ckInviaSMS", "attiva invio SMS", "bInviaSMS"));
    // Puts an address edit and its button on one row. The edit is built with a null form because
    // it goes into riga, and the button is returned through comando so that its click can be wired
    // further down. The lambda captures campi by reference, so it has to be called before campi
    // moves on to the next page.
    const auto conMail = [&](const char* nome, const char* etichetta, const char* campo, const char* pulsante,
                             const char* testo, const char* suggerimento, vcl::TButton*& comando) {
        auto* riga = new QHBoxLayout();
        vcl::TDBEdit* edit = condavero::CampoScheda(telefoni, nullptr, master, nome, "", campo);
        riga->addWidget(edit, 1);
        comando = condavero::ComandoScheda(telefoni, riga, pulsante, testo, suggerimento);
        campi->addRow(QString::fromUtf8(etichetta), riga);
        return edit;
    };
    txtEMail = conMail("txtEMail", "EMail", "EMail", "cmdInviaMail", "@", "Invia un messaggio e-mail", cmdInviaMail);
    txtEMail2 = conMail("txtEMail2", "EMail 2", "EMail2", "cmdInviaMail2", "!", nullptr, cmdInviaMail2);
    txtPEC = conMail("txtPEC", "PEC", "PEC", "BitBtn2", "@", "Invia un messaggio e-mail PEC", cmdInviaPEC);
    condavero::CampoScheda(telefoni, campi, master, "txtTitolo", "Titolo", "Titolo");
    cmdStampaEtichetta = condavero::ComandoScheda(telefoni, nullptr, "cmdStampaEtichetta", "Stampa Etichetta",
                                                  "Stampa l'etichetta con l'indirizzo della persona");
    campi->addRow(cmdStampaEtichetta);
    vcl::TTabSheet* multiInvio =
        pagContatti->AddPage(QStringLiteral("tbsMultiInvio"), QStringLiteral("Opzioni MultiInvio"));
    auto* invii = new QVBoxLayout(multiInvio);
    rdgTipoInvio1 = TipoInvio(multiInvio, master, "rdgTipoInvio1", "Invio normale", "TipoInvio1");
    rdgTipoInvio2 = TipoInvio(multiInvio, master, "rdgTipoInvio2", "Invio importante", "TipoInvio2");
    rdgTipoInvio3 = TipoInvio(multiInvio, master, "rdgTipoInvio3", "Invio certificato", "TipoInvio3");
    // The "(*)" in the caption refers back to the "MultiCerta (*)" item of the groups above. This
    // group has no "*" value, so undoing the personalisation has to give it a concrete one.
    rdgTipoInvioAlt = condavero::SceltaScheda(multiInvio, master, "rdgTipoInvioAltMCerta", "Alternativo (*)", "TipoInvioAltMCerta",
                             {{"P", "&Posta"}, {"E", "P&EC"}, {"M", "e&Mail"}}, 3);
    auto* gruppi = new QHBoxLayout();
    gruppi->addWidget(rdgTipoInvio1);
    gruppi->addWidget(rdgTipoInvio2);
    gruppi->addWidget(rdgTipoInvio3);
    invii->addLayout(gruppi);
    invii->addWidget(rdgTipoInvioAlt);
    invii->addWidget(new QLabel(QStringLiteral("NB: non si può usare l'email/pec smtps con MultiInvio"), multiInvio));
    invii->addWidget(new QLabel(QStringLiteral("per questo non è tra le personalizzazioni disponibili"), multiInvio));
    cmdAnnullaPersonalizzazione = condavero::ComandoScheda(multiInvio, invii, "cmdAnnullaPersonalizzazione",
                                                           "annulla la personalizzazione");
    invii->addStretch();

    // Altro
    tbsAltro = pag->AddPage(QStringLiteral("tbsAltro"), QStringLiteral("Altro"));
    campi = condavero::PaginaScheda(tbsAltro, "altri dati della Persona");
    rdgTipoPagamento = condavero::SceltaScheda(tbsAltro, master, "rdgTipoPagamento", "Tipo di pagamento", "TipoPagamento",
                              {{"0", "Tutti"}, {"1", "Nessuno"}, {"2", "Bollettino Postale"}, {"3", "Bollettino Bancario"},
                               {"4", "MAV / Freccia"}, {"5", "Bonifico"}, {"6", "Contanti"}, {"7", "Assegno"}},
                              4);
    campi->addRow(rdgTipoPagamento);
    cmdTipoPagamentoATutti = condavero::ComandoScheda(tbsAltro, nullptr, "cmdTipoPagamentoATutti",
                                                      "Imposta questo tipo pagamento ad ognuno");
    campi->addRow(cmdTipoPagamentoATutti);
    auto* freccia = new QHBoxLayout();
    txtCodiceFreccia = condavero::CampoScheda(tbsAltro, nullptr, master, "txtCodiceFreccia", "", "CodiceFreccia");
    freccia->addWidget(txtCodiceFreccia, 1);
    cmdCreaCodiceFreccia = condavero::ComandoScheda(tbsAltro, freccia, "cmdCreaCodiceFreccia", "crea");
    campi->addRow(QStringLiteral("Codice Freccia"), freccia);
    cmdCreaCodiciFreccia = condavero::ComandoScheda(tbsAltro, nullptr, "cmdCreaCodiciFreccia",
                                                    "Crea i codici Freccia personalizzati  mancanti");
    campi->addRow(cmdCreaCodiciFreccia);
    cmdCancellaCodiciFreccia = condavero::ComandoScheda(tbsAltro, nullptr, "cmdCancellaCodiciFreccia",
                                                        "Cancella tutti i codici Freccia personalizzati");
    campi->addRow(cmdCancellaCodiciFreccia);
    condavero::CampoScheda(tbsAltro, campi, master, "txtOrdine", "Ordine", "Ordine");
    auto* ordini = new QVBoxLayout();
    cmdOrdineAlfabetico = condavero::ComandoScheda(tbsAltro, ordini, "cmdOrdineAlfabetico", "Imposta l'ordine alfabetico");
    cmdOrdineInterno =
        condavero::ComandoScheda(tbsAltro, ordini, "cmdOrdineInterno", "Imposta l'ordine in base all'interno");
    cmdOrdineGruppi = condavero::ComandoScheda(tbsAltro, ordini, "cmdOrdineGruppi", "Imposta l'ordine in base ai Gruppi");
    campi->addRow(ordini);
    campi->addRow(QString(), condavero::SpuntaScheda(tbsAltro, master, "ckEscludiSituazione",
                                                     "escludi dalla stampa situazione condomini", "bEscludiSituazione"));
    auto* web = new QHBoxLayout();
    txtCodiceWEB = condavero::CampoScheda(tbsAltro, nullptr, master, "txtCodiceWEB", "", "CodiceWEB");
    web->addWidget(txtCodiceWEB, 1);
    // The web codes come with the portal's routines.
    cmdCodiceWEB = condavero::ComandoScheda(tbsAltro, web, "cmdCodiceWEB", "!", "assegna il codice WEB");
    cmdCodiceWEB->setEnabled(false);
    campi->addRow(QStringLiteral("Codice WEB"), web);
    auto* password = new QHBoxLayout();
    txtPasswordWEB = condavero::CampoScheda(tbsAltro, nullptr, master, "txtPasswordWEB", "", "PasswordWEB");
    // Masks the characters on the screen; cmdPasswordWEBClick switches the masking off and on.
    txtPasswordWEB->setEchoMode(QLineEdit::Password);
    password->addWidget(txtPasswordWEB, 1);
    cmdPasswordWEB = condavero::ComandoScheda(tbsAltro, password, "cmdPasswordWEB", "?", "mostra la password");
    campi->addRow(QStringLiteral("Password WEB"), password);

    // Coobbligati
    tbsCoobbligati = pag->AddPage(QStringLiteral("tbsCoobbligati"), QStringLiteral("Coobbligati"));
    QVBoxLayout* colonna = nullptr;
    // The column is asked for so that the grid added last, with stretch 1, can fill the height
    // below the fields.
    campi = condavero::PaginaScheda(tbsCoobbligati, "persone coobbligate", &colonna);
    dbnavCoPersone = new condavero::TDBNavigator(tbsCoobbligati, datCoPersone.get());
    dbnavCoPersone->SetName(QStringLiteral("dbnavCoPersone"));
    dbnavCoPersone->ConfermaCancellazione = false;
    campi->addRow(dbnavCoPersone);
    auto* coPersona = new QHBoxLayout();
    // The choice is stored in idPersonaSlave of the co-obligor row, while the names come from the
    // separate datPersoneCoView list, matched on IdPersona.
    coPersona->addWidget(condavero::ElencoScheda(tbsCoobbligati, datCoPersone.get(), "lkcmbPersonaSlave",
                                                 "idPersonaSlave",
                                                 DelModulo<db::TDataSource>(damCondominio, "datPersoneCoView"),
                                                 "IdPersona", "Nominativo"),
                         1);
    cmdSceltaPersona = condavero::ComandoScheda(tbsCoobbligati, coPersona, "cmdSceltaPersona", "...");
    campi->addRow(QStringLiteral("Persona"), coPersona);
    condavero::CampoScheda(tbsCoobbligati, campi, datCoPersone.get(), "txtValore", "Quota", "Valore");
    auto* grigliaCo = new condavero::TVornDBGrid(tbsCoobbligati);
    grigliaCo->SetName(QStringLiteral("dbgCoPersone"));
    grigliaCo->SetDataSource(datCoPersone.get());
    // The name is not typed in the grid: the person is changed with the lookup box or with
    // cmdSceltaPersona.
    grigliaCo->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 200).ReadOnly = true;
    grigliaCo->AddColumn(QStringLiteral("Valore"), QStringLiteral("Quota"), 70);
    colonna->addWidget(grigliaCo, 1);

    // Note
    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("&Note"));
    campi = condavero::PaginaScheda(tbsNote, "note della Persona");
    auto* note = new vcl::TDBRichEdit(tbsNote);
    note->SetName(QStringLiteral("memNote"));
    note->SetDataSource(master);
    note->SetDataField(QStringLiteral("Note"));
    campi->addRow(QStringLiteral("Note"), note);
    condavero::MemoScheda(tbsNote, campi, master, "memNoteBrevi", "Note da stampare sulla situazione", "NoteBrevi");

    // Allegati
    tbsAllegati = pag->AddPage(QStringLiteral("tbsAllegati"), QStringLiteral("Allegati"));
    auto* allegati = new QVBoxLayout(tbsAllegati);
    allegati->setContentsMargins(0, 0, 0, 0);
    // The frame starts without a table; FormCreate connects it and the destructor disconnects it.
    frAllegati = new condavero::TfraAllegati(tbsAllegati);
    allegati->addWidget(frAllegati);

    // Cerca
    tbsCerca = pag->AddPage(QStringLiteral("tbsCerca"), QStringLiteral("&Cerca"));
    campi = condavero::PaginaScheda(tbsCerca, "cerca le Persone in tutti i Condomìni", &colonna);
    // PaginaScheda leaves the title at index 0 of the column and the fields at index 1, so
    // inserting at 1 puts the notice between them and pushes the fields to 2.
    colonna->insertWidget(1, new QLabel(QStringLiteral("NB: tenere aperto l'elenco dei condomìni"), tbsCerca));
    txtCercaNome = condavero::EditScheda(tbsCerca, campi, "txtCercaNome", "Nome");
    txtCercaTelefono = condavero::EditScheda(tbsCerca, campi, "txtCercaTelefono", "Tel./Cell.");
    txtCercaCF = condavero::EditScheda(tbsCerca, campi, "txtCercaCF", "CF");
    txtCercaFreccia = condavero::EditScheda(tbsCerca, campi, "txtCercaFreccia", "Freccia");
    txtCercaFreccia->SetHint(QStringLiteral("codice del bollettino Freccia da cercare"));
    cmdCerca = condavero::ComandoScheda(tbsCerca, nullptr, "cmdCerca", "Ce&rca");
    cmdCerca->SetDefault(true);
    campi->addRow(cmdCerca);
    dbgCerca = new condavero::TVornDBGrid(tbsCerca);
    dbgCerca->SetName(QStringLiteral("dbgCerca"));
    dbgCerca->SetDataSource(datCerca.get());
    dbgCerca->ReadOnly = true;
    dbgCerca->AddColumn(QStringLiteral("Nominativo"), QStringLiteral("Persona"), 200);
    dbgCerca->AddColumn(QStringLiteral("Telefono"), QStringLiteral("Telefono"), 100);
    // In this query Nome comes from Condomini and Nominativo from Persone, which is why the column
    // called Nome is titled "Condominio".
    dbgCerca->AddColumn(QStringLiteral("Nome"), QStringLiteral("Condominio"), 160);
    colonna->addWidget(dbgCerca, 1);

    // Every visible column of the persons but the web password.
    for (const char* campo :
         {"Nominativo", "Indirizzo", "Indirizzo2", "CAP", "Comune", "Provincia", "Telefono", "Cellulare", "Fax", "EMail",
          "PEC", "CF", "NomePrivacy", "Note", "NoteBrevi", "Residente", "IBAN", "TipoPagamento", "Ordine",
          "CodiceFreccia", "SpedDestinatario", "SpedIndirizzo1", "SpedIndirizzo2", "SpedCAP", "SpedComune",
          "SpedProvincia", "SpedNazione", "Telefono2", "Telefono3", "EMail2"})
        dbg->AddColumn(QString::fromLatin1(campo),
                       QString::fromUtf8(std::string(campo) == "NoteBrevi" ? "Note da stampare sulla situazione" : campo),
                       std::string(campo) == "Nominativo" ? 180 : 90);

    // Enter in any of the four search boxes starts the search. The key is cleared first so that it
    // is not handled again as typed input.
    const auto invio = [this](QObject*, QChar& tasto) {
        if (tasto == QChar(13) || tasto == QChar(10)) {
            tasto = QChar();
            cmdCercaClick();
        }
    };
    for (vcl::TEdit* box : {txtCercaNome, txtCercaTelefono, txtCercaCF, txtCercaFreccia})
        box->OnKeyPress = invio;
    // Lets through capital letters and digits. Characters below 32 pass as well, so Backspace (8)
    // still works, while "a" (97) is dropped and not turned into a capital. Characters outside
    // Latin-1 become 0 in c and are dropped too.
    txtCodiceFreccia->OnKeyPress = [](QObject*, QChar& tasto) {
        const char c = tasto.toLatin1();
        if (tasto.unicode() >= 32 && !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            tasto = QChar();
    };
    cmdInviaMail->OnClick = [this](QObject*) { InviaMail(txtEMail); };
    cmdInviaPEC->OnClick = [this](QObject*) { InviaMail(txtPEC); };
    cmdInviaMail2->OnClick = [this](QObject*) { InviaMail(txtEMail2); };
    cmdStampaEtichetta->OnClick = [this](QObject*) { cmdStampaEtichettaClick(); };
    cmdAnnullaPersonalizzazione->OnClick = [this](QObject*) { cmdAnnullaPersonalizzazioneClick(); };
    cmdTipoPagamentoATutti->OnClick = [this](QObject*) { cmdTipoPagamentoATuttiClick(); };
    cmdCreaCodiciFreccia->OnClick = [this](QObject*) { cmdCreaCodiciFrecciaClick(); };
    cmdCreaCodiceFreccia->OnClick = [this](QObject*) { cmdCreaCodiceFrecciaClick(); };
    cmdCancellaCodiciFreccia->OnClick = [this](QObject*) { cmdCancellaCodiciFrecciaClick(); };
    // The two flags select the order: true and false is alphabetical, false and false goes by
    // interno, false and true by group.
    cmdOrdineAlfabetico->OnClick = [this](QObject*) { cmdRiordinaClick(true, false); };
    cmdOrdineInterno->OnClick = [this](QObject*) { cmdRiordinaClick(false, false); };
    cmdOrdineGruppi->OnClick = [this](QObject*) { cmdRiordinaClick(false, true); };
    cmdPasswordWEB->OnClick = [this](QObject*) { cmdPasswordWEBClick(); };
    cmdSceltaPersona->OnClick = [this](QObject*) { cmdSceltaPersonaClick(); };
    cmdCerca->OnClick = [this](QObject*) { cmdCercaClick(); };
    dbgCerca->OnDblClick = [this](QObject*) { dbgCercaDblClick(); };
    pag->OnChange = [this](QObject*) { pagPersoneChange(); };

    // Assigning OnClose replaces the handler set by the base, so that one is copied first and
    // called from inside the new one. Leaving it out would lose whatever the base does on closing.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the base handler has run, so the form is freed whatever action that one chose.
        azione = vcl::caFree;
        // The pointer is cleared at the close, without waiting for the destructor. The comparison
        // matters because NuovoPersone may have stored a newer form in the meantime, and that
        // pointer must stay.
        if (frmPersone == this)
            frmPersone = nullptr;
    };
}

TfrmPersone::~TfrmPersone()
{
    FormDestroy();
    // The table belongs to the data module and not to the form, so the frame's source lets go of
    // it before the frame is destroyed with the other child widgets. At this point frAllegati
    // still exists.
    frAllegati->datAllegati->SetDataSet(nullptr);
    // Repeated from the close handler for a form that is deleted without being closed.
    if (frmPersone == this)
        frmPersone = nullptr;
}

// The tables are registered before the base FormCreate, which therefore runs with the full set in
// place. Without a data module the registration and the attachments are skipped and the base step
// still runs.
void TfrmPersone::FormCreate()
{
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblPersone);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblCoPersone"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersoneCoView"));
        auto* allegati = DelModulo<db::TADOTable>(damCondominio, "tblAllegatiPersona");
        // The table is shared through the data module, so a handler already there is kept. The
        // lambda captures nothing of the form and can stay on the table after the form is gone; it
        // gives each new attachment row Tipo 6, as the rows of this table need when entered from
        // here.
        if (allegati != nullptr && !allegati->OnNewRecord)
            allegati->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 6); };
        RegistraDataSet(allegati);
    }
    TfrmMDIScheda::FormCreate();
    if (damCondominio != nullptr)
        frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiPersona"));
}

// Runs the search from the four boxes. The left join keeps people whose condominium row is not
// found, with an empty condominium name. The wait cursor object lasts until the method returns, by
// either path.
void TfrmPersone::cmdCercaClick()
{
    const condavero::clsMouseWait attesa;
    try {
        // The query is closed before its text changes, so a search that fails afterwards does not
        // leave the earlier results on show as if they answered the new criteria.
        sqlCerca->Close();
        const auto testo = [](vcl::TEdit* box) { return condavero::FromQtString(box->Text()).ToStdString(); };
        // Composed in the program's text; the data set passes its statement to the database as it is.
        sqlCerca->SetSQL(condavero::ToQt("select Persone.Nominativo,Persone.CF,Condomini.Nome,Persone.Telefono,"
                                         "Persone.Cellulare,Persone.idPersona,Persone.idCondominio from Persone left "
                                         "join Condomini on Persone.idCondominio=Condomini.idCondominio" +
                                         CondizioneCercaPersone(testo(txtCercaFreccia), testo(txtCercaNome),
                                                                testo(txtCercaTelefono), testo(txtCercaCF)) +
                                         " order by Persone.Nominativo,Condomini.Nome")
                             .toStdString());
        sqlCerca->Open();
    } catch (const std::exception&) {
        // A failed search is signalled with a beep and no message, and the exception stops here.
        condavero::EmettiBeep();
    }
}

// Goes from a search result to the card of that person. Without an open result, or with either id
// at zero, nothing moves.
void TfrmPersone::dbgCercaDblClick()
{
    try {
        if (!sqlCerca->Active() || sqlCerca->IsEmpty())
            return;
        // Both ids are copied before anything moves, so the second step does not depend on the
        // state of the search query after the first.
        const int persona = GetFieldAsInt(sqlCerca.get(), "idPersona");
        const int condominio = GetFieldAsInt(sqlCerca.get(), "idCondominio");
        if (persona != 0 && condominio != 0) {
            // The order matters: the person found may live in another condominium, so that one is
            // made current before the person is looked for.
            PosizionaCondominio(condominio);
            PosizionaPersona(persona);
        }
    } catch (const std::exception&) {
        // The current person stays.
    }
}

// Saves the card, then gives its payment type to everybody in the current condominium with a
// single statement. With type 5 and condominium 12 it runs "update Persone set TipoPagamento=5
// where idCondominio=12".
void TfrmPersone::cmdTipoPagamentoATuttiClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return;
    // The type on the card, read before the post moves the list.
    const bool nessuno = IsFieldNull(master, "TipoPagamento");
    // Zero is a real choice here ("Tutti"), so a missing type is recognised by nessuno and not by
    // the number.
    const int tipo = GetFieldAsInt(master, "TipoPagamento");
    // The card is confirmed even when no type was chosen, so the other changes on it are saved
    // before the message appears.
    actConfermaSchedaExecute();
    // Without a type there is nothing to give everybody.
    if (nessuno) {
        condavero::MostraMessaggio(clsString("Scegli prima il tipo di pagamento."), true, false);
        return;
    }
    // A negative result is the failure; an update that touches no row passes without a message.
    // The list is refreshed in both cases.
    if (DbExecute("update Persone set TipoPagamento=" + std::to_string(tipo) +
                  " where idCondominio=" + std::to_string(Gestione.idCondominio)) < 0)
        condavero::MostraMessaggio(clsString("Non riesco ad aggiornare il tipo di pagamento: ") +
                                       sqlEngine->LastError().c_str(),
                                   true, false);
    actRefreshSchedaExecute();
}

// Both No and Cancel leave the codes alone, as the test lets just Yes through.
void TfrmPersone::cmdCancellaCodiciFrecciaClick()
{
    // The accented letters are written as single-byte escapes, unlike the UTF-8 captions of the
    // constructor. A hex escape runs on as long as hex digits follow; here a space ends each one,
    // and a letter from a to f right after it would be swallowed.
    if (condavero::MostraMessageBox(
            "Cancellando i codici Freccia personalizzati, Condavero user\xE0 la propria codifica quando creerai nuovi "
            "bollettini Freccia. Se cancelli quelli personalizzati, potresti non riuscire a collegare automaticamente i "
            "pagamenti, per i bollettini gi\xE0 emessi. Cancello tutti i codici Freccia personalizzati?",
            true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // The statement goes past the open data set, which would keep showing the old codes without
    // the refresh that follows.
    DbExecute("update Persone set CodiceFreccia=NULL where idCondominio=" + std::to_string(Gestione.idCondominio));
    RefreshDataSet(Master());
}

// Passes 0 in place of a person's id, for the button that creates the missing codes;
// cmdCreaCodiceFrecciaClick passes the id of the current person instead.
void TfrmPersone::cmdCreaCodiciFrecciaClick()
{
    Gestione.GeneraCodiciFreccia(0);
    RefreshDataSet(Master());
}

void TfrmPersone::cmdCreaCodiceFrecciaClick()
{
    Gestione.GeneraCodiciFreccia(GetFieldAsInt(Master(), "idPersona"));
    RefreshDataSet(Master());
}

// Recomputes the order with the list closed, so that reopening it reads the new values. Reopening
// loses the current row, which is why the id is taken before the close and located again at the
// end. Master() must be an open data set here.
void TfrmPersone::cmdRiordinaClick(bool alfabetico, bool perGruppi)
{
    const condavero::clsMouseWait attesa;
    db::TDataSet* master = Master();
    const int id = GetFieldAsInt(master, "idPersona");
    master->Close();
    RiordinaPersone(alfabetico, perGruppi);
    master->Open();
    LocateId(master, "idPersona", id);
}

// Puts the three sending types back to "*", the "Predefinito" item, and the alternative to "M",
// the e-mail item. The record is posted at once, so any other change pending on the card is saved
// with it.
void TfrmPersone::cmdAnnullaPersonalizzazioneClick()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return;
    EditRecord(master);
    for (const char* campo : {"TipoInvio1", "TipoInvio2", "TipoInvio3"})
        SetFieldAsString(master, campo, "*");
    SetFieldAsString(master, "TipoInvioAltMCerta", "M");
    master->Post();
}

void TfrmPersone::cmdPasswordWEBClick()
{
    // Switches just how the text is drawn; the field and its value are not touched.
    txtPasswordWEB->setEchoMode(txtPasswordWEB->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                                  : QLineEdit::Password);
}

// Writes the chosen person into the current co-obligor row. Nothing is posted here: the row stays
// in edit until it is confirmed, for instance from the navigator.
void TfrmPersone::cmdSceltaPersonaClick()
{
    const int scelta = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    db::TDataSet* coPersone = datCoPersone->DataSet();
    // A choice of 0 means that nobody was picked, and the row is left as it was.
    if (scelta == 0 || coPersone == nullptr)
        return;
    // A row already being edited or inserted keeps its state, so a choice made while adding a
    // co-obligor goes into the new row.
    if (coPersone->State() != db::TDataSetState::dsEdit && coPersone->State() != db::TDataSetState::dsInsert)
        coPersone->Edit();
    SetFieldAsInt(coPersone, "idPersonaSlave", scelta);
}

void TfrmPersone::cmdStampaEtichettaClick()
{
    ApriStampa(clsString("clsStampaGridEtichetteSingola"), 0);
}

void TfrmPersone::InviaMail(vcl::TDBEdit* indirizzo)
{
    // The address is read from the edit and not from the record, so one just typed is used before
    // the card is saved. The mailto scheme leaves the choice of the mail program to the system.
    condavero::ApriConShell("mailto:" + condavero::FromQtString(indirizzo->Text()).ToStdString(), std::string());
}

// Moves the current person by step places. The filter limits the move to the current condominium,
// so the Ordine values of the others are not involved.
void TfrmPersone::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Persone";
    richiesta.filtro = "idCondominio=" + std::to_string(Gestione.idCondominio);
    richiesta.chiave = "idPersona";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmPersone::pagPersoneChange()
{
    // The constructor replaced the page handler of pag with this method, so the base's own work on
    // a page change has to be called from here.
    pagChange();
    if (pag->ActivePage() == tbsCerca)
        txtCercaNome->setFocus();
}

// The base constructor has already set a name, a caption and the MDI child style, so all three are
// replaced here. The handler saved in chiusura is the one of TfrmPersone, which already asks for
// the form to be freed; this one adds the clearing of its own pointer.
TfrmPersoneIndirizzo::TfrmPersoneIndirizzo(QWidget* owner) : TfrmPersone(owner)
{
    SetName(QStringLiteral("frmPersoneIndirizzo"));
    SetCaption(QStringLiteral("Persone"));
    SetFormStyle(vcl::fsNormal);
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        if (frmPersoneIndirizzo == this)
            frmPersoneIndirizzo = nullptr;
    };
}

// Runs before the destructor of TfrmPersone, which then does the shared clean-up and detaches the
// attachments.
TfrmPersoneIndirizzo::~TfrmPersoneIndirizzo()
{
    if (frmPersoneIndirizzo == this)
        frmPersoneIndirizzo = nullptr;
}

// Builds a new card at each call and makes frmPersone point to it, even if an earlier one is still
// open; that one then finds a different pointer when it closes and leaves it alone.
vcl::TForm* NuovoPersone()
{
    frmPersone = new TfrmPersone();
    return frmPersone;
}

// Unlike NuovoPersone it returns the existing window while there is one. Closing resets the
// pointer, so the next call builds a fresh window and does not return one about to be freed.
vcl::TForm* NuovoPersoneIndirizzo()
{
    if (frmPersoneIndirizzo == nullptr)
        frmPersoneIndirizzo = new TfrmPersoneIndirizzo();
    return frmPersoneIndirizzo;
}
