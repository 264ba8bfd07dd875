// Where the programs' device ports lead. A port name ("COM1", "COM2", "LPT1", "LPT2" …) stands for
// a device of this machine (a serial or parallel device under /dev/) or a file that a plot job is
// written into. The three programs share one table of these paths, which the plotter dialog sets;
// the section "Ports" of a program's own settings, set up by hand before, is still read where the
// shared table names no path for a port.
#pragma once

#include <string>
#include <vector>

// The device path that a port name stands for: the shared table's path (SharedPortSettingsKey);
// else the program's own (PortSettingsKey); without either, the default (/dev/ttyS0 for COM1,
// /dev/ttyS1 for COM2 …, /dev/lp0 for LPT1 …). An empty value names no device.
std::string PortDevicePath(const std::string& portName);
// The settings key of the program's own port names' device paths.
std::string PortSettingsKey();
// The settings key of the device paths that the three programs share.
std::string SharedPortSettingsKey();

// What a port's path is: a serial device, a parallel device, or a file.
enum class PortDeviceKind { Serial, Parallel, File };
// The kind of a path: a path outside /dev/ is a file; /dev/lp…, /dev/usb/lp… and /dev/parport…
// parallel devices; /dev/tty… serial ones; any other device the kind of the port's name (LPT
// parallel, else serial).
PortDeviceKind KindOfPortPath(const std::string& path, const std::string& portName);
// The devices of a kind that this machine has now, sorted (none for a file).
std::vector<std::string> PortDeviceCandidates(PortDeviceKind kind);
