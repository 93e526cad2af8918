// The status texts: every one in the table fits the status field, README quotes only texts of
// the table, and no site writes a text of its own past the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tracker/song/compat_check.h"
#include "tracker/song/messages.h"
#include "tracker/app/my_app.h"

namespace {

std::string Utf8(const String& s) { return s.EncodeUtf8(); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every text the status line can show, built ones included (every percent, every step).
std::vector<std::string> EveryStatusText() {
    std::vector<std::string> texts(std::begin(msg::kStatusTexts), std::end(msg::kStatusTexts));
    for (int percent = 0; percent <= 100; ++percent) texts.push_back(Utf8(msg::Exporting(percent)));
    for (int channel = 1; channel <= 4; ++channel) texts.push_back(Utf8(msg::Solo(channel)));
    for (int channel = 1; channel <= 4; ++channel)
        for (int percent = 0; percent <= 100; ++percent) texts.push_back(Utf8(msg::ExportingStem(channel, percent)));
    for (int quieter = 0; quieter <= 120; ++quieter) texts.push_back(Utf8(msg::Bounced(quieter)));
    for (int speed = 1; speed <= 31; ++speed) texts.push_back(Utf8(msg::Speed(speed)));
    for (int tempo = 32; tempo <= 255; ++tempo) texts.push_back(Utf8(msg::Tempo(tempo)));
    texts.push_back(Utf8(msg::Undone(nullptr)));
    texts.push_back(Utf8(msg::Redone(nullptr)));
    // Compatibility findings at their widest places, and the counts a save and the panel show.
    for (int rule = 0; rule < kRuleCount; ++rule)
        texts.push_back(Utf8(CompatCheck::SlotRule(rule) ? msg::SlotFinding(rule, 31)
                                                         : msg::CellFinding(rule, 127, 63, 3, 15, 255)));
    for (int count : {1, 9, 99, 100, 99999}) texts.push_back(Utf8(msg::SavedWithWarnings(count)));
    // MIDI port names: long, lower-case, beyond the panel font, with the system's port part.
    for (const char* port : {"Keystation 88 MK3 USB:Keystation 88 MK3 MIDI 1 28:0", "a{b}`~\xc3\xa9", "x"}) {
        texts.push_back(Utf8(msg::MidiPortOpened(String::FromFileName(port))));
        texts.push_back(Utf8(msg::MidiPortLost(String::FromFileName(port))));
    }
    return texts;
}

// The panel font draws capitals, digits and signs: codes 32..95.
bool PanelFontDraws(const std::string& text) {
    for (unsigned char c : text)
        if (c < 32 || c > 95) return false;
    return true;
}

TEST(StatusTexts, EveryTextFitsTheStatusField) {
    for (const std::string& text : EveryStatusText()) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(int(text.size()), msg::kStatusWidth);
        EXPECT_TRUE(PanelFontDraws(text));
    }
    EXPECT_EQ(Utf8(msg::Exporting(100)), "EXPORTING 100%");
    EXPECT_EQ(Utf8(msg::Undone(nullptr)), "NOTHING TO UNDO");
    EXPECT_EQ(Utf8(msg::SavedWithWarnings(3)), "SAVED, 3 WARN...");
    EXPECT_EQ(Utf8(msg::SavedWithWarnings(0)), msg::kAllRight);
    EXPECT_EQ(Utf8(msg::FindingCount(0)), "") << "no count on the panel for a song that plays alike";
    EXPECT_EQ(Utf8(msg::FindingCount(123456)), "W9999");
    EXPECT_EQ(Utf8(msg::MidiPortOpened(String("Keystation 88 MK3 USB:Keystation 88 MK3 MIDI 1 28:0"))),
              "MIDI KEYSTATION 8");
    EXPECT_EQ(Utf8(msg::MidiPortLost(String("qhtest:out"))), "LOST QHTEST");

    // Two names for one text would let one of them drift.
    const std::set<std::string> fixed(std::begin(msg::kStatusTexts), std::end(msg::kStatusTexts));
    EXPECT_EQ(fixed.size(), std::size(msg::kStatusTexts));
    const std::set<std::string> labels(std::begin(msg::kStepLabels), std::end(msg::kStepLabels));
    EXPECT_EQ(labels.size(), std::size(msg::kStepLabels));
    for (const char* label : msg::kStepLabels) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Utf8(msg::Undone(label)), "UNDO " + std::string(label) + "...");
        EXPECT_EQ(Utf8(msg::Redone(label)), "REDO " + std::string(label) + "...");
        EXPECT_LE(msg::Undone(label).Length(), msg::kStatusWidth);
        EXPECT_LE(msg::Redone(label).Length(), msg::kStatusWidth);
        EXPECT_TRUE(PanelFontDraws(label));
    }
}

// The first status is the program's name and version, as the application's title codes spell it.
TEST(StatusTexts, TheTitleIsTheTitleCodes) {
    c_MyApp* app = new c_MyApp();
    std::string title;
    for (int k = 0; k < msg::kStatusWidth; ++k) title += static_cast<char>(app->titleCodes[k]);
    EXPECT_EQ(title, msg::kTitle);
    app->ShowTitle();
    EXPECT_EQ(Utf8(app->statusText), msg::kTitle);
}

// README names a status text in capitals: quoted, after "the status line says" (a list joined
// by "," and "or"), or just before "on the status line". Each must be a text of the table.
TEST(StatusTexts, ReadmeQuotesOnlyTextsOfTheTable) {
    const std::string readme = ReadFile(QH_README);
    ASSERT_FALSE(readme.empty()) << QH_README;
    std::set<std::string> known;
    for (const std::string& text : EveryStatusText()) known.insert(text);
    for (const char* label : msg::kStepLabels) {
        known.insert(Utf8(msg::Undone(label)));
        known.insert(Utf8(msg::Redone(label)));
    }

    const std::string words = "[A-Z][A-Z0-9%]*(?: [A-Z0-9%]+)*(?:\\.\\.\\.|!)?";
    std::set<std::string> found;
    auto collect = [&](const std::regex& pattern, int group) {
        for (std::sregex_iterator m(readme.begin(), readme.end(), pattern), none; m != none; ++m)
            found.insert((*m)[group].str());
    };
    // Quoted: capitals with a space or ending in "..." (a lone quoted word is a signature such as "M.K.").
    collect(std::regex("\"([A-Z][A-Z0-9 %!.]* [A-Z0-9 %!.]*|[A-Z][A-Z0-9 ]*\\.\\.\\.)\""), 1);
    collect(std::regex("(" + words + ") on the status line"), 1);
    const std::regex says("the status line says ((?:" + words + ")(?:(?:, | or )(?:" + words + "))*)");
    for (std::sregex_iterator m(readme.begin(), readme.end(), says), none; m != none; ++m) {
        const std::string list = (*m)[1].str();
        const std::regex item(words);
        for (std::sregex_iterator i(list.begin(), list.end(), item); i != none; ++i) found.insert(i->str());
    }
    // One of each kind, so a README reworded past the patterns does not pass by finding nothing.
    for (const char* expected : {"UNDO PASTE...", "RESTORE FAILED...", "SETTINGS REPLACED", "NOT PCM AUDIO..."})
        EXPECT_EQ(found.count(expected), 1u) << expected;
    for (const std::string& text : found) EXPECT_EQ(known.count(text), 1u) << "README quotes \"" << text << "\"";
}

// Status texts and step labels come from the table: a literal where the status line or an undo
// step gets its text would escape the checks above.
TEST(StatusTexts, EverySiteTakesItsTextFromTheTable) {
    const std::regex literalSite("statusText \\+?= [^;]*\"|history\\.[A-Za-z]+\\([^;]*\"");
    int files = 0;
    for (const char* folder : {"tracker", "bench"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QH_SOURCE_DIR) + "/" + folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            std::istringstream lines(ReadFile(entry.path().string()));
            std::string line;
            for (int n = 1; std::getline(lines, line); ++n)
                EXPECT_FALSE(std::regex_search(line, literalSite)) << entry.path().string() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 20);
}

}  // namespace
