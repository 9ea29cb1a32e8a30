// Text in every language: capitals by Unicode for upper-cased labels (the rules for "ß" and
// the Turkish i included), and words longer than their line broken inside the width.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/TextUtf.h"

using namespace Engine;
using UiTest::UiFixture;

TEST(TextCase, UpperCaseFollowsUnicodeInEveryLanguage) {
    struct Case {
        const char* language;
        const char* text;
        const char* upper;
    } cases[] = {
        {"de", "straße é ü привет", "STRASSE É Ü ПРИВЕТ"},
        {"de", "Größe ẞ", "GRÖSSE ẞ"}, // ß becomes SS; a capital ẞ already there stays
        {"fr", "élève à l'œuvre, ça", "ÉLÈVE À L'ŒUVRE, ÇA"},
        {"es", "año pingüino", "AÑO PINGÜINO"},
        {"pl", "zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
        {"ru", "ёлка съешь щи", "ЁЛКА СЪЕШЬ ЩИ"},
        {"pt", "ação", "AÇÃO"},
        // Turkish: i takes its dot into the capital, dotless ı gives I, İ stays.
        {"tr", "istanbul ılık İzmir", "İSTANBUL ILIK İZMİR"},
        {"tr_TR", "iyi", "İYİ"},
        {"az", "bir", "BİR"},
        // elsewhere i is I, and dotless ı is I too
        {"en", "istanbul ılık İzmir", "ISTANBUL ILIK İZMIR"},
        {"ja", "ひらがな カタカナ 漢字", "ひらがな カタカナ 漢字"},
        {"zh", "简体中文 繁體", "简体中文 繁體"},
        {"ko", "한국어", "한국어"},
        {"en", "ﬁne ŉ", "FINE ʼN"}, // ligatures and other one-to-many capitals
        {"en", "x1 [b]tag[/b] 42%", "X1 [B]TAG[/B] 42%"},
        {"en", "bad \xFF byte", "BAD \xFF BYTE"}, // malformed bytes are kept as they are
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtf::ToUpper(c.text, c.language), c.upper) << c.language << ": " << c.text;
}

TEST_F(UiFixture, UpperCasedLabelShowsCapitalsOfEveryScript) {
    auto* label = tree.GetRoot()->AddNew<Label>("Title", "straße é ü привет");
    label->SetUppercase(true);
    EXPECT_EQ(label->GetDisplayedText(), "STRASSE É Ü ПРИВЕТ");
    label->SetUppercase(false);
    EXPECT_EQ(label->GetDisplayedText(), "straße é ü привет");
}

TEST_F(UiFixture, WordLongerThanItsLineIsBrokenInsideTheWidth) {
    const std::string word = "Donaudampfschifffahrtsgesellschaftskapitänsmütze";
    for (const char* markup : {"%s", "a %s b", "[b]%s[/b]", "[i]%s[/i] und so weiter"}) {
        std::string text = markup;
        text.replace(text.find("%s"), 2, word);
        auto* rich = tree.GetRoot()->AddNew<RichTextLabel>("Rich", text);
        rich->SetRect(Rect2(0, 0, 120, 400));
        EXPECT_LE(rich->GetContentWidth(), 120.0f) << text;
        EXPECT_GT(rich->GetLineCount(), 2) << text;
        EXPECT_EQ(rich->GetParsedText().find(word) != std::string::npos, true) << "nothing of the word is lost";
        rich->Free();
    }
    // one character wider than the line still makes progress, a character per line
    auto* narrow = tree.GetRoot()->AddNew<RichTextLabel>("Narrow", "WWW");
    narrow->SetRect(Rect2(0, 0, 4, 400));
    EXPECT_EQ(narrow->GetLineCount(), 3);

    auto* plain = tree.GetRoot()->AddNew<Label>("Plain", word);
    plain->SetAutowrap(true);
    plain->SetRect(Rect2(0, 0, 120, 400));
    EXPECT_LE(plain->GetTextSize().x, 120.0f);
    EXPECT_GT(plain->GetLineCount(), 2);
}
