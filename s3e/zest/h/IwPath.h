/* Path helpers on NUL-terminated byte strings. Separators are '/' and '\'; a drive is the
   part up to and including the first "://". Output buffers must hold IW_PATH_MAX bytes;
   results are cut to IW_PATH_MAX - 1 characters. */
#ifndef IW_PATH_H
#define IW_PATH_H

#include "s3eTypes.h"

#define IW_PATH_MAX 1024

S3E_BEGIN_C_DECL

/* Normalises in place: '\' to '/', capitals to lower case unless keepCase, "." and empty
   segments dropped, ".." folded with the segment before it, leading and trailing '/' and
   trailing white space removed; "." (or "/") when nothing is left of a drive-less path. */
void IwPathNorm(char* path, s3eBool keepCase);
/* Appends addition with one '/' between, never writing more than size bytes with the NUL. */
void IwPathJoin(char* path, const char* addition, uint32 size);
/* The folder part; out may be the path itself. */
void IwPathGetDirname(const char* filename, char* dirname);
/* The part after the last separator; without the extension it is cut at its first '.'. */
void IwPathGetFilename(const char* filename, char* leaf, s3eBool keepExtension);
/* The text after the last '.' anywhere in the path. */
void IwPathGetExtension(const char* filename, char* ext);
/* "drive://", or empty. */
void IwPathGetDrive(const char* filename, char* drive);
s3eBool IwPathHasDrive(const char* filename);
void IwPathStripDrive(char* filename);

S3E_END_C_DECL

#endif
