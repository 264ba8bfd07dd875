// The warning sounds of the window system (MessageBeep with MB_ICONEXCLAMATION and the other
// message box icons) and tones of a given pitch and length (Beep). Tests install a handler that
// counts or records the sounds instead of playing them.
#pragma once

#include <functional>

// Plays the sound of the message box icon type (MB_ICONEXCLAMATION …).
void MessageBeep(unsigned type);

using BeepHandler = std::function<void(unsigned type)>;

// Replaces the handler that plays the sounds and answers the old one; an empty handler restores
// the default (the window system's bell when an application object exists, else nothing).
BeepHandler SetBeepHandler(BeepHandler handler);

// A tone of frequency hertz for duration milliseconds. Without a sound device of its own the
// window system sounds its bell (when an application object exists) for any tone.
void Beep(unsigned frequency, unsigned duration);

using ToneHandler = std::function<void(unsigned frequency, unsigned duration)>;

// Replaces the handler that plays the tones and answers the old one; an empty handler restores
// the default.
ToneHandler SetToneHandler(ToneHandler handler);
