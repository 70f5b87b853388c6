#pragma once
#include "MovimentiFixture.h"

#include <QString>

#include <string>
#include <vector>

namespace gestioni::test {

// The entries' condominium (year 2, accounts 3 "Ordinaria" and 4 "Straordinaria") with account 3 filled: budget
// entries 1 "Pulizie" 100 and 2 "Quote" 250, actual entries 1 "Quote" 240 and 2 "Pulizie" 90 (with two derived
// amounts; the "Quote" entries are Rossi's on A1), two due dates with three per-person instalments, its counters and one row in each result table; account 4 has an entry and a due date of its own.
// Year 2 also has account 8 "Bloccata" in state 2; year 5 "Esercizio 2101" has account 6 "Ordinaria 2101" and
// tables 22 and 23 with every chapter name of year 2 but "Pulizie" (15 "Quote", 16 "Diviso", 17 "Rimborsi",
// 18 "Giroconto").
class GestioniTest : public movimenti::test::MovimentiTest {
protected:
    void SetUp() override;

    // Answers the next question or input box with the result (and the text typed); records its text in Domande.
    void Rispondi(int risultato, const QString& digitato = QString());
    // Answers the next information or error message with OK; its text goes into Messaggi.
    void Messaggio();
    // Answers the next picker choosing every row whose text holds one of the texts; none cancels it.
    void Scegli(const std::vector<std::string>& testi);
    // Every row that belongs to the account, in every table with its id, its entries' derived amounts and its due
    // dates' instalments; the tables holding some go into Rimaste.
    long long RigheDellaGestione(int id);
    // The same for a financial year.
    long long RigheDellEsercizio(int id);
    // Makes the database refuse every delete on the table.
    void RifiutaCancellazioni(const std::string& tabella);
    // Makes the database refuse every "insert" or "delete" on the table.
    void Rifiuta(const std::string& operazione, const std::string& tabella);
    void PermettiCancellazioni(const std::string& tabella);

    std::vector<std::string> Domande;
    std::vector<std::string> Rimaste;
    int idPulizie = 0;
    int idQuote = 0;
};

}  // namespace gestioni::test
