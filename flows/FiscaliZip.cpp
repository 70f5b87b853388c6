/*
 * Reports failure for every call, writing nothing and ignoring both arguments.
 */
#include "flows/FiscaliZip.h"

bool ScriviZipFile(const std::string&, const std::vector<std::string>&)
{
    return false;
}
