#include "engine/common/QtText.h"

#include "engine/VornBase/clsString.h"

namespace condavero {

QString ToQt(std::string_view text)
{
    vornbase::clsString bytes;
    bytes.AssignBytes(text.data(), static_cast<int>(text.size()));
    const vornbase::clsString utf8 = bytes.ToUtf8();
    return QString::fromUtf8(utf8.Text(), utf8.Length());
}

QString ToQt(const vornbase::clsString& text)
{
    return ToQt(std::string_view(text.Text(), static_cast<std::size_t>(text.Length())));
}

vornbase::clsString FromQtString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    vornbase::clsString bytes;
    bytes.AssignBytes(utf8.constData(), static_cast<int>(utf8.size()));
    return bytes.FromUtf8();
}

std::string FromQt(const QString& text)
{
    const vornbase::clsString bytes = FromQtString(text);
    return std::string(bytes.Text(), static_cast<std::size_t>(bytes.Length()));
}

}  // namespace condavero
