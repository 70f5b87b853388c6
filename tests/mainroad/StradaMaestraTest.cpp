// A year of one condominium, from the first start on an empty home to its prints and a second start, driven
// only through the program's entry routine, its main window's commands, the form factory and the forms. The figures
// the program computes are checked against the ones computed here from the fixture's own numbers.
#include "Strada.h"

namespace strada::test {
namespace {

class StradaMaestraTest : public Strada {
protected:
    // The steps of the journey.
    void NuovoCondominio();
    void Wizard(TfrmWizardCondominioNew& form);
    void Vendita();
    void Preventivo();
    void PianoRate();
    void Spese();
    // The co-owner of one unit, in the group of jointly liable persons its owner stands for.
    void Coobbligato();
    // The official sample invoice imported and registered as an expense of the condominium, which it is addressed to.
    void FatturaElettronica();
    // The bank coordinates of the condominium's current account.
    void ContoBancario();
    // The MAV flow of the first instalment: its rows, its file; the file's text.
    std::string FlussoMAV();
    // The bank's outcome of the flow read back through the form and registered as receipts.
    void EsitiMAV(const std::string& flusso);
    // After the second recalculation: the payments in the persons' statements.
    void VerificaIncassi();
    void VerificaRiparto();
    void Stampe();
    void VerificaRate();
    // The figures of the year, comparable between the databases.
    std::vector<std::string> Cifre();

    bool wizardMostrato_ = false;
    // The expenses of the year as registered.
    std::vector<Spesa> spese_;
    int idMav_ = 0;
};

void StradaMaestraTest::NuovoCondominio()
{
    Messaggio(vcl::IDYES);
    support::Answer(
        [this](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmWizardCondominioNew*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            if (form != nullptr) {
                wizardMostrato_ = true;
                form->resize(1280, 800);
                Wizard(*form);
            }
            return static_cast<int>(vcl::mrCancel);
        },
        "wizard");
    EXPECT_TRUE(frmMain->EseguiComando("NuovoCondominio"));
    support::ProcessEvents();
    std::string detti;
    for (const std::string& m : Messaggi)
        detti += m + "|";
    ASSERT_TRUE(wizardMostrato_) << detti;
    // "Fatto!" or the like once the wizard is closed.
    Messaggi.clear();
}

void StradaMaestraTest::Wizard(TfrmWizardCondominioNew& form)
{
    Foto(&form, "wizard-inizio");
    // The condominium's name on its page.
    form.VaiAPagina(1);
    form.txtNome->selectAll();
    support::Type(form.txtNome, QString::fromStdString(kNomeCondominio));
    // The fiscal code the official sample invoices are addressed to.
    auto* cf = form.findChild<vcl::TDBEdit*>(QStringLiteral("txtCf"));
    ASSERT_NE(cf, nullptr);
    support::Type(cf, QString::fromStdString(kCodiceFiscale));
    Foto(&form, "wizard-condominio");

    // Suppliers.
    std::string fornitori;
    for (const Fornitore& fornitore : Fornitori()) {
        std::string riga = fornitore.Ditta;
        for (int campo = 2; campo <= 20; ++campo)
            riga += "\t";
        riga += "\t" + fornitore.Tipo + "\r\n";
        fornitori += riga;
    }
    // Leaving the page saves the condominium: the sample's code fails the check digit, the program warns and keeps it.
    Messaggio();
    form.VaiAPagina(0);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_NE(Messaggi.back().find(kCodiceFiscale), std::string::npos) << Messaggi.back();
    Messaggi.clear();
    QGuiApplication::clipboard()->setText(QString::fromStdString(fornitori));
    Messaggio(vcl::IDYES);
    form.actIncollaExecute();
    Foto(&form, "wizard-fornitori");

    // Persons.
    std::string persone;
    for (const std::string& nome : Persone())
        persone += nome + "\tVia dei Glicini 4\t\t10100\tTorino\tTO\r\n";
    form.VaiAPagina(2);
    QGuiApplication::clipboard()->setText(QString::fromStdString(persone));
    Messaggio(vcl::IDYES);
    form.actIncollaExecute();
    Foto(&form, "wizard-persone");

    // Units: floor, number, staircase, type, owner, tenant.
    std::string unita;
    for (const Unita& u : UnitaFixture())
        unita += std::to_string(u.Piano) + "\t" + u.Interno + "\t" + u.Scala + "\tAppartamento\t" + u.Proprietario +
                 "\t" + u.Affittuario + "\r\n";
    form.VaiAPagina(3);
    QGuiApplication::clipboard()->setText(QString::fromStdString(unita));
    Messaggio(vcl::IDYES);
    form.actIncollaExecute();
    Foto(&form, "wizard-unita");

    // Tables A and B with their thousandths pasted as a column. The empty tables page asks the first table's name
    // at once; each new table offers its chapters, which come later.
    for (int t = 0; t < 2; ++t) {
        Valore(t == 0 ? kTabellaA : kTabellaB);
        support::AnswerWith(vcl::mrCancel, "capitoli della tabella");
        if (t == 0)
            form.VaiAPagina(4);
        else
            form.actAggiungiExecute();
        std::string colonna;
        for (const Unita& u : UnitaFixture())
            colonna += std::to_string(t == 0 ? u.MillesimiA : u.MillesimiB) + "\r\n";
        form.grdTabelle->SelectCell(form.grdTabelle->columnCount() - 1, 1);
        QGuiApplication::clipboard()->setText(QString::fromStdString(colonna));
        Messaggio(vcl::IDYES);
        Messaggio(vcl::IDYES);
        form.actIncollaExecute();
    }
    Foto(&form, "wizard-tabelle");

    // Chapters typed into the chapters' grid, each on its table.
    form.VaiAPagina(5);
    for (const Capitolo& capitolo : Capitoli()) {
        db::TDataSet* capitoli = form.tblCapitoli.get();
        capitoli->Append();
        SetFieldAsString(capitoli, "Nome", capitolo.Nome);
        SetFieldAsInt(capitoli, "idTabella",
                      static_cast<int>(Intero("select idTabella from Tabelle where Nome=" +
                                              Sql(capitolo.TabellaA ? kTabellaA : kTabellaB) +
                                              " and idEsercizio=" + std::to_string(Gestione.idEsercizio))));
        SetFieldAsInt(capitoli, "ValPro", 1);
        capitoli->Post();
    }
    // The chapter of the expenses the administrator splits by hand among other chapters.
    db::TDataSet* diviso = form.tblCapitoli.get();
    diviso->Append();
    SetFieldAsString(diviso, "Nome", kCapitoloDiviso);
    SetFieldAsString(diviso, "Tipo", "M");
    SetFieldAsInt(diviso, "idTabella",
                  static_cast<int>(Intero("select idTabella from Tabelle where Nome=" + Sql(kTabellaA) +
                                          " and idEsercizio=" + std::to_string(Gestione.idEsercizio))));
    SetFieldAsInt(diviso, "ValPro", 1);
    diviso->Post();
    Foto(&form, "wizard-capitoli");
    form.VaiAPagina(6);
    Foto(&form, "wizard-saldi");
    form.cmdTlbAnnullaClick();
}

void StradaMaestraTest::Vendita()
{
    auto* form = Comando<TfrmUnita>("actUnita", "frmUnita");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idUnita", std::stoi(IdUnita(kVendita.Interno))));
    form->pag->SetActivePage(form->tbsSubentri);
    support::Click(form->cmdAggiungiSubentro);
    form->txtUniDal->selectAll();
    support::Type(form->txtUniDal, QString::fromStdString(kVendita.Data(anno_)));
    Scegli(form->lkcmbProprietario, QString::fromStdString(kVendita.Acquirente));
    // The seller leaves: the program offers to check the seller's address.
    Messaggio(vcl::IDNO);
    support::Click(form->cmdSalvaSubentro);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Vuoi verificare l'indirizzo di " + kVendita.Venditore + "?");
    Messaggi.clear();
    Foto(form, "frmUnita-vendita");
    form->Close();
    support::ProcessEvents();
}

void StradaMaestraTest::Spese()
{
    Messaggio(vcl::IDCANCEL);
    auto* form = Comando<condavero::TfrmMovimenti>("actMovimentiConsuntivo", "frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    Messaggi.clear();
    for (const Spesa& spesa : SpeseAnno(anno_)) {
        form->actInserisci->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
        Scegli(form->frameMovimenti->lkcmbCapitolo, QString::fromStdString(spesa.Capitolo));
        form->frameMovimenti->txtDataNew->selectAll();
        support::Type(form->frameMovimenti->txtDataNew, QString::fromStdString(spesa.Data));
        // The look-up shows each supplier with its type.
        for (const Fornitore& fornitore : Fornitori())
            if (fornitore.Ditta == spesa.Fornitore)
                Scegli(form->frameMovimenti->lkcmbFornitoreBase,
                       QString::fromStdString(fornitore.Ditta + " (" + fornitore.Tipo + ")"));
        support::Type(form->frameMovimenti->txtImporto, QString::fromStdString(spesa.ImportoTesto()));
        form->actConferma->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse) << spesa.Capitolo << " " << spesa.Data;
    }
    // One expense split by hand: its parts go to chapters of both tables.
    form->actInserisci->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    Scegli(form->frameMovimenti->lkcmbCapitolo, QString::fromStdString(kCapitoloDiviso));
    form->frameMovimenti->txtDataNew->selectAll();
    support::Type(form->frameMovimenti->txtDataNew, QString::fromStdString("15/06/" + std::to_string(anno_)));
    Centesimi totale = 0;
    for (const Spesa& parte : kSuddivisione)
        totale += parte.Importo;
    support::Type(form->frameMovimenti->txtImporto, QString::fromStdString(Spesa{"", "", "", totale}.ImportoTesto()));
    form->actConferma->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    ASSERT_TRUE(form->tbsSuddivisione->TabVisible());
    form->pag->SetActivePage(form->tbsSuddivisione);
    db::TDataSet* parti = form->tblImportiDerivati.get();
    ASSERT_TRUE(parti->Active());
    for (const Spesa& parte : kSuddivisione) {
        parti->Append();
        SetFieldAsInt(parti, "idCapitolo",
                      static_cast<int>(Intero("select idCapitolo from Capitoli where Nome=" + Sql(parte.Capitolo) +
                                              " and idEsercizio=" + std::to_string(Gestione.idEsercizio))));
        SetFieldAsCurrency(parti, "Importo", db::Currency::FromScaled(parte.Importo * 100));
        parti->Post();
        spese_.push_back(parte);
    }
    Foto(form, "frmMovimentiConsuntivo-suddivisione");
    form->pag->SetActivePageIndex(0);

    // The professional's invoice with the withholding tax: the percentages typed in the program's dialog.
    form->actInserisci->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    Scegli(form->frameMovimenti->lkcmbCapitolo, QString::fromStdString(kRitenuta.Fattura.Capitolo));
    form->frameMovimenti->txtDataNew->selectAll();
    support::Type(form->frameMovimenti->txtDataNew, QString::fromStdString(kRitenuta.Fattura.Data + std::to_string(anno_)));
    for (const Fornitore& fornitore : Fornitori())
        if (fornitore.Ditta == kRitenuta.Fattura.Fornitore)
            Scegli(form->frameMovimenti->lkcmbFornitoreBase,
                   QString::fromStdString(fornitore.Ditta + " (" + fornitore.Tipo + ")"));
    support::Type(form->frameMovimenti->txtImporto, QString::fromStdString(kRitenuta.Fattura.ImportoTesto()));
    form->actConferma->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    // The supplier is of the new archive's own professionals' kind: the dialog comes with its rates, confirmed as
    // they are, and the kind's payment causal is taken without asking.
    std::vector<std::string> proposte;
    support::Answer(
        [&proposte](vcl::TModalCall& call) {
            auto* dialogo = dynamic_cast<condavero::TfrmChiediPercentuali*>(call.Window);
            if (dialogo == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (auto* casella : {dialogo->txtPercRitenuta, dialogo->txtPercIVA, dialogo->txtPercCassa, dialogo->txtBollo})
                proposte.push_back(casella->Text().toStdString());
            support::Click(dialogo->findChild<QWidget*>(QStringLiteral("cmdChiediOk")));
            return static_cast<int>(vcl::mrOk);
        },
        "percentuali della ritenuta");
    auto* consuntivo = dynamic_cast<condavero::TfrmMovimentiConsuntivo*>(form);
    ASSERT_NE(consuntivo, nullptr);
    consuntivo->cmdCalcolaPercentuali->click();
    support::ProcessEvents();
    const std::string ritenuta = " from MovCU where idMovimento=" + std::to_string(GetFieldAsInt(form->Master(), "idMovimento"));
    // Taxable amount and withholding worked out by hand from the gross amount and the two rates.
    const Centesimi imponibile = kRitenuta.Fattura.Importo * 100 / (100 + kRitenuta.PercentualeIVA);
    EXPECT_EQ(Soldi("select CU04" + ritenuta), imponibile);
    EXPECT_EQ(Soldi("select IVA" + ritenuta), kRitenuta.Fattura.Importo - imponibile);
    EXPECT_EQ(Soldi("select CU09" + ritenuta), imponibile * kRitenuta.PercentualeRitenuta / 100);
    EXPECT_EQ(Leggi("select CU01" + ritenuta), "A");
    ASSERT_EQ(proposte.size(), 4u);
    EXPECT_EQ(std::stod(proposte[0]), kRitenuta.PercentualeRitenuta) << proposte[0];
    EXPECT_EQ(std::stod(proposte[1]), kRitenuta.PercentualeIVA) << proposte[1];
    spese_.push_back(kRitenuta.Fattura);
    Foto(form, "frmMovimentiConsuntivo");
    form->Close();
    support::ProcessEvents();
}

void StradaMaestraTest::Coobbligato()
{
    auto* form = Comando<TfrmPersone>("actPersone", "frmPersone");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", std::stoi(IdPersona(kCoobbligato.Titolare))));
    form->pag->SetActivePage(form->tbsCoobbligati);
    // The owner stands for the group of his jointly liable co-owners: here one, who answers for the whole.
    for (const std::string& membro : {kCoobbligato.Persona}) {
        form->dbnavCoPersone->Esegui(condavero::TNavigateBtn::nbInsert);
        Scegli(form->findChild<QWidget*>(QStringLiteral("lkcmbPersonaSlave")), QString::fromStdString(membro));
        auto* quota = form->findChild<vcl::TDBEdit*>(QStringLiteral("txtValore"));
        ASSERT_NE(quota, nullptr);
        quota->selectAll();
        support::Type(quota, QString::number(kCoobbligato.Quota));
        form->dbnavCoPersone->Esegui(condavero::TNavigateBtn::nbPost);
        EXPECT_EQ(Intero("select Valore from CoPersone where idPersonaMaster=" + IdPersona(kCoobbligato.Titolare) +
                         " and idPersonaSlave=" + IdPersona(membro)),
                  kCoobbligato.Quota);
    }
    Foto(form, "frmPersone-coobbligati");
    form->Close();
    support::ProcessEvents();
}

void StradaMaestraTest::Preventivo()
{
    Messaggio(vcl::IDCANCEL);
    auto* form = Comando<condavero::TfrmMovimenti>("actMovimentiPreventivo", "frmMovimentiPreventivo");
    ASSERT_NE(form, nullptr);
    Messaggi.clear();
    for (const Capitolo& capitolo : Capitoli()) {
        form->actInserisci->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
        Scegli(form->frameMovimenti->lkcmbCapitolo, QString::fromStdString(capitolo.Nome));
        support::Type(form->frameMovimenti->txtImporto, QString::fromStdString(Spesa{"", "", "", capitolo.Preventivo}.ImportoTesto()));
        form->actConferma->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse) << capitolo.Nome;
    }
    Foto(form, "frmMovimentiPreventivo");
    form->Close();
    support::ProcessEvents();
}

void StradaMaestraTest::PianoRate()
{
    auto* form = Comando<TfrmRate>("actRate", "frmRate");
    ASSERT_NE(form, nullptr);
    for (const std::string& risposta : {std::string("4"), "31/01/" + std::to_string(anno_), std::string("3")})
        Testo(risposta);
    Messaggio(vcl::IDYES);
    support::Click(form->cmdCreaRate);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Creo 4 rate, una ogni 3 mesi a partire dal 31/01/" + std::to_string(anno_) + "?");
    Messaggi.clear();
    EXPECT_EQ(Intero("select count(*) from Rate where idGestione=" + Conto()), 4);
    // The due dates keep the first one's day: only a month too short for it ends on its last day.
    std::vector<std::string> scadenze;
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select Data from Rate where idGestione=" + Conto() + " order by Data", false));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        scadenze.push_back(righe->Fields(0)->AsString().substr(0, 10));
    const std::string anno = std::to_string(anno_);
    EXPECT_EQ(scadenze, (std::vector<std::string>{"31/01/" + anno, "30/04/" + anno, "31/07/" + anno, "31/10/" + anno}));
    Foto(form, "frmRate");
    form->Close();
    support::ProcessEvents();
}


void StradaMaestraTest::FatturaElettronica()
{
    // The sample as it comes, alone in a folder; its amount due read from its own text.
    const QString cartella = QString::fromStdString(::testing::TempDir()) + "fatture_" + QString::number(getpid()) +
                             "_" + QString::fromStdString(GetParam());
    QDir(cartella).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString campione = QStringLiteral("IT01234567890_FPR01.xml");
    ASSERT_TRUE(QFile::copy(QStringLiteral("../engine/data/fatturapa/") + campione, cartella + "/" + campione));
    QFile file(cartella + "/" + campione);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(file.readAll());
    const QRegularExpressionMatch importo =
        QRegularExpression(QStringLiteral("<ImportoPagamento>(\\d+)\\.(\\d\\d)</ImportoPagamento>")).match(testo);
    ASSERT_TRUE(importo.hasMatch());
    const Centesimi dovuto = importo.captured(1).toLongLong() * 100 + importo.captured(2).toLongLong();

    auto* form = Comando<TfrmFattureElettroniche>("actFattureElettroniche", "frmFattureElettroniche");
    ASSERT_NE(form, nullptr);
    support::Answer(
        [cartella](vcl::TModalCall& call) {
            call.Value = cartella;
            return static_cast<int>(vcl::IDOK);
        },
        "cartella delle fatture");
    support::Click(form->cmdImporta);
    db::TDataSet* fatture = form->Master();
    ASSERT_EQ(fatture->RecordCount(), 1);
    EXPECT_EQ(GetFieldAsInt(fatture, "idCondominio"), Gestione.idCondominio);
    // The year, the management account and then the chapter; a single year and account are taken without asking.
    const int capitolo = static_cast<int>(Intero("select idCapitolo from Capitoli where Nome=" + Sql(kCapitoloFattura) +
                                                 " and idEsercizio=" + std::to_string(Gestione.idEsercizio)));
    SceltaIds({capitolo});
    if (GetFieldAsInt(fatture, "idEsercizio") == 0) {
        support::Click(form->cmdSceltaEsercizio);
    } else {
        support::Click(form->cmdSceltaGestione);
        support::Click(form->cmdSceltaCapitolo);
    }
    EXPECT_EQ(GetFieldAsInt(fatture, "idEsercizio"), Gestione.idEsercizio);
    EXPECT_EQ(GetFieldAsInt(fatture, "idGestione"), Gestione.idGestione);
    EXPECT_EQ(GetFieldAsInt(fatture, "idCapitolo"), capitolo);
    // The sample's date lies outside the year: registered in it all the same.
    Messaggio(vcl::IDYES);
    support::Click(form->cmdRegistra);
    const std::string movimento = Leggi("select idMovimento from FattureElettroniche where idFatturaElettronica=" +
                                        std::to_string(GetFieldAsInt(fatture, "idFatturaElettronica")));
    ASSERT_NE(movimento, "<null>");
    EXPECT_EQ(Soldi("select Importo from Movimenti where Tipo=1 and idMovimento=" + movimento), dovuto);
    Foto(form, "frmFattureElettroniche");
    form->Close();
    support::ProcessEvents();
    spese_.push_back({kCapitoloFattura, std::string(), std::string(), dovuto});
}


void StradaMaestraTest::ContoBancario()
{
    // The account card's table, with its rules: the bank's IBAN as given, the codes of the interbank flows.
    const int conto = static_cast<int>(Intero("select idConto from Condomini where idCondominio=" + Condominio()));
    ASSERT_NE(conto, 0);
    db::TADOTable* conti = damCondominio->tblConti;
    if (!conti->Active())
        conti->Open();
    ASSERT_TRUE(LocateId(conti, "idConto", conto));
    conti->Edit();
    SetFieldAsString(conti, "IBAN", kBanca.IBAN);
    SetFieldAsString(conti, "CodiceSIA", kBanca.CodiceSIA);
    conti->Post();
    const std::string dove = " from Conti where idConto=" + std::to_string(conto);
    std::string iban = kBanca.IBAN;
    iban.erase(std::remove(iban.begin(), iban.end(), ' '), iban.end());
    EXPECT_EQ(Leggi("select IBAN" + dove), iban);
    EXPECT_EQ(std::stoi(Leggi("select ABI" + dove)), std::stoi(kBanca.ABI));
    EXPECT_EQ(std::stoi(Leggi("select CAB" + dove)), std::stoi(kBanca.CAB));
    EXPECT_EQ(Leggi("select NumeroConto" + dove), kBanca.NumeroConto);
}

std::string StradaMaestraTest::FlussoMAV()
{
    auto* form = Comando<TfrmMAV>("actMAV", "frmMAV");
    EXPECT_NE(form, nullptr);
    if (form == nullptr)
        return std::string();
    db::TDataSet* flussi = form->Master();
    form->actInserisci->trigger();
    EXPECT_EQ(GetFieldAsInt(flussi, "idConto"), Intero("select idConto from Condomini where idCondominio=" + Condominio()));
    EXPECT_EQ(GetFieldAsString(flussi, "TipoBollettino").ToStdString(), "M");
    // The first instalment through its picker.
    const int rata = static_cast<int>(Intero("select idRata from Rate where NumeroRata=1 and idGestione=" + Conto()));
    SceltaIds({rata});
    support::Click(form->cmdSceltaRata);
    EXPECT_EQ(GetFieldAsInt(flussi, "idRata"), rata);
    form->actConferma->trigger();
    idMav_ = GetFieldAsInt(flussi, "idMav");
    EXPECT_GT(idMav_, 0);

    // The rows, then the file: each asks whether to make the flow again; the file asks for the interbank layout.
    Messaggi.clear();
    Messaggio(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdCreaRighe);
    EXPECT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi.empty() ? std::string() : Messaggi.back(), "Fatto!");
    const std::string mav = std::to_string(idMav_);
    for (const auto& [persona, dovuto] : PrimaRataPerPersona())
        EXPECT_EQ(Soldi("select sum(Importo) from RigheMav where idMav=" + mav + " and idPersona=" + IdPersona(persona)),
                  dovuto)
            << persona;
    form->pag->SetActivePage(form->tbsRighe);
    Foto(form, "frmMAV-righe");
    Messaggi.clear();
    Messaggio(vcl::IDYES);
    Messaggio(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdCreaFlusso);
    EXPECT_EQ(Messaggi.size(), 3u);
    const std::string percorso = GetFieldAsString(flussi, "NomeFlusso").ToStdString();
    const std::string fatto = Messaggi.empty() ? std::string() : Messaggi.back();
    EXPECT_EQ(fatto.rfind("Ho creato il flusso richiesto nel file: ", 0), 0u) << fatto;
    form->pag->SetActivePage(form->tbsRiepilogo);
    Foto(form, "frmMAV-riepilogo");
    form->Close();
    support::ProcessEvents();
    QFile file(QString::fromStdString(percorso));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << percorso;
    return file.readAll().toStdString();
}

void StradaMaestraTest::EsitiMAV(const std::string& flusso)
{
    const std::string esito = EsitoBanca(flusso, std::stoll(IdPersona(kNonPagante)), DataPagamento(anno_));
    ASSERT_FALSE(esito.empty());
    const QString percorso = QString::fromStdString(::testing::TempDir()) + "esito_" + QString::number(getpid()) + "_" +
                             QString::fromStdString(GetParam()) + ".cbi";
    {
        QFile file(percorso);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(esito.data(), static_cast<qint64>(esito.size()));
    }
    auto* form = Comando<TfrmMAV>("actMAV", "frmMAV");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMav", idMav_));
    support::Answer(
        [percorso](vcl::TModalCall& call) {
            call.Value = percorso;
            call.Values = {percorso};
            return static_cast<int>(vcl::IDOK);
        },
        "file degli esiti");
    Messaggi.clear();
    Messaggio(vcl::IDYES);
    support::Click(form->cmdImportaFlusso);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Confermi che il file selezionato"), std::string::npos) << Messaggi[0];
    const std::string mav = " from RigheMav where idMav=" + std::to_string(idMav_);
    const std::string nonPagante = " and idPersona=" + IdPersona(kNonPagante);
    EXPECT_EQ(Intero("select count(*)" + mav + " and TipoEsito='P'"),
              static_cast<long long>(PrimaRataPerPersona().size()) - 1);
    EXPECT_EQ(Intero("select count(*)" + mav + nonPagante + " and TipoEsito='P'"), 0);

    // The receipts registered on the outcome: each paying person's notice becomes a receipt of its amount.
    // The instalment chapters have no causal code for the bank registrations yet: the first run asks it for both.
    Messaggio(vcl::IDYES);
    const int versamento = static_cast<int>(Intero("select idCausale from Causali where Nome='Versamento'"));
    SceltaIds({versamento});
    SceltaIds({versamento});
    support::Click(form->cmdRegistraIncassi);
    form->pag->SetActivePage(form->tbsEsiti);
    Foto(form, "frmMAV-esiti");
    form->Close();
    support::ProcessEvents();
    for (const auto& [persona, dovuto] : PrimaRataPerPersona()) {
        const std::string incassi = "select sum(Importo) from Movimenti where Tipo=1 and idRigaMAV is not null and "
                                    "idGestione=" + Conto() + " and idPersona=" + IdPersona(persona);
        EXPECT_EQ(Soldi(incassi), persona == kNonPagante ? 0 : dovuto) << persona;
    }
    EXPECT_EQ(Intero("select count(*)" + mav + " and idMovimento is not null"),
              static_cast<long long>(PrimaRataPerPersona().size()) - 1);
}

void StradaMaestraTest::VerificaIncassi()
{
    Centesimi dovutoVenditore = 0;
    Centesimi dovutoNonPagante = 0;
    for (const Unita& u : UnitaFixture()) {
        if (u.Interno == kVendita.Interno)
            dovutoVenditore = PreventivoUnita(u) / 2;
        if (u.Proprietario == kNonPagante)
            dovutoNonPagante = PreventivoUnita(u);
    }
    const Centesimi pagato = PrimaRataPerPersona().at(kVendita.Venditore);
    DalAl("01/01/" + std::to_string(anno_), "31/12/" + std::to_string(anno_));
    SceltaIds({std::stoi(IdPersona(kVendita.Venditore)), std::stoi(IdPersona(kNonPagante))});
    const std::string personale = Stampa("SituazioneRate1", "stampa-personale-incassi");
    // The seller owes the two instalments before the sale and paid the first; the owner who did not pay owes the
    // whole year.
    EXPECT_NE(personale.find("Saldo attuale: " + Euro(dovutoVenditore - pagato) + " € = " + Euro(dovutoVenditore) +
                             " € - " + Euro(pagato) + " €"),
              std::string::npos)
        << personale;
    EXPECT_NE(personale.find("Saldo attuale: " + Euro(dovutoNonPagante) + " € = " + Euro(dovutoNonPagante) +
                             " € - 0,00 €"),
              std::string::npos)
        << personale;
}

void StradaMaestraTest::VerificaRiparto()
{
    const std::vector<Unita> unita = UnitaFixture();
    const Riparto atteso = Ripartisci(spese_, unita);
    // Each table: the units' shares add up to the expenses on it, and each unit's share follows its thousandths.
    for (int t = 0; t < 2; ++t) {
        const std::string tabella = Leggi("select idTabella from Tabelle where Nome=" + Sql(t == 0 ? kTabellaA : kTabellaB) +
                                           " and idEsercizio=" + std::to_string(Gestione.idEsercizio));
        const std::string totali = "select sum(coalesce(TotalePro,0)+coalesce(TotaleAff,0)) from Totali where Tipo=1 "
                                   "and idGestione=" + Conto() + " and idTabella=" + tabella;
        EXPECT_EQ(-Soldi(totali), atteso.PerTabella[t]) << "tabella " << t;
        for (std::size_t i = 0; i < unita.size(); ++i) {
            const Centesimi quota = -Soldi(totali + " and idUnita=" + IdUnita(unita[i].Interno));
            EXPECT_LE(std::llabs(quota - atteso.Quote[t][i]), atteso.Spese[t])
                << "tabella " << t << " interno " << unita[i].Interno << ": " << quota << " invece di "
                << atteso.Quote[t][i];
        }
    }
    // The seller and the buyer of the sold unit share it by days.
    const std::string venduta = IdUnita(kVendita.Interno);
    const auto saldo = [&](const std::string& persona) {
        return -Soldi("select sum(SaldoPro) from SubentriSaldi where Tipo=1 and idGestione=" + Conto() +
                      " and idUnita=" + venduta + " and idProprietario=" + IdPersona(persona));
    };
    const Centesimi venditore = saldo(kVendita.Venditore);
    const Centesimi acquirente = saldo(kVendita.Acquirente);
    // The unit's own total as allocated (each expense rounded on its own) is what the two share.
    const Centesimi quotaUnita = -Soldi("select sum(coalesce(TotalePro,0)+coalesce(TotaleAff,0)) from Totali where "
                                        "Tipo=1 and idGestione=" + Conto() + " and idUnita=" + venduta);
    EXPECT_LE(std::llabs(quotaUnita - atteso.QuotaUnita(unita, kVendita.Interno)), atteso.Spese[0] + atteso.Spese[1]);
    EXPECT_EQ(venditore + acquirente, quotaUnita);
    const Centesimi attesoVenditore = QuotaPerGiorni(quotaUnita, kVendita.GiorniVenditore(anno_), GiorniAnno(anno_));
    EXPECT_LE(std::llabs(venditore - attesoVenditore), 1) << venditore << " invece di " << attesoVenditore;
}

std::vector<std::string> StradaMaestraTest::Cifre()
{
    // Every figure by names, never by ids (they may differ between the databases): the shares of each unit on each
    // table, each person's instalments, the owners' balances, the MAV notices and their receipts.
    const std::string g = Conto();
    const char* interrogazioni[] = {
        "select Unita.Interno,Tabelle.Nome,TotalePro,TotaleAff from Totali inner join Unita on "
        "Totali.idUnita=Unita.idUnita inner join Tabelle on Totali.idTabella=Tabelle.idTabella where Totali.Tipo=1 "
        "and Totali.idGestione=#",
        "select Persone.Nominativo,Rate.NumeroRata,Rata from RateTotali inner join Persone on "
        "RateTotali.idPersona=Persone.idPersona inner join Rate on RateTotali.idRata=Rate.idRata where "
        "Rate.idGestione=#",
        "select Unita.Interno,Persone.Nominativo,SaldoPro from SubentriSaldi inner join Unita on "
        "SubentriSaldi.idUnita=Unita.idUnita inner join Persone on SubentriSaldi.idProprietario=Persone.idPersona "
        "where SubentriSaldi.Tipo=1 and SubentriSaldi.idGestione=#",
        "select Persone.Nominativo,RigheMav.Importo from RigheMav inner join Persone on "
        "RigheMav.idPersona=Persone.idPersona where RigheMav.idGestione=#",
        "select Persone.Nominativo,Movimenti.Importo from Movimenti inner join Persone on "
        "Movimenti.idPersona=Persone.idPersona where Movimenti.idRigaMAV is not null and Movimenti.idGestione=#"};
    std::vector<std::string> cifre;
    for (const char* interrogazione : interrogazioni) {
        std::string sql = interrogazione;
        sql.replace(sql.find('#'), 1, g);
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        for (; righe != nullptr && !righe->Eof(); righe->Next()) {
            std::string riga;
            for (int i = 0; i < righe->FieldCount(); ++i) {
                const db::TField* campo = righe->Fields(i);
                const bool importo = i == righe->FieldCount() - 1 || (i == 2 && righe->FieldCount() == 4);
                riga += (campo->IsNull() ? std::string("-")
                         : importo       ? std::to_string(std::llround(std::stod(campo->AsString()) * 100))
                                         : campo->AsString()) +
                        "|";
            }
            cifre.push_back(riga);
        }
    }
    std::sort(cifre.begin(), cifre.end());
    return cifre;
}

void StradaMaestraTest::VerificaRate()
{
    const std::string rate = "select sum(Rata) from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where "
                             "Rate.idGestione=" + Conto();
    const std::string prima = " and Rate.NumeroRata=1";
    Centesimi totale = 0;
    for (const Unita& u : UnitaFixture()) {
        const Centesimi preventivo = PreventivoUnita(u);
        totale += preventivo;
        const std::string unita = " and RateTotali.idUnita=" + IdUnita(u.Interno);
        // Four instalments of a quarter each; the sold unit's instalments follow their due dates.
        EXPECT_EQ(Soldi(rate + unita), preventivo) << u.Interno;
        if (u.Proprietario == kCoobbligato.Titolare) {
            // The owner's instalments are owed by the group he stands for.
            EXPECT_EQ(Soldi(rate + unita + prima + " and RateTotali.idPersona=" + IdPersona(kCoobbligato.Persona)),
                      preventivo / 4);
            EXPECT_EQ(Soldi(rate + unita + " and RateTotali.idPersona=" + IdPersona(kCoobbligato.Titolare)), 0);
        } else {
            EXPECT_EQ(Soldi(rate + unita + prima + " and RateTotali.idPersona=" + IdPersona(u.Proprietario)),
                      preventivo / 4)
                << u.Interno;
        }
        if (u.Interno == kVendita.Interno) {
            EXPECT_EQ(Soldi(rate + unita + " and RateTotali.idPersona=" + IdPersona(kVendita.Venditore)), preventivo / 2);
            EXPECT_EQ(Soldi(rate + unita + " and RateTotali.idPersona=" + IdPersona(kVendita.Acquirente)), preventivo / 2);
        }
    }
    EXPECT_EQ(totale, PreventivoTabella(true) + PreventivoTabella(false));
    EXPECT_EQ(Soldi(rate), totale);
}

void StradaMaestraTest::Stampe()
{
    const Riparto atteso = Ripartisci(spese_, UnitaFixture());
    const std::string riparto = Stampa("RipartiConsuntivo1", "stampa-ripartizione");
    for (int t = 0; t < 2; ++t)
        EXPECT_NE(riparto.find(Euro(-atteso.PerTabella[t])), std::string::npos) << t << "\n" << riparto;
    const std::string bilancio = Stampa("actStampaGridBilancioConsuntivo", "stampa-bilancio");
    EXPECT_NE(bilancio.find(Euro(atteso.PerTabella[0] + atteso.PerTabella[1])), std::string::npos) << bilancio;
    const std::string rate = Stampa("actStampaGridRateazione", "stampa-rateazione");
    EXPECT_NE(rate.find(kNomeCondominio), std::string::npos) << rate;
    // The registry of the year: the seller and the buyer of the unit sold, the co-owner under her group.
    DalAl("01/01/" + std::to_string(anno_), "31/12/" + std::to_string(anno_));
    const std::string anagrafe = Stampa("actStampaGridAnagrafeCondominiale", "stampa-anagrafe");
    for (const std::string& nome : {kVendita.Venditore, kVendita.Acquirente, kCoobbligato.Persona})
        EXPECT_NE(anagrafe.find(nome), std::string::npos) << nome << "\n" << anagrafe;
    // The only management account is taken without asking.
    DalAl("01/01/" + std::to_string(anno_), "31/12/" + std::to_string(anno_));
    SceltaIds({std::stoi(IdPersona(kVendita.Acquirente))});
    const std::string personale = Stampa("SituazioneRate1", "stampa-personale");
    EXPECT_NE(personale.find(kVendita.Acquirente), std::string::npos) << personale;
    // Nothing paid yet: the buyer owes the two instalments due after the sale.
    Centesimi dovuto = 0;
    for (const Unita& u : UnitaFixture())
        if (u.Interno == kVendita.Interno)
            dovuto = PreventivoUnita(u) / 2;
    EXPECT_NE(personale.find("Saldo attuale: " + Euro(dovuto) + " € = " + Euro(dovuto) + " € - 0,00 €"), std::string::npos)
        << personale;
}

TEST_P(StradaMaestraTest, AYearOfOneCondominiumFromAnEmptyHomeToItsPrintsAndASecondStart)
{
    RispostePrimoAvvio();
    Avvia([this] {
        Foto(frmMain, "frmMain-primo-avvio");
        ASSERT_EQ(Messaggi.size(), 5u);
        Messaggi.clear();
        CronometroStrada().Passi.clear();
        // Steps 2 to 8 timed, each without the checks that follow it.
        Passo("2 condominio", [this] {
            NuovoCondominio();
            if (HasFatalFailure() || Gestione.idGestione == 0)
                return;
            anno_ = AnnoEsercizio();
            Vendita();
            if (!HasFatalFailure())
                Coobbligato();
        });
        if (HasFatalFailure())
            return;
        ASSERT_NE(Gestione.idGestione, 0);
        ASSERT_GT(anno_, 2000);
        EXPECT_EQ(Leggi("select Nome from Condomini where idCondominio=" + Condominio()), kNomeCondominio);
        EXPECT_EQ(Intero("select count(*) from Unita where idCondominio=" + Condominio()), 12);
        EXPECT_EQ(Intero("select sum(Lettura) from Letture inner join Tabelle on Letture.idTabella=Tabelle.idTabella "
                         "where Letture.Tipo=1 and Tabelle.Nome=" + Sql(kTabellaA) +
                         " and Tabelle.idEsercizio=" + std::to_string(Gestione.idEsercizio)),
                  1000);
        Passo("3 preventivo e rate", [this] {
            Preventivo();
            if (!HasFatalFailure())
                PianoRate();
        });
        if (HasFatalFailure())
            return;
        spese_ = SpeseAnno(anno_);
        Passo("4 spese e fattura elettronica", [this] {
            Spese();
            if (!HasFatalFailure())
                FatturaElettronica();
        });
        if (HasFatalFailure())
            return;
        Passo("5 ricalcolo", [this] { Ricalcolo("frmRicalcolo-spese"); });
        if (HasFatalFailure())
            return;
        if (CronometroStrada().DopoRicalcolo)
            CronometroStrada().DopoRicalcolo();
        VerificaRiparto();
        VerificaRate();
        // The second database's run finds every figure of the first one's.
        static std::vector<std::string> primeCifre;
        const std::vector<std::string> cifre = Cifre();
        EXPECT_GT(cifre.size(), 30u);
        if (primeCifre.empty())
            primeCifre = cifre;
        else
            EXPECT_EQ(cifre, primeCifre);
        // Each print times itself.
        Stampe();
        if (HasFatalFailure())
            return;

        // The first instalment collected through a MAV flow, then the year recalculated again.
        std::string flusso;
        Passo("7 flusso MAV ed esiti", [this, &flusso] {
            ContoBancario();
            if (HasFatalFailure())
                return;
            flusso = FlussoMAV();
            if (!flusso.empty())
                EsitiMAV(flusso);
        });
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(flusso.empty());
        const FlussoLetto letto = LeggiFlusso(flusso);
        Centesimi primaRata = 0;
        for (const auto& [persona, dovuto] : PrimaRataPerPersona()) {
            primaRata += dovuto;
            EXPECT_EQ(letto.PerDebitore.count(std::stoll(IdPersona(persona))) == 0
                          ? -1
                          : letto.PerDebitore.at(std::stoll(IdPersona(persona))),
                      dovuto)
                << persona;
        }
        EXPECT_EQ(letto.PerDebitore.size(), PrimaRataPerPersona().size());
        EXPECT_EQ(letto.Disposizioni, static_cast<int>(PrimaRataPerPersona().size()));
        EXPECT_EQ(letto.Totale, primaRata);
        Passo("8 ricalcolo", [this] { Ricalcolo("frmRicalcolo-incassi"); });
        if (HasFatalFailure())
            return;
        VerificaIncassi();
        static std::vector<std::string> primeCifreIncassi;
        const std::vector<std::string> cifreIncassi = Cifre();
        if (primeCifreIncassi.empty())
            primeCifreIncassi = cifreIncassi;
        else
            EXPECT_EQ(cifreIncassi, primeCifreIncassi);
        Foto(frmMain, "frmMain-fine");
    });

    // Closed and started again: the archive is whole and nothing is asked but the start window.
    Messaggi.clear();
    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Caption.toStdString(), "Notizie dal WEB") << call.Text.toStdString();
            return 1;
        },
        "notizie");
    Avvia([this] {
        EXPECT_EQ(Intero("select count(*) from Unita inner join Condomini on Unita.idCondominio=Condomini.idCondominio "
                         "where Condomini.Nome=" + Sql(kNomeCondominio)),
                  12);
        EXPECT_EQ(Intero("select count(*) from Movimenti where Tipo=1 and Derivato=0 and idRigaMAV is null"), 43);
        EXPECT_EQ(Intero("select count(*) from Movimenti where Tipo=1 and Derivato=0 and idRigaMAV is not null"),
                  static_cast<long long>(PrimaRataPerPersona().size()) - 1);
        Foto(frmMain, "frmMain-secondo-avvio");
    });
    EXPECT_TRUE(Messaggi.empty()) << Messaggi.front();
}

INSTANTIATE_TEST_SUITE_P(Database, StradaMaestraTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace strada::test