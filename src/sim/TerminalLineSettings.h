#pragma once

#include "sim/LineTiming.h"

namespace kelsun {

// The baud rate and character size set on the terminal `fd`. On Linux the master side of a
// pseudo-terminal reports what the client set on its slave side, at any baud rate (termios2).
// The Linux pty driver keeps neither parity nor a character size other than 8 bits, so on a
// pseudo-terminal only the baud rate and the stop bits show what the client chose.
// When the settings cannot be read, or carry no baud rate, the line counts as 9600 baud, 8N1.
LineSettings ReadTerminalLineSettings(int fd);

} // namespace kelsun
