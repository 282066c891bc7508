#pragma once
// The one whole-file read behind every reader of scripts and scene files: Size() and then Read of
// that many bytes, made safe for files whose size means nothing (a pipe reports -1, a directory
// opens for reading and reports about 2^63).
#include <zoro/rfile.h>

#include <cstdio>
#include <string>

namespace zoro
{

// Reads from the current position to the end into text and ends text at the count actually
// read. Fails without reading, text untouched, when the file is a stream over something other
// than a regular file or its size cannot be taken. The caller writes the error line.
bool ReadWholeFile(RFile& file, std::string& text);
bool ReadWholeFile(std::FILE* file, std::string& text);

} // namespace zoro
