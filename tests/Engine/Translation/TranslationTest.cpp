// Locale fallback, lookups, placeholders and the table files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Engine/Translation/TranslationServer.h"

using namespace Engine;

namespace {

std::string RealFolder() { return (std::filesystem::path(std::getenv("CLATTERMOOR_DATA_DIR")) / "translations").string(); }

class TranslationFixture : public ::testing::Test {
protected:
    // The server is shared by the whole process, so tables loaded earlier are cleared first; a
    // leftover locale could change which fallback is picked. The small tables leave gaps on
    // purpose: ONLY_ENGLISH is missing in German, and fr has no @name row.
    void SetUp() override {
        TranslationServer& t = TranslationServer::Get();
        t.Clear();
        ASSERT_EQ(t.LoadText("en_US", "key,text\n@name,English\nHELLO,Hello\nONLY_ENGLISH,Just English\n"), ErrorCode::Ok);
        ASSERT_EQ(t.LoadText("de_DE", "key,text\n@name,Deutsch\nHELLO,Hallo\n"), ErrorCode::Ok);
        ASSERT_EQ(t.LoadText("pt_BR", "key,text\n@name,Português (Brasil)\nHELLO,Olá\n"), ErrorCode::Ok);
        ASSERT_EQ(t.LoadText("fr", "key,text\nHELLO,Bonjour\n"), ErrorCode::Ok);
    }
    // Puts the real tables back, because tests without this fixture read the server as they find
    // it.
    void TearDown() override {
        TranslationServer& t = TranslationServer::Get();
        t.Clear();
        t.LoadFolder(RealFolder());
    }
};

TEST_F(TranslationFixture, SetLocaleFallsBackToTheLanguageThenToEnglish) {
    // Case and the choice of '-' or '_' do not matter. de_at has no table of its own and goes to
    // de_DE by its language, fr_CA goes to the plain fr, and an unknown or empty locale ends at
    // en_US.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "de_DE"}, {"de_at", "de_DE"}, {"DE", "de_DE"},  {"pt-br", "pt_BR"}, {"pt_PT", "pt_BR"},
        {"fr_CA", "fr"},    {"fr", "fr"},       {"xx_YY", "en_US"}, {"", "en_US"},      {"en", "en_US"},
    };
    TranslationServer& t = TranslationServer::Get();
    for (auto [asked, expected] : cases) {
        t.SetLocale(asked);
        EXPECT_EQ(t.GetLocale(), expected) << asked;
    }
}

TEST_F(TranslationFixture, LookupFallsBackToEnglishThenToTheKey) {
    TranslationServer& t = TranslationServer::Get();
    std::vector<std::string> changes;
    t.LocaleChanged.Connect([&](const std::string& l) { changes.push_back(l); });
    t.SetLocale("de_DE");
    // Setting the current locale again must not emit a second change.
    t.SetLocale("de_DE");
    EXPECT_EQ(changes, std::vector<std::string>{"de_DE"});
    EXPECT_EQ(Tr("HELLO"), "Hallo");
    EXPECT_EQ(Tr("ONLY_ENGLISH"), "Just English");
    EXPECT_TRUE(t.HasText("ONLY_ENGLISH"));
    // HasText counts the English fallback, while HasTextIn looks in the named table alone.
    EXPECT_FALSE(t.HasTextIn("de_DE", "ONLY_ENGLISH"));
    EXPECT_EQ(Tr("NOWHERE_AT_ALL"), "NOWHERE_AT_ALL");
    EXPECT_FALSE(t.HasText("NOWHERE_AT_ALL"));
    EXPECT_EQ(t.GetLocaleName("pt_BR"), "Português (Brasil)");
    // Without an @name row the code stands in for the name.
    EXPECT_EQ(t.GetLocaleName("fr"), "fr");
    // The connected lambda refers to the local vector, and the server outlives this test, so the
    // connection has to end here.
    t.LocaleChanged.DisconnectAll();
}

TEST(TranslationFormat, NamedPlaceholders) {
    const TranslationValues values{{"file", "meta.sav"}, {"error", "File not found"}, {"value", "42"}};
    EXPECT_EQ(TranslationServer::Format("Cannot read {file}: {error}", values), "Cannot read meta.sav: File not found");
    EXPECT_EQ(TranslationServer::Format("{value}{value}", values), "4242");
    // A name with no value stays in the text, braces included, and later placeholders are still
    // filled.
    EXPECT_EQ(TranslationServer::Format("{unknown} stays, {value}", values), "{unknown} stays, 42");
    // No brace is ever closed, so the text comes back unchanged.
    EXPECT_EQ(TranslationServer::Format("open { brace {value", values), "open { brace {value");
    EXPECT_EQ(TranslationServer::Format("", values), "");
}

TEST_F(TranslationFixture, CsvQuotingCommentsAndBadRows) {
    TranslationServer& t = TranslationServer::Get();
    // Covers a byte order mark, a comment before the header, both line endings, a blank line,
    // doubled quotes and a line break inside quotes. Two rows are refused, one for its lower-case
    // key and one for its third field; AFTER shows that reading goes on past them.
    const char* table =
        "\xEF\xBB\xBF# a comment line\n"
        "key,text\r\n"
        "COMMA,\"One, two\"\r\n"
        "\n"
        "QUOTE,\"Say \"\"hi\"\", {name}\"\n"
        "LINES,\"first\nsecond\"\n"
        "lower_case,refused\n"
        "THREE,fields,here\n"
        "AFTER,still read\n";
    ASSERT_EQ(t.LoadText("it_IT", table), ErrorCode::Ok);
    t.SetLocale("it_IT");
    EXPECT_EQ(Tr("COMMA"), "One, two");
    EXPECT_EQ(TrFormat("QUOTE", {{"name", "Ada"}}), "Say \"hi\", Ada");
    EXPECT_EQ(Tr("LINES"), "first\nsecond");
    EXPECT_EQ(Tr("AFTER"), "still read");
    // The whole list is compared, so a refused row that slipped in would fail here.
    EXPECT_EQ(t.GetKeys("it_IT"), (std::vector<std::string>{"AFTER", "COMMA", "LINES", "QUOTE"}));

    EXPECT_EQ(t.LoadText("ko_KR", "key,text\nOPEN,\"never closed\n"), ErrorCode::ParseError);
    EXPECT_EQ(t.LoadText("ja_JP", "OPEN,no header\n"), ErrorCode::FileCorrupt);
    EXPECT_FALSE(t.HasTextIn("ko_KR", "OPEN"));
    EXPECT_FALSE(t.HasTextIn("ja_JP", "OPEN"));
}

TEST(TranslationData, ElevenLocalesLoadWithNamesAndAreSelectable) {
    TranslationServer& t = TranslationServer::Get();
    const auto locales = t.GetLoadedLocales();
    // Loads nothing itself and counts on the real tables being in the server.
    ASSERT_EQ(locales.size(), 11u);
    for (const char* code : {"en_US", "es_ES", "fr_FR", "de_DE", "pt_BR", "it_IT", "pl_PL", "ja_JP", "zh_CN", "ko_KR", "ru_RU"}) {
        t.SetLocale(code);
        EXPECT_EQ(t.GetLocale(), code);
        // GetLocaleName returns the code when a table has no name, so a different text proves that
        // the name is there.
        EXPECT_NE(t.GetLocaleName(code), code) << "no display name for " << code;
    }
    t.SetLocale("en_US");
}

} // namespace
