// The module file as Windows and a VST 3 host's scanner see it: its exports, its factory and
// its version resource, read with the Win32 API and the VST 3 interfaces alone.
#include <windows.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const wchar_t* const moduleFile = DOZA_WINDOWS_MODULE_FILE;

using GetPluginFactoryProc = Steinberg::IPluginFactory* (PLUGIN_API*)();
using ModuleEntryProc = bool (*)();

// Loads the module and enters it the way the VST 3 SDK's Windows host does.
class ModuleFile : public testing::Test
{
protected:
    // Loading is not enough: InitDll has to succeed before the factory is asked for. An ASSERT
    // that fails here skips the test's body but not TearDown.
    void SetUp() override
    {
        module = LoadLibraryW (moduleFile);
        ASSERT_NE (module, nullptr) << "LoadLibrary failed with error " << GetLastError();
        auto initDll = find<ModuleEntryProc> ("InitDll");
        ASSERT_NE (initDll, nullptr);
        ASSERT_TRUE (initDll());
    }

    // Runs after a failed SetUp too, when module may be null. ExitDll is the module's own code, so
    // it comes before FreeLibrary, and by now the tests must have released their factory pointers.
    void TearDown() override
    {
        if (module == nullptr)
            return;

        if (auto exitDll = find<ModuleEntryProc> ("ExitDll"))
        {
            EXPECT_TRUE (exitDll());
        }

        FreeLibrary (module);
    }

    // The caller picks the function type, and nothing compares it with the real export, so a wrong
    // one still compiles. An absent name gives a null pointer.
    template <typename Proc>
    Proc find (const char* name) const
    {
        return reinterpret_cast<Proc> (reinterpret_cast<void*> (GetProcAddress (module, name)));
    }

    // The factory comes with a reference, which the caller has to release before TearDown unloads
    // the module.
    Steinberg::IPluginFactory* factory() const
    {
        auto getPluginFactory = find<GetPluginFactoryProc> ("GetPluginFactory");
        return getPluginFactory != nullptr ? getPluginFactory() : nullptr;
    }

    // Null until LoadLibraryW succeeds, which is how TearDown knows whether there is anything to
    // unload.
    HMODULE module = nullptr;
};

using ClassId = std::array<unsigned char, 16>;

// Copied into an array because == on two TUID parameters would compare addresses.
ClassId classIdOf (const Steinberg::TUID cid)
{
    ClassId bytes {};
    std::memcpy (bytes.data(), cid, bytes.size());
    return bytes;
}

// Reads one text from the version resource. The path names the string table by language and code
// page in hex: 0409 is US English and 04E4 is 1252, the pair that the Translation entry is checked
// for below. A missing key gives a marker text, so the comparison fails and shows the key instead
// of reading through a null pointer.
std::wstring versionString (const std::vector<char>& info, const wchar_t* key)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    const auto path = std::wstring (L"\\StringFileInfo\\040904E4\\") + key;

    if (! VerQueryValueW (info.data(), path.c_str(), reinterpret_cast<void**> (&value), &length) || value == nullptr)
        return L"<missing>";

    // The length can count the closing 0. wcsnlen stops in front of it, so "1.7.0" gives five
    // characters and equals the expected text.
    return std::wstring (value, wcsnlen (value, length));
}
} // namespace

TEST_F (ModuleFile, ExportsTheVst3EntryPoints)
{
    // The addresses are compared with null and not called, so one function type serves for all
    // three.
    for (auto* name : { "GetPluginFactory", "InitDll", "ExitDll" })
        EXPECT_NE (find<ModuleEntryProc> (name), nullptr) << name;
}

TEST_F (ModuleFile, FactoryNamesTheMakerAndOffersUnicodeClassInformation)
{
    auto* pluginFactory = factory();
    ASSERT_NE (pluginFactory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (pluginFactory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "TOLVEX AUDIO");
    EXPECT_EQ (info.flags, Steinberg::PFactoryInfo::kUnicode);

    // The Unicode names are behind the third factory interface. The query adds a reference, so
    // both pointers are released at the end.
    Steinberg::IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ (pluginFactory->queryInterface (Steinberg::IPluginFactory3_iid, reinterpret_cast<void**> (&factory3)),
               Steinberg::kResultOk);
    for (Steinberg::int32 index = 0; index < factory3->countClasses(); ++index)
    {
        Steinberg::PClassInfoW unicodeInfo;
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &unicodeInfo), Steinberg::kResultOk);
        EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (unicodeInfo.name)), u"DOZA ZIRO");
        EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (unicodeInfo.vendor)), u"TOLVEX AUDIO");
    }

    factory3->release();
    pluginFactory->release();
}

TEST_F (ModuleFile, FactoryHoldsTheComponentThenTheController)
{
    // Word 0, 0xABCDEF01, is stored as 01 EF CD AB. Word 1 is turned round within each 16-bit half
    // instead: 0x9182FAEB becomes 82 91 EB FA.
    struct Expected
    {
        const char* category;
        ClassId cid;
    };

    // The COM layout of the class ids: words 0 and 1 little-endian, then 'Tlvx' and 'Doza'.
    const std::array<Expected, 2> expected { {
        { "Audio Module Class",
          { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'T', 'l', 'v', 'x', 'D', 'o', 'z', 'a' } },
        { "Component Controller Class",
          { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 'T', 'l', 'v', 'x', 'D', 'o', 'z', 'a' } },
    } };

    auto* pluginFactory = factory();
    ASSERT_NE (pluginFactory, nullptr);
    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (pluginFactory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)),
               Steinberg::kResultOk);
    // Keeps the loop's index inside the expected table, whose order has to be the factory's.
    ASSERT_EQ (factory2->countClasses(), static_cast<Steinberg::int32> (expected.size()));

    for (Steinberg::int32 index = 0; index < factory2->countClasses(); ++index)
    {
        SCOPED_TRACE (expected[(size_t) index].category);
        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, expected[(size_t) index].category);
        EXPECT_EQ (classIdOf (info.cid), expected[(size_t) index].cid);
        EXPECT_STREQ (info.name, "DOZA ZIRO");
        EXPECT_EQ (info.cardinality, Steinberg::PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx|Reverb");
        EXPECT_STREQ (info.vendor, "TOLVEX AUDIO");
        EXPECT_STREQ (info.version, "1.7.0");
        // The constant comes from the SDK headers this test is built with, so module and test have
        // to agree on the SDK version.
        EXPECT_STREQ (info.sdkVersion, kVstVersionString);
    }

    factory2->release();
    pluginFactory->release();
}

// The resource is read straight from the file, without loading or entering the module, so this
// test needs no fixture.
TEST (ModuleVersionResource, CarriesTheProductIdentity)
{
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (moduleFile, &handle);
    ASSERT_GT (size, 0u) << "no version resource, error " << GetLastError();
    // VerQueryValueW returns pointers into this buffer and not copies, so the buffer must outlive
    // the values read below.
    std::vector<char> info (size);
    ASSERT_TRUE (GetFileVersionInfoW (moduleFile, 0, size, info.data()));

    const std::array<std::pair<const wchar_t*, const wchar_t*>, 5> strings { {
        { L"CompanyName", L"TOLVEX AUDIO" },
        { L"FileDescription", L"DOZA ZIRO" },
        { L"FileVersion", L"1.7.0" },
        { L"ProductName", L"DOZA ZIRO" },
        { L"ProductVersion", L"1.7.0" },
    } };

    // The failure message narrows the wide key one character at a time, which works because the
    // keys are plain ASCII.
    for (const auto& [key, value] : strings)
        EXPECT_EQ (versionString (info, key), value) << std::string (key, key + wcslen (key));

    DWORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length));
    // For a binary value the length is in bytes. The low word is the language and the high word
    // the code page.
    ASSERT_GE (length, sizeof (DWORD));
    EXPECT_EQ (LOWORD (*translation), 0x0409);
    EXPECT_EQ (HIWORD (*translation), 1252);

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    // MAKELONG takes the low word first: (7, 1) is 0x00010007, with major 1 in the high word and
    // minor 7 in the low one. The LS half holds the last two numbers, both 0, so the whole reads
    // 1.7.0.0.
    EXPECT_EQ (fixed->dwFileVersionMS, MAKELONG (7, 1));
    EXPECT_EQ (fixed->dwFileVersionLS, 0u);
    EXPECT_EQ (fixed->dwProductVersionMS, MAKELONG (7, 1));
    EXPECT_EQ (fixed->dwProductVersionLS, 0u);
}
