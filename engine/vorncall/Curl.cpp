#include "engine/vorncall/Curl.h"

#include <filesystem>

namespace vorncall {

namespace {

// libcurl's global state lives as long as the library that set it up: a program may unload it and load it again.
struct GlobalCurl {
    GlobalCurl() { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~GlobalCurl()
    {
        if (ready)
            curl_global_cleanup();
    }
    bool ready = false;
};

}  // namespace

void InitCurl()
{
    static const GlobalCurl global;
}

void ResetCurl(CURL* handle)
{
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that sends nothing for two minutes is given up.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
}

CurlHandle NewCurl()
{
    InitCurl();
    CurlHandle handle(curl_easy_init());
    if (handle)
        ResetCurl(handle.get());
    return handle;
}

void Append(CurlList& list, const std::string& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown != nullptr) {
        (void)list.release();
        list.reset(grown);
    }
}

void SetTrust(CURL* handle, const std::string& trustedCertificates)
{
    if (trustedCertificates.empty())
        return;
    // The file replaces the default bundle, so the system's folder of certificates stays in use beside it.
    curl_easy_setopt(handle, CURLOPT_CAINFO, trustedCertificates.c_str());
    std::error_code error;
    if (std::filesystem::is_directory("/etc/ssl/certs", error))
        curl_easy_setopt(handle, CURLOPT_CAPATH, "/etc/ssl/certs");
}

std::string CurlError(CURLcode code, const char* detail)
{
    const std::string text = detail != nullptr && *detail != 0 ? std::string(detail) : curl_easy_strerror(code);
    return text;
}

}  // namespace vorncall
