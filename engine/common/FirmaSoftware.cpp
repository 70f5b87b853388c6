/*
 * Computes a file's MD5 text and checks a file against an Ed25519 signature, both through OpenSSL.
 * The digest streams the file through a buffer, while the signature check maps it whole, because
 * Ed25519 needs the message in one piece. A failure along the way gives an empty string or false,
 * with no reason told. OpenSSL objects, the key's FILE and the mapping are held by owners that
 * release them on every early return.
 */
#include "engine/common/FirmaSoftware.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace condavero {

namespace {

// One deleter for three kinds of handle: the pointer's type picks the overload. unique_ptr does
// not call it for a null pointer, so the overloads need no test.
struct OpenSslDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file mapped read-only for as long as the object lives; an empty file or a failure maps nothing.
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        struct stat info{};
        // Only a regular file with content is mapped, since mmap refuses a length of zero. The
        // mapping stays valid after the descriptor is closed.
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* address = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE,
                                   descriptor, 0);
            // mmap reports failure with MAP_FAILED, which is not null; data_ is set only on
            // success, so a null Data() means nothing was mapped.
            if (address != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(address);
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
        ::close(descriptor);
    }
    // A copy would unmap the same memory a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (data_ != nullptr)
            ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

std::string DigestMD5File(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::unique_ptr<EVP_MD_CTX, OpenSslDeleter> context(EVP_MD_CTX_new());
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return std::string();
    std::vector<char> buffer(1 << 20);
    // The last read usually comes up short and ends the loop, but its bytes still count through
    // gcount: a file of 2.5 MiB is hashed as 1, 1 and 0.5 MiB.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount())) != 1)
            return std::string();
    }
    // The end of the file also stops the loop; bad() singles out a real read error, which must not
    // yield the digest of a part.
    if (in.bad())
        return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::string();
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA7 becomes "A7".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return text;
}

bool FirmaValida(const std::string& file, const std::string& signatureFile, const std::string& publicKeyFile)
{
    if (publicKeyFile.empty())
        return false;
    const std::unique_ptr<std::FILE, OpenSslDeleter> pem(std::fopen(publicKeyFile.c_str(), "rb"));
    if (!pem)
        return false;
    const std::unique_ptr<EVP_PKEY, OpenSslDeleter> key(PEM_read_PUBKEY(pem.get(), nullptr, nullptr, nullptr));
    // Keys of another type are refused before the signature and the file are opened.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::ifstream in(signatureFile, std::ios::binary);
    const std::vector<unsigned char> signature((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MappedFile content(file);
    if (signature.empty() || content.Data() == nullptr)
        return false;
    // Ed25519 signs the whole message at once: the mapped file is read by the check, not copied.
    const std::unique_ptr<EVP_MD_CTX, OpenSslDeleter> context(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing. The results are compared
    // with 1, since OpenSSL also reports errors with values that are not zero.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(), content.Data(), content.Size()) == 1;
}

}  // namespace condavero
