// A library that leaves a file behind when it is loaded: the file named by CONDAVERO_ODBC_MARKER.
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void Loaded()
{
    if (const char* path = std::getenv("CONDAVERO_ODBC_MARKER"))
        if (std::FILE* file = std::fopen(path, "w"))
            std::fclose(file);
}

} // namespace
