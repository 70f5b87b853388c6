#include "print/PrintText.h"

#include "controls/DrawTextCodec.h"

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
    QByteArray bytes = encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
    vornbase::clsString result;
    result.AssignBytes(bytes.constData(), static_cast<int>(bytes.size()));
    return result;
}

QString ToQString(const vornbase::clsString& text)
{
    return DrawingText(text);
}

bool SameText(const vornbase::clsString& a, const vornbase::clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

} // namespace condavero
