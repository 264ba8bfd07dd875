// The warning sounds of the window system (MessageBeep with MB_ICONEXCLAMATION and the other
// message box icons). Tests install a handler that counts the sounds instead of playing them.
#pragma once

#include <functional>

// Plays the sound of the message box icon type (MB_ICONEXCLAMATION …).
void MessageBeep(unsigned type);

using BeepHandler = std::function<void(unsigned type)>;

// Replaces the handler that plays the sounds and answers the old one; an empty handler restores
// the default (the window system's bell when an application object exists, else nothing).
BeepHandler SetBeepHandler(BeepHandler handler);
