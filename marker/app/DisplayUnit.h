// The unit the marker program's dimensions are labelled in: the pattern program's setting
// "Scale Int Item" (0 millimetre, 1 centimetre, 2 inch; another code leaves labels empty), read at
// every dimension rebuild. The settings store answers from what it read; another program's
// writes are seen once a settings file's modification time changed, when it is read again.
// Without the setting, millimetres.
#pragma once

int MarkerDisplayUnit();
