#pragma once
// The wrapper of the helper library (libVornCall.so), loaded at run time by name: every web request and e-mail
// of the programs leaves through it as a scrambled command document.
#include "engine/VornBase/clsString.h"

namespace vornbase {
class clsXML;
}

namespace condavero {

class clsVornCall {
public:
    // Loads nothing.
    clsVornCall() = default;
    clsVornCall(const clsVornCall&) = delete;
    clsVornCall& operator=(const clsVornCall&) = delete;
    // Releases the user handle and the library.
    ~clsVornCall();

    // Loads the library from the path (a bare file name follows the system's search order) when it is not loaded
    // yet; true when it is usable.
    bool Load(const vornbase::clsString& path);
    bool IsLoaded() const { return library_ != nullptr; }
    // Sends one request document; 0 when the library carried it out. On failure the answer starts with
    // "Errore\r\n" followed by what the library answered; 1 when the library is not loaded.
    int Execute(const vornbase::clsXML& request, vornbase::clsString& answer);

private:
    void Clear();

    using RegisterUserFunction = int (*)();
    using FreeUserFunction = int (*)(int);
    using ExecuteFunction = int (*)(int, const char*, int);
    using BufferSizeFunction = int (*)(int);
    using PopBufferFunction = int (*)(int, char*, int);

    void* library_ = nullptr;
    RegisterUserFunction CallRegisterUser = nullptr;
    FreeUserFunction CallFreeUser = nullptr;
    ExecuteFunction CallExecute = nullptr;
    BufferSizeFunction CallGetBufferSize = nullptr;
    PopBufferFunction CallPopBuffer = nullptr;
    int user_ = 0;
    vornbase::clsString path_;
};

}  // namespace condavero
