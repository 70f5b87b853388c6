#include "platform/rtf/Rtf.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace rtf {

namespace {

// Deeper nesting than any real document holds is refused rather than followed.
constexpr int kMaxProfondita = 1000;

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character.
constexpr std::array<char16_t, 32> kCp1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar DaCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t c = kCp1252[byte - 0x80];
        return c != 0 ? QChar(c) : QChar(0xFFFD);
    }
    return QChar(byte);
}

// The Windows-1252 byte of the character; -1 when the code page has none.
int ACp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kCp1252.size(); ++i)
        if (kCp1252[i] == c && c != 0)
            return static_cast<int>(0x80 + i);
    return -1;
}

struct Stato {
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;
    int font = -1;
    int dimensione = 0;  // half points; 0 = not given
    int colore = 0;
    Qt::Alignment allineamento = Qt::AlignLeft;
    int saltaUnicode = 1;
    enum class Destinazione { Testo, Salta, Font, Colori } destinazione = Destinazione::Testo;
};

struct Pezzo {
    QString testo;
    QTextCharFormat formato;
};

struct Paragrafo {
    Qt::Alignment allineamento = Qt::AlignLeft;
    std::vector<Pezzo> pezzi;
};

class Lettore {
public:
    explicit Lettore(const std::string& testo) : s_(testo) {}

    std::optional<std::string> Leggi()
    {
        if (!IsRtf(s_))
            return "il testo non è in formato RTF";
        paragrafi_.emplace_back();
        std::vector<Stato> pila;
        Stato stato;
        bool aperto = false;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '{') {
                ++p_;
                if (aperto)
                    pila.push_back(stato);
                aperto = true;
                if (static_cast<int>(pila.size()) >= kMaxProfondita)
                    return "troppi gruppi annidati";
                if (stato.destinazione == Stato::Destinazione::Font)
                    nomeFont_.clear();
                continue;
            }
            if (c == '}') {
                ++p_;
                if (!aperto)
                    return "parentesi graffe non bilanciate";
                if (stato.destinazione == Stato::Destinazione::Font)
                    ChiudiFont();
                if (pila.empty()) {
                    aperto = false;
                    if (!Resto())
                        return "testo oltre la fine del documento";
                    break;
                }
                stato = pila.back();
                pila.pop_back();
                continue;
            }
            if (!aperto)
                return "parentesi graffe non bilanciate";
            if (c == '\\') {
                if (auto errore = Controllo(stato))
                    return errore;
                continue;
            }
            ++p_;
            if (c == '\r' || c == '\n')
                continue;
            Carattere(stato, DaCp1252(static_cast<unsigned char>(c)));
        }
        if (aperto)
            return "parentesi graffe non bilanciate";
        return std::nullopt;
    }

    void Riempi(QTextDocument& documento) const
    {
        documento.clear();
        for (const auto& [numero, nome] : fonts_)
            if (numero == 0) {
                QFont base = documento.defaultFont();
                base.setFamilies({nome});
                documento.setDefaultFont(base);
            }
        QTextCursor cursore(&documento);
        bool primo = true;
        for (const Paragrafo& paragrafo : paragrafi_) {
            QTextBlockFormat blocco;
            blocco.setAlignment(paragrafo.allineamento);
            if (primo)
                cursore.setBlockFormat(blocco);
            else
                cursore.insertBlock(blocco, QTextCharFormat());
            primo = false;
            for (const Pezzo& pezzo : paragrafo.pezzi)
                cursore.insertText(pezzo.testo, pezzo.formato);
        }
    }

private:
    // Only blanks may follow the closing brace.
    bool Resto()
    {
        for (; p_ < s_.size(); ++p_)
            if (!std::isspace(static_cast<unsigned char>(s_[p_])) && s_[p_] != 0)
                return false;
        return true;
    }

    std::optional<std::string> Controllo(Stato& stato)
    {
        ++p_;
        if (p_ >= s_.size())
            return "testo interrotto dopo \\";
        const char c = s_[p_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++p_;
            switch (c) {
            case '\'': {
                if (p_ + 2 > s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[p_])) ||
                    !std::isxdigit(static_cast<unsigned char>(s_[p_ + 1])))
                    return "codice esadecimale non valido";
                const int byte = std::stoi(s_.substr(p_, 2), nullptr, 16);
                p_ += 2;
                if (daSaltare_ > 0) {
                    --daSaltare_;
                    return std::nullopt;
                }
                Carattere(stato, DaCp1252(static_cast<unsigned char>(byte)));
                return std::nullopt;
            }
            case '\\':
            case '{':
            case '}':
                Carattere(stato, QChar::fromLatin1(c));
                return std::nullopt;
            case '~':
                Carattere(stato, QChar(0xA0));
                return std::nullopt;
            case '_':
                Carattere(stato, QChar(0x2011));
                return std::nullopt;
            case '*':
                stato.destinazione = Stato::Destinazione::Salta;
                return std::nullopt;
            case '\r':
            case '\n':
                Parola(stato, "par", false, 0);
                return std::nullopt;
            default:
                return std::nullopt;
            }
        }
        const std::size_t inizio = p_;
        while (p_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[p_])))
            ++p_;
        const std::string parola = s_.substr(inizio, p_ - inizio);
        bool conNumero = false;
        long numero = 0;
        if (p_ < s_.size() && (s_[p_] == '-' || std::isdigit(static_cast<unsigned char>(s_[p_])))) {
            const std::size_t cifre = p_;
            if (s_[p_] == '-')
                ++p_;
            while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_])) && p_ - cifre < 11)
                ++p_;
            numero = std::strtol(s_.substr(cifre, p_ - cifre).c_str(), nullptr, 10);
            conNumero = true;
        }
        if (p_ < s_.size() && s_[p_] == ' ')
            ++p_;
        if (parola == "bin") {
            if (numero < 0 || static_cast<std::size_t>(numero) > s_.size() - p_)
                return "dati binari oltre la fine del testo";
            p_ += static_cast<std::size_t>(numero);
            return std::nullopt;
        }
        if (daSaltare_ > 0 && parola != "u") {
            --daSaltare_;
            return std::nullopt;
        }
        Parola(stato, parola, conNumero, numero);
        return std::nullopt;
    }

    void Parola(Stato& stato, const std::string& parola, bool conNumero, long numero)
    {
        const bool acceso = !conNumero || numero != 0;
        using D = Stato::Destinazione;
        if (parola == "fonttbl") {
            stato.destinazione = D::Font;
        } else if (parola == "colortbl") {
            stato.destinazione = D::Colori;
            colore_ = QColor(0, 0, 0);
            coloreDato_ = false;
        } else if (parola == "stylesheet" || parola == "info" || parola == "pict" || parola == "object" ||
                   parola == "header" || parola == "footer" || parola == "headerl" || parola == "headerr" ||
                   parola == "footerl" || parola == "footerr" || parola == "fldinst" || parola == "themedata" ||
                   parola == "colorschememapping" || parola == "latentstyles" || parola == "datastore" ||
                   parola == "listtable" || parola == "listoverridetable" || parola == "rsidtbl" ||
                   parola == "generator" || parola == "xmlnstbl" || parola == "mmathPr") {
            stato.destinazione = D::Salta;
        } else if (stato.destinazione == D::Font) {
            if (parola == "f" && conNumero)
                numeroFont_ = static_cast<int>(numero);
        } else if (stato.destinazione == D::Colori) {
            const int v = static_cast<int>(std::clamp<long>(numero, 0, 255));
            if (parola == "red")
                colore_.setRed(v), coloreDato_ = true;
            else if (parola == "green")
                colore_.setGreen(v), coloreDato_ = true;
            else if (parola == "blue")
                colore_.setBlue(v), coloreDato_ = true;
        } else if (stato.destinazione == D::Salta) {
            return;
        } else if (parola == "par") {
            paragrafi_.emplace_back();
            paragrafi_.back().allineamento = stato.allineamento;
        } else if (parola == "line") {
            Carattere(stato, QChar(QChar::LineSeparator));
        } else if (parola == "tab") {
            Carattere(stato, QChar('\t'));
        } else if (parola == "pard") {
            stato.allineamento = Qt::AlignLeft;
            paragrafi_.back().allineamento = Qt::AlignLeft;
        } else if (parola == "ql" || parola == "qc" || parola == "qr" || parola == "qj") {
            stato.allineamento = parola == "qc"   ? Qt::AlignHCenter
                                 : parola == "qr" ? Qt::AlignRight
                                 : parola == "qj" ? Qt::AlignJustify
                                                  : Qt::AlignLeft;
            paragrafi_.back().allineamento = stato.allineamento;
        } else if (parola == "plain") {
            stato.grassetto = stato.corsivo = stato.sottolineato = false;
            stato.font = -1;
            stato.dimensione = 0;
            stato.colore = 0;
        } else if (parola == "b") {
            stato.grassetto = acceso;
        } else if (parola == "i") {
            stato.corsivo = acceso;
        } else if (parola == "ul") {
            stato.sottolineato = acceso;
        } else if (parola == "ulnone") {
            stato.sottolineato = false;
        } else if (parola == "f" && conNumero) {
            stato.font = static_cast<int>(numero);
        } else if (parola == "fs" && conNumero) {
            stato.dimensione = static_cast<int>(std::clamp<long>(numero, 0, 3276));
        } else if (parola == "cf" && conNumero) {
            stato.colore = static_cast<int>(numero);
        } else if (parola == "uc" && conNumero) {
            stato.saltaUnicode = static_cast<int>(std::clamp<long>(numero, 0, 16));
        } else if (parola == "u" && conNumero) {
            const long codice = numero < 0 ? numero + 65536 : numero;
            if (codice >= 0 && codice <= 0xFFFF)
                Carattere(stato, QChar(static_cast<char16_t>(codice)));
            daSaltare_ = stato.saltaUnicode;
        } else if (parola == "emdash") {
            Carattere(stato, QChar(0x2014));
        } else if (parola == "endash") {
            Carattere(stato, QChar(0x2013));
        } else if (parola == "bullet") {
            Carattere(stato, QChar(0x2022));
        } else if (parola == "lquote") {
            Carattere(stato, QChar(0x2018));
        } else if (parola == "rquote") {
            Carattere(stato, QChar(0x2019));
        } else if (parola == "ldblquote") {
            Carattere(stato, QChar(0x201C));
        } else if (parola == "rdblquote") {
            Carattere(stato, QChar(0x201D));
        }
    }

    void Carattere(const Stato& stato, QChar c)
    {
        if (daSaltare_ > 0) {
            --daSaltare_;
            return;
        }
        switch (stato.destinazione) {
        case Stato::Destinazione::Salta:
            return;
        case Stato::Destinazione::Colori:
            if (c == QLatin1Char(';')) {
                colori_.push_back(coloreDato_ ? std::optional<QColor>(colore_) : std::nullopt);
                colore_ = QColor(0, 0, 0);
                coloreDato_ = false;
            }
            return;
        case Stato::Destinazione::Font:
            if (c == QLatin1Char(';'))
                ChiudiFont();
            else
                nomeFont_ += c;
            return;
        case Stato::Destinazione::Testo:
            break;
        }
        QTextCharFormat formato;
        if (stato.grassetto)
            formato.setFontWeight(QFont::Bold);
        if (stato.corsivo)
            formato.setFontItalic(true);
        if (stato.sottolineato)
            formato.setFontUnderline(true);
        const int font = stato.font >= 0 ? stato.font : 0;
        for (const auto& [numero, nome] : fonts_)
            if (numero == font) {
                formato.setFontFamilies({nome});
                break;
            }
        if (stato.dimensione > 0)
            formato.setFontPointSize(stato.dimensione / 2.0);
        if (stato.colore > 0 && static_cast<std::size_t>(stato.colore) < colori_.size() &&
            colori_[static_cast<std::size_t>(stato.colore)])
            formato.setForeground(*colori_[static_cast<std::size_t>(stato.colore)]);
        std::vector<Pezzo>& pezzi = paragrafi_.back().pezzi;
        if (pezzi.empty() || pezzi.back().formato != formato)
            pezzi.push_back({QString(), formato});
        pezzi.back().testo += c;
    }

    void ChiudiFont()
    {
        const QString nome = nomeFont_.trimmed();
        if (numeroFont_ >= 0 && !nome.isEmpty()) {
            const bool presente =
                std::any_of(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f.first == numeroFont_; });
            if (!presente)
                fonts_.emplace_back(numeroFont_, nome);
        }
        nomeFont_.clear();
    }

    const std::string& s_;
    std::size_t p_ = 0;
    int daSaltare_ = 0;
    std::vector<Paragrafo> paragrafi_;
    std::vector<std::pair<int, QString>> fonts_;
    int numeroFont_ = -1;
    QString nomeFont_;
    std::vector<std::optional<QColor>> colori_;
    QColor colore_;
    bool coloreDato_ = false;
};

void Testo(std::string& out, const QString& testo)
{
    for (const QChar q : testo) {
        const char16_t c = q.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (c == 0xA0) {
            out += "\\~";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            continue;
        } else if (const int byte = ACp1252(c); byte >= 0) {
            static const char* const cifre = "0123456789abcdef";
            out += "\\'";
            out += cifre[byte >> 4];
            out += cifre[byte & 15];
        } else {
            out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(c))) + "?";
        }
    }
}

int Indice(std::vector<QString>& elenco, const QString& valore)
{
    const auto it = std::find(elenco.begin(), elenco.end(), valore);
    if (it != elenco.end())
        return static_cast<int>(it - elenco.begin());
    elenco.push_back(valore);
    return static_cast<int>(elenco.size()) - 1;
}

}  // namespace

bool IsRtf(const std::string& testo)
{
    std::size_t p = 0;
    while (p < testo.size() && std::isspace(static_cast<unsigned char>(testo[p])))
        ++p;
    return testo.compare(p, 5, "{\\rtf") == 0;
}

bool LeggiRtf(const std::string& testo, QTextDocument& documento, std::string* errore)
{
    Lettore lettore(testo);
    if (const auto motivo = lettore.Leggi()) {
        if (errore != nullptr)
            *errore = "RTF non valido: " + *motivo;
        return false;
    }
    lettore.Riempi(documento);
    return true;
}

std::string ScriviRtf(const QTextDocument& documento)
{
    std::vector<QString> fonts{documento.defaultFont().family()};
    std::vector<QString> colori;
    std::string corpo;
    bool primo = true;
    for (QTextBlock blocco = documento.begin(); blocco.isValid(); blocco = blocco.next()) {
        if (!primo)
            corpo += "\\par\r\n";
        primo = false;
        corpo += "\\pard";
        const Qt::Alignment a = blocco.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            corpo += "\\qc";
        else if (a & Qt::AlignRight)
            corpo += "\\qr";
        else if (a & Qt::AlignJustify)
            corpo += "\\qj";
        corpo += ' ';
        for (auto it = blocco.begin(); !it.atEnd(); ++it) {
            const QTextFragment pezzo = it.fragment();
            if (!pezzo.isValid() || pezzo.text().isEmpty())
                continue;
            const QTextCharFormat f = pezzo.charFormat();
            const QStringList famiglie = f.fontFamilies().toStringList();
            const int font = famiglie.isEmpty() ? 0 : Indice(fonts, famiglie.front());
            std::string parole = "{\\f" + std::to_string(font);
            if (f.fontPointSize() > 0)
                parole += "\\fs" + std::to_string(qRound(f.fontPointSize() * 2));
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                parole += "\\cf" + std::to_string(Indice(colori, f.foreground().color().name()) + 1);
            if (f.fontWeight() >= QFont::Bold)
                parole += "\\b";
            if (f.fontItalic())
                parole += "\\i";
            if (f.fontUnderline())
                parole += "\\ul";
            corpo += parole + ' ';
            Testo(corpo, pezzo.text());
            corpo += '}';
        }
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        Testo(out, fonts[i]);
        out += ";}";
    }
    out += "}{\\colortbl ;";
    for (const QString& nome : colori) {
        const QColor c(nome);
        out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
               std::to_string(c.blue()) + ';';
    }
    out += "}\r\n" + corpo + "}";
    return out;
}

std::string TestoSemplice(const std::string& testo)
{
    if (!IsRtf(testo))
        return testo;
    QTextDocument documento;
    if (!LeggiRtf(testo, documento))
        return testo;
    return documento.toPlainText().toStdString();
}

}  // namespace rtf
