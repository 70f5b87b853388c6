/*
 * Translates between RTF text and QTextDocument in both directions. Reading has two stages:
 * Lettore::Leggi parses the whole text into a list of paragraphs and tables, and Riempi builds the
 * document from that list once parsing has succeeded. Scrittore walks the document and writes the
 * body first, because the font and colour tables that must precede it are gathered on the way.
 * Page sizes, table names and the original picture bytes travel inside the document as user
 * properties of its formats, which is how they survive a reading followed by a writing.
 */
#include "engine/platform/rtf/Rtf.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace rtf {

namespace {

// Deeper nesting than any real document holds is refused rather than followed.
constexpr int kMaxProfondita = 1000;
// Pictures and tables beyond these sizes are refused: no letter holds them, a hostile text may.
constexpr long long kMaxPixel = 40'000'000;
constexpr int kMaxGoal = 31680;  // twips: 22 inches
constexpr int kMaxColonne = 100;

// Formats of the document that carry what RTF holds and Qt has no place for.
constexpr int kPaginaLarghezza = QTextFormat::UserProperty + 0x5201;
// The properties are numbered from the first one. Each needs its own offset, as two with the same
// number would overwrite each other in a shared format.
constexpr int kPaginaAltezza = kPaginaLarghezza + 1;
constexpr int kPaginaSinistro = kPaginaLarghezza + 2;
constexpr int kPaginaDestro = kPaginaLarghezza + 3;
constexpr int kPaginaAlto = kPaginaLarghezza + 4;
constexpr int kPaginaBasso = kPaginaLarghezza + 5;
constexpr int kNomeTabella = kPaginaLarghezza + 6;
constexpr int kDatiImmagine = kPaginaLarghezza + 7;

// Document units are pixels at 96 dpi: 15 twips each.
constexpr double kTwipPerPixel = 15.0;

// Twips to tenths of a millimetre, with 1440 twips or 254 tenths to the inch: 12240 twips give
// 2159. A tenth is nearly six twips, so a page size may shift slightly on its first reading but
// not on later round trips.
int DaTwip(long twip) { return static_cast<int>(std::lround(static_cast<double>(twip) * 254.0 / 1440.0)); }
long ATwip(int decimi) { return std::lround(decimi * 1440.0 / 254.0); }
long Twip(double pixel) { return std::lround(pixel * kTwipPerPixel); }

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character.
constexpr std::array<char16_t, 32> kCp1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar DaCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        // The bytes from 0xA0 up equal their Unicode numbers, so the table covers just these 32.
        // The holes of the code page show as the replacement character.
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


int Esadecimale(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 makes a capital small, so F and f both give 15. The -1 for other characters
    // lets Carattere pass over the line ends between the digits of a picture.
    const char16_t minuscola = c | 0x20;
    return minuscola >= 'a' && minuscola <= 'f' ? minuscola - 'a' + 10 : -1;
}

// The picture at the cursor: its resource is named by its bytes, which the format keeps for the RTF.
void Inserisci(QTextCursor& cursore, const QByteArray& dati, const QImage& immagine, double larghezza, double altezza)
{
    // Equal bytes give equal names, so a picture used several times in a document shares one
    // resource.
    const QString nome =
        QStringLiteral("cndvimg:") + QString::fromLatin1(QCryptographicHash::hash(dati, QCryptographicHash::Sha1).toHex());
    cursore.document()->addResource(QTextDocument::ImageResource, QUrl(nome), immagine);
    QTextImageFormat formato;
    formato.setName(nome);
    formato.setWidth(larghezza);
    formato.setHeight(altezza);
    // ScriviImmagine looks for these bytes first. Without them it would encode the decoded image
    // anew as PNG, even where a JPEG was read.
    formato.setProperty(kDatiImmagine, dati);
    cursore.insertImage(formato);
}

// What a group of the text inherits and may change. Leggi puts a copy aside at each inner opening
// brace and takes it back at the closing one, so a change made inside a group ends with it.
// Anything that must outlive a group belongs in the fields of Lettore.
struct Stato {
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;
    // -1 means that no font was chosen; Carattere then looks up font 0.
    int font = -1;
    int dimensione = 0;  // half points; 0 = not given
    // Index into the colour table; 0 leaves the text without a colour of its own.
    int colore = 0;
    Qt::Alignment allineamento = Qt::AlignLeft;
    bool inTabella = false;
    int saltaUnicode = 1;
    // Where the characters of the group go: into the text, nowhere, or into the font table, colour
    // table, picture or table name being read.
    enum class Destinazione { Testo, Salta, Font, Colori, Immagine, Nome } destinazione = Destinazione::Testo;
    // The enclosing group is skipped: nothing inside it is read, whatever it is.
    bool dentroSalta = false;
};

// A run of characters of one format or, when immagine is not -1, the picture at that index of
// immagini_.
struct Pezzo {
    QString testo;
    QTextCharFormat formato;
    int immagine = -1;
};

struct Paragrafo {
    Qt::Alignment allineamento = Qt::AlignLeft;
    bool saltoPagina = false;
    std::vector<Pezzo> pezzi;
};

// The bytes as they stood in the text, kept for writing back, beside the decoded image that the
// document shows.
struct Immagine {
    QByteArray dati;
    QImage immagine;
    double larghezza = 0;  // pixels
    double altezza = 0;
};

// A cell as the row definition gives it: right boundary, merging and border widths (twips, -1 none) top, left,
// bottom, right.
struct DefCella {
    // In twips, counted from the left edge of the row and not from the cell before.
    long destra = 0;
    bool unisciSinistra = false;
    bool unisciSopra = false;
    std::array<int, 4> bordi{-1, -1, -1, -1};
};

struct Cella {
    std::vector<Paragrafo> paragrafi;
};

// The two lists may differ in length while the text is read; ControllaTabelle evens them out, so
// that afterwards one index serves both.
struct Riga {
    std::vector<DefCella> definizioni;
    std::vector<Cella> celle;
};

struct Tabella {
    QString nome;
    // The widest border given by any of its rows.
    int bordo = 0;  // twips
    std::vector<Riga> righe;
};

using Elemento = std::variant<Paragrafo, Tabella>;

// Parser for one text. Leggi must run first, and once, since it does not set back its position or
// its lists; Riempi may follow when Leggi reported no error. The text is held by reference and
// must outlive the object.
class Lettore {
public:
    explicit Lettore(const std::string& testo) : s_(testo) {}

    // Returns the reason for refusing the text, so an empty result means success. The main loop
    // takes one brace, one control or one character at a time and keeps the current group in stato
    // and the enclosing ones in pila.
    std::optional<std::string> Leggi()
    {
        if (!IsRtf(s_))
            return "il testo non è in formato RTF";
        std::vector<Stato> pila;
        Stato stato;
        bool aperto = false;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '{') {
                ++p_;
                // The outermost group puts nothing aside, so an empty pila at a closing brace
                // means that the document itself ends there.
                if (aperto)
                    pila.push_back(stato);
                aperto = true;
                if (static_cast<int>(pila.size()) >= kMaxProfondita)
                    return "troppi gruppi annidati";
                // \shppict and \cndvtable can lift the skipping that \* has set, but only within
                // that same group. This flag stops them from doing so further inside a group
                // already skipped, for example for a picture nested in \nonshppict.
                stato.dentroSalta = stato.dentroSalta || stato.destinazione == Stato::Destinazione::Salta;
                // Each entry of the font table has its own group, so its name starts empty.
                if (stato.destinazione == Stato::Destinazione::Font)
                    nomeFont_.clear();
                continue;
            }
            if (c == '}') {
                ++p_;
                if (!aperto)
                    return "parentesi graffe non bilanciate";
                // Called while both states are at hand: comparing the closing group with the
                // enclosing one shows whether a picture or name ends here.
                if (auto errore = ChiudiGruppo(stato, pila.empty() ? nullptr : &pila.back()))
                    return errore;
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
            // Line ends are no text in RTF; a NUL is none either, and no writer could give it back.
            if (c == '\r' || c == '\n' || c == '\0')
                continue;
            Carattere(stato, DaCp1252(static_cast<unsigned char>(c)));
        }
        if (aperto)
            return "parentesi graffe non bilanciate";
        // The last paragraph has no \par after it, as \par stands between paragraphs. It is added
        // even when empty: after a final table it fills the block that Qt keeps there.
        elementi_.push_back(std::move(aperto_));
        return ControllaTabelle();
    }

    void Riempi(QTextDocument& documento) const
    {
        documento.clear();
        // Font 0 becomes the default font; Scrittore in turn writes the default font as number 0.
        for (const auto& [numero, nome] : fonts_)
            if (numero == 0) {
                QFont base = documento.defaultFont();
                base.setFamilies({nome});
                documento.setDefaultFont(base);
            }
        if (pagina_)
            ImpostaPagina(documento, *pagina_);
        QTextCursor cursore(&documento);
        // True while the cursor stands in an existing block that nothing has used yet: the first
        // one of the document, or the one Qt keeps after a table. Scrivi then formats that block
        // and adds none, which avoids an empty line.
        bool libero = true;
        for (const Elemento& elemento : elementi_) {
            if (const auto* paragrafo = std::get_if<Paragrafo>(&elemento)) {
                Scrivi(cursore, *paragrafo, libero);
                libero = false;
                continue;
            }
            QTextTable* tabella = InserisciTabella(cursore, std::get<rtf::Tabella>(elemento));
            cursore.setPosition(tabella->lastPosition() + 1);
            libero = true;
        }
    }

private:
    // Only blanks may follow the closing brace.
    bool Resto()
    {
        // Trailing NULs are accepted as well as blanks, although isspace does not count them.
        for (; p_ < s_.size(); ++p_)
            if (!std::isspace(static_cast<unsigned char>(s_[p_])) && s_[p_] != 0)
                return false;
        return true;
    }

    std::optional<std::string> ChiudiGruppo(const Stato& stato, const Stato* esterno)
    {
        using D = Stato::Destinazione;
        // A destination ends with the group that began it. A group inside a picture inherits the
        // same destination, and its closing brace must not finish the picture early. Fonts are the
        // exception: each closing group may complete an entry.
        const bool fine = esterno == nullptr || esterno->destinazione != stato.destinazione;
        if (stato.destinazione == D::Font)
            ChiudiFont();
        else if (stato.destinazione == D::Immagine && fine)
            return ChiudiImmagine(esterno != nullptr ? *esterno : stato);
        else if (stato.destinazione == D::Nome && fine)
            nomeInAttesa_ = nome_.trimmed(), nome_.clear();
        return std::nullopt;
    }

    // Reads one control, with p_ on its backslash, and leaves p_ after it. A control is either a
    // symbol of one character or a word of letters with an optional number and one optional blank.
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
                // The length is tested first, so that the two digits are never looked for beyond
                // the end.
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
            // Marks a group that a reader may ignore. It is skipped unless the word that follows
            // is one that Parola handles before it looks at the skipping.
            case '*':
                stato.destinazione = Stato::Destinazione::Salta;
                return std::nullopt;
            // A backslash at the end of a line means the same as \par.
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
            // At most 11 characters are taken for the number, sign included; strtol limits what is
            // still too large for a long.
            while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_])) && p_ - cifre < 11)
                ++p_;
            numero = std::strtol(s_.substr(cifre, p_ - cifre).c_str(), nullptr, 10);
            conNumero = true;
        }
        // One blank belongs to the word and is no text: "\b x" gives just x. A second blank would
        // be text.
        if (p_ < s_.size() && s_[p_] == ' ')
            ++p_;
        // Raw bytes follow, which may include braces and backslashes, so they are stepped over by
        // count before anything can read them as markup. Comparing with what is left of the text,
        // instead of adding to p_, cannot overflow.
        if (parola == "bin") {
            if (numero < 0 || static_cast<std::size_t>(numero) > s_.size() - p_)
                return "dati binari oltre la fine del testo";
            if (stato.destinazione == Stato::Destinazione::Immagine)
                immagine_.dati.append(s_.data() + p_, static_cast<qsizetype>(numero));
            p_ += static_cast<std::size_t>(numero);
            return std::nullopt;
        }
        // A whole control word also counts as one fallback character.
        if (daSaltare_ > 0 && parola != "u") {
            --daSaltare_;
            return std::nullopt;
        }
        return Parola(stato, parola, conNumero, numero);
    }

    // Carries out one control word on the group's state or on the paragraph, table or picture
    // being built. The branches depend on their order: words that can end a skipping come before
    // the test for it, and the special destinations come before the text words, so that \f names a
    // table entry inside the font table and selects a font elsewhere.
    std::optional<std::string> Parola(Stato& stato, const std::string& parola, bool conNumero, long numero)
    {
        // Switch words are on without a number or with any but 0: \b and \b1 turn bold on, \b0
        // turns it off.
        const bool acceso = !conNumero || numero != 0;
        using D = Stato::Destinazione;
        if (stato.dentroSalta)
            return std::nullopt;
        if (parola == "cndvtable") {
            stato.destinazione = D::Nome;
            nome_.clear();
        } else if (parola == "shppict") {
            stato.destinazione = D::Testo;
        } else if (parola == "nonshppict") {
            // This group repeats a picture for readers that do not know \shppict; reading both
            // would show it twice.
            stato.destinazione = D::Salta;
        } else if (stato.destinazione == D::Salta) {
            return std::nullopt;
        } else if (parola == "pict") {
            stato.destinazione = D::Immagine;
            // Everything left from an earlier picture is cleared: a goal of 0 means that no size
            // was given, a scale of 100 leaves the size alone, and a nibble of -1 means that no
            // half byte is waiting.
            immagine_ = {};
            tipoImmagine_.clear();
            goal_ = {0, 0};
            scala_ = {100, 100};
            nibble_ = -1;
        } else if (stato.destinazione == D::Immagine) {
            return ParolaImmagine(parola, numero);
        } else if (parola == "fonttbl") {
            stato.destinazione = D::Font;
        } else if (parola == "colortbl") {
            stato.destinazione = D::Colori;
            colore_ = QColor(0, 0, 0);
            // Set by the first \red, \green or \blue of an entry. An entry without them stays an
            // automatic colour and does not become black.
            coloreDato_ = false;
        } else if (parola == "stylesheet" || parola == "info" || parola == "object" || parola == "header" ||
                   parola == "footer" || parola == "headerl" || parola == "headerr" || parola == "footerl" ||
                   parola == "footerr" || parola == "fldinst" || parola == "themedata" ||
                   parola == "colorschememapping" || parola == "latentstyles" || parola == "datastore" ||
                   parola == "listtable" || parola == "listoverridetable" || parola == "rsidtbl" ||
                   parola == "generator" || parola == "xmlnstbl" || parola == "mmathPr") {
            // These groups hold settings and text that are not part of the body; unskipped, their
            // characters would appear in the document.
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
        } else if (stato.destinazione == D::Nome) {
            return std::nullopt;
        } else if (ParolaPagina(parola, conNumero, numero) || ParolaTabella(stato, parola, conNumero, numero)) {
            return std::nullopt;
        } else if (parola == "par") {
            FineParagrafo(stato);
        } else if (parola == "page") {
            // The open paragraph ends and the break goes to the one that starts after it. Inside a
            // table the word has no effect.
            if (!stato.inTabella) {
                FineParagrafo(stato);
                aperto_.saltoPagina = true;
            }
        } else if (parola == "pagebb") {
            // The break belongs to the open paragraph and not to the group's state, so the
            // paragraphs after it do not inherit it.
            aperto_.saltoPagina = acceso && !stato.inTabella;
        } else if (parola == "line") {
            Carattere(stato, QChar(QChar::LineSeparator));
        } else if (parola == "tab" || parola == "nestcell") {
            // Tables inside a cell are flattened: the end of an inner cell becomes a tab and the
            // end of an inner row a line break within the same paragraph.
            Carattere(stato, QChar('\t'));
        } else if (parola == "nestrow") {
            Carattere(stato, QChar(QChar::LineSeparator));
        } else if (parola == "pard") {
            // Goes back to a plain paragraph outside tables; a table paragraph must therefore say
            // \intbl again after it. Character formats are left to \plain.
            stato.allineamento = Qt::AlignLeft;
            stato.inTabella = false;
            aperto_.allineamento = Qt::AlignLeft;
            aperto_.saltoPagina = false;
        } else if (parola == "ql" || parola == "qc" || parola == "qr" || parola == "qj") {
            stato.allineamento = parola == "qc"   ? Qt::AlignHCenter
                                 : parola == "qr" ? Qt::AlignRight
                                 : parola == "qj" ? Qt::AlignJustify
                                                  : Qt::AlignLeft;
            // Set in both places: the open paragraph changes at once, even if it already has text,
            // and the state hands the alignment on to the next ones.
            aperto_.allineamento = stato.allineamento;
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
            // The unit is half points, so \fs24 is 12 points.
            stato.dimensione = static_cast<int>(std::clamp<long>(numero, 0, 3276));
        } else if (parola == "cf" && conNumero) {
            stato.colore = static_cast<int>(numero);
        } else if (parola == "uc" && conNumero) {
            stato.saltaUnicode = static_cast<int>(std::clamp<long>(numero, 0, 16));
        } else if (parola == "u" && conNumero) {
            // The number is a signed 16-bit one: -10179 + 65536 = 55357, which is 0xD83D. A
            // character beyond 0xFFFF comes as two such words, whose halves meet again in the
            // QString.
            const long codice = numero < 0 ? numero + 65536 : numero;
            if (codice >= 0 && codice <= 0xFFFF)
                Carattere(stato, QChar(static_cast<char16_t>(codice)));
            // Set after the character has been handed on, since Carattere would otherwise count
            // that very character as its own fallback.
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
        return std::nullopt;
    }

    // Returns true when the word was a page measure. Each word is tied to the field it sets
    // through a pointer to member.
    bool ParolaPagina(const std::string& parola, bool conNumero, long numero)
    {
        static const std::array<std::pair<const char*, int Pagina::*>, 6> campi{{
            {"paperw", &Pagina::larghezza},
            {"paperh", &Pagina::altezza},
            {"margl", &Pagina::sinistro},
            {"margr", &Pagina::destro},
            {"margt", &Pagina::alto},
            {"margb", &Pagina::basso},
        }};
        for (const auto& [nome, campo] : campi)
            if (parola == nome) {
                // The first page word creates the page with the default measures of RTF, so that a
                // text giving only its margins still has a full page. Without any such word
                // pagina_ stays empty and the document gets no page.
                if (!pagina_)
                    pagina_ = Pagina{DaTwip(12240), DaTwip(15840), DaTwip(1800), DaTwip(1800), DaTwip(1440),
                                     DaTwip(1440)};
                if (conNumero)
                    (*pagina_).*campo = DaTwip(std::clamp<long>(numero, 0, 31680 * 2));
                return true;
            }
        return false;
    }

    // Returns true when the word belongs to tables or borders. A border word names a side in
    // lato_, and the \brdrw after it sets the width of that side. With
    // \clbrdrt\brdrs\brdrw30\cellx2000 the top side starts at 15, becomes 30, and \cellx files the
    // definition with boundary 2000.
    bool ParolaTabella(Stato& stato, const std::string& parola, bool conNumero, long numero)
    {
        static const std::array<const char*, 4> latiCella{"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
        static const std::array<const char*, 4> latiRiga{"trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr"};
        for (std::size_t i = 0; i < latiCella.size(); ++i) {
            if (parola == latiCella[i]) {
                lato_ = static_cast<int>(i);
                // 15 twips are one pixel, the width that holds unless a \brdrw follows.
                cellaDef_.bordi[i] = 15;
                return true;
            }
            if (parola == latiRiga[i]) {
                lato_ = 4;
                // A row has a single border width for its four sides. Taking the larger value
                // keeps the width set for one side when the next side is named.
                bordoRiga_ = std::max(bordoRiga_, 15);
                return true;
            }
        }
        if (parola == "brdrw" && conNumero) {
            const int larghezza = static_cast<int>(std::clamp<long>(numero, 0, 255));
            if (lato_ >= 0 && lato_ < 4)
                cellaDef_.bordi[static_cast<std::size_t>(lato_)] = larghezza;
            else if (lato_ == 4)
                bordoRiga_ = larghezza;
        } else if (parola == "brdrnone") {
            if (lato_ >= 0 && lato_ < 4)
                cellaDef_.bordi[static_cast<std::size_t>(lato_)] = -1;
            else if (lato_ == 4)
                bordoRiga_ = 0;
        } else if (parola == "trowd") {
            // The definitions last until the next \trowd, so rows that follow without one reuse
            // them.
            definizioni_.clear();
            cellaDef_ = {};
            bordoRiga_ = 0;
            lato_ = -1;
        } else if (parola == "cellx" && conNumero) {
            cellaDef_.destra = numero;
            definizioni_.push_back(cellaDef_);
            cellaDef_ = {};
            // No side is selected from here on; a border width meant for a paragraph then leaves
            // the cells alone.
            lato_ = -1;
        } else if (parola == "clmrg") {
            cellaDef_.unisciSinistra = true;
        } else if (parola == "clvmrg") {
            cellaDef_.unisciSopra = true;
        } else if (parola == "intbl") {
            stato.inTabella = true;
        } else if (parola == "cell") {
            // The open paragraph ends with the cell even when empty, so a cell closed this way has
            // at least one paragraph. The next one keeps the alignment of the state.
            cella_.paragrafi.push_back(std::move(aperto_));
            aperto_ = Paragrafo{stato.allineamento, false, {}};
            celle_.push_back(std::move(cella_));
            cella_ = {};
        } else if (parola == "row") {
            FineRiga(stato);
        } else {
            // Border styles and the marks on the first cell of a merge are accepted without
            // effect: the cells that continue a merge, marked \clmrg or \clvmrg, say all that is
            // needed.
            return parola.starts_with("brdr") || parola == "clmgf" || parola == "clvmgf";
        }
        return true;
    }

    std::optional<std::string> ParolaImmagine(const std::string& parola, long numero)
    {
        if (parola == "pngblip")
            tipoImmagine_ = "png";
        else if (parola == "jpegblip")
            tipoImmagine_ = "jpeg";
        else if (parola == "emfblip" || parola == "wmetafile" || parola == "macpict" || parola == "dibitmap" ||
                 parola == "wbitmap" || parola == "pmmetafile")
            tipoImmagine_ = "altro";
        else if (parola == "picwgoal" || parola == "pichgoal") {
            // A word without a number arrives as 0, which counts as no size given.
            if (numero < 0 || numero > kMaxGoal)
                return "dimensione dell'immagine non valida";
            (parola == "picwgoal" ? goal_.first : goal_.second) = numero;
        } else if (parola == "picscalex" || parola == "picscaley") {
            // A percentage. Zero is refused because the picture would have no size.
            if (numero <= 0 || numero > 1000)
                return "scala dell'immagine non valida";
            (parola == "picscalex" ? scala_.first : scala_.second) = numero;
        }
        return std::nullopt;
    }

    // The picture group closed: PNG and JPEG become pictures, other kinds are skipped; a picture that cannot be
    // read refuses the text.
    std::optional<std::string> ChiudiImmagine(const Stato& esterno)
    {
        // Returning without an error leaves the picture out of the document and lets the rest of
        // the text be read.
        if (tipoImmagine_ != "png" && tipoImmagine_ != "jpeg")
            return std::nullopt;
        QBuffer buffer(&immagine_.dati);
        buffer.open(QIODevice::ReadOnly);
        QImageReader lettore(&buffer, tipoImmagine_.c_str());
        // The size its header declares is checked before a pixel is decoded.
        const QSize dimensione = lettore.size();
        if (!dimensione.isValid())
            return "immagine non valida";
        if (static_cast<long long>(dimensione.width()) * dimensione.height() > kMaxPixel)
            return "immagine troppo grande: " + std::to_string(dimensione.width()) + " x " +
                   std::to_string(dimensione.height()) + " pixel, al massimo " + std::to_string(kMaxPixel);
        immagine_.immagine = lettore.read();
        if (immagine_.immagine.isNull())
            return "immagine non valida";
        // A goal of 1500 twips at a scale of 50 gives 1500 * 50 / 100 / 15 = 50 pixels. Without a
        // goal the scale applies to the pixel width of the picture itself.
        immagine_.larghezza = goal_.first > 0 ? goal_.first * scala_.first / 100.0 / kTwipPerPixel
                                              : dimensione.width() * scala_.first / 100.0;
        immagine_.altezza = goal_.second > 0 ? goal_.second * scala_.second / 100.0 / kTwipPerPixel
                                             : dimensione.height() * scala_.second / 100.0;
        // The move has to wait until here, since buffer reads directly from immagine_.dati.
        immagini_.push_back(std::move(immagine_));
        immagine_ = {};
        // The picture enters the open paragraph only if the enclosing group is running text; the
        // piece refers to it by its index in immagini_.
        if (esterno.destinazione == Stato::Destinazione::Testo)
            aperto_.pezzi.push_back({QString(QChar::ObjectReplacementCharacter), QTextCharFormat(),
                                     static_cast<int>(immagini_.size()) - 1});
        return std::nullopt;
    }

    void FineParagrafo(const Stato& stato)
    {
        // The swap hands over the finished paragraph and leaves an empty one in aperto_, with the
        // same alignment and no page break.
        Paragrafo nuovo{stato.allineamento, false, {}};
        std::swap(nuovo, aperto_);
        if (stato.inTabella) {
            cella_.paragrafi.push_back(std::move(nuovo));
            return;
        }
        // A paragraph outside the table ends it: the next \row starts a new table and does not add
        // to the old one.
        tabellaAperta_ = false;
        elementi_.push_back(std::move(nuovo));
    }

    void FineRiga(const Stato& stato)
    {
        // Paragraphs still waiting without a \cell become the last cell of the row.
        if (!cella_.paragrafi.empty())
            celle_.push_back(std::move(cella_));
        cella_ = {};
        aperto_ = Paragrafo{stato.allineamento, false, {}};
        if (celle_.empty())
            return;
        if (!tabellaAperta_) {
            // The pending name goes to the table created here and is then cleared, so that a later
            // table without a name does not take it.
            elementi_.push_back(rtf::Tabella{nomeInAttesa_, 0, {}});
            nomeInAttesa_.clear();
            tabellaAperta_ = true;
        }
        // Holds because tabellaAperta_ is true only while the last element is the open table:
        // FineParagrafo clears the flag whenever it adds a paragraph.
        auto& tabella = std::get<rtf::Tabella>(elementi_.back());
        tabella.bordo = std::max(tabella.bordo, bordoRiga_);
        // The definitions are copied because the next row may use them again, while the cells
        // belong to this row alone.
        tabella.righe.push_back({definizioni_, std::move(celle_)});
        celle_.clear();
    }

    // Every row's cells get a definition (equal widths where the text gave none) and boundaries that grow.
    std::optional<std::string> ControllaTabelle()
    {
        for (Elemento& elemento : elementi_) {
            auto* tabella = std::get_if<rtf::Tabella>(&elemento);
            if (tabella == nullptr)
                continue;
            for (Riga& riga : tabella->righe) {
                // Checked before the lists are filled up, so that neither of them can grow beyond
                // the limit in the loops below.
                if (riga.celle.size() > static_cast<std::size_t>(kMaxColonne) ||
                    riga.definizioni.size() > static_cast<std::size_t>(kMaxColonne))
                    return "tabella con troppe colonne";
                while (riga.definizioni.size() < riga.celle.size())
                    riga.definizioni.push_back(
                        {riga.definizioni.empty() ? 1440 : riga.definizioni.back().destra + 1440, false, false, {}});
                // InserisciTabella takes the cell at the index of each definition, so none may be
                // lacking.
                while (riga.celle.size() < riga.definizioni.size())
                    riga.celle.emplace_back();
                long precedente = 0;
                for (DefCella& def : riga.definizioni) {
                    // Boundaries must rise strictly, as column widths are their differences and
                    // InserisciTabella searches them as a sorted list. 1000, 1000, 500 become
                    // 1000, 1001, 1002.
                    def.destra = std::max(def.destra, precedente + 1);
                    precedente = def.destra;
                }
            }
        }
        return std::nullopt;
    }

    void Scrivi(QTextCursor& cursore, const Paragrafo& paragrafo, bool libero) const
    {
        QTextBlockFormat blocco;
        blocco.setAlignment(paragrafo.allineamento);
        if (paragrafo.saltoPagina)
            blocco.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // The empty character format given with a new block keeps the format of the text before it
        // from carrying over.
        if (libero)
            cursore.setBlockFormat(blocco);
        else
            cursore.insertBlock(blocco, QTextCharFormat());
        for (const Pezzo& pezzo : paragrafo.pezzi) {
            if (pezzo.immagine < 0) {
                cursore.insertText(pezzo.testo, pezzo.formato);
                continue;
            }
            const Immagine& immagine = immagini_[static_cast<std::size_t>(pezzo.immagine)];
            Inserisci(cursore, immagine.dati, immagine.immagine, immagine.larghezza, immagine.altezza);
        }
    }

    // The column boundaries of a table: every boundary of its rows while they are few enough to be columns,
    // otherwise those of its row with the most cells. The grid is then never larger than rows x kMaxColonne.
    static std::vector<long> ColonneDellaTabella(const rtf::Tabella& tabella)
    {
        // A set sorts the boundaries and drops repeated ones: rows with 2000, 4000 and with 1000,
        // 4000 give the three columns 1000, 2000, 4000.
        std::set<long> confini;
        for (const Riga& riga : tabella.righe) {
            for (const DefCella& def : riga.definizioni)
                confini.insert(def.destra);
            if (confini.size() > static_cast<std::size_t>(kMaxColonne))
                break;
        }
        if (confini.size() <= static_cast<std::size_t>(kMaxColonne))
            return {confini.begin(), confini.end()};
        // A table has at least one row, since FineRiga creates it together with its first. Among
        // rows of equal length the earliest is used.
        const Riga* piena = &tabella.righe.front();
        for (const Riga& riga : tabella.righe)
            if (riga.definizioni.size() > piena->definizioni.size())
                piena = &riga;
        std::vector<long> colonne;
        for (const DefCella& def : piena->definizioni)
            colonne.push_back(def.destra);
        return colonne;
    }

    // Lays out the table before touching the document: the first loop gives each cell a place on a
    // common grid and joins the merged ones. Then the Qt table is created, its places are merged,
    // and each is given its borders and contents. The caller moves the cursor past the table.
    QTextTable* InserisciTabella(QTextCursor& cursore, const rtf::Tabella& tabella) const
    {
        const std::vector<long> colonne = ColonneDellaTabella(tabella);
        const int numeroColonne = std::max(1, static_cast<int>(colonne.size()));
        // A rectangle of the grid: its top left position, its extent in rows and columns, the
        // definition its borders come from, and the contents of all the cells merged into it.
        struct Posto {
            int riga, colonna, righe, colonne;
            const DefCella* def;
            std::vector<const Cella*> contenuti;
        };
        std::vector<Posto> posti;
        // Per column, the place that ends on the row above and starts there, to be continued by a merged cell.
        std::vector<int> sopra(static_cast<std::size_t>(numeroColonne), -1);
        for (std::size_t r = 0; r < tabella.righe.size(); ++r) {
            const Riga& riga = tabella.righe[r];
            const int riga_ = static_cast<int>(r);
            const int celle = static_cast<int>(riga.definizioni.size());
            std::vector<int> continuati(static_cast<std::size_t>(numeroColonne), -1);
            int inizio = 0;
            // Index of the first place begun in this row. Comparing with it keeps a left merge in
            // the first cell from widening a place of the row above.
            const std::size_t primoDellaRiga = posti.size();
            for (int i = 0; i < celle && inizio < numeroColonne; ++i) {
                const DefCella& def = riga.definizioni[static_cast<std::size_t>(i)];
                // The column of its boundary, kept so that every cell of the row still finds one of its own.
                const int trovata =
                    static_cast<int>(std::lower_bound(colonne.begin(), colonne.end(), def.destra) - colonne.begin());
                // With columns 1000, 2000, 4000 and a row 2000, 4000, the first cell finds index 1
                // and covers two columns, the second covers the last. The upper bound is 3 - 2 = 1
                // for the first cell, which leaves a column for the other. The inner max keeps the
                // bounds in order, as clamp requires.
                const int fine = std::clamp(trovata, inizio, std::max(inizio, numeroColonne - (celle - i)));
                const int larghezza = fine - inizio + 1;
                const Cella* contenuto = &riga.celle[static_cast<std::size_t>(i)];
                const int sopraQui = sopra[static_cast<std::size_t>(inizio)];
                // A cell merged to the left widens the place begun last in this row and adds its
                // contents there.
                if (def.unisciSinistra && posti.size() > primoDellaRiga) {
                    posti.back().colonne += larghezza;
                    posti.back().contenuti.push_back(contenuto);
                } else if (def.unisciSopra && sopraQui >= 0 &&
                           posti[static_cast<std::size_t>(sopraQui)].colonne == larghezza) {
                    // Continuing downwards requires the same first column and the same width,
                    // because a merged area has to be a rectangle. A cell that does not fit starts
                    // a place of its own.
                    Posto& posto = posti[static_cast<std::size_t>(sopraQui)];
                    ++posto.righe;
                    posto.contenuti.push_back(contenuto);
                    continuati[static_cast<std::size_t>(inizio)] = sopraQui;
                } else {
                    posti.push_back({riga_, inizio, 1, larghezza, &def, {contenuto}});
                    continuati[static_cast<std::size_t>(inizio)] = static_cast<int>(posti.size()) - 1;
                }
                inizio = fine + 1;
            }
            // Only places that reach the row just laid out can be continued by the next one; a
            // vertical merge interrupted by another cell does not resume.
            sopra = std::move(continuati);
        }
        QTextTableFormat formato;
        formato.setBorderCollapse(true);
        formato.setBorder(tabella.bordo / kTwipPerPixel);
        formato.setCellSpacing(0);
        QList<QTextLength> larghezze;
        long sinistra = 0;
        for (long destra : colonne) {
            // Widths are the gaps between boundaries, in pixels: 1000, 2000, 4000 twips give about
            // 67, 67 and 133. Confini adds them up again when the document is written.
            larghezze.append(QTextLength(QTextLength::FixedLength, (destra - sinistra) / kTwipPerPixel));
            sinistra = destra;
        }
        formato.setColumnWidthConstraints(larghezze);
        if (!tabella.nome.isEmpty())
            formato.setProperty(kNomeTabella, tabella.nome);
        QTextTable* t = cursore.insertTable(static_cast<int>(tabella.righe.size()), numeroColonne, formato);
        for (const Posto& posto : posti) {
            // Merged while the cells are still empty, so that no text is moved about; the contents
            // are written into the merged cell below.
            if (posto.righe > 1 || posto.colonne > 1)
                t->mergeCells(posto.riga, posto.colonna, posto.righe, posto.colonne);
            QTextTableCell cella = t->cellAt(posto.riga, posto.colonna);
            QTextTableCellFormat fc = cella.format().toTableCellFormat();
            const auto& b = posto.def->bordi;
            // The -1 of a side without a border becomes a width of 0.
            fc.setTopBorder(std::max(0, b[0]) / kTwipPerPixel);
            fc.setLeftBorder(std::max(0, b[1]) / kTwipPerPixel);
            fc.setBottomBorder(std::max(0, b[2]) / kTwipPerPixel);
            fc.setRightBorder(std::max(0, b[3]) / kTwipPerPixel);
            fc.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            fc.setBorderBrush(QBrush(Qt::black));
            cella.setFormat(fc);
            QTextCursor dentro = cella.firstCursorPosition();
            bool libero = true;
            for (const Cella* contenuto : posto.contenuti)
                for (const Paragrafo& paragrafo : contenuto->paragrafi) {
                    if (libero || !paragrafo.pezzi.empty())
                        Scrivi(dentro, paragrafo, libero);
                    libero = false;
                }
        }
        return t;
    }

    // Delivers one character to wherever the current group sends it. Running text goes into the
    // open paragraph, in a piece whose format is worked out from the state.
    void Carattere(const Stato& stato, QChar c)
    {
        if (daSaltare_ > 0) {
            --daSaltare_;
            return;
        }
        switch (stato.destinazione) {
        case Stato::Destinazione::Salta:
            return;
        case Stato::Destinazione::Immagine:
            // Picture data comes as two digits a byte: 4 waits in nibble_, then a makes 4 * 16 +
            // 10 = 74. Other characters are ignored, and the waiting digit survives a line end.
            if (const int v = Esadecimale(c.unicode()); v >= 0) {
                if (nibble_ < 0) {
                    nibble_ = v;
                } else {
                    immagine_.dati.append(static_cast<char>(nibble_ * 16 + v));
                    nibble_ = -1;
                }
            }
            return;
        case Stato::Destinazione::Nome:
            nome_ += c;
            return;
        case Stato::Destinazione::Colori:
            // A semicolon ends an entry of the colour table. In {\colortbl ;\red255;} the first
            // entry has no components and is stored without a colour, and red gets index 1.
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
        // A font number that the table does not define leaves the family unset, so the default
        // font applies.
        for (const auto& [numero, nome] : fonts_)
            if (numero == font) {
                formato.setFontFamilies({nome});
                break;
            }
        if (stato.dimensione > 0)
            formato.setFontPointSize(stato.dimensione / 2.0);
        // Index 0, an index past the table and an entry without a colour all leave the foreground
        // unset.
        if (stato.colore > 0 && static_cast<std::size_t>(stato.colore) < colori_.size() &&
            colori_[static_cast<std::size_t>(stato.colore)])
            formato.setForeground(*colori_[static_cast<std::size_t>(stato.colore)]);
        std::vector<Pezzo>& pezzi = aperto_.pezzi;
        // A new piece starts when the format changes or after a picture; otherwise the character
        // joins the last piece, so a word in one format is a single piece.
        if (pezzi.empty() || pezzi.back().immagine >= 0 || pezzi.back().formato != formato)
            pezzi.push_back({QString(), formato});
        pezzi.back().testo += c;
    }

    // Runs both at the semicolon and at the closing brace of an entry, so an entry without its
    // semicolon is still recorded. In {\f0 Arial;} the second call finds an empty name and adds
    // nothing. The first name given to a number stays.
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
    // The next byte to read; it moves forward only.
    std::size_t p_ = 0;
    int daSaltare_ = 0;
    std::vector<Elemento> elementi_;
    // Content climbs step by step: pieces gather in aperto_, paragraphs of a cell in cella_, cells
    // of a row in celle_, and finished paragraphs and tables in elementi_.
    Paragrafo aperto_;
    Cella cella_;
    std::vector<Cella> celle_;
    // Cells filed by \cellx since the last \trowd; cellaDef_ is the one still being described.
    std::vector<DefCella> definizioni_;
    DefCella cellaDef_;
    int lato_ = -1;  // 0-3 the cell side of the border words, 4 the row's
    int bordoRiga_ = 0;
    bool tabellaAperta_ = false;
    // Collects the characters of a \cndvtable group; at its end they pass to nomeInAttesa_, which
    // waits for the first row of a table.
    QString nome_;
    QString nomeInAttesa_;
    std::optional<Pagina> pagina_;
    std::vector<Immagine> immagini_;
    Immagine immagine_;
    std::string tipoImmagine_;
    std::pair<long, long> goal_{0, 0};
    std::pair<long, long> scala_{100, 100};
    int nibble_ = -1;
    std::vector<std::pair<int, QString>> fonts_;
    int numeroFont_ = -1;
    QString nomeFont_;
    std::vector<std::optional<QColor>> colori_;
    QColor colore_;
    bool coloreDato_ = false;
};

// Appends text in the form that Lettore reads back, using ASCII characters only.
void Testo(std::string& out, const QString& testo)
{
    for (const QChar q : testo) {
        const char16_t c = q.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            // The blank ends the control word and is not read as text; without it the letters that
            // follow would become part of the word.
            out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (c == 0xA0) {
            out += "\\~";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Other control characters have no form in the text and are left out.
            continue;
        } else if (const int byte = ACp1252(c); byte >= 0) {
            static const char* const cifre = "0123456789abcdef";
            // An accented letter goes as its code page byte: è becomes \'e8.
            out += "\\'";
            out += cifre[byte >> 4];
            out += cifre[byte & 15];
        } else {
            out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(c))) + "?";
        }
    }
}

// Returns the position of the value, adding it at the end if it is new. The positions are already
// written in the body as font and colour numbers, so the list must never be reordered.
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
    // p may equal the length for an empty or blank text; compare accepts that and finds no match,
    // as it does for a text shorter than the mark.
    return testo.compare(p, 5, "{\\rtf") == 0;
}

// A refused text leaves the document as it was, since Riempi runs only after a complete parse.
// errore may be null and is not written on success.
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

namespace {

// Writes one document, held by reference, as RTF. Fonts and colours get their numbers when the
// body first uses them, and the tables are written from the lists so gathered.
class Scrittore {
public:
    // The default family takes position 0, which is the font \deff0 names and the number used for
    // text without a family.
    explicit Scrittore(const QTextDocument& documento) : documento_(documento), fonts_{documento.defaultFont().family()}
    {
    }

    std::string Scrivi()
    {
        // Built before the header: only after the whole body has been written are fonts_ and
        // colori_ complete.
        std::string corpo;
        bool primo = true;
        bool dopoTabella = false;
        for (auto it = documento_.rootFrame()->begin(); !it.atEnd(); ++it) {
            // \par separates elements and does not end them. After a table none is needed, as \row
            // has already closed its last line.
            if (!primo && !dopoTabella)
                corpo += "\\par\r\n";
            primo = false;
            if (const QTextFrame* cornice = it.currentFrame()) {
                if (const auto* tabella = qobject_cast<const QTextTable*>(cornice)) {
                    ScriviTabella(corpo, *tabella);
                    dopoTabella = true;
                } else {
                    // Frames that are not tables lose their frame and are written as ordinary
                    // paragraphs.
                    ScriviBlocchi(corpo, cornice->firstCursorPosition().block(), cornice->lastPosition(), false);
                    dopoTabella = false;
                }
                continue;
            }
            ScriviParagrafo(corpo, it.currentBlock(), false);
            dopoTabella = false;
        }
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fnil ";
            Testo(out, fonts_[i]);
            out += ";}";
        }
        // The leading semicolon makes entry 0 an automatic colour, which is why the body adds 1 to
        // the index of a colour.
        out += "}{\\colortbl ;";
        for (const QString& nome : colori_) {
            const QColor c(nome);
            out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
                   std::to_string(c.blue()) + ';';
        }
        out += "}\r\n";
        // Without a stored page nothing is written, so that reading the text back gives no page
        // either.
        if (const auto pagina = LeggiPagina(documento_))
            out += "\\paperw" + std::to_string(ATwip(pagina->larghezza)) + "\\paperh" +
                   std::to_string(ATwip(pagina->altezza)) + "\\margl" + std::to_string(ATwip(pagina->sinistro)) +
                   "\\margr" + std::to_string(ATwip(pagina->destro)) + "\\margt" +
                   std::to_string(ATwip(pagina->alto)) + "\\margb" + std::to_string(ATwip(pagina->basso)) + "\r\n";
        return out + corpo + "}";
    }

private:
    // The blocks from `blocco` up to the position `ultima`, as paragraphs (tables inside them flattened).
    void ScriviBlocchi(std::string& out, QTextBlock blocco, int ultima, bool inTabella)
    {
        bool primo = true;
        // Following the blocks by position also passes through those of nested tables and frames,
        // which is how they come out flattened.
        for (; blocco.isValid() && blocco.position() <= ultima; blocco = blocco.next()) {
            if (!primo)
                out += "\\par\r\n";
            primo = false;
            ScriviParagrafo(out, blocco, inTabella);
        }
    }

    void ScriviParagrafo(std::string& out, const QTextBlock& blocco, bool inTabella)
    {
        // \pard must come first, for on reading it clears the alignment, the table mark and the
        // page break that the words after it set.
        out += "\\pard";
        if (inTabella)
            out += "\\intbl";
        else if (blocco.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out += "\\pagebb";
        const Qt::Alignment a = blocco.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            out += "\\qc";
        else if (a & Qt::AlignRight)
            out += "\\qr";
        else if (a & Qt::AlignJustify)
            out += "\\qj";
        // Ends the last control word, so that the paragraph's text cannot run into it.
        out += ' ';
        for (auto it = blocco.begin(); !it.atEnd(); ++it) {
            const QTextFragment pezzo = it.fragment();
            if (!pezzo.isValid() || pezzo.text().isEmpty())
                continue;
            const QTextCharFormat f = pezzo.charFormat();
            if (f.isImageFormat()) {
                // Equal pictures side by side share one fragment with a character for each, so the
                // picture is written once per character.
                for (qsizetype i = 0; i < pezzo.text().size(); ++i)
                    ScriviImmagine(out, f.toImageFormat());
                continue;
            }
            const QStringList famiglie = f.fontFamilies().toStringList();
            const int font = famiglie.isEmpty() ? 0 : Indice(fonts_, famiglie.front());
            // Each fragment has its own group. Its closing brace ends the formats, so none has to
            // be switched off again.
            std::string parole = "{\\f" + std::to_string(font);
            if (f.fontPointSize() > 0)
                parole += "\\fs" + std::to_string(qRound(f.fontPointSize() * 2));
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                parole += "\\cf" + std::to_string(Indice(colori_, f.foreground().color().name()) + 1);
            if (f.fontWeight() >= QFont::Bold)
                parole += "\\b";
            if (f.fontItalic())
                parole += "\\i";
            if (f.fontUnderline())
                parole += "\\ul";
            // The blank closes the last word before the text begins.
            out += parole + ' ';
            Testo(out, pezzo.text());
            out += '}';
        }
    }

    // PNG and JPEG go as they were read; any other picture the document holds is written as PNG.
    void ScriviImmagine(std::string& out, const QTextImageFormat& formato)
    {
        QByteArray dati = formato.property(kDatiImmagine).toByteArray();
        QImage immagine;
        if (dati.isEmpty()) {
            // A resource may be a decoded image or the bytes of a file; one that is neither, or
            // cannot be decoded, leaves the picture out.
            const QVariant risorsa = documento_.resource(QTextDocument::ImageResource, QUrl(formato.name()));
            immagine = risorsa.userType() == QMetaType::QImage    ? risorsa.value<QImage>()
                       : risorsa.userType() == QMetaType::QByteArray ? QImage::fromData(risorsa.toByteArray())
                                                                     : QImage();
            if (immagine.isNull())
                return;
            QBuffer buffer(&dati);
            buffer.open(QIODevice::WriteOnly);
            immagine.save(&buffer, "PNG");
        } else {
            immagine = QImage::fromData(dati);
        }
        // JPEG data starts with these two bytes. Whatever else gets here counts as PNG: Inserisci
        // keeps bytes of these two kinds and the branch above encodes PNG.
        const bool jpeg = dati.startsWith("\xFF\xD8");
        const double larghezza = formato.width() > 0 ? formato.width() : immagine.width();
        const double altezza = formato.height() > 0 ? formato.height() : immagine.height();
        // The displayed size goes out as the goal in twips: 100 pixels become 1500, which
        // ChiudiImmagine divides by 15 again. \picw and \pich give the size of the image itself.
        out += std::string("{\\pict") + (jpeg ? "\\jpegblip" : "\\pngblip") + "\\picw" +
               std::to_string(immagine.width()) + "\\pich" + std::to_string(immagine.height()) + "\\picwgoal" +
               std::to_string(Twip(larghezza)) + "\\pichgoal" + std::to_string(Twip(altezza)) + "\r\n";
        const QByteArray esadecimale = dati.toHex();
        // Lines of 128 digits, or 64 bytes; the last one may be shorter.
        for (qsizetype i = 0; i < esadecimale.size(); i += 128) {
            out.append(esadecimale.constData() + i, static_cast<std::size_t>(std::min<qsizetype>(128, esadecimale.size() - i)));
            out += "\r\n";
        }
        out += '}';
    }

    // Column boundaries in twips: fixed widths as they are, the others shared out of the text's width.
    std::vector<long> Confini(const QTextTable& tabella) const
    {
        const auto pagina = LeggiPagina(documento_);
        // The width between the margins, or 9638 twips for a document without a page.
        const long testo = pagina ? ATwip(pagina->larghezza - pagina->sinistro - pagina->destro) : 9638;
        const QList<QTextLength> vincoli = tabella.format().columnWidthConstraints();
        const int colonne = tabella.columns();
        std::vector<long> confini;
        long destra = 0;
        for (int c = 0; c < colonne; ++c) {
            const QTextLength v = c < vincoli.size() ? vincoli[c] : QTextLength();
            // The share of a column without a width of its own: 9638 / 4 = 2409 for four columns.
            long larghezza = std::max(1L, testo / colonne);
            if (v.type() == QTextLength::FixedLength)
                larghezza = Twip(v.rawValue());
            else if (v.type() == QTextLength::PercentageLength)
                larghezza = std::lround(testo * v.rawValue() / 100.0);
            // At least one twip per column, so that the boundaries keep rising even when a width
            // is zero.
            destra += std::max(1L, larghezza);
            confini.push_back(destra);
        }
        return confini;
    }

    // Writes each row as RTF wants it: all the cell definitions first, then the contents in the
    // same order, then \row.
    void ScriviTabella(std::string& out, const QTextTable& tabella)
    {
        const std::vector<long> confini = Confini(tabella);
        const QTextTableFormat ft = tabella.format();
        const QString nome = ft.property(kNomeTabella).toString();
        const long bordo = Twip(ft.border());
        for (int r = 0; r < tabella.rows(); ++r) {
            out += "\\trowd\\trgaph108";
            // The name stands in the first row alone, in a group marked \* that readers without
            // this word ignore. Lettore keeps it until that row creates the table.
            if (r == 0 && !nome.isEmpty()) {
                out += "{\\*\\cndvtable ";
                Testo(out, nome);
                out += '}';
            }
            if (bordo > 0)
                for (const char* lato : {"t", "l", "b", "r"})
                    out += std::string("\\trbrdr") + lato + "\\brdrs\\brdrw" + std::to_string(bordo);
            std::vector<std::pair<QTextTableCell, bool>> celle;
            for (int c = 0; c < tabella.columns(); ++c) {
                const QTextTableCell cella = tabella.cellAt(r, c);
                // For a position inside a merged cell cellAt returns the whole cell, so it is
                // written just at its first column.
                if (cella.column() != c)
                    continue;
                // The cell began in a row above. It still needs a definition and an empty cell
                // here, since each row describes its full width.
                const bool continua = cella.row() != r;
                if (continua)
                    out += "\\clvmrg";
                else if (cella.rowSpan() > 1)
                    out += "\\clvmgf";
                const QTextTableCellFormat fc = cella.format().toTableCellFormat();
                const std::array<std::pair<QTextFormat::Property, const char*>, 4> lati{{
                    {QTextFormat::TableCellTopBorder, "t"},
                    {QTextFormat::TableCellLeftBorder, "l"},
                    {QTextFormat::TableCellBottomBorder, "b"},
                    {QTextFormat::TableCellRightBorder, "r"},
                }};
                for (const auto& [proprieta, lato] : lati) {
                    // A side without a width of its own takes the table's border; a width of zero
                    // is not written and reads back as no border.
                    const long larghezza = fc.hasProperty(proprieta) ? Twip(fc.doubleProperty(proprieta)) : bordo;
                    if (larghezza > 0)
                        out += std::string("\\clbrdr") + lato + "\\brdrs\\brdrw" + std::to_string(larghezza);
                }
                // A cell across several columns is one definition ending at the boundary of its
                // last column: with 1000, 2000, 4000 a span of two from column 0 gives \cellx2000.
                // ColonneDellaTabella finds the columns again from the boundaries of all rows.
                const int ultima = std::min(c + cella.columnSpan(), tabella.columns()) - 1;
                out += "\\cellx" + std::to_string(confini[static_cast<std::size_t>(ultima)]);
                celle.emplace_back(cella, continua);
            }
            out += "\r\n";
            for (const auto& [cella, continua] : celle) {
                // The text of a vertically merged cell was written in its first row; repeating it
                // here would double it on reading.
                if (continua)
                    out += "\\pard\\intbl ";
                else
                    ScriviBlocchi(out, cella.firstCursorPosition().block(), cella.lastPosition(), true);
                out += "\\cell\r\n";
            }
            out += "\\row\r\n";
        }
    }

    const QTextDocument& documento_;
    std::vector<QString> fonts_;
    std::vector<QString> colori_;
};

}  // namespace

std::string ScriviRtf(const QTextDocument& documento)
{
    return Scrittore(documento).Scrivi();
}

// Testing one property is enough, since ImpostaPagina sets all six together. The values are tenths
// of a millimetre when they come from Lettore, and ATwip reads them as such.
std::optional<Pagina> LeggiPagina(const QTextDocument& documento)
{
    const QTextFrameFormat f = documento.rootFrame()->frameFormat();
    if (!f.hasProperty(kPaginaLarghezza))
        return std::nullopt;
    return Pagina{f.intProperty(kPaginaLarghezza), f.intProperty(kPaginaAltezza), f.intProperty(kPaginaSinistro),
                  f.intProperty(kPaginaDestro),    f.intProperty(kPaginaAlto),    f.intProperty(kPaginaBasso)};
}

void ImpostaPagina(QTextDocument& documento, const Pagina& pagina)
{
    // The format is a copy: the changes reach the document only through setFrameFormat, and the
    // other properties of the root frame are kept.
    QTextFrameFormat f = documento.rootFrame()->frameFormat();
    f.setProperty(kPaginaLarghezza, pagina.larghezza);
    f.setProperty(kPaginaAltezza, pagina.altezza);
    f.setProperty(kPaginaSinistro, pagina.sinistro);
    f.setProperty(kPaginaDestro, pagina.destro);
    f.setProperty(kPaginaAlto, pagina.alto);
    f.setProperty(kPaginaBasso, pagina.basso);
    documento.rootFrame()->setFrameFormat(f);
}

// Gives an empty string for a table that has no name.
QString NomeTabella(const QTextTable& tabella)
{
    return tabella.format().property(kNomeTabella).toString();
}

void ImpostaNomeTabella(QTextTable& tabella, const QString& nome)
{
    QTextTableFormat f = tabella.format();
    f.setProperty(kNomeTabella, nome);
    tabella.setFormat(f);
}

// Inserts a PNG or JPEG at its own pixel size. On false the cursor and the document are unchanged.
// The bytes are kept with the picture for ScriviRtf.
bool InserisciImmagine(QTextCursor& cursore, const std::string& dati)
{
    const QByteArray bytes(dati.data(), static_cast<qsizetype>(dati.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lettore(&buffer);
    // The kind is recognised from the data itself, since the caller gives none. Kind and declared
    // size are both checked before read decodes the pixels.
    const QByteArray tipo = lettore.format();
    const QSize dimensione = lettore.size();
    if ((tipo != "png" && tipo != "jpeg") || !dimensione.isValid() ||
        static_cast<long long>(dimensione.width()) * dimensione.height() > kMaxPixel)
        return false;
    const QImage immagine = lettore.read();
    if (immagine.isNull())
        return false;
    Inserisci(cursore, bytes, immagine, immagine.width(), immagine.height());
    return true;
}

// Drops the formatting by way of a temporary document. Text that is not RTF, or that LeggiRtf
// refuses, comes back unchanged, so the caller gets no sign of a failed reading.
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
