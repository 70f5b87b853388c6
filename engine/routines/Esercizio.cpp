#include "engine/routines/Esercizio.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/Traccia.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

double Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno}).Val;
}

double DataCampo(db::TDataSet* ds, const char* campo)
{
    return std::floor(GetFieldAsDateTime(ds, campo, 0).ToDouble());
}

}  // namespace

void InizializzaEsercizio(db::TDataSet* ds)
{
    try {
        const int anno = db::DecodeDateTime(db::Now()).Year;
        SetFieldAsDateTime(ds, "Inizio", Giorno(anno, 1, 1));
        SetFieldAsDateTime(ds, "Fine", Giorno(anno, 12, 31));
        SetFieldAsDateTime(ds, "FineInteressi", Giorno(anno, 12, 31));
        SetFieldAsString(ds, "Descrizione", "Esercizio " + std::to_string(anno));
        for (const char* campo : {"Interessi", "FrancGiorni", "FrancImp", "MinimoRate"})
            SetFieldAsCurrency(ds, campo, db::Currency());
        SetFieldAsCurrency(ds, "ArrRate", db::Currency::FromScaled(100));
        SetFieldAsCurrency(ds, "ArrMassimo", db::Currency::FromScaled(5000));
        SetFieldAsString(ds, "SaldiPositivi", "T");
        SetFieldAsString(ds, "SaldiNegativi", "T");
        SetFieldAsBool(ds, "NoRateNegative", true);
        SetFieldAsBool(ds, "bErroreSP", false);
        SetFieldAsInt(ds, "RateSubentri", 1);
        SetFieldAsInt(ds, "TipoArrRate", 0);
        SetFieldAsInt(ds, "NumeroTabelle",
                      GetFieldAsInt(damCondavero != nullptr ? damCondavero->tblCondomini : nullptr, "NumeroTabelle"));
        SetFieldAsInt(ds, "Ordine", SelectInt("select max(Ordine) from Esercizi where idCondominio=" +
                                              std::to_string(GetFieldAsInt(ds, "idCondominio"))) +
                                        1);
    } catch (const std::exception&) {
        // The values after the failing step stay unset.
        vornbase::TracciaEccezione("InizializzaEsercizio");
    }
}

void ControllaEsercizio(db::TDataSet* ds)
{
    if (IsFieldNull(ds, "ArrRate") || GetFieldAsCurrency(ds, "ArrRate").Val <= 0)
        SetFieldAsCurrency(ds, "ArrRate", db::Currency::FromScaled(100));
    const double inizio = DataCampo(ds, "Inizio");
    double fine = DataCampo(ds, "Fine");
    if (inizio >= fine) {
        const int anno = db::DecodeDateTime({inizio}).Year;
        SetFieldAsDateTime(ds, "Fine", Giorno(anno + 1, 12, 31));
        fine = Giorno(anno, 12, 31);
    }
    if (IsFieldNull(ds, "FineInteressi") || DataCampo(ds, "FineInteressi") <= inizio)
        SetFieldAsDateTime(ds, "FineInteressi", fine);
    const int id = GetFieldAsInt(ds, "idEsercizio");
    if (id != 0 && GetFieldAsInt(ds, "idFromEse") == id)
        ClearField(ds, "idFromEse");
    if (id != 0 && GetFieldAsInt(ds, "idToEse") == id)
        ClearField(ds, "idToEse");
}

void InizializzaGestione(db::TDataSet* ds)
{
    try {
        SetFieldAsInt(ds, "Stato", 1);
        for (const char* campo : {"RiportaSaldi", "bCreaGestione", "Fatturare", "bSeparaAccontiRate"})
            SetFieldAsBool(ds, campo, true);
        for (const char* campo : {"CalcolaInteressi", "Fatturato", "bNoRendiconto", "bErroreRiparto", "bRateConsuntivo",
                                  "bRiportaPersonaliPre"})
            SetFieldAsBool(ds, campo, false);
        const int n = SelectInt("select count(idGestione) from Gestioni where idEsercizio=" +
                                std::to_string(Gestione.idEsercizio));
        SetFieldAsInt(ds, "Straordinaria", n > 0 ? 1 : 0);
        SetFieldAsString(ds, "Descrizione", n > 0 ? "Gestione Straordinaria" : "Gestione Ordinaria");
    } catch (const std::exception&) {
        // The values after the failing step stay unset.
        vornbase::TracciaEccezione("InizializzaGestione");
    }
}

void CompletaNuovoCondominio(db::TDataSet* esercizi, db::TDataSet* tabelle, db::TDataSet* gestioni)
{
    try {
        const int anno = GetFieldAsInt(esercizi, "idEsercizio");
        if (anno == 0)
            return;
        const std::string id = std::to_string(anno);
        const int gestione = SelectInt("select idGestione from Gestioni where idEsercizio=" + id + " order by 1");
        if (tabelle != nullptr &&
            SelectInt("select count(idTabella) from Tabelle where idEsercizio=" + id) == 0) {
            // The list may show the context's view, which takes no rows: the rows go to the table itself.
            auto* lista = dynamic_cast<db::TCustomADODataSet*>(tabelle);
            std::unique_ptr<db::TADOTable> proprie;
            if (lista != nullptr && lista->CommandText() != "Tabelle") {
                proprie = std::make_unique<db::TADOTable>();
                proprie->SetConnection(lista->Connection());
                proprie->SetTableName("Tabelle");
                tabelle = proprie.get();
            }
            tabelle->Open();
            for (const auto& [nome, tipo, fissa] :
                 {std::tuple{"Saldi Esercizio Precedente", "S", true}, std::tuple{"Versamento Rate", "R", false}}) {
                tabelle->Append();
                SetFieldAsInt(tabelle, "idEsercizio", anno);
                SetFieldAsString(tabelle, "Nome", nome);
                SetFieldAsString(tabelle, "Tipo", tipo);
                SetFieldAsString(tabelle, "UM", ".");
                SetFieldAsBool(tabelle, "LetturaFissa", fissa);
                tabelle->Post();
                // The table itself has none of the list's rules: the table's own chapters are made here.
                if (proprie != nullptr)
                    CreaCapitoliTabellaPersonale(tipo[0], GetFieldAsInt(tabelle, "idTabella"));
            }
            if (proprie != nullptr && lista->Active())
                lista->Refresh();
        }
        if (gestione == 0 && gestioni != nullptr) {
            gestioni->Open();
            gestioni->Append();
            gestioni->Post();
        }
    } catch (const std::exception&) {
        // What was made stays.
        vornbase::TracciaEccezione("CompletaNuovoCondominio");
    }
}
