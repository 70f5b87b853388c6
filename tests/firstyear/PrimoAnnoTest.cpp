// A new administrator's first year, from the first start on an empty home, with the program's defaults and only the
// buttons its windows show: the new-condominium wizard filled through its own "aggiungi", the budget, the year's
// expenses with a withheld invoice and its payment, the recalculation, the allocation print saved where the program
// proposes, the instalments and a payment at the desk. Then the next year opened, and the program started again and
// again: each start stands on it.
#include "tests/mainroad/Strada.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/app/shell/Notizie.h"
#include "screen/common/forms/Mdi.h"
#include "screen/controls/VornButton.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Esercizi.h"
#include "screen/forms/accounting/PagamentoRate.h"
#include "engine/data/clsEngine.h"

#include <map>
#include <sstream>

namespace strada::test {
namespace {

const std::string kCondominio = "Condominio Le Betulle";
// A tax code whose check digit holds: leaving the condominium's page warns of nothing.
const std::string kCodiceFiscaleCondominio = "90012345675";
const std::string kImpresa = "Edilizia Rossi Srl";
const std::string kTipoImpresa = "Imprese societarie (ritenuta 4% IRES)";
const std::vector<std::string> kPersone = {"Rossi Mario", "Bianchi Anna", "Verdi Luca", "Neri Paola"};
// The thousandths typed row by row on the first table's column.
const std::vector<int> kMillesimi = {250, 300, 200, 250};
const std::string kAmministrazione = "Amministrazione";
const std::string kPulizia = "Pulizia scale";
const std::string kMuratura = "Lavori muratura";

struct Voce {
    std::string Capitolo;
    Centesimi Preventivo;
    Centesimi Consuntivo;
};
const std::vector<Voce> kVoci = {
    {kAmministrazione, 120000, 120000}, {kPulizia, 80000, 79050}, {kMuratura, 0, 122000}};
// The opening balances: debts with the minus sign, credits without.
const std::vector<std::pair<std::string, Centesimi>> kSaldi = {{"Rossi Mario", -2000}, {"Bianchi Anna", 1000}};
Centesimi Saldo(const std::string& persona)
{
    for (const auto& [nome, saldo] : kSaldi)
        if (nome == persona)
            return saldo;
    return 0;
}
// The works invoice: 1.000,00 taxable, 22 % VAT, 4 % withheld on the taxable amount.
constexpr Centesimi kImponibile = 100000;
constexpr Centesimi kRitenuta = 4000;

std::string Cifra(Centesimi importo)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%s%lld,%02lld", importo < 0 ? "-" : "", std::llabs(importo) / 100,
                  std::llabs(importo) % 100);
    return testo;
}

// The hundredths of a figure as a box or a grid shows it, whatever its separators: the last comma or dot followed by
// one to three digits at the end separates the decimals.
long long Numero(std::string testo)
{
    // Without spaces and the euro sign's bytes.
    const auto estraneo = [](char c) { return c == ' ' || c == '\xE2' || c == '\x82' || c == '\xAC'; };
    testo.erase(std::remove_if(testo.begin(), testo.end(), estraneo), testo.end());
    const auto separatore = testo.find_last_of(",.");
    std::string intero = testo;
    std::string decimali;
    if (separatore != std::string::npos && testo.size() - separatore - 1 <= 3 && testo.size() - separatore - 1 >= 1) {
        intero = testo.substr(0, separatore);
        decimali = testo.substr(separatore + 1);
    }
    const auto separa = [](char c) { return c == '.' || c == ','; };
    intero.erase(std::remove_if(intero.begin(), intero.end(), separa), intero.end());
    const bool negativo = !intero.empty() && intero[0] == '-';
    const double valore = std::stod((intero.empty() || intero == "-" ? std::string("0") : intero) + "." +
                                    (decimali.empty() ? std::string("0") : decimali));
    const long long centesimi = std::llround(std::fabs(valore) * 100);
    return negativo ? -centesimi : centesimi;
}

// The lines of the text that contain the word.
std::vector<std::string> Righe(const std::string& testo, const std::string& parola)
{
    std::vector<std::string> righe;
    std::istringstream flusso(testo);
    for (std::string riga; std::getline(flusso, riga);)
        if (riga.find(parola) != std::string::npos)
            righe.push_back(riga);
    return righe;
}

class PrimoAnnoTest : public Strada {
protected:
    void NuovoCondominio();
    void Wizard(TfrmWizardCondominioNew& form);
    void Preventivo();
    void Spese();
    void FatturaConRitenuta(condavero::TfrmMovimenti& form);
    void StampaRiparto();
    void PianoRate();
    void VerificaRate();
    void Sportello();
    // The next year opened through "apertura", as the program proposes it.
    void AperturaAnno();
    // The program started again on its archive, the start window left through "per iniziare: clicca qui!"; while
    // the window is up, the caption names the year after anno_.
    void Riprendi(const std::function<void()>& percorso);
    // The main window, the entries form and a new entry stand on the year that starts in `anno`; the entries
    // form lists the year's carried balances when `saldi`.
    void SuAnno(int anno, bool saldi = true);
    // A second condominium through "Crea un Nuovo Condominio", the wizard closed as it opens; its id.
    int SecondoCondominio();
    // The side button of the form with that caption, pressed as the user presses it.
    static void Premi(vcl::TForm* form, const char* didascalia);
    // From the condominium `primo` to its neighbour in Condomìni and back, with "avanti" and "indietro".
    void AndataERitorno(int primo)
    {
        const auto premi = [this](const char* pulsante) {
            Premi(Comando<vcl::TForm>("actCondomini", "frmCondomini"), pulsante);
        };
        premi("avanti");
        const bool avanti = Gestione.idCondominio != primo;
        if (!avanti)
            premi("indietro");
        ASSERT_NE(Gestione.idCondominio, primo);
        premi(avanti ? "indietro" : "avanti");
        ASSERT_EQ(Gestione.idCondominio, primo);
    }

    // The next picker: its rows' texts kept, then `scegli` picks and the picker is confirmed.
    void Scelta(std::vector<std::string>* elencate, std::function<void(TfrmFormScelta&)> scegli, const char* etichetta)
    {
        support::Answer(
            [elencate, scegli = std::move(scegli)](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
                EXPECT_NE(form, nullptr) << call.Caption.toStdString() << " " << call.Text.toStdString();
                if (form == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                if (elencate != nullptr)
                    for (int riga = 0; riga < form->Elencate(); ++riga)
                        elencate->push_back(form->TestoElencata(riga).toStdString());
                scegli(*form);
                support::Click(form->cmdTlbConferma);
                return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
            },
            etichetta);
    }
    static void SelezionaTesto(TfrmFormScelta& form, const std::string& testo)
    {
        for (int riga = 0; riga < form.Elencate(); ++riga)
            if (form.TestoElencata(riga).toStdString() == testo) {
                form.Seleziona(riga);
                return;
            }
        ADD_FAILURE() << "\"" << testo << "\" non e' tra le voci offerte";
    }
    // The next value box confirmed as the program proposes it; the proposal kept.
    void ValoreProposto(std::string* proposta)
    {
        support::Answer(
            [proposta](vcl::TModalCall& call) {
                auto* cmb = call.Window != nullptr ? call.Window->findChild<QComboBox*>("cmb") : nullptr;
                EXPECT_NE(cmb, nullptr) << call.Caption.toStdString();
                if (cmb == nullptr)
                    return static_cast<int>(vcl::IDCANCEL);
                *proposta = cmb->currentText().toStdString();
                support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
                return 1;
            },
            "valore proposto");
    }
    // The next date-and-amount box confirmed as it comes; the amount it proposes kept.
    static void DataImporto(std::vector<std::string>* importi, const char* etichetta)
    {
        support::Answer(
            [importi](vcl::TModalCall& call) {
                auto* dialogo = dynamic_cast<condavero::TfrmChiediDataImporto*>(call.Window);
                EXPECT_NE(dialogo, nullptr) << call.Caption.toStdString();
                if (dialogo == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                importi->push_back(dialogo->txtImporto->Text().toStdString());
                dialogo->cmdChiediOk->Click();
                return static_cast<int>(vcl::mrOk);
            },
            etichetta);
    }
    // Picks the entry of the drop-down that names the supplier, however it shows its kind.
    static void ScegliFornitore(QWidget* widget, const std::string& ditta)
    {
        auto* combo = dynamic_cast<QComboBox*>(widget);
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(QString::fromStdString(ditta))) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
                return;
            }
        ADD_FAILURE() << ditta << " non e' nell'elenco dei fornitori";
    }
    std::string Esercizio() const { return std::to_string(Gestione.idEsercizio); }
    std::string IdCapitolo(const std::string& nome) const
    {
        return Leggi("select idCapitolo from Capitoli where Nome=" + Sql(nome) + " and idEsercizio=" + Esercizio());
    }
    // Each owner's thousandths as the wizard stored them.
    std::map<std::string, int> MillesimiPerPersona() const
    {
        std::map<std::string, int> millesimi;
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select Persone.Nominativo,Letture.Lettura from Letture inner join Unita on Letture.idUnita=Unita.idUnita "
            "inner join Persone on Unita.idProprietarioUni=Persone.idPersona inner join Tabelle on "
            "Letture.idTabella=Tabelle.idTabella where Letture.Tipo=0 and Tabelle.idEsercizio=" + Esercizio(),
            false));
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            millesimi[righe->Fields(0)->AsString()] =
                static_cast<int>(std::llround(std::stod(righe->Fields(1)->AsString())));
        return millesimi;
    }

    std::vector<std::string> capitoliOfferti_;
    std::string gruppoOfferto_;
    bool wizardMostrato_ = false;
};

void PrimoAnnoTest::NuovoCondominio()
{
    Messaggio(vcl::IDYES);
    support::Answer(
        [this](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmWizardCondominioNew*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            if (form != nullptr) {
                wizardMostrato_ = true;
                form->resize(1280, 720);
                Wizard(*form);
            }
            return static_cast<int>(vcl::mrCancel);
        },
        "wizard");
    EXPECT_TRUE(frmMain->EseguiComando("NuovoCondominio"));
    support::ProcessEvents();
    ASSERT_TRUE(wizardMostrato_);
    Messaggi.clear();
}

void PrimoAnnoTest::Wizard(TfrmWizardCondominioNew& form)
{
    form.VaiAPagina(1);
    form.txtNome->selectAll();
    support::Type(form.txtNome, QString::fromStdString(kCondominio));
    auto* cf = form.findChild<vcl::TDBEdit*>(QStringLiteral("txtCf"));
    ASSERT_NE(cf, nullptr);
    support::Type(cf, QString::fromStdString(kCodiceFiscaleCondominio));
    Messaggi.clear();

    // Suppliers: "aggiungi" asks the name, then the kind among the new archive's own; one box about the missing
    // tax code, none naming the condominium.
    form.VaiAPagina(0);
    Testo(kImpresa);
    std::vector<std::string> tipiFornitori;
    Scelta(&tipiFornitori, [](TfrmFormScelta& scelta) { SelezionaTesto(scelta, kTipoImpresa); }, "tipo fornitore");
    Messaggio();
    form.actAggiungiExecute();
    EXPECT_NE(std::find(tipiFornitori.begin(), tipiFornitori.end(), kTipoImpresa), tipiFornitori.end());
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Il Codice Fiscale è errato o mancante!", 0), 0u) << Messaggi[0];
    EXPECT_EQ(Messaggi[0].find(kCondominio), std::string::npos) << Messaggi[0];
    Messaggi.clear();
    EXPECT_EQ(Intero("select count(*) from FornitoriCondominio inner join Fornitori on "
                     "FornitoriCondominio.idFornitore=Fornitori.idFornitore inner join TipoFornitori on "
                     "Fornitori.idTipo=TipoFornitori.idTipoFornitore where Fornitori.Ditta=" + Sql(kImpresa) +
                     " and TipoFornitori.Tipo=" + Sql(kTipoImpresa) + " and idCondominio=" + Condominio()),
              1);
    Foto(&form, "wizard-fornitori");

    form.VaiAPagina(2);
    for (const std::string& persona : kPersone) {
        Testo(persona);
        form.actAggiungiExecute();
    }
    EXPECT_EQ(Intero("select count(*) from Persone where idCondominio=" + Condominio()),
              static_cast<long long>(kPersone.size()));

    // Units: the group as offered, the offered kinds, every person an owner of one unit.
    form.VaiAPagina(3);
    Scelta(nullptr,
           [this](TfrmFormScelta& scelta) {
               ASSERT_GE(scelta.Selezionata(), 0);
               gruppoOfferto_ = scelta.TestoElencata(scelta.Selezionata()).toStdString();
           },
           "gruppo");
    std::vector<std::string> tipiUnita;
    Scelta(&tipiUnita, [](TfrmFormScelta& scelta) { SelezionaTesto(scelta, "Appartamento"); }, "tipo unita");
    Scelta(nullptr,
           [](TfrmFormScelta& scelta) {
               scelta.Seleziona(0);
               for (int riga = 0; riga < scelta.Elencate(); ++riga)
                   scelta.Spunta(riga, true);
           },
           "persone");
    Messaggio();
    form.actAggiungiExecute();
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Hai creato 4 unità immobiliari."});
    Messaggi.clear();
    for (const char* tipo : {"Appartamento", "Box", "Cantina", "Negozio", "Ufficio"})
        EXPECT_NE(std::find(tipiUnita.begin(), tipiUnita.end(), tipo), tipiUnita.end()) << tipo;
    EXPECT_EQ(gruppoOfferto_, "Scala A");
    EXPECT_EQ(Intero("select count(*) from Unita inner join TipoUnita on Unita.idTipoUnita=TipoUnita.IdTipologia "
                     "where TipoUnita.Descrizione='Appartamento' and idCondominio=" + Condominio()),
              4);
    Foto(&form, "wizard-unita");

    // The first table, named as proposed, with the standard chapters it offers: each once.
    std::string proposta;
    ValoreProposto(&proposta);
    Scelta(&capitoliOfferti_,
           [](TfrmFormScelta& scelta) {
               bool prima = true;
               for (int riga = 0; riga < scelta.Elencate(); ++riga) {
                   const std::string voce = scelta.TestoElencata(riga).toStdString();
                   for (const Voce& v : kVoci)
                       if (voce.rfind(v.Capitolo + " (", 0) == 0) {
                           if (prima)
                               scelta.Seleziona(riga);
                           prima = false;
                           scelta.Spunta(riga, true);
                       }
               }
           },
           "capitoli della tabella");
    form.VaiAPagina(4);
    EXPECT_EQ(proposta, "Tabella A");
    ASSERT_EQ(form.IdTabelle.size(), 1u);
    ASSERT_EQ(form.grdTabelle->rowCount(), 5);
    for (int r = 1; r <= 4; ++r)
        form.grdTabelle->TypeText(2, r, QString::number(kMillesimi[static_cast<std::size_t>(r - 1)]));
    Foto(&form, "wizard-tabelle");
    // The final reading, chosen above the grid, shows the same thousandths without typing them again.
    form.cmbLetture->setCurrentIndex(1);
    emit form.cmbLetture->activated(1);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(Numero(form.grdTabelle->Cell(2, r).toStdString()), kMillesimi[static_cast<std::size_t>(r - 1)] * 100)
            << "riga " << r << ": " << form.grdTabelle->Cell(2, r).toStdString();
    form.cmbLetture->setCurrentIndex(0);
    emit form.cmbLetture->activated(0);

    form.VaiAPagina(5);
    Foto(&form, "wizard-capitoli");

    // The opening balances: a debt and a credit typed beside their persons, then "conferma" closes the wizard.
    form.VaiAPagina(6);
    int trovati = 0;
    for (int r = 1; r < form.grdSaldiPersonali->rowCount(); ++r)
        for (const auto& [persona, saldo] : kSaldi)
            if (form.grdSaldiPersonali->Cell(1, r).toStdString() == persona) {
                form.grdSaldiPersonali->TypeText(2, r, QString::fromStdString(Cifra(saldo)));
                ++trovati;
            }
    EXPECT_EQ(trovati, static_cast<int>(kSaldi.size()));
    Foto(&form, "wizard-saldi");
    form.actConfermaExecute();
}

void PrimoAnnoTest::Preventivo()
{
    Messaggio(vcl::IDCANCEL);
    auto* form = Comando<condavero::TfrmMovimenti>("actMovimentiPreventivo", "frmMovimentiPreventivo");
    ASSERT_NE(form, nullptr);
    Messaggi.clear();
    for (const Voce& voce : kVoci) {
        if (voce.Preventivo == 0)
            continue;
        form->actInserisci->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
        Scegli(form->frameMovimenti->lkcmbCapitolo, QString::fromStdString(voce.Capitolo));
        support::Type(form->frameMovimenti->txtImporto, QString::fromStdString(Cifra(voce.Preventivo)));
        form->actConferma->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse) << voce.Capitolo;
        EXPECT_EQ(Soldi("select sum(Importo) from Movimenti where Tipo=0 and idCapitolo=" + IdCapitolo(voce.Capitolo)),
                  voce.Preventivo)
            << voce.Capitolo;
    }
    Foto(form, "frmMovimentiPreventivo");
    form->Close();
    support::ProcessEvents();
}

void PrimoAnnoTest::Spese()
{
    Messaggio(vcl::IDCANCEL);
    auto* form = Comando<condavero::TfrmMovimenti>("actMovimentiConsuntivo", "frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    Messaggi.clear();
    const std::string anno = std::to_string(anno_);
    int giorno = 10;
    for (const Voce& voce : kVoci) {
        if (voce.Capitolo == kMuratura)
            continue;
        form->actInserisci->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
        Scegli(form->frameMovimenti->lkcmbCapitolo, QString::fromStdString(voce.Capitolo));
        form->frameMovimenti->txtDataNew->selectAll();
        const std::string data = std::to_string(giorno++) + "/03/" + anno;
        support::Type(form->frameMovimenti->txtDataNew, QString::fromStdString(data));
        support::Type(form->frameMovimenti->txtImporto, QString::fromStdString(Cifra(voce.Consuntivo)));
        form->actConferma->trigger();
        ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse) << voce.Capitolo;
        EXPECT_EQ(Soldi("select sum(Importo) from Movimenti where Tipo=1 and idCapitolo=" + IdCapitolo(voce.Capitolo)),
                  voce.Consuntivo)
            << voce.Capitolo;
    }
    FatturaConRitenuta(*form);
    Foto(form, "frmMovimentiConsuntivo");
    form->Close();
    support::ProcessEvents();
}

void PrimoAnnoTest::FatturaConRitenuta(condavero::TfrmMovimenti& form)
{
    const Centesimi lordo = kImponibile * 122 / 100;
    form.actInserisci->trigger();
    ASSERT_EQ(form.Master()->State(), db::TDataSetState::dsInsert);
    Scegli(form.frameMovimenti->lkcmbCapitolo, QString::fromStdString(kMuratura));
    form.frameMovimenti->txtDataNew->selectAll();
    support::Type(form.frameMovimenti->txtDataNew, QString::fromStdString("20/05/" + std::to_string(anno_)));
    ScegliFornitore(form.frameMovimenti->lkcmbFornitoreBase, kImpresa);
    support::Type(form.frameMovimenti->txtImporto, QString::fromStdString(Cifra(lordo)));
    form.actConferma->trigger();
    ASSERT_EQ(form.Master()->State(), db::TDataSetState::dsBrowse);
    const std::string movimento = std::to_string(GetFieldAsInt(form.Master(), "idMovimento"));

    // "calcola %": the dialog comes with the works kind's rates, confirmed as they are.
    std::vector<std::string> proposte;
    support::Answer(
        [&proposte](vcl::TModalCall& call) {
            auto* dialogo = dynamic_cast<condavero::TfrmChiediPercentuali*>(call.Window);
            EXPECT_NE(dialogo, nullptr) << call.Caption.toStdString() << " " << TestoMessaggio(call);
            if (dialogo == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (auto* casella : {dialogo->txtPercRitenuta, dialogo->txtPercIVA})
                proposte.push_back(casella->Text().toStdString());
            support::Click(dialogo->findChild<QWidget*>(QStringLiteral("cmdChiediOk")));
            return static_cast<int>(vcl::mrOk);
        },
        "percentuali della ritenuta");
    auto* consuntivo = dynamic_cast<condavero::TfrmMovimentiConsuntivo*>(&form);
    ASSERT_NE(consuntivo, nullptr);
    consuntivo->cmdCalcolaPercentuali->click();
    support::ProcessEvents();
    ASSERT_EQ(proposte.size(), 2u);
    EXPECT_EQ(std::stod(proposte[0]), 4.0) << proposte[0];
    EXPECT_EQ(std::stod(proposte[1]), 22.0) << proposte[1];
    const std::string cu = " from MovCU where idMovimento=" + movimento;
    EXPECT_EQ(Soldi("select CU04" + cu), kImponibile);
    EXPECT_EQ(Soldi("select IVA" + cu), lordo - kImponibile);
    EXPECT_EQ(Soldi("select CU09" + cu), kRitenuta);
    EXPECT_EQ(Leggi("select CU01" + cu), "W");
    EXPECT_EQ(Leggi("select CU00" + cu), "1020");

    // "pagato": the standard chapter names no causal, the program asks it; then the supplier's net and the
    // withholding's payment, each proposed with its amount.
    std::vector<std::string> causali;
    Scelta(&causali,
           [](TfrmFormScelta& scelta) {
               for (int riga = 0; riga < scelta.Elencate(); ++riga)
                   if (scelta.TestoElencata(riga).startsWith(QStringLiteral("Pagamento Fattura"))) {
                       scelta.Seleziona(riga);
                       return;
                   }
               ADD_FAILURE() << "nessuna causale di pagamento";
           },
           "causale del pagamento");
    std::vector<std::string> importi;
    DataImporto(&importi, "pagamento della fattura");
    DataImporto(&importi, "versamento della ritenuta");
    support::Click(consuntivo->cmdPagamento);
    support::ProcessEvents();
    ASSERT_EQ(importi.size(), 2u);
    EXPECT_EQ(Numero(importi[0]), lordo - kRitenuta) << importi[0];
    EXPECT_EQ(Numero(importi[1]), kRitenuta) << importi[1];
    EXPECT_EQ(Intero("select count(*) from MovCC where idMovimento=" + movimento), 2);
    EXPECT_EQ(Soldi("select sum(Importo) from MovCC where idMovimento=" + movimento), lordo);
    EXPECT_EQ(Soldi("select min(Importo) from MovCC where idMovimento=" + movimento), kRitenuta);
}

void PrimoAnnoTest::StampaRiparto()
{
    EXPECT_TRUE(frmMain->EseguiComando("RipartiConsuntivo1"));
    support::ProcessEvents();
    auto* anteprima = dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
    ASSERT_NE(anteprima, nullptr);
    anteprima->resize(dimensione_);
    Foto(anteprima, "stampa-ripartizione");
    // The save dialog confirmed with the folder and name it proposes.
    QString proposto;
    QString cartellaProposta;
    support::Answer(
        [&](vcl::TModalCall& call) {
            proposto = call.Value;
            return static_cast<int>(vcl::IDOK);
        },
        "file pdf");
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); }, "pdf aperto");
    anteprima->actPDFExecute();
    const QString archivio = QString::fromStdString(sqlEngine->ArchiveFolder().ToStdString());
    ASSERT_FALSE(archivio.isEmpty());
    ASSERT_FALSE(proposto.isEmpty());
    const QFileInfo pdf(proposto);
    EXPECT_EQ(QDir(pdf.path()).canonicalPath().toStdString(), QDir(archivio + "/Stampe").canonicalPath().toStdString())
        << proposto.toStdString();
    ASSERT_TRUE(pdf.exists()) << proposto.toStdString();
    const auto [esito, testo] = Esegui("pdftotext", {"-layout", pdf.filePath(), "-"});
    ASSERT_EQ(esito, 0);
    anteprima->Close();
    support::ProcessEvents();

    // The year's total, the owners' and the tenants' shares (cleaning goes to the tenants), each owner's share by the
    // thousandths.
    Centesimi totale = 0;
    Centesimi proprietari = 0;
    for (const Voce& voce : kVoci) {
        totale += voce.Consuntivo;
        if (voce.Capitolo != kPulizia)
            proprietari += voce.Consuntivo;
    }
    for (const Centesimi cifra : {totale, proprietari, totale - proprietari})
        EXPECT_NE(testo.find(Euro(-cifra) + " €"), std::string::npos) << Euro(-cifra) << "\n" << testo;
    for (const auto& [persona, millesimi] : MillesimiPerPersona()) {
        const std::vector<std::string> righe = Righe(testo, persona);
        const std::string quota = Euro(-proprietari * millesimi / 1000) + " €";
        EXPECT_TRUE(std::any_of(righe.begin(), righe.end(),
                                [&quota](const std::string& riga) { return riga.find(quota) != std::string::npos; }))
            << persona << " " << quota << "\n" << testo;
    }
    // The opening balances, each beside its person; the rounding rows are nought: the balances are not rounded.
    for (const auto& [persona, saldo] : kSaldi) {
        const std::vector<std::string> righe = Righe(testo, persona);
        EXPECT_TRUE(std::any_of(righe.begin(), righe.end(), [cifra = Euro(saldo) + " €"](const std::string& riga) {
            return riga.find(cifra) != std::string::npos;
        })) << persona << "\n" << testo;
    }
    const std::vector<std::string> arrotondamenti = Righe(testo, "Arrotondamenti");
    ASSERT_FALSE(arrotondamenti.empty()) << testo;
    for (const std::string& riga : arrotondamenti) {
        EXPECT_NE(riga.find("0,00"), std::string::npos) << riga;
        const QRegularExpression importo(QStringLiteral("-?[0-9.]+,[0-9]{2}"));
        for (auto it = importo.globalMatch(QString::fromStdString(riga)); it.hasNext();)
            EXPECT_EQ(it.next().captured(0).toStdString(), "0,00") << riga;
    }
}

void PrimoAnnoTest::PianoRate()
{
    auto* form = Comando<TfrmRate>("actRate", "frmRate");
    ASSERT_NE(form, nullptr);
    const std::string anno = std::to_string(anno_);
    for (const std::string& risposta : {std::string("4"), "31/01/" + anno, std::string("3")})
        Testo(risposta);
    Messaggio(vcl::IDYES);
    support::Click(form->cmdCreaRate);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Creo 4 rate, una ogni 3 mesi a partire dal 31/01/" + anno + "?");
    Messaggi.clear();
    std::vector<std::string> scadenze;
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select Data from Rate where idGestione=" + Conto() + " order by Data", false));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        scadenze.push_back(righe->Fields(0)->AsString().substr(0, 10));
    EXPECT_EQ(scadenze, (std::vector<std::string>{"31/01/" + anno, "30/04/" + anno, "31/07/" + anno, "31/10/" + anno}));
    Foto(form, "frmRate");
    form->Close();
    support::ProcessEvents();
}

void PrimoAnnoTest::VerificaRate()
{
    // Each owner's instalments: a quarter of the budget by the thousandths and of the opening balance.
    Centesimi preventivo = 0;
    for (const Voce& voce : kVoci)
        preventivo += voce.Preventivo;
    for (const auto& [persona, millesimi] : MillesimiPerPersona())
        EXPECT_EQ(Soldi("select sum(Rata) from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where "
                        "Rate.NumeroRata=1 and Rate.idGestione=" + Conto() + " and RateTotali.idPersona=" +
                        IdPersona(persona)),
                  (preventivo * millesimi / 1000 - Saldo(persona)) / 4)
            << persona;
}

void PrimoAnnoTest::Sportello()
{
    auto* form = Comando<TfrmPagamentoRate>("actPagamentoRate", "frmPagamentoRate");
    ASSERT_NE(form, nullptr);
    const std::string persona = kPersone.front();
    const std::string prima = Leggi("select idRata from Rate where NumeroRata=1 and idGestione=" + Conto());
    form->txtNome->selectAll();
    support::Type(form->txtNome, QString::fromStdString(persona));
    support::Click(form->cmdCercaNome);
    ASSERT_EQ(GetFieldAsInt(form->Master(), "idPersona"), std::stoi(IdPersona(persona)));
    ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", std::stoi(prima)));
    form->txtDataPagamento->SetText(QString::fromStdString("15/02/" + std::to_string(anno_)));
    Messaggi.clear();
    Messaggio(vcl::IDYES);
    // The receipt's causal, asked as no chapter names it.
    std::vector<std::string> causali;
    Scelta(&causali,
           [&causali](TfrmFormScelta& scelta) {
               for (int riga = 0; riga < scelta.Elencate(); ++riga)
                   if (scelta.TestoElencata(riga).startsWith(QStringLiteral("Versamento"))) {
                       scelta.Seleziona(riga);
                       return;
                   }
               std::string elenco;
               for (const std::string& c : causali)
                   elenco += c + "|";
               ADD_FAILURE() << "nessuna causale di versamento: " << elenco;
           },
           "causale dell'incasso");
    std::vector<std::string> importi;
    DataImporto(&importi, "data e importo");
    support::Click(form->cmdRegistra);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Registro il pagamento?"});
    Centesimi preventivo = 0;
    for (const Voce& voce : kVoci)
        preventivo += voce.Preventivo;
    const Centesimi rata = (preventivo * MillesimiPerPersona().at(persona) / 1000 - Saldo(persona)) / 4;
    EXPECT_EQ(Soldi("select sum(Importo) from Movimenti where Tipo=1 and idRata=" + prima + " and idPersona=" +
                    IdPersona(persona)),
              rata);
    Foto(form, "frmPagamentoRate");
    form->Close();
    support::ProcessEvents();
    Messaggi.clear();
}

void PrimoAnnoTest::AperturaAnno()
{
    Messaggi.clear();
    bool aperta = false;
    support::Answer(
        [this, &aperta](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmApertura*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            RicalcoloApertura();
            for (int messaggio = 0; messaggio < 3; ++messaggio)
                Messaggio();
            support::Click(form->cmdCrea);
            aperta = form->ModalResult() == vcl::mrOk;
            return aperta ? static_cast<int>(vcl::mrOk) : static_cast<int>(vcl::mrCancel);
        },
        "apertura");
    EXPECT_TRUE(frmMain->EseguiComando("actApertura"));
    support::ProcessEvents();
    ASSERT_TRUE(aperta);
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Creazione dell'Esercizio completata."), Messaggi.end());
    Messaggi.clear();
    // The year list the opening leaves open is closed as the user closes it.
    if (vcl::TForm* esercizi = IstanzaForm(clsString("frmEsercizi")))
        esercizi->Close();
    support::ProcessEvents();
}

void PrimoAnnoTest::Riprendi(const std::function<void()>& percorso)
{
    support::Answer(
        [this](vcl::TModalCall& call) {
            auto* notizie = dynamic_cast<TfrmNotizieDalWEB*>(call.Window);
            EXPECT_NE(notizie, nullptr) << call.Caption.toStdString();
            if (notizie == nullptr)
                return static_cast<int>(vcl::mrCancel);
            // While the start window is up, the program already stands on the year the user left.
            EXPECT_NE(frmMain->Caption().indexOf(QStringLiteral("Esercizio %1").arg(anno_ + 1)), -1)
                << frmMain->Caption().toStdString();
            support::Click(notizie->cmdApri);
            return 1;
        },
        "notizie");
    Avvia(percorso);
}

void PrimoAnnoTest::SuAnno(int anno, bool saldi)
{
    const QString esercizio = QStringLiteral("Esercizio %1").arg(anno);
    EXPECT_NE(frmMain->Caption().indexOf(esercizio), -1) << frmMain->Caption().toStdString();
    EXPECT_EQ(AnnoEsercizio(), anno);
    auto* form = Comando<condavero::TfrmMovimenti>("actMovimentiConsuntivo", "frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    db::TDataSet* movimenti = form->Master();
    const auto annoDi = [](db::TDataSet* movimento) {
        std::unique_ptr<db::TDataSet> inizio(DbQuery("select Inizio from Esercizi where idEsercizio=" +
                                                         std::to_string(GetFieldAsInt(movimento, "idEsercizio")),
                                                     false));
        return inizio == nullptr || inizio->IsEmpty() ? 0 : db::DecodeDateTime(inizio->Fields(0)->AsDateTime()).Year;
    };
    // The carried balances listed are the year's.
    int elencati = 0;
    for (movimenti->First(); !movimenti->Eof(); movimenti->Next(), ++elencati)
        EXPECT_EQ(annoDi(movimenti), anno);
    EXPECT_EQ(elencati > 0, saldi);
    form->actInserisci->trigger();
    ASSERT_EQ(movimenti->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(annoDi(movimenti), anno);
    EXPECT_EQ(GetFieldAsInt(movimenti, "idGestione"), Gestione.idGestione);
    form->actCancel->trigger();
    form->Close();
    support::ProcessEvents();
}

int PrimoAnnoTest::SecondoCondominio()
{
    const int primo = Gestione.idCondominio;
    Messaggio(vcl::IDYES);
    bool mostrato = false;
    support::Answer(
        [&mostrato](vcl::TModalCall& call) {
            mostrato = dynamic_cast<TfrmWizardCondominioNew*>(call.Window) != nullptr;
            EXPECT_TRUE(mostrato) << call.Caption.toStdString();
            return static_cast<int>(vcl::mrCancel);
        },
        "wizard del secondo condominio");
    EXPECT_TRUE(frmMain->EseguiComando("NuovoCondominio"));
    support::ProcessEvents();
    EXPECT_TRUE(mostrato);
    EXPECT_NE(Gestione.idCondominio, primo);
    Messaggi.clear();
    return Gestione.idCondominio;
}

void PrimoAnnoTest::Premi(vcl::TForm* form, const char* didascalia)
{
    auto* mdi = dynamic_cast<condavero::TfrmMdi*>(form);
    ASSERT_NE(mdi, nullptr);
    for (condavero::TVornButton* pulsante : mdi->Pulsanti)
        if (pulsante->Caption() == QString::fromUtf8(didascalia) && pulsante->isVisible()) {
            support::Click(pulsante);
            support::ProcessEvents();
            return;
        }
    ADD_FAILURE() << "\"" << didascalia << "\" non e' tra i pulsanti di " << form->Caption().toStdString();
}

TEST_P(PrimoAnnoTest, ANewAdministratorsFirstYearWithTheProgramsDefaults)
{
    RispostePrimoAvvio();
    Avvia([this] {
        // The privacy pages accepted, the voice assistant refused and nothing opened for it, the manual not opened.
        ASSERT_EQ(Messaggi.size(), 5u);
        const char* inizi[] = {"Informativa privacy", "Approvazione specifica delle clausole",
                               "Nomina temporanea a responsabile del trattamento", "Attivo l'assistente vocale?",
                               "Apro il manuale \"Lezioni di Condavero\"?"};
        for (std::size_t i = 0; i < Messaggi.size(); ++i)
            EXPECT_EQ(Messaggi[i].rfind(inizi[i], 0), 0u) << Messaggi[i];
        EXPECT_FALSE(Gestione.VoceAttiva);
        Messaggi.clear();
        // The new archive holds the kinds a beginner needs.
        EXPECT_GT(Intero("select count(*) from TipoUnita"), 0);
        EXPECT_EQ(Intero("select count(*) from TipoFornitori where PercRitenuta=4"), 2);
        EXPECT_GT(Intero("select count(*) from z_TipiDocumento"), 0);
        EXPECT_GT(Intero("select count(*) from z_TipiPagamento"), 0);

        NuovoCondominio();
        if (HasFatalFailure())
            return;
        ASSERT_NE(Gestione.idGestione, 0);
        anno_ = AnnoEsercizio();
        ASSERT_GT(anno_, 2000);
        EXPECT_EQ(Leggi("select Nome from Condomini where idCondominio=" + Condominio()), kCondominio);
        // The standard chapters offered once each; the ones ticked made once each.
        std::vector<std::string> ordinati = capitoliOfferti_;
        std::sort(ordinati.begin(), ordinati.end());
        const auto doppio = std::adjacent_find(ordinati.begin(), ordinati.end());
        EXPECT_EQ(doppio, ordinati.end()) << "offerto due volte: " << *doppio;
        EXPECT_GT(ordinati.size(), 10u);
        for (const Voce& voce : kVoci)
            EXPECT_EQ(Intero("select count(*) from Capitoli where Nome=" + Sql(voce.Capitolo) +
                             " and idEsercizio=" + std::to_string(Gestione.idEsercizio)),
                      1)
                << voce.Capitolo;
        // The thousandths typed on the budget reading; the final reading the same.
        const std::string letture = "select sum(Lettura) from Letture inner join Tabelle on "
                                    "Letture.idTabella=Tabelle.idTabella where Tabelle.idEsercizio=" +
                                    std::to_string(Gestione.idEsercizio) + " and Letture.Tipo=";
        EXPECT_EQ(Intero(letture + "0"), 1000);
        EXPECT_EQ(Intero(letture + "1"), 1000);

        Preventivo();
        if (HasFatalFailure())
            return;
        PianoRate();
        if (HasFatalFailure())
            return;
        Spese();
        if (HasFatalFailure())
            return;
        // The main window says the year is to be recalculated; the first recalculation succeeds: no group without
        // units, no excessive rounding.
        EXPECT_NE(frmMain->Caption().indexOf(QStringLiteral("*** DA RICALCOLARE ***")), -1)
            << frmMain->Caption().toStdString();
        Ricalcolo("frmRicalcolo");
        if (HasFatalFailure())
            return;
        for (const std::string& m : Messaggi) {
            EXPECT_EQ(m.find("I seguenti Gruppi non hanno"), std::string::npos) << m;
            EXPECT_EQ(m.find("Arrotondamento eccessivo"), std::string::npos) << m;
        }
        Messaggi.clear();
        EXPECT_EQ(frmMain->Caption().indexOf(QStringLiteral("*** DA RICALCOLARE ***")), -1)
            << frmMain->Caption().toStdString();
        VerificaRate();
        StampaRiparto();
        if (HasFatalFailure())
            return;
        Sportello();
    });
}

// The year opened after the first is the one the program stands on after every restart, whether Condomìni was
// left open at exit or closed.
TEST_P(PrimoAnnoTest, EveryRestartStandsOnTheYearOpened)
{
    RispostePrimoAvvio();
    Avvia([this] {
        Messaggi.clear();
        NuovoCondominio();
        if (HasFatalFailure())
            return;
        anno_ = AnnoEsercizio();
        ASSERT_GT(anno_, 2000);
        // The year list looked at, its year clicked: the year chosen is remembered.
        auto* esercizi = Comando<TfrmEsercizi>("actEsercizi", "frmEsercizi");
        ASSERT_NE(esercizi, nullptr);
        esercizi->dbgCellClick();
        esercizi->Close();
        support::ProcessEvents();
        AperturaAnno();
        if (HasFatalFailure())
            return;
        // The entries form's first opening asks where a new entry starts.
        Messaggio(vcl::IDNO);
        SuAnno(anno_ + 1);
    });
    ASSERT_GT(anno_, 2000);
    for (int volta = 0; volta < 6; ++volta) {
        SCOPED_TRACE("riavvio " + std::to_string(volta + 1));
        Riprendi([this, volta] {
            SuAnno(anno_ + 1);
            // Every other time Condomìni is closed before the program.
            if (volta % 2 == 1)
                if (vcl::TForm* condomini = IstanzaForm(clsString("frmCondomini")))
                    condomini->Close();
        });
        if (HasFatalFailure())
            return;
    }
}

// The year the administrator chose stays the program's through every button of Condomìni's navigator, on one
// condominium and between two; a return to a condominium lands on the year left there; a double-click in Esercizi
// chooses a year and closing Esercizi asks nothing; a restart stands on the year chosen last.
TEST_P(PrimoAnnoTest, TheChosenYearStaysThroughTheNavigatorAndBetweenCondominiums)
{
    RispostePrimoAvvio();
    int primo = 0;
    Avvia([this, &primo] {
        Messaggi.clear();
        NuovoCondominio();
        if (HasFatalFailure())
            return;
        primo = Gestione.idCondominio;
        anno_ = AnnoEsercizio();
        ASSERT_GT(anno_, 2000);
        AperturaAnno();
        if (HasFatalFailure())
            return;
        // The entries form's first opening asks where a new entry starts.
        Messaggio(vcl::IDNO);
        SuAnno(anno_ + 1);
        Messaggi.clear();
        const auto condomini = [this] { return Comando<vcl::TForm>("actCondomini", "frmCondomini"); };
        for (const char* pulsante : {"primo", "ultimo", "indietro", "avanti"}) {
            SCOPED_TRACE(std::string("un condominio, ") + pulsante);
            Premi(condomini(), pulsante);
            EXPECT_EQ(Gestione.idCondominio, primo);
            SuAnno(anno_ + 1);
        }
        const int secondo = SecondoCondominio();
        const int annoSecondo = AnnoEsercizio();
        SuAnno(annoSecondo, false);
        // Back and forth between the two, whichever the list shows first: each lands on its own year.
        int precedente = secondo;
        for (const char* pulsante : {"primo", "ultimo", "indietro", "avanti", "indietro"}) {
            SCOPED_TRACE(std::string("due condomini, ") + pulsante);
            Premi(condomini(), pulsante);
            const bool suPrimo = Gestione.idCondominio == primo;
            EXPECT_TRUE(suPrimo || Gestione.idCondominio == secondo) << Gestione.idCondominio;
            if (std::string(pulsante) != "primo") {
                EXPECT_NE(Gestione.idCondominio, precedente);
            }
            precedente = Gestione.idCondominio;
            SuAnno(suPrimo ? anno_ + 1 : annoSecondo, suPrimo);
        }
        if (Gestione.idCondominio != primo)
            Premi(condomini(), "avanti");
        ASSERT_EQ(Gestione.idCondominio, primo);
        // A double-click on a year in Esercizi chooses it; closing Esercizi asks nothing, nothing having changed.
        auto* esercizi = Comando<TfrmEsercizi>("actEsercizi", "frmEsercizi");
        ASSERT_NE(esercizi, nullptr);
        esercizi->show();
        support::ProcessEvents();
        const auto doppioClic = [esercizi](int anno) {
            db::TDataSet* anni = esercizi->Master();
            int riga = -1;
            int indice = 0;
            for (anni->First(); !anni->Eof(); anni->Next(), ++indice)
                if (db::DecodeDateTime(anni->FieldByName("Inizio")->AsDateTime()).Year == anno)
                    riga = indice;
            ASSERT_GE(riga, 0) << anno;
            auto* griglia = esercizi->dbg;
            const QRect cella = griglia->visualRect(griglia->model()->index(riga, 0));
            QTest::mouseClick(griglia->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
            QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
            support::ProcessEvents();
        };
        doppioClic(anno_);
        EXPECT_NE(frmMain->Caption().indexOf(QStringLiteral("Esercizio %1").arg(anno_)), -1)
            << frmMain->Caption().toStdString();
        doppioClic(anno_ + 1);
        esercizi->Close();
        support::ProcessEvents();
        EXPECT_EQ(IstanzaForm(clsString("frmEsercizi")), nullptr);
        EXPECT_TRUE(Messaggi.empty()) << Messaggi.front();
        SuAnno(anno_ + 1);
        // A year stepped to with Esercizi's own buttons is the one a return to the condominium finds.
        for (const auto& [pulsante, anno] : {std::pair{"primo", anno_}, std::pair{"ultimo", anno_ + 1}}) {
            SCOPED_TRACE(std::string("Esercizi, ") + pulsante);
            Premi(Comando<TfrmEsercizi>("actEsercizi", "frmEsercizi"), pulsante);
            if (vcl::TForm* aperta = IstanzaForm(clsString("frmEsercizi")))
                aperta->Close();
            support::ProcessEvents();
            AndataERitorno(primo);
            SuAnno(anno);
        }
        EXPECT_TRUE(Messaggi.empty()) << Messaggi.front();
        Messaggi.clear();
    });
    if (HasFatalFailure())
        return;
    // The exit asked nothing and stored the year chosen; the next start stands on it, and moves keep it.
    EXPECT_TRUE(Messaggi.empty()) << Messaggi.front();
    Riprendi([this, primo] {
        EXPECT_EQ(Gestione.idCondominio, primo);
        SuAnno(anno_ + 1);
        AndataERitorno(primo);
        SuAnno(anno_ + 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Database, PrimoAnnoTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace strada::test
