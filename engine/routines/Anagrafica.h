#pragma once
// The rules of the registry of a condominium: units, persons, ownership periods, groups and the meters of the
// periods. Each takes the data set of its event, on the row concerned.
#include <string>
#include <vector>

namespace db {
class TDataSet;
}

void InizializzaUnita(db::TDataSet* dataSet);
// While one lives, the units posted are written as one set: the defaults of a new unit are read once, and the
// readings and main group rows of the units saved are written by Scrivi, a few statements for all of them.
class clsUnitaInSerie {
public:
    clsUnitaInSerie();
    ~clsUnitaInSerie();
    clsUnitaInSerie(const clsUnitaInSerie&) = delete;
    clsUnitaInSerie& operator=(const clsUnitaInSerie&) = delete;
    // False when a statement was refused (its error is in the recalculation log).
    [[nodiscard]] bool Scrivi();

private:
    // An inner series adds its units to the outer one.
    bool Propria = false;
};
// With `subentri` the unit's holders and label are brought up to date from its periods.
void AggiornaDatiUnita(db::TDataSet* dataSet, bool subentri);
void AggiornaGruppoPrincipaleUnita(db::TDataSet* dataSet);
void CalcolaCampiUnita(db::TDataSet* dataSet);
// The tables CalcolaCampiUnita reads besides the unit's row.
const std::vector<std::string>& TabelleCampiUnita();
// Refuses with a question answered other than Yes; else deletes what belongs to the unit.
void VerificaCancellazioneUnita(db::TDataSet* dataSet);
void InizializzaPersona(db::TDataSet* dataSet);
void AggiornaDatiPersona(db::TDataSet* dataSet);
// The new person's id (1 owner, 2 tenant, 3 several titles, 4 usufructuary), 0 when none was typed.
int CreaPersonaSubentro(int tipo);
void InizializzaSubentro(db::TDataSet* dataSet);
void ControllaSubentro(db::TDataSet* dataSet);
void AggiornaDatiSubentro(db::TDataSet* dataSet);
void CalcolaCampiSubentro(db::TDataSet* dataSet);
// The participants of the meeting its resolutions are sent to (owners, tenants, usufructuaries of the meeting's
// condominium as the resolution types say), in the persons' order; their count.
int DestinatariAssemblea(int idAssemblea, std::vector<int>& destinatari);

void CalcolaPercorsoGruppo(db::TDataSet* dataSet);
void InizializzaGruppo(db::TDataSet* dataSet);
void MemorizzaGruppo(db::TDataSet* dataSet);

// Meters of the ownership periods of tables divided by period.
int MaxTipoLetture();
void CreaContatoriSubentro(int idCondominio, int idUnita, int idSubentro, int tipoMassimo, int ordine);
void AggiornaContatoriCondominio(int idCondominio);
void CancellaContatoriAZero(int idTabella, int tipo);
