// The records of the digitizer tablet as they come over the serial port: 16 bytes each, the text
// of the puck's position "x,y" (hundredths of a millimetre, "%d,%d") at the start and the byte of
// the pressed puck button at offset 14 ('1' is button 0 … '@' button 15). A carriage return before
// the sixteenth byte drops the bytes gathered so far; the sixteenth byte ends a record, whatever it
// is. These bytes come from outside: nothing here reads beyond the record, and a record that does
// not hold a valid button and two numbers is refused.
#pragma once

#include <cstdint>

constexpr int kDigitizerRecordLength = 16;
constexpr int kDigitizerButtons = 16;

// One byte more of the stream, gathered in buffer, count bytes of it so far (0 … 15 on entry).
// True when the byte completes a record: the record is then in buffer and count is 0 again.
bool AddDigitizerRecordByte(uint8_t (&buffer)[kDigitizerRecordLength], int& count, uint8_t byte);

// A complete record: its button (0 … 15) and the two numbers its text starts with, each an
// optionally signed decimal number after optional white space, the two joined by a comma, within
// the range of a 32-bit integer. False for a record to drop (a button byte outside '1' … '@', or
// not two such numbers), leaving button, x and y as they were.
bool ParseDigitizerRecord(const uint8_t (&record)[kDigitizerRecordLength], int& button, int32_t& x, int32_t& y);
