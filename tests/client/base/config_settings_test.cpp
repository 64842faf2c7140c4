#include "client/base/config_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ini.h"
#include "tests/support/temp_dir.h"

namespace {

// The file is readable by others: the update address the client writes back keeps no user or password.
TEST(ConfigFile, TheUpdateAddressIsWrittenWithoutItsCredentials) {
    struct Case {
        const char* address;
        const char* written;
    };
    const Case cases[] = {
        {"http://updater:s3cret@update.example:8080/patches/", "http://update.example:8080/patches/"},
        {"https://update.example/patches/", "https://update.example/patches/"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const auto file = dir.Write("config.ini", "[SCENE]\r\nwidth=800\r\n");
        ::setenv("ORVIK_UPDATE_URL", c.address, 1);
        CConfigSettings settings;
        ReadConfigFile(settings, file);
        WriteConfigFile(settings, file);
        ::unsetenv("ORVIK_UPDATE_URL");
        EXPECT_EQ(platform::GetPrivateProfileString("UPDATER", "URL", "", file), c.written) << c.address;
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("s3cret"), std::string::npos);
    }
}

}  // namespace
