#pragma once
// The agent's nodes cannot work without some partners (a parser, the script server, a sibling
// node). A missing one is a broken start-up, not a runtime condition: the node writes its one
// error line and the program ends with status 1. Never assert (gone in optimized builds) nor
// abort (the crash handler would report a crash).
#include <dazozoziz/logserver.h>

#include <string>

// Writes line and a line end to log at error priority, then exits with status 1.
[[noreturn]] void StopForMissingLink(dazozoziz::LogServer& log, const std::string& line);
