/* Folders of the Linux back end. */
#ifndef S3E_LINUX_PATHS_H
#define S3E_LINUX_PATHS_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL

/* The user's documents folder: $SKELDON_HOME when set, else $XDG_DATA_HOME/skeldon, else
   $HOME/.local/share/skeldon; created when missing. An XDG_* value that is not an absolute
   path is ignored, here and for the cache folder. No trailing '/'. Empty when none of
   the variables is set. The text stays valid until the next call; the environment is read
   afresh each time. */
const char* s3eLinuxDocumentsFolder(void);

/* The user's cache folder: $XDG_CACHE_HOME/skeldon, else $HOME/.cache/skeldon; created when
   missing. Empty when neither variable is set or the folder cannot be made. Valid until the
   next call. */
const char* s3eLinuxCacheFolder(void);

/* A temporary folder of this user alone: $TMPDIR (else /tmp) followed by "/skeldon-" and the
   user id, created with mode 0700. Others may write to the shared temporary folder, so a
   folder of that name that is not a directory of this user's (a link, someone else's) is
   not used: the text is then empty. Valid until the next call. */
const char* s3eLinuxTempFolder(void);

/* Creates a folder and its missing parents (mode 0700); 1 when it is a directory afterwards. */
s3eBool s3eLinuxMakeFolders(const char* path);

/* After s3eExecSetupPaths: why no bundle folder could be used (the folder tried named), or
   null when one is set. The program ends on it; other users of the file module (tools,
   fuzz targets) go on without a bundle. */
const char* s3eLinuxBundleProblem_internal(void);

S3E_END_C_DECL

#endif
