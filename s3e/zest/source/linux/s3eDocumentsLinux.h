// A file in the documents folder, for the platform's own services that keep files there.
#ifndef S3E_DOCUMENTS_LINUX_H
#define S3E_DOCUMENTS_LINUX_H

#include "s3eFile.h"

#include <cstddef>
#include <string>

// The host path of `name` in the documents folder; empty when there is no documents folder.
inline std::string s3eDocumentsPath_internal(const char* name)
{
    const char* folder = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAM);
    if (!folder || !*folder)
        return std::string();
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    return path + name;
}

// Calls each(number, line) for every line of a service's text file that is not empty, the
// lines split at '\n' and numbered from 1.
template <class Each>
void s3eForEachLine_internal(const std::string& text, Each each)
{
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        if (end > start)
            each(number, text.substr(start, end - start));
        start = end + 1;
    }
}

#endif
