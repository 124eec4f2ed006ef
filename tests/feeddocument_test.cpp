/*
 * Checks how FeedDocument::parse selects records and how FeedRecord::childText reads them.
 * matches() and teams() give records found below list elements in document order, and a failed
 * parse reports a ParseOutcome kind and description and leaves no records. Further cases cover
 * UTF-8 checking that gives the line and column of the first bad sequence, reading the declared
 * encoding from the XML declaration alone, DOCTYPE entities that must be neither expanded nor
 * fetched, and 500000 levels of nesting.
 */
#include "core/feeddocument.h"

#include <gtest/gtest.h>

namespace calvora {
namespace {

// A record with no number shows as "?", so a wrongly selected record still stands out in the
// comparison.
std::vector<std::string> numbers(const FeedDocument& doc) {
    std::vector<std::string> out;
    for (const FeedRecord& r : doc.matches()) out.push_back(r.childText("number").value_or("?"));
    return out;
}

TEST(FeedDocument, SelectsRecordsBelowAnyListInDocumentOrder) {
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(R"(<feed>
        <match><number>0</number></match>
        <season><matches>
            <match><number>1</number></match>
            <group><match><number>2</number></match></group>
        </matches></season>
        <matches><match><number>3</number>
            <matches><match><number>4</number></match></matches>
        </match></matches>
        <other><match><number>5</number></match></other>
    </feed>)")
                    .ok());
    // 0 and 5 lie outside every list; 4 lies below two lists but is selected once.
    EXPECT_EQ(numbers(doc), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// The root element can itself be the list; an empty list, or none at all, gives no records.
// Parsing again into the same document drops the earlier records, since match 7 is gone after the
// second parse.
TEST(FeedDocument, ListAsDocumentElementAndEmptyList) {
    FeedDocument doc;
    ASSERT_TRUE(doc.parse("<matches><match><number>7</number></match></matches>").ok());
    EXPECT_EQ(numbers(doc), (std::vector<std::string>{"7"}));
    ASSERT_TRUE(doc.parse("<tournament><matches/></tournament>").ok());
    EXPECT_TRUE(doc.matches().empty());
    ASSERT_TRUE(doc.parse("<tournament/>").ok());
    EXPECT_TRUE(doc.matches().empty());
}

TEST(FeedDocument, ChildTextRules) {
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(R"(<teams><team>
        <name>Gorr &amp; Co</name>
        <group></group>
        <played>1</played><played>2</played>
        <won>a<b>b<c>c</c></b><![CDATA[<d>]]>&#233;</won>
        <draw attr="x"/>
    </team></teams>)")
                    .ok());
    // teams() selects team records below a teams list in the same way that matches() does.
    const auto teams = doc.teams();
    ASSERT_EQ(teams.size(), 1u);
    const FeedRecord& t = teams[0];
    EXPECT_EQ(t.childText("name"), "Gorr & Co");
    EXPECT_EQ(t.childText("group"), "");              // present and empty: a value
    EXPECT_EQ(t.childText("played"), "1");            // the first of two
    EXPECT_EQ(t.childText("won"), "abc<d>\xC3\xA9");  // joined text of all descendants
    // An empty element that has attributes gives an empty value, and its attributes are ignored.
    EXPECT_EQ(t.childText("draw"), "");
    EXPECT_EQ(t.childText("lost"), std::nullopt);  // missing: no value at all
    EXPECT_EQ(t.childText("Name"), std::nullopt);  // names are case-sensitive
    // A default-built record has no children, so every lookup gives nullopt.
    EXPECT_EQ(FeedRecord().childText("name"), std::nullopt);
}

TEST(FeedDocument, RejectsWhatIsNotWellFormed) {
    // Empty input, plain text, an unclosed element, two root elements, and a byte order mark with
    // nothing after it.
    const char* bodies[] = {
        "", "Not Found", "<matches><match></matches>", "<matches/><matches/>", "\xEF\xBB\xBF",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        FeedDocument doc;
        const ParseOutcome result = doc.parse(body);
        EXPECT_NE(result.kind, ParseStatus::Ok);
        EXPECT_FALSE(result.description.empty());
        // A failed parse leaves no records behind.
        EXPECT_TRUE(doc.matches().empty());
    }
}

// A feed read as UTF-8 (declared so, or with no declaration) must be UTF-8 throughout; a feed
// that declares Latin-1 may hold any byte.
TEST(FeedDocument, BytesThatAreNotTheDeclaredUtf8AreNotWellFormed) {
    const struct {
        const char* what;
        std::string feed;
        const char* where;  // empty: well-formed
    } cases[] = {
        {"valid multi-byte",
         "<teams><team><name>S\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80</name>"
         "</team></teams>",
         ""},
        {"Latin-1 byte, no declaration", "<teams>\n<team><name>S\xE3o</name></team></teams>",
         "line 2, column 14"},
        {"Latin-1 byte, declared UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<teams><team><name>S\xE3o</name>"
         "</team></teams>",
         "line 2, column 21"},
        {"declared Latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><teams><team>"
         "<name>S\xE3o</name></team></teams>",
         ""},
        {"overlong form", "<teams><team><name>\xC0\xAF</name></team></teams>", "line 1, column 20"},
        {"surrogate", "<teams><team><name>\xED\xA0\x80</name></team></teams>", "line 1, column 20"},
        {"past U+10FFFF", "<teams><team><name>\xF4\x90\x80\x80</name></team></teams>",
         "line 1, column 20"},
        {"cut short at the end", "<teams><team><name>x</name></team></teams>\xE2\x82",
         "line 1, column 43"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeedDocument doc;
        const ParseOutcome result = doc.parse(c.feed);
        // An empty position marks a case that must parse.
        if (*c.where == '\0') {
            EXPECT_TRUE(result) << result.message();
            EXPECT_EQ(doc.teams().size(), 1u);
        } else {
            EXPECT_EQ(result.kind, ParseStatus::NotWellFormed);
            EXPECT_EQ(result.where, c.where);
            EXPECT_EQ(result.description, "Invalid UTF-8 byte sequence");
            EXPECT_TRUE(doc.teams().empty());
        }
    }
}

// An encoding is reported only from an "encoding" attribute of an <?xml declaration that opens the
// input, with at most a byte order mark before it, and that is closed. In every other case the
// result is empty.
TEST(FeedDocument, DeclaredEncodingIsReadFromTheDeclarationOnly) {
    const struct {
        const char* what;
        std::string feed;
        const char* encoding;
    } cases[] = {
        {"double quotes", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", "windows-1252"},
        {"single quotes and blanks around =",
         "<?xml version='1.0' encoding = 'ISO-8859-15' standalone='yes'?><a/>", "ISO-8859-15"},
        {"line breaks", "<?xml\nversion=\"1.0\"\r\nencoding=\"koi8-r\"\n?><a/>", "koi8-r"},
        {"after a UTF-8 byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "UTF-8"},
        {"no encoding", "<?xml version=\"1.0\"?><a encoding=\"x\"/>", ""},
        {"no declaration", "<a encoding=\"x\"/>", ""},
        {"not at the start", " <?xml version=\"1.0\" encoding=\"x\"?><a/>", ""},
        {"a processing instruction of another name", "<?xml-stylesheet encoding=\"x\"?><a/>", ""},
        {"only part of another attribute's name", "<?xml version=\"1.0\" myencoding=\"x\"?><a/>",
         ""},
        {"never closed", "<?xml version=\"1.0\" encoding=\"x\"", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.encoding, DeclaredEncoding(c.feed));
    }
    // Names are matched regardless of case, and an empty name is not accepted.
    for (const char* name : {"UTF-8", "utf-8", "US-ASCII", "ISO-8859-1", "latin1", "UTF-16"}) {
        EXPECT_TRUE(ParserReadsEncoding(name)) << name;
    }
    for (const char* name : {"windows-1252", "ISO-8859-15", "koi8-r", "utf-7", ""}) {
        EXPECT_FALSE(ParserReadsEncoding(name)) << name;
    }
}

// Each of 9 levels refers ten times to the level below, so expanding lol9 would yield 10^9 copies
// of "lol", about 3 GB. The ext entity names a local file, and the "root:" check would catch that
// file's content.
TEST(FeedDocument, DoctypeNeitherFetchesNorExpands) {
    std::string bomb = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)";
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomb += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        bomb += "\">";
    }
    bomb +=
        R"(<!ENTITY ext SYSTEM "file:///etc/passwd">]><matches><match><number>&lol9;&ext;</number></match></matches>)";
    FeedDocument doc;
    const ParseOutcome result = doc.parse(bomb);
    ASSERT_TRUE(result) << result.message();  // the DOCTYPE is skipped, not refused
    ASSERT_EQ(doc.matches().size(), 1u);
    const std::string text = doc.matches()[0].childText("number").value_or("");
    // Even a single expansion would produce far more than 64 bytes.
    EXPECT_LT(text.size(), 64u) << "an entity was expanded";
    EXPECT_EQ(text.find("root:"), std::string::npos);
}

}  // namespace
}  // namespace calvora

namespace calvora {
namespace {

// The number sits under 500000 nested <a> elements, and childText joins all descendant text to
// "7". A further 500000 nested lists inside the match hold an empty <match/>, so two records are
// selected: the outer match and that inner one.
TEST(FeedDocument, DeepNestingDoesNotExhaustTheStack) {
    constexpr int kDepth = 500000;
    std::string body = "<matches><match><number>";
    for (int i = 0; i < kDepth; ++i) body += "<a>";
    body += "7";
    for (int i = 0; i < kDepth; ++i) body += "</a>";
    body += "</number>";
    for (int i = 0; i < kDepth; ++i) body += "<matches>";
    body += "<match/>";
    for (int i = 0; i < kDepth; ++i) body += "</matches>";
    body += "</match></matches>";
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(body).ok());
    const auto records = doc.matches();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].childText("number"), "7");
}

}  // namespace
}  // namespace calvora
