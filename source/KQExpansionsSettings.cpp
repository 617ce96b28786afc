/*
 * Composes the save folder, save file path and autosave name for the one expansion that has them.
 * The file path is built on the folder's, so asking for it also creates the folder on disk.
 */
#include "KQExpansionsSettings.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnUtils.h"

namespace KQ {

Kiln::String ExpansionsSettings::GetExpansionSaveDirPath(EExpansion expansion)
{
    if (expansion != VoidRelics)
        return Kiln::String();
    Kiln::String folder;
    if (TEV::Game* game = TEV::GetTEVGame())
        if (Ptr<TEV::Profile> profile = game->GetActiveProfile())
            folder = profile->GetProfileDirectory();
    // Progress belongs to a profile: without one there is no folder to read or write.
    if (folder.isEmpty())
        return folder;
    // Appended without a separator, so the profile directory has to end in one.
    folder.Append(Kiln::String("voidrel/"));
    Kiln::Utils::CreateDirectories(folder.c_str());
    return folder;
}

Kiln::String ExpansionsSettings::GetExpansionSaveFilePath(EExpansion expansion)
{
    if (expansion != VoidRelics)
        return Kiln::String();
    Kiln::String path = GetExpansionSaveDirPath(expansion);
    // An empty folder must stay empty: with the file name added it would become a relative path.
    if (path.isEmpty())
        return path;
    path.Append(Kiln::String("aliensave.yaml"));
    return path;
}

Kiln::String ExpansionsSettings::GetExpansionAutosaveName(EExpansion expansion)
{
    return expansion == VoidRelics ? Kiln::String("voidrelautosave") : Kiln::String();
}

}  // namespace KQ
