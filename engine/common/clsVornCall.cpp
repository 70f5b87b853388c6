/*
 * Loads the helper library at run time, registers one user handle in it and passes scrambled
 * request documents through that handle. Load binds the five entry points; Execute needs three of
 * them and a handle above 0, and answers 1 without them. A request leaves as UTF-8 text, and its
 * answer is then popped piece by piece until the library has no more.
 */
#include "engine/common/clsVornCall.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsXML.h"

#include <dlfcn.h>

#include <vector>

namespace condavero {

using vornbase::clsString;

namespace {

template <class Function>
Function Bind(void* library, const char* name)
{
    // A name the library lacks gives null, which is tested before the pointer is called.
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

clsVornCall::~clsVornCall()
{
    if (library_ == nullptr)
        return;
    // The handle goes back before dlclose, as the function pointer leads into the library's own
    // code.
    if (CallFreeUser != nullptr && user_ > 0)
        CallFreeUser(user_);
    dlclose(library_);
    Clear();
}

void clsVornCall::Clear()
{
    library_ = nullptr;
    CallRegisterUser = nullptr;
    CallFreeUser = nullptr;
    CallExecute = nullptr;
    CallGetBufferSize = nullptr;
    CallPopBuffer = nullptr;
    user_ = 0;
    path_ = clsString();
}

bool clsVornCall::Load(const clsString& path)
{
    if (library_ != nullptr)
        return true;
    Clear();
    path_ = path;
    void* library = dlopen(path.ToStdString().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    library_ = library;
    CallRegisterUser = Bind<RegisterUserFunction>(library, "CallRegisterUser");
    CallFreeUser = Bind<FreeUserFunction>(library, "CallFreeUser");
    CallExecute = Bind<ExecuteFunction>(library, "CallExecute");
    CallGetBufferSize = Bind<BufferSizeFunction>(library, "CallGetBufferSize");
    CallPopBuffer = Bind<PopBufferFunction>(library, "CallPopBuffer");
    if (CallRegisterUser != nullptr)
        user_ = CallRegisterUser();
    // Without CallRegisterUser the handle stays 0 and the library is closed again, so a loaded
    // library has a usable handle.
    if (user_ > 0)
        return true;
    dlclose(library);
    Clear();
    return false;
}

int clsVornCall::Execute(const vornbase::clsXML& request, clsString& answer)
{
    answer = clsString();
    if (CallExecute == nullptr || CallGetBufferSize == nullptr || CallPopBuffer == nullptr || user_ <= 0)
        return 1;
    // The library reads UTF-8, as the document's text is declared nowhere.
    clsString plain = request.ToText(clsString(), true);
    clsString text = plain.ToUtf8();
    plain.Clear(false, true);
    text.Scramble(vornbase::HelperChannelKey());
    const int result = CallExecute(user_, text.Text(), text.Length());
    // The request may hold a password: it does not stay behind in freed memory.
    text.Clear(false, true);
    std::string collected = result != 0 ? std::string("Errore\r\n") : std::string();
    std::vector<char> buffer;
    while (true) {
        // The size is asked again before each pop, as pieces may differ in length; a pop that
        // answers other than 0 ends the loop, and its buffer is dropped.
        const int size = CallGetBufferSize(user_);
        buffer.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (CallPopBuffer(user_, buffer.data(), size > 0 ? size : 0) != 0)
            break;
        collected.append(buffer.data(), buffer.size());
    }
    answer = clsString::FromStdString(collected);
    return result;
}

}  // namespace condavero
