// A file in the documents folder, for the platform's own services that keep files there.
#ifndef S3E_DOCUMENTS_LINUX_H
#define S3E_DOCUMENTS_LINUX_H

#include "s3eFile.h"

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

#endif
