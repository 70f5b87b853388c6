#pragma once
// An archive with the preview installed in the print factory with the withholding reports, rows of condominiums,
// suppliers, withheld entries and treasury payments, answers for the pickers and dialogs, and readers of the
// grid's rows, the page document's cells and the PDF.
#include "StampeFixture.h"

#include <string>
#include <vector>

#include <QString>

class TfrmAnteprima;

namespace fiscali::test {

// One supplier entry of a condominium's account 10 × condominium, with its certification row; by default 1000
// gross and taxable, 200 withheld under 1040 with causale "A", paid on 15/03/2024 for March 2024.
struct Mov {
    int Id;
    int Condominio;
    int Fornitore;
    std::string Pagamento = "2024-03-15";
    std::string CU00 = "1040";
    std::string CU01 = "A";
    double Importo = 1000;
    double Imponibile = 1000;
    double Ritenuta = 200;
    double PagatoRit = 0;
    double Pagato = 0;
    int AnnoF24 = 2024;
    int MeseF24 = 3;
};

class FiscaliTest : public stampe::test::StampeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A condominium of administrator 900 (a supplier) with one year and one account numbered 10 × id.
    void Condominio(int id, const std::string& nome, const std::string& cf, int ordine = 0);
    void Fornitore(int id, const std::string& ditta, const std::string& cf, const std::string& cognome = "");
    void Movimento(const Mov& m);
    // A treasury payment of withholdings on the condominium's current account.
    void Versamento(int id, int idCondominio, int idMovimento, const std::string& data, double importo,
                    const std::string& codice);
    // A fiscal flow of that kind over the period, signed or not.
    void Flusso(int id, int tipo, const std::string& dal, const std::string& al, const std::string& firma);

    // The next picker chooses these ids (single or multiple choice); none cancels it.
    static void Scegli(std::vector<int> ids);
    // The next supplier picker chooses every supplier.
    static void TuttiIFornitori();
    // The next period dialog answers these dates ("dd/mm/yyyy"); empty cancels it.
    static void Periodo(const std::string& dal, const std::string& al);
    // The next list picker chooses that position.
    static void Voce(int posizione);
    // The next input box or question answers that text or button.
    void Risposta(const std::string& testo, int bottone = 1);
    void Messaggio();

    // Grid rows as their cell texts joined by "|" ("§" shown as "/"), trailing empty cells and rows left out.
    static std::vector<std::string> Righe(TfrmAnteprima* anteprima);
    static std::vector<std::string> Celle(TfrmAnteprima* anteprima, int riga);
    // The page document: the pages made and, for each, its texts by cell text order.
    static int PagineDocumento(TfrmAnteprima* anteprima);
    static std::vector<std::string> TestiPagina(TfrmAnteprima* anteprima, int pagina);

    // Writes the preview to a PDF of that name in the screens folder and its first pages to PNG; its text.
    static QString Pdf(TfrmAnteprima* anteprima, const QString& nome);
    // A backgrounds package of the module's JPEG pages in the archive's module folder.
    void Sfondi(const std::string& modulo, int pagine);
    QString CartellaModuli() const;

    std::vector<std::string> Domande;
};

}  // namespace fiscali::test
