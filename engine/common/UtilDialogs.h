#pragma once
// The plain message boxes, the input box and the consent pages. Every box passes the modal seam
// (engine/ports/Modal.h); where no box can be shown and no answer is queued, a box gives its cancel.
#include "engine/common/MouseWait.h"

#include "engine/VornBase/clsString.h"

#include <string>

namespace condavero {

// Returns the id of the button pressed (6 yes, 7 no, 2 cancel, 1 OK); an empty caption takes the application's
// title. secondDefault makes the second button the default one.
int MostraMessageBox(const std::string& text, bool secondDefault, int flags, const std::string& caption);
int MostraAvviso(const std::string& text, const std::string& caption = std::string());
int MostraInformazione(const std::string& text, const std::string& caption = std::string());
// The answer, or the default when cancelled, in capitals.
std::string ChiediTestoMaiuscolo(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText);
vornbase::clsString ChiediTestoMaiuscolo(const vornbase::clsString& caption, const vornbase::clsString& prompt,
                                         const vornbase::clsString& defaultText);
// The consent pages 0 to 2; empty for any other index.
vornbase::clsString TestoPrivacy(int index);

}  // namespace condavero
