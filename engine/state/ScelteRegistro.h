#pragma once
// The record pickers: each composes its SQL from the current context and its typed arguments and hands it to
// ScegliDaQuery (one matching row is taken without showing the form). Each gives the first id chosen, 0 for none or
// without the program's context, -1 when the list failed (said to the user); a data set given receives the id in the
// named field (the key's name when none is named) and stays in edit; a list given receives every id chosen.
#include "engine/VornBase/clsString.h"

#include <string>

namespace db {
class TDataSet;
}

namespace ferrolo {
class clsArchivio;
}

namespace vornbase {
class clsCInts;
}

// Registry. `soloPersone`, when given, offers only those persons.
[[nodiscard]] int ScegliPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsCInts* soloPersone,
                                const vornbase::clsString& titolo);
[[nodiscard]] int ScegliUnita(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& campo);
// The units the record's person (or a master of its co-person group) holds; every unit without a person.
[[nodiscard]] int ScegliUnitaPerPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids);
// The SQL of the units the person's group holds outside ignored periods (only that unit when not 0); empty for
// person 0, "0" without the program's context.
std::string SqlUnitaPersona(int idPersona, int idUnita);
[[nodiscard]] int ScegliAmministratori(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                       const vornbase::clsString& campo);
// Every supplier with `tutti`, else those linked to the condominiums (the comma list of ids; the current one when
// empty); of one type when `idTipo` is not 0.
[[nodiscard]] int ScegliFornitore(db::TDataSet* dataSet, int idTipo, vornbase::clsCInts* ids,
                                  const vornbase::clsString& campo, bool tutti, const vornbase::clsCInts* condomini,
                                  const vornbase::clsString& suffisso);
[[nodiscard]] int ScegliTipoFornitore(db::TDataSet* dataSet, const vornbase::clsString& campo);
[[nodiscard]] int ScegliTipoUnita(db::TDataSet* dataSet, const vornbase::clsString& campo);
[[nodiscard]] int ScegliCondominio(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                                   ferrolo::clsArchivio* archivio, int idAmministratore);
[[nodiscard]] int ScegliGruppo(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                               const vornbase::clsString& campo);
[[nodiscard]] int ScegliSubentro(db::TDataSet* dataSet);
[[nodiscard]] int ScegliAssemblea(db::TDataSet* dataSet, vornbase::clsCInts* ids);
// The works of that condominium, of every condominium for 0.
[[nodiscard]] int ScegliLavoro(db::TDataSet* dataSet, vornbase::clsCInts* ids, int idCondominio);

// Accounts. A year or condominium of 0 is the current one.
[[nodiscard]] int ScegliEsercizio(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                                  int idCondominio, ferrolo::clsArchivio* archivio);
[[nodiscard]] int ScegliGestione(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                                 int idEsercizio, ferrolo::clsArchivio* archivio);
// The chapters of the year (of every year with `tutti`, which also drops `soloCapitoli`); `soloCapitoli`, when
// given, offers only those chapters; the preselected chapter is current and ticked.
[[nodiscard]] int ScegliCapitolo(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                                 bool tutti, int idEsercizio, const vornbase::clsString& campo,
                                 const vornbase::clsCInts* soloCapitoli, int preselezionato);
[[nodiscard]] int ScegliTabella(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso);
[[nodiscard]] int ScegliConto(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso);
[[nodiscard]] int ScegliCausale(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                                bool soloPositive);
// The instalments of those management accounts; of the current one when the list is null or empty.
[[nodiscard]] int ScegliRate(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsCInts* gestioni);
[[nodiscard]] int ScegliVoce(db::TDataSet* dataSet);
[[nodiscard]] int ScegliVoceCE(db::TDataSet* dataSet);
[[nodiscard]] int ScegliTipoDocumento(db::TDataSet* dataSet, const vornbase::clsString& campo);
[[nodiscard]] int ScegliTipoScadenza(db::TDataSet* dataSet);
// Writes the chosen note's text into "NoteBrevi" and posts the record; nothing is touched without a choice or when
// the list failed.
[[nodiscard]] int ScegliNotaBreve(db::TDataSet* dataSet);

// Banking and documents.
[[nodiscard]] int ScegliFlussoMAV(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso);
[[nodiscard]] int ScegliFlussoFreccia(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                      const vornbase::clsString& suffisso);
[[nodiscard]] int ScegliEstrattoConto(db::TDataSet* dataSet, const vornbase::clsString& suffisso);
[[nodiscard]] int ScegliFlusso(db::TDataSet* dataSet, int tipo);
[[nodiscard]] int ScegliFascicolo(db::TDataSet* dataSet);
[[nodiscard]] int ScegliTipoInvio(db::TDataSet* dataSet);
[[nodiscard]] int ScegliModuloStampa(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                     const vornbase::clsString& suffisso, const vornbase::clsString& campo);
[[nodiscard]] int ScegliSezione(db::TDataSet* dataSet);
