#pragma once
// The switch of the current context: the ids and options of the new context into the application object, the
// context on the connection, the eight tables re-pointed at the views of the context.
class clsGestione;

namespace db {
class TDataSet;
}

namespace vornbase {
class clsString;
}

// Holds the context while a form opens the data sets it shares with the context: their cursors may move and
// reopen without switching it; at the end they go back to the context's rows.
class clsTieniContesto {
public:
    explicit clsTieniContesto(clsGestione& app);
    ~clsTieniContesto();
    clsTieniContesto(const clsTieniContesto&) = delete;
    clsTieniContesto& operator=(const clsTieniContesto&) = delete;

private:
    clsGestione& app_;
    int ids_[3];
    bool precedente_;
};
bool ContestoTenuto();

// A null data set keeps the one given before. False when a database or field error stopped the switch (the steps
// done stay) and when the financial-year data module does not exist yet.
[[nodiscard]] bool ImpostaContesto(clsGestione& app, db::TDataSet* condomini, db::TDataSet* esercizi,
                                   db::TDataSet* gestioni);
inline constexpr const char* kContestoNonImpostato =
    "Non riesco a impostare il condominio, l'esercizio e la gestione scelti.";
// What a move or a posting of the data modules does with a switch that failed: once the financial-year data module
// exists the user is told kContestoNonImpostato, once until a switch succeeds; before, the switch waits for it and
// the trace says so under `dove`.
void ContestoNonImpostato(const char* dove);
// True when either id changed.
bool ImpostaEsercizioGestione(clsGestione& app, int idEsercizio, int idGestione);
void CaricaTipiCapitolo(clsGestione& app);
// Sets the command text, keeping the data set open or closed as it was.
void ImpostaTestoComando(clsGestione& app, db::TDataSet* dataSet, const char* testo);
// Speaks what changed since the last announcement.
void AnnunciaContesto(clsGestione& app);
// Rebuilds the placeholder table of the application object.
void EspandiMacro(clsGestione& app);
// The last ids a switch saw, -1 at start (tests and the year opening read them).
void UltimiIdContesto(int& idCondominio, int& idEsercizio, int& idGestione);
// Back to the state of a new run (tests).
void AzzeraUltimiIdContesto();
