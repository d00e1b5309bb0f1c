// The status bar has one writer: a message shown or cleared anywhere else would escape the
// policy of what replaces and what clears it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// The lines of the program's sources outside the one writer that reach the status bar.
std::vector<std::string> statusBarWriters(const std::filesystem::path& root)
{
    static const std::regex reach(R"(\b(statusBar|QStatusBar|showMessage|clearMessage|addPermanentWidget)\b)");
    std::vector<std::string> found;
    for (const char* folder : {"ui", "render", "tools"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::filesystem::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h")
                continue;
            if (path.stem() == "statusmessages")
                continue;
            std::ifstream in(path);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (std::regex_search(line, reach))
                    found.push_back(path.lexically_relative(root).string() + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

} // namespace

TEST(StatusBarOwner, OnlyTheStatusMessagesReachTheBar)
{
    const std::vector<std::string> writers = statusBarWriters(ORVA_SOURCE_DIR);
    std::string listed;
    for (const std::string& line : writers)
        listed += line + "\n";
    EXPECT_TRUE(writers.empty()) << "use StatusMessages instead:\n" << listed;
}

TEST(StatusBarOwner, TheScanFindsAWriter)
{
    // The scan itself must see a write, or the test above could never fail.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "orva-statusbar-scan";
    std::filesystem::remove_all(root);
    for (const char* folder : {"ui", "render", "tools"})
        std::filesystem::create_directories(root / folder);
    std::ofstream(root / "ui" / "statusmessages.cpp") << "m_bar->showMessage(text);\n";
    std::ofstream(root / "render" / "uvdock.cpp") << "// fine\nstatusBar()->showMessage(tr(\"done\"));\n";
    const std::vector<std::string> writers = statusBarWriters(root);
    std::filesystem::remove_all(root);
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_EQ(writers[0], "render/uvdock.cpp:2: statusBar()->showMessage(tr(\"done\"));");
}
