#pragma once
// The program's texts are Windows-1252 bytes; Qt's are UTF-16.
#include <QString>

#include <string>
#include <string_view>

namespace vornbase {
class clsString;
}

namespace condavero {

QString ToQt(std::string_view text);
QString ToQt(const vornbase::clsString& text);
std::string FromQt(const QString& text);
vornbase::clsString FromQtString(const QString& text);

}  // namespace condavero
