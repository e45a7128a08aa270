// Opens a web address with the desktop's URL opener (xdg-open), without waiting for it.
#pragma once

#include <string>

namespace quor::player {

// False when the opener could not be started.
bool OpenUrl(const std::string& url);

}  // namespace quor::player
