/*
 * Logs one error line, flushes standard error, and ends the process with EXIT_FAILURE.
 */
#include "requiredlink.h"

#include <cstdlib>
#include <iostream>
#include <ostream>

void StopForMissingLink(dazozoziz::LogServer& log, const std::string& line)
{
    log.Priority(dazozoziz::LogServer::eError) << line << std::endl;
    std::cerr.flush();
    std::exit(EXIT_FAILURE);
}
