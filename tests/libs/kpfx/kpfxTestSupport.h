// An effects library whose images load when their file name does not start with "missing",
// and a fixture with a documents folder to put effect files in.
#ifndef KPFX_TEST_SUPPORT_H
#define KPFX_TEST_SUPPORT_H

#include "PlatformFixture.h"

#include "kpfx/AnimImage.h"
#include "kpfx/EffectsLibrary.h"

#include <cstring>
#include <fstream>
#include <string>

class KpfxTestImage : public TLFX::AnimImage {
public:
    bool Load(const char* filename) override { return std::strncmp(filename, "missing", 7) != 0; }
};

class KpfxTestLibrary : public TLFX::EffectsLibrary {
public:
    TLFX::AnimImage* CreateImage() const override { return new KpfxTestImage(); }
};

class KpfxFixture : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{.display = false, .files = true}); }

    // Writes the text to the documents folder and returns the name to load it by.
    std::string Write(const char* name, const std::string& text)
    {
        std::ofstream(home / name, std::ios::binary) << text;
        return name;
    }
};

#endif
