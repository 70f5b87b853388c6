// Registration of an invoice as an actual ledger entry, the pickers of its context and the links by hand.
#include "engine/state/MostraMovimento.h"
#include "screen/einvoice/FattureElettroniche.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/routines/Conti.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"

#include <QChar>

#include <cmath>
#include <memory>
#include <string>

using vornbase::clsString;

namespace {

clsString Maiuscolo(clsString testo)
{
    testo.Trim(' ');
    std::string s(testo.Text(), static_cast<std::size_t>(testo.Length()));
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return clsString(s.c_str());
}

// While it lives, the withholding dialog applies its proposed values without asking.
class SenzaDomandaRitenuta {
public:
    SenzaDomandaRitenuta()
    {
        if (damEsercizio != nullptr)
            damEsercizio->bNoChiediRitenuta = true;
    }
    ~SenzaDomandaRitenuta()
    {
        if (damEsercizio != nullptr)
            damEsercizio->bNoChiediRitenuta = false;
    }
    SenzaDomandaRitenuta(const SenzaDomandaRitenuta&) = delete;
    SenzaDomandaRitenuta& operator=(const SenzaDomandaRitenuta&) = delete;
};

// A document dated outside the year it goes into is registered only when the user says so.
bool DataNellEsercizio(db::TDataSet* fattura)
{
    if (IsFieldNull(fattura, "Data"))
        return true;
    const double giorno = std::floor(fattura->FieldByName("Data")->AsDateTime().Val);
    std::unique_ptr<db::TDataSet> esercizio(
        DbQuery("select Descrizione,Inizio,Fine from Esercizi where idEsercizio=" +
                    std::to_string(GetFieldAsInt(fattura, "idEsercizio")),
                true));
    if (esercizio == nullptr || esercizio->Eof() || IsFieldNull(esercizio.get(), "Inizio") ||
        IsFieldNull(esercizio.get(), "Fine"))
        return true;
    const db::TDateTime inizio{std::floor(esercizio->FieldByName("Inizio")->AsDateTime().Val)};
    const db::TDateTime fine{std::floor(esercizio->FieldByName("Fine")->AsDateTime().Val)};
    if (giorno >= inizio.Val && giorno <= fine.Val)
        return true;
    return condavero::MostraMessageBox(
               "La data del documento (" + condavero::TestoData(db::TDateTime{giorno}) +
                   ") \xE8 fuori dall'" + NomeEsercizio(GetFieldAsString(esercizio.get(), "Descrizione")) + " (dal " +
                   condavero::TestoData(inizio) + " al " + condavero::TestoData(fine) +
                   ").\n\nRegistro comunque la fattura in questo Esercizio?",
               false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES;
}

}  // namespace

bool TfrmFattureElettroniche::RegistraFattura()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || !fatture->Active() || fatture->IsEmpty())
        return false;
    condavero::clsMouseWait attesa;
    const int idFattura = GetFieldAsInt(fatture, "idFatturaElettronica");
    bool registrata = false;
    {
        SenzaDomandaRitenuta senzaDomanda;
        if (VerificaContesto() != nullptr) {
            const int idCapitolo = GetFieldAsInt(fatture, "idCapitolo");
            const int idFornitore = GetFieldAsInt(fatture, "idFornitore");
            if (GetFieldAsInt(fatture, "idMovimento") != 0) {
                registrata = true;
            } else if (idCapitolo != 0 && idFornitore != 0) {
                clsString causale = Maiuscolo(GetFieldAsString(fatture, "CausalePagamento"));
                bool procedi = true;
                const clsString causaleTipo = Maiuscolo(clsString(
                    SelectString("select TipoFornitori.CausaleCU01 from Fornitori inner join TipoFornitori on "
                                 "Fornitori.idTipo=TipoFornitori.idTipoFornitore where Fornitori.idFornitore=" +
                                 std::to_string(idFornitore))
                        .c_str()));
                if (!causaleTipo.IsEmpty() && causaleTipo.CompareText(causale.Text(), true) != 0) {
                    const std::string fattura = causale.ToStdString();
                    const std::string tipo = causaleTipo.ToStdString();
                    const int risposta = condavero::MostraMessageBox(
                        "La causale di pagamento '" + fattura + "' non corrisponde con quella della tipologia del "
                        "Fornitore '" + tipo + "'\n\nScegli:\n\nS\xEC: registra come '" + tipo +
                            "'\nNo: registra come '" + fattura + "'\nAnnulla: non registra questa fattura",
                        false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
                    if (risposta == vcl::IDYES) {
                        causale = causaleTipo;
                    } else if (risposta == vcl::IDNO) {
                        condavero::MostraInformazione(
                            "Per evitare questo messaggio in futuro, correggi la Tipologia del Fornitore o assegna al "
                            "Fornitore una diversa Tipologia.");
                    } else {
                        procedi = false;
                    }
                }
                if (procedi)
                    procedi = DataNellEsercizio(fatture);
                if (procedi) {
                    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
                    if (!damEsercizio->sqlFiltroMovCons->Active())
                        damEsercizio->sqlFiltroMovCons->Open();
                    if (!movimenti->Active())
                        movimenti->Open();
                    auto* ritenute = damEsercizio->FindComponent<db::TADOTable>("tblMovCU");
                    const bool conData = !IsFieldNull(fatture, "Data");
                    const double giorno = conData ? std::floor(fatture->FieldByName("Data")->AsDateTime().Val) : 0;
                    movimenti->Append();
                    SetFieldAsInt(movimenti, "idFatturaElettronica", idFattura);
                    SetFieldAsInt(movimenti, "idCapitolo", idCapitolo);
                    SetFieldAsInt(movimenti, "idFornitore", idFornitore);
                    SetFieldAsCurrency(movimenti, "Importo", GetFieldAsCurrency(fatture, "Importo"));
                    if (conData) {
                        SetFieldAsDateTime(movimenti, "Data", giorno);
                        SetFieldAsDateTime(movimenti, "DataDocumento", giorno);
                    }
                    SetFieldAsClsString(movimenti, "NumeroDocumento", GetFieldAsString(fatture, "Numero"));
                    movimenti->Post();
                    const int idMovimento = GetFieldAsInt(movimenti, "idMovimento");
                    if (idMovimento != 0) {
                        if (!causale.IsEmpty() && ritenute != nullptr) {
                            if (!ritenute->Active())
                                ritenute->Open();
                            ritenute->Append();
                            if (!IsFieldNull(fatture, "CodiceTributo"))
                                SetFieldAsClsString(ritenute, "CU00", GetFieldAsString(fatture, "CodiceTributo"));
                            SetFieldAsClsString(ritenute, "CU01", causale);
                            SetFieldAsCurrency(ritenute, "CU09", GetFieldAsCurrency(fatture, "Ritenuta"));
                            SetFieldAsCurrency(ritenute, "ContributoCassa", GetFieldAsCurrency(fatture, "ContributoCassa"));
                            SetFieldAsCurrency(ritenute, "Esente", GetFieldAsCurrency(fatture, "NonImponibile"));
                            SetFieldAsCurrency(ritenute, "Imponibile", GetFieldAsCurrency(fatture, "ImponibileIVA"));
                            SetFieldAsCurrency(ritenute, "IVA", GetFieldAsCurrency(fatture, "IVA"));
                            SetFieldAsCurrency(ritenute, "CU08", GetFieldAsCurrency(fatture, "ImponibileRitenuta"));
                            SetFieldAsCurrency(ritenute, "CU04",
                                               db::Currency::FromScaled(GetFieldAsCurrency(fatture, "ImponibileIVA").Val -
                                                                        GetFieldAsCurrency(fatture, "ContributoCassa").Val));
                            ritenute->Post();
                        }
                        EditRecord(fatture);
                        SetFieldAsInt(fatture, "idMovimento", idMovimento);
                        fatture->Post();
                        registrata = true;
                    }
                }
            }
        }
    }
    if (fatture->Active() && !fatture->Eof() && GetFieldAsInt(fatture, "idFatturaElettronica") == idFattura)
        fatture->Next();
    return registrata;
}

void TfrmFattureElettroniche::cmdRegistraClick()
{
    db::TADOTable* movimenti = damEsercizio != nullptr ? damEsercizio->tblMovimentiConsuntivo : nullptr;
    if (movimenti != nullptr)
        movimenti->DisableControls();
    bool registrata = false;
    try {
        registrata = RegistraFattura();
    } catch (...) {
        if (movimenti != nullptr)
            movimenti->EnableControls();
        throw;
    }
    if (movimenti != nullptr)
        movimenti->EnableControls();
    condavero::MostraAvanzamento(clsString(registrata ? "Fattura registrata" : "Fattura NON registrata"));
}

void TfrmFattureElettroniche::cmdRegistraTuttiClick()
{
    if (condavero::MostraMessageBox("Registro tutte le fatture non ancora registrate, creando i relativi Movimenti?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || !fatture->Active())
        return;
    int visitate = 0;
    int registrate = 0;
    fatture->First();
    while (!fatture->Eof()) {
        const int prima = GetFieldAsInt(fatture, "idFatturaElettronica");
        ++visitate;
        if (RegistraFattura())
            ++registrate;
        condavero::AvanzaProgresso();
        // A list that stands still would never end.
        if (!fatture->Eof() && GetFieldAsInt(fatture, "idFatturaElettronica") == prima)
            fatture->Next();
    }
    condavero::MostraInformazione("Ho registrato " + std::to_string(registrate) + " fatture su " +
                                  std::to_string(visitate));
}

void TfrmFattureElettroniche::cmdSceltaEsercizioClick()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty() || GetFieldAsInt(fatture, "idCondominio") == 0)
        return;
    const int prima = GetFieldAsInt(fatture, "idEsercizio");
    const int scelto = ScegliEsercizio(nullptr, nullptr, clsString(), GetFieldAsInt(fatture, "idCondominio"), nullptr);
    if (scelto <= 0)
        return;
    EditRecord(fatture);
    SetFieldAsInt(fatture, "idEsercizio", scelto);
    if (scelto != prima) {
        ClearField(fatture, "idGestione");
        ClearField(fatture, "idCapitolo");
    }
    fatture->Post();
    if (scelto != prima) {
        cmdSceltaGestioneClick();
        cmdSceltaCapitoloClick();
    }
}

void TfrmFattureElettroniche::cmdSceltaGestioneClick()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty() || GetFieldAsInt(fatture, "idEsercizio") == 0)
        return;
    const int scelta = ScegliGestione(nullptr, nullptr, clsString(), GetFieldAsInt(fatture, "idEsercizio"), nullptr);
    if (scelta <= 0)
        return;
    EditRecord(fatture);
    SetFieldAsInt(fatture, "idGestione", scelta);
    fatture->Post();
}

void TfrmFattureElettroniche::cmdSceltaCapitoloClick()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty() || GetFieldAsInt(fatture, "idEsercizio") == 0)
        return;
    const int scelto = ScegliCapitolo(nullptr, nullptr, clsString(), false, GetFieldAsInt(fatture, "idEsercizio"),
                                      clsString("idCapitolo"), nullptr, GetFieldAsInt(fatture, "idCapitolo"));
    if (scelto <= 0)
        return;
    EditRecord(fatture);
    SetFieldAsInt(fatture, "idCapitolo", scelto);
    fatture->Post();
}

void TfrmFattureElettroniche::cmdSceltaFornitoreClick()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty())
        return;
    if (condavero::MostraMessageBox("Il Fornitore \xE8 definito univocamente dal codice fiscale presente nel file XML.\n\n"
                                    "Vuoi veramente cambiare Fornitore?",
                                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                                    std::string()) != vcl::IDYES)
        return;
    const int scelto = ScegliFornitore(nullptr, 0, nullptr, clsString("idFornitore"), true, nullptr, clsString());
    if (scelto <= 0)
        return;
    EditRecord(fatture);
    SetFieldAsInt(fatture, "idFornitore", scelto);
    fatture->Post();
}

void TfrmFattureElettroniche::cmdVaiAlMovimentoClick()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty())
        return;
    const int idMovimento = GetFieldAsInt(fatture, "idMovimento");
    if (VerificaContesto() != nullptr && idMovimento != 0)
        MostraMovimento(idMovimento, 0);
}

void TfrmFattureElettroniche::cmdCollegaMovimentoClick()
{
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty() || GetFieldAsInt(fatture, "idMovimento") != 0 ||
        VerificaContesto() == nullptr)
        return;
    const int idFattura = GetFieldAsInt(fatture, "idFatturaElettronica");
    const int idMovimento = ScegliMovimento(nullptr, nullptr, clsString(" per la Fattura Elettronica"), 0,
                                            Gestione.idGestione, 1, true, false, nullptr, 0);
    if (idMovimento <= 0)
        return;
    if (!EsitoAvvisato(
            DbExecuteStr(clsString(("update Movimenti set idFatturaElettronica=" + std::to_string(idFattura) +
                                    " where idMovimento=" + std::to_string(idMovimento))
                                       .c_str()))))
        return;
    if (!EsitoAvvisato(
            DbExecuteStr(clsString(("update RigheFattureElettroniche set idMovimento=" + std::to_string(idMovimento) +
                                    " where idFatturaElettronica=" + std::to_string(idFattura))
                                       .c_str()))))
        return;
    EditRecord(fatture);
    SetFieldAsInt(fatture, "idMovimento", idMovimento);
    fatture->Post();
}

void TfrmFattureElettroniche::VornDbEdit1KeyPress(QChar& key)
{
    if (key != QChar(8))
        return;
    key = QChar();
    db::TDataSet* fatture = Master();
    if (fatture == nullptr || fatture->IsEmpty())
        return;
    const int idMovimento = GetFieldAsInt(fatture, "idMovimento");
    // The key writes as the link's button does: under reading only it is refused.
    if (idMovimento == 0 || ScritturaNegata())
        return;
    if (condavero::MostraMessageBox("Tolgo il collegamento della fattura al Movimento?\n\nNB: il Movimento non verr\xE0 "
                                    "cancellato",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    const int idFattura = GetFieldAsInt(fatture, "idFatturaElettronica");
    EditRecord(fatture);
    ClearField(fatture, "idMovimento");
    fatture->Post();
    if (!EsitoAvvisato(DbExecuteStr(clsString(
            ("update Movimenti set idFatturaElettronica= null where idMovimento=" + std::to_string(idMovimento))
                .c_str()))))
        return;
    if (!EsitoAvvisato(
            DbExecuteStr(clsString(("update RigheFattureElettroniche set idMovimento=null where idFatturaElettronica=" +
                                    std::to_string(idFattura))
                                       .c_str()))))
        return;
}
