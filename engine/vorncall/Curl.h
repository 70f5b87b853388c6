#pragma once
// What the web requests and the mail share of libcurl: the handle, its lists, the trust settings.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace vorncall {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlDeleter>;

// Initialises libcurl once per process.
void InitCurl();
CurlHandle NewCurl();
// The handle back to the state NewCurl gives, its open connections kept for the next request.
void ResetCurl(CURL* handle);
void Append(CurlList& list, const std::string& line);
// Certificates are always checked; a PEM file adds trust for servers with their own certificate.
void SetTrust(CURL* handle, const std::string& trustedCertificates);
// The error text of a failed transfer: libcurl's detail when there is one.
std::string CurlError(CURLcode code, const char* detail);

}  // namespace vorncall
