/*
 * Holds the settings as a key-to-value mapping, loaded through ConfigLoader or, failing that, from
 * an older plain file. Typed getters fall back to a default when a key is absent, and setters
 * change the mapping in memory. The inStore flag says that the mapping matches what the store
 * holds under fileName: changes clear it and a successful save to that name sets it. Setters with
 * a save argument use it to skip writing a value that is already stored.
 */
#include "Kiln/KilnOptions.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"

#include "IwDebug.h"
#include "s3eFile.h"

namespace Kiln {

namespace {

// These are the keys inside saved files; altering one makes existing players' values under it
// unreachable.
char const kSounds[] = "sounds";
char const kMusic[] = "music";
char const kFps[] = "fps";
char const kHand[] = "hand";
char const kLanguage[] = "language";
char const kFilesToDownload[] = "dow_files";

char const kRight[] = "right";
char const kLeft[] = "left";

constexpr float kDefaultVolume = 0.5f;
constexpr int kDefaultFps = 60;
char const kDefaultLanguage[] = "EN";

// The older plain form read when the store has no file.
char const kOlderExtension[] = "yaml";

// A volume is a share of the full one; what is not a number is silence.
float clampVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

// After a failed load: whether the file was there and read (so it is its content that is
// unusable), told by the file module's error, which this reads and clears.
bool optionsFileWasRead()
{
    return s3eFileGetError() == S3E_FILE_ERR_NONE;
}

}  // namespace

Options::Options(char const* name) : values(new ConfigMapping)
{
    // The result is not needed: a failed load leaves an empty mapping, from which the getters
    // answer with defaults.
    Load(name);
}

Options::~Options() = default;

bool Options::Load(char const* name)
{
    fileName = name ? name : "";
    // Reading the error clears it, so a leftover from earlier file work is not mistaken for the
    // outcome of this load.
    s3eFileGetError();
    inStore = false;
    Ptr<Config> tree = ConfigLoader::Load(fileName.c_str(), kOlderExtension, Config::COMPRESSION_ZLIB_2F);
    bool const fromStore = tree != nullptr;
    // The error is consulted only when no tree came back. It separates a file that was read but
    // made no sense from one that could not be opened.
    bool found = tree || optionsFileWasRead();
    if (!tree) {
        String older = fileName;
        // For the name "prefs" this builds "prefs.yaml".
        older.Append(".", 1);
        older.Append(kOlderExtension, -1);
        tree = Config::LoadFromFile(older.c_str(), Config::COMPRESSION_LZ4);
        found = found || tree || optionsFileWasRead();
    }
    // A tree whose root is not a mapping is unusable too. It leaves found set, so it goes down the
    // damaged-file path below.
    if (tree && tree->IsMap()) {
        values = static_cast<ConfigMapping*>(tree.Get());
        // Settings taken from the older form are not in the store yet, so the next setter asked to
        // save will write them even if its value is unchanged.
        inStore = fromStore;
        // Comes after inStore is assigned, because a corrected volume has to clear the flag again.
        holdVolumesToRange();
        return true;
    }
    // What was there would be lost at the next save: it is kept aside and the player told.
    if (found) {
        S3E_TRACE("OPTIONS", "Options file \"%s\" cannot be read: the defaults replace it", fileName.c_str());
        String damaged = String::Format("%s.v2", fileName.c_str());
        // The ".v2" file is the one kept aside if it exists; otherwise it is the older plain file.
        if (!File::fileExists(damaged.c_str()))
            damaged = String::Format("%s.%s", fileName.c_str(), kOlderExtension);
        DamagedFiles::Keep(damaged.c_str(), DamagedFiles::SETTINGS,
                           "cannot be read: the options start from their defaults");
    }
    values = new ConfigMapping;
    return false;
}

void Options::holdVolumesToRange()
{
    for (char const* key : {kSounds, kMusic}) {
        Ptr<Config> const node = values->GetValue(key);
        if (!node)
            continue;
        float const stored = node->AsFloat();
        float const held = clampVolume(stored);
        // A stored 1.7 becomes 1 and is written back to the mapping. NaN compares unequal to
        // everything, itself included, so it never passes this test and is replaced by 0.
        if (held == stored)
            continue;
        S3E_TRACE("OPTIONS", "Options file \"%s\": volume \"%s\" %g is outside 0..1; %g is used", fileName.c_str(), key,
                  double(stored), double(held));
        values->Set(key, held);
        inStore = false;
    }
}

bool Options::Save(char const* name)
{
    String const target = name ? String(name) : fileName;
    if (target.isEmpty())
        return false;
    bool const saved = ConfigLoader::Save(values, target.c_str(), kOlderExtension);
    // Saving a copy under another name says nothing about the options' own file, so the flag is
    // left alone then.
    if (saved && target == fileName)
        inStore = true;
    return saved;
}

void Options::SaveIfNamed(bool save)
{
    if (save && !fileName.isEmpty())
        Save(fileName.c_str());
}

bool Options::Holds(char const* key, String const& text) const
{
    Ptr<Config> const node = values->GetValue(key);
    return node && node->GetType() == Config::TYPE_STRING && node->AsString() == text;
}

bool Options::Holds(char const* key, float value) const
{
    Ptr<Config> const node = values->GetValue(key);
    // The node type has to match as well, so an equal number kept as another type counts as a
    // change and gets written. The text overload works alike.
    return node && node->GetType() == Config::TYPE_FLOAT && node->AsFloat() == value;
}

// Ends each setter that takes a save argument. The plain setters clear inStore, so the answer
// worked out before the change is put back here; if the value was already stored, no file is
// written.
void Options::SaveChange(bool save, bool kept)
{
    inStore = kept;
    if (!kept)
        SaveIfNamed(save);
}

int Options::GetInt(char const* key, int defaultValue) const
{
    Ptr<Config> const node = values->GetValue(key);
    // The default stands in for a missing key only; a node of another type goes through its own
    // conversion. The other typed getters follow the same pattern.
    return node ? node->AsInt() : defaultValue;
}

long long Options::GetLInt(char const* key, long long defaultValue) const
{
    Ptr<Config> const node = values->GetValue(key);
    return node ? node->AsLLInt() : defaultValue;
}

float Options::GetFloat(char const* key, float defaultValue) const
{
    Ptr<Config> const node = values->GetValue(key);
    return node ? node->AsFloat() : defaultValue;
}

bool Options::GetBool(char const* key, bool defaultValue) const
{
    Ptr<Config> const node = values->GetValue(key);
    return node ? node->AsBool() : defaultValue;
}

String Options::GetString(char const* key, char const* defaultValue) const
{
    Ptr<Config> const node = values->GetValue(key);
    if (node)
        return node->AsString();
    return String(defaultValue ? defaultValue : "");
}

// Like the other plain setters, changes memory only; the value reaches the disk with a later Save.
void Options::SetInt(char const* key, int value)
{
    values->Set(key, value);
    inStore = false;
}

void Options::SetLInt(char const* key, long long value)
{
    values->Set(key, value);
    inStore = false;
}

void Options::SetFloat(char const* key, float value)
{
    values->Set(key, value);
    inStore = false;
}

void Options::SetBool(char const* key, bool value)
{
    values->Set(key, value);
    inStore = false;
}

void Options::SetString(char const* key, char const* value)
{
    values->Set(key, value ? value : "");
    inStore = false;
}

bool Options::HasItem(char const* key) const
{
    return values->HasKey(key);
}

float Options::GetSoundVolume() const
{
    // Clamped on reading because the setter stores what it is given: after SetSoundVolume(1.5f,
    // false) this returns 1.
    return clampVolume(GetFloat(kSounds, kDefaultVolume));
}

float Options::GetMusicVolume() const
{
    return clampVolume(GetFloat(kMusic, kDefaultVolume));
}

void Options::SetSoundVolume(float volume, bool save)
{
    // Has to be asked before SetFloat, which overwrites the old value and clears inStore. If the
    // store holds 0.5, setting 0.5 again writes nothing. Setting 0.7 without saving clears the
    // flag, so a later 0.7 with save is still written, though the mapping already has it.
    bool const kept = inStore && Holds(kSounds, volume);
    SetFloat(kSounds, volume);
    SaveChange(save, kept);
}

void Options::SetMusicVolume(float volume, bool save)
{
    bool const kept = inStore && Holds(kMusic, volume);
    SetFloat(kMusic, volume);
    SaveChange(save, kept);
}

int Options::GetFPS() const
{
    return GetInt(kFps, kDefaultFps);
}

void Options::SetFPS(int fps)
{
    SetInt(kFps, fps);
}

bool Options::IsRightHanded() const
{
    // A missing entry means right-handed; stored text other than "right" reads as left-handed.
    return GetString(kHand, kRight) == kRight;
}

void Options::SetRightHanded(bool rightHanded, bool save)
{
    bool const kept = inStore && Holds(kHand, String(rightHanded ? kRight : kLeft));
    SetString(kHand, rightHanded ? kRight : kLeft);
    SaveChange(save, kept);
}

void Options::SetLanguage(String language, bool save)
{
    bool const kept = inStore && Holds(kLanguage, language);
    // Sets the value directly, without clearing inStore; SaveChange below brings the flag up to
    // date.
    values->Set(kLanguage, language);
    SaveChange(save, kept);
}

String Options::GetLanguage() const
{
    return GetString(kLanguage, kDefaultLanguage);
}

bool Options::IsLanguageSet() const
{
    // Tells a chosen "EN" from the default, which GetLanguage returns alike.
    return HasItem(kLanguage);
}

std::set<String> Options::GetFilesToDownload() const
{
    std::set<String> names;
    Ptr<Config> const node = values->GetValue(kFilesToDownload);
    if (!node)
        return names;
    // Null items are skipped, and the set drops duplicates and sorts the names, so the order in
    // the file is not preserved.
    for (Ptr<Config> const& item : node->AsSeq())
        if (item)
            names.insert(item->AsString());
    return names;
}

void Options::SetFilesToDownload(std::set<String> const& names, bool merge)
{
    std::set<String> list = names;
    // Merging {a, b} into a stored {b, c} gives {a, b, c}; without merge the stored names are
    // discarded. The full list is gathered before the sequence is cleared, since the old names are
    // read from that same sequence.
    if (merge) {
        std::set<String> const current = GetFilesToDownload();
        list.insert(current.begin(), current.end());
    }
    Ptr<Config> node = values->GetValue(kFilesToDownload);
    // Anything but a sequence under the key (a hand-edited file) is replaced: the shared
    // empty sequence a non-sequence answers with must never be written to.
    if (!node || !node->IsSeq()) {
        node = new ConfigSequence;
        values->Add(kFilesToDownload, node);
    }
    ConfigSequence* const sequence = static_cast<ConfigSequence*>(node.Get());
    // The sequence is edited directly, past the setters, so the flag is cleared by hand. Nothing
    // is saved here.
    inStore = false;
    sequence->Clear();
    for (String const& name : list)
        sequence->AddScalar(name);
}

void Options::RemoveFileToDownload(String const& name)
{
    // Works on a copy that then replaces the whole list. A name that is not listed changes no
    // entry, but the options still count as unsaved afterwards.
    std::set<String> list = GetFilesToDownload();
    list.erase(name);
    SetFilesToDownload(list, false);
}

}  // namespace Kiln
