#pragma once
// The archive as the program finds it at start: the base tables, the upgrade units and the procedure that brings
// an archive up to date.
#include <cstdint>

namespace schema {

struct Unit;

// The number a new archive's base tables store.
constexpr std::int64_t kNumeroBase = 40000;
// The first unit runs below it.
constexpr std::int64_t kSogliaUnita01 = 41003;
// The second unit runs below it; its last step stores it.
constexpr std::int64_t kSogliaUnita02 = 2022221158;
// The third unit runs below it; its last step stores it; the entry number of the first own step.
constexpr std::int64_t kSogliaUnita03 = 2023091209;
// The program's own number.
constexpr std::int64_t kNumeroProgramma = 2025127401;

// Creates the tables an archive has before any step and stores kNumeroBase; whole or not at all.
bool CreaTabelleBase();
// A new archive: the base tables, then every step in catalogue order, without questions. False when a step
// failed or the base tables could not be made.
bool CreaArchivio();
// The rows a new archive holds before its first condominium, inserted on the archive CreaArchivio has just made:
// the kinds of unit in their groups, the kinds of supplier with their withholding, the kinds of document and of
// payment, the kinds of resolution. False when one could not be inserted.
[[nodiscard]] bool InserisciRigheBase();
// The resolution types a meeting needs, "Ordinaria" and "Straordinaria", with the majorities of a new type: two
// thirds of the voting thousandths and heads at the first call, one half at the second, reached or passed. False
// when one could not be inserted.
[[nodiscard]] bool InserisciTipiDelibere();
// Versioni.Numero sign-extended; 0 when it cannot be read or is null.
std::int64_t LeggiNumeroArchivio();

// Makes the driver show table and column names as the archive's definitions spell them, on databases that fold
// unquoted names (PostgreSQL): the first spelling of a name wins, as SQLite keeps it.
void RegistraGrafieArchivio();

const Unit& Unita01();
const Unit& Unita02();
const Unit& Unita03();
// The procedure's own steps, entered with kSogliaUnita03.
const Unit& PassiPropri();

}  // namespace schema

bool EseguiAggiornamento(std::int64_t numero);
bool EseguiAggiornamento01(std::int64_t numero);
bool EseguiAggiornamento02(std::int64_t numero);
// The third unit: 1 when no step failed or the number leads to none, else the failure report's 0.
int EseguiPassiAggiornamento03(std::int64_t numero);
[[nodiscard]] bool VerificaPostazioniConnesse();
void MigraContiCorrenti();
// False, keeping nothing, when a statement fails.
[[nodiscard]] bool AssegnaCausaleRitenuta();
