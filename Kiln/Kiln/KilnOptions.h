// The player's persistent options (volumes, frame rate, handedness, language, window
// settings, files still to download), one configuration mapping kept in the versioned
// store as "<name>.v2". An older plain "<name>.yaml" is read when the store has no file,
// and moves to the store at the next save. Main thread only.
#ifndef KILN_OPTIONS_H
#define KILN_OPTIONS_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <set>

namespace Kiln {

class ConfigMapping;

class Options : public RefCount {
public:
    explicit Options(char const* name);
    ~Options() override;

    Options(Options const&) = delete;
    Options& operator=(Options const&) = delete;

    // Reads "<name>.v2", else "<name>.yaml"; false (and no options) when neither holds a
    // mapping. The name becomes the target of later saves.
    bool Load(char const* name);
    // Writes "<target>.v2" (target: the name, or the loaded one for null); nothing for an
    // empty target. False when nothing was written; the old file is then intact.
    bool Save(char const* name = nullptr);

    // The stored value, converted; the default when the key is missing.
    int GetInt(char const* key, int defaultValue) const;
    long long GetLInt(char const* key, long long defaultValue) const;
    float GetFloat(char const* key, float defaultValue) const;
    bool GetBool(char const* key, bool defaultValue) const;
    String GetString(char const* key, char const* defaultValue) const;

    // These do not save.
    void SetInt(char const* key, int value);
    void SetLInt(char const* key, long long value);
    void SetFloat(char const* key, float value);
    void SetBool(char const* key, bool value);
    void SetString(char const* key, char const* value);

    bool HasItem(char const* key) const;

    float GetSoundVolume() const;
    float GetMusicVolume() const;
    void SetSoundVolume(float volume, bool save);
    void SetMusicVolume(float volume, bool save);

    int GetFPS() const;
    void SetFPS(int fps);

    bool IsRightHanded() const;
    void SetRightHanded(bool rightHanded, bool save);

    void SetLanguage(String language, bool save);
    String GetLanguage() const;
    bool IsLanguageSet() const;

    // Files still to be downloaded from the server.
    std::set<String> GetFilesToDownload() const;
    // Stores the names (united with the current ones when merging); does not save.
    void SetFilesToDownload(std::set<String> const& names, bool merge);
    void RemoveFileToDownload(String const& name);

    String const& GetFileName() const { return fileName; }

private:
    // Saves to the loaded name when there is one.
    void SaveIfNamed(bool save);
    // Stored volumes outside 0..1 (a damaged or edited file) are held to it, with a trace.
    void holdVolumesToRange();
    // Whether the key holds a string, or a float, of this value.
    bool Holds(char const* key, String const& text) const;
    bool Holds(char const* key, float value) const;
    // After a setter that may save: kept when the loaded file held every value and this
    // one did not change, so that the file is not written again with the same bytes (the
    // start sets the loaded language twice, each a write of the file and a rename).
    void SaveChange(bool save, bool kept);

    String fileName;
    Ptr<ConfigMapping> values;  // never null
    // The loaded file holds exactly the values held here.
    bool inStore = false;
};

}  // namespace Kiln

#endif
