/*
 * Converts between numbers, QString and the program's single-byte text, working on the bytes
 * directly and without the system locale for digits and capitals.
 */
#include "screen/print/PrintText.h"

#include "screen/controls/DrawTextCodec.h"

#include <QStringEncoder>

#include <climits>

namespace condavero {

int ReadDecimal(const vornbase::clsString& text)
{
    const char* p = text.Text();
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Clamping at each digit keeps the next multiplication within long long: "3000000000"
        // gives 2147483647, "-12abc" gives -12.
        if (value > INT_MAX) {
            value = INT_MAX;
        }
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

vornbase::clsString DecimalText(int value)
{
    return vornbase::clsString(std::to_string(value).c_str());
}

vornbase::clsString FromQString(const QString& text)
{
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Default);
    // Where Qt has no Windows-1252 encoder, Latin-1 stands in; it lacks the characters of 0x80 to
    // 0x9F, such as the euro sign.
    QByteArray bytes = encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
    vornbase::clsString result;
    result.AssignBytes(bytes.constData(), static_cast<int>(bytes.size()));
    return result;
}

QString ToQString(const vornbase::clsString& text)
{
    return DrawingText(text);
}

vornbase::clsString UpperText(const vornbase::clsString& text)
{
    vornbase::clsString result(text);
    char* bytes = result.Buffer();
    for (int i = 0; i < result.Length(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int upper = c;
        // Small letters lie 0x20 above their capitals, so 0xF2 becomes 0xD2; 0xF7 is the division
        // sign and stays. The pairs below 0xA0 lie 0x10 apart, and 0xFF has its capital at 0x9F.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            upper = c - 0x20;
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            upper = c - 0x10;
        else if (c == 0xFF)
            upper = 0x9F;
        bytes[i] = static_cast<char>(upper);
    }
    return result;
}

bool SameText(const vornbase::clsString& a, const vornbase::clsString& b)
{
    // Texts of different length are settled without Compare.
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

} // namespace condavero
