// 100 MB sent in pieces of 4 MiB to the local HTTP fake: through the application's upload and the helper library,
// against the same pieces posted with plain libcurl calls. Both write each piece to a file and post that file, as
// the upload's protocol does; the plain run also posts the pieces from memory, for the cost of those files.
// One run of each; prints the times and the ratio.
#include "engine/common/clsVCLApplication.h"
#include "tests/fakes/FakeServers.h"

#include "engine/VornBase/clsString.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr long long kFileSize = 100'000'000;
constexpr int kPieceSize = 4'194'304;

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// What a program without the helper library would write: each piece read, written to its piece file (or kept in
// memory) and posted as a form with the file part and, after the first, "append"; one handle for all.
bool PlainUpload(const std::string& url, const std::string& file, bool pieceFiles)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> piece(kPieceSize);
    CURL* curl = curl_easy_init();
    bool ok = curl != nullptr;
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    for (long long offset = 0; ok && offset < kFileSize; offset += kPieceSize) {
        in.read(piece.data(), kPieceSize);
        const std::streamsize read = in.gcount();
        curl_mime* mime = curl_mime_init(curl);
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, "archivi");
        curl_mime_filename(part, "archivio.zip");
        if (pieceFiles) {
            std::ofstream(file + ".pezzo", std::ios::binary | std::ios::trunc).write(piece.data(), read);
            curl_mime_filedata(part, (file + ".pezzo").c_str());
            curl_mime_filename(part, "archivio.zip");
        } else {
            curl_mime_data(part, piece.data(), static_cast<std::size_t>(read));
        }
        if (offset > 0) {
            part = curl_mime_addpart(mime);
            curl_mime_name(part, "append");
            curl_mime_data(part, "true", CURL_ZERO_TERMINATED);
        }
        std::string answer;
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        ok = curl_easy_perform(curl) == CURLE_OK && answer.find("[OK]") != std::string::npos;
        curl_mime_free(mime);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return ok;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    condavero::fakes::TempFolder folder;
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    const std::string file = folder.Path() + "/archivio.zip";
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (long long written = 0; written < kFileSize; written += static_cast<long long>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(block.size(), kFileSize - written)));
    }
    condavero::fakes::HttpFake web(false, 0);
    if (!web.Running()) {
        std::fprintf(stderr, "%s\n", web.Error().c_str());
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    condavero::clsVCLApplication application("CondaveroBench", folder.Path() + "/impostazioni.ini");
    const std::string url = web.Url("/carica");

    // Loading the helper library and the fake's first answer are not part of the measure.
    application.Download(vornbase::clsString(url.c_str()), vornbase::clsString());

    auto start = std::chrono::steady_clock::now();
    const bool plainOk = PlainUpload(url, file, true);
    const double plain = Seconds(start);
    start = std::chrono::steady_clock::now();
    bool ok = false;
    application.UploadFileInParts(vornbase::clsString(url.c_str()), vornbase::clsString(file.c_str()), "archivi", ok,
                                  kPieceSize);
    const double library = Seconds(start);
    if (!ok) {
        std::fprintf(stderr, "upload through the helper library failed\n");
        return 1;
    }
    start = std::chrono::steady_clock::now();
    const bool memoryOk = PlainUpload(url, file, false);
    const double memory = Seconds(start);
    if (!plainOk || !memoryOk) {
        std::fprintf(stderr, "plain upload failed\n");
        return 1;
    }
    std::printf("100 MB in 4 MiB pieces: helper library %.3f s, plain libcurl %.3f s, ratio %.2f (target <= 1.10); "
                "plain libcurl from memory without piece files %.3f s\n",
                library, plain, library / plain, memory);
    curl_global_cleanup();
    return 0;
}
