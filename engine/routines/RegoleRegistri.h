#pragma once
// The rules of print modules and their cells, and the link of suppliers to condominiums.
namespace db {
class TDataSet;
}

void InizializzaModulo(db::TDataSet* dataSet);
void CancellaCelleModulo(db::TDataSet* dataSet);
void InizializzaCellaModulo(db::TDataSet* dataSet);
// The cell's text trimmed and without carriage returns.
void ControllaCellaModulo(db::TDataSet* dataSet);
// Links the supplier to the condominium (0: to every one the user chooses, all or none) once, saying "Fatto!" when
// `avvisa`; 1 when done, 0 for supplier 0, when the user chooses none (nothing said) or on an error told to the
// user.
[[nodiscard]] int AggiungiFornitoreCondominio(int idFornitore, int idCondominio, bool avvisa = true);
