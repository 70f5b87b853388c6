/*
 * Helpers that the rule-binding code uses to attach behaviour to data sets and to talk to the
 * user. Calcolato, Tabella and SuValidazione are for binding time: they add fields, find tables
 * and hook events. The functions on a deadline work on the record they are handed, and
 * RegistrazioneScadenza also queries the database. No state is kept here.
 */
#include "engine/rules/RegoleComuni.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataModule.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <stdexcept>

namespace regole {

void Calcolato(db::TDataSet* dataSet, const char* nome)
{
    // The test lets the same field be declared twice without a second copy being added.
    if (dataSet->FindField(nome) == nullptr)
        dataSet->AddCalcField(nome, db::TFieldType::ftString);
}

db::TADOTable* Tabella(const db::TDataModule& modulo, const char* nome)
{
    auto* tabella = modulo.FindComponent<db::TADOTable>(nome);
    if (tabella == nullptr)
        throw std::logic_error(std::string("Tabella non dichiarata: ") + nome);
    return tabella;
}

bool Conferma(const std::string& testo, bool secondoPredefinito)
{
    // Cancel counts as No, since IDYES alone gives true.
    return condavero::MostraMessageBox(testo, secondoPredefinito, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       std::string()) == vcl::IDYES;
}

void Errore(const vornbase::clsString& testo)
{
    condavero::MostraMessaggio(testo, true, false);
}

void Errore(const std::string& testo)
{
    Errore(vornbase::clsString(testo.c_str()));
}

void ValoriNuovaScadenza(db::TDataSet* scadenza)
{
    SetFieldAsDateTime(scadenza, "Data", condavero::Oggi().Val);
    SetFieldAsInt(scadenza, "AvvisoGiorni", 0);
    SetFieldAsBool(scadenza, "Segnala", true);
    SetFieldAsBool(scadenza, "SpegniAvviso", true);
}

void RegistrazioneScadenza(db::TDataSet* scadenza)
{
    const int movCC = GetFieldAsInt(scadenza, "idMovCC");
    // Without a registration no query runs and calMovCC is not touched.
    if (movCC == 0)
        return;
    // The parts are SQL expressions, not values, hence the blank with its own quotes.
    vornbase::clsCStrings parti;
    parti.AddCopies(vornbase::clsString(sqlEngine->SqlDateToText("MovCC.Data", false).c_str()), 1);
    parti.AddCopies(vornbase::clsString("' '"), 1);
    parti.AddCopies(vornbase::clsString("Conti.Nome"), 1);
    SetFieldAsString(scadenza, "calMovCC",
                     SelectString("select " + sqlEngine->SqlConcat(parti) +
                                  " from MovCC left join Conti on MovCC.idConto=Conti.idConto where MovCC.idMovCC=" +
                                  std::to_string(movCC)));
}

void SuValidazione(db::TDataSet* dataSet, const char* campo, std::function<void(db::TField*)> gestore)
{
    // Handlers stack: each call wraps the earlier AfterOpen and runs it last. The pointer campo is
    // kept until then, so it must outlive the data set, as a literal does.
    auto prima = dataSet->AfterOpen;
    dataSet->AfterOpen = [prima, campo, gestore](db::TDataSet* ds) {
        if (db::TField* field = ds->FindField(campo))
            field->OnValidate = gestore;
        if (prima)
            prima(ds);
    };
}

}  // namespace regole
