// The bounded pass rewrites a description before the XML reader parses it. For a
// document within the bounds the reader must build the same tree from the rewrite as from
// the text it was given: every node in order, element and attribute names, attribute
// values, text and CDATA, comments, unknown markup and declarations.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "tests/ui/fuzz/fuzz_input.h"
#include "ui/core/package/skin_archive.h"
#include "ui/core/package/skin_text.h"
#include "ui/core/package/xml_bounds.h"

namespace vexlo::ui {
namespace {

void Field(std::string& out, std::string_view s) {
    out += std::to_string(s.size());
    out += ':';
    out += s;
}

// Every node the reader keeps, in document order, written so that two trees compare
// equal exactly when they hold the same nodes with the same contents.
void WriteTree(const TiXmlNode* node, std::string& out) {
    for (const TiXmlNode* n = node->FirstChild(); n; n = n->NextSibling()) {
        if (const TiXmlElement* e = n->ToElement()) {
            out += "E";
            Field(out, e->Value());
            for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                out += " A";
                Field(out, a->Name());
                Field(out, a->Value());
            }
            out += "(";
            WriteTree(e, out);
            out += ")";
        } else if (const TiXmlText* t = n->ToText()) {
            out += t->CDATA() ? "C" : "T";
            Field(out, t->Value());
        } else if (const TiXmlComment* c = n->ToComment()) {
            out += "M";
            Field(out, c->Value());
        } else if (const TiXmlDeclaration* d = n->ToDeclaration()) {
            out += "D";
            Field(out, d->Version());
            Field(out, d->Encoding());
            Field(out, d->Standalone());
        } else if (const TiXmlUnknown* u = n->ToUnknown()) {
            out += "U";
            Field(out, u->Value());
        }
    }
}

struct Parsed {
    bool ok = false;
    std::string tree;
};

int readable = 0;  // documents the reader took whole, of those compared

Parsed Read(const std::string& utf8) {
    TiXmlDocument doc;
    doc.SetTabSize(0);
    doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
    Parsed p;
    p.ok = !doc.Error();
    if (p.ok) WriteTree(&doc, p.tree);
    return p;
}

// Shown from a little before `from` on, and cut short: a description can be long.
std::string Printable(std::string_view s, size_t from = 0) {
    constexpr size_t kShown = 400;
    from = from > 40 ? from - 40 : 0;
    std::string out = from > 0 ? "..." : "";
    for (unsigned char c : s.substr(std::min(from, s.size()), kShown)) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (s.size() > from + kShown) out += "...";
    return out;
}

size_t FirstDifference(std::string_view a, std::string_view b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// The description as the loader reads it against the same text after the bounded pass.
// Empty when they agree; otherwise what differs.
std::string Disagreement(std::u16string_view description) {
    const std::string utf8 = SkinXmlToUtf8(description);
    const BoundedXml bounded = BoundXml(utf8);
    if (bounded.droppedElements || bounded.droppedAttributes) return "beyond the bounds";
    const Parsed original = Read(utf8);
    Parsed rewrite = Read(bounded.text);
    if (!bounded.wellFormed) rewrite = {};
    if (original.ok) ++readable;
    if (original.ok != rewrite.ok || original.tree != rewrite.tree) {
        const size_t at = FirstDifference(original.tree, rewrite.tree);
        return "text:    " + Printable(utf8) + "\nrewrite: " + Printable(bounded.text) +
               "\nreads ok: " + std::to_string(original.ok) + " / " + std::to_string(rewrite.ok) +
               "\ntree:    " + Printable(original.tree, at) + "\nrewrite: " + Printable(rewrite.tree, at);
    }
    return {};
}

// Documents with the constructs a description may hold, each written in the ways the
// reader accepts: odd white space (byte-order marks and non-characters included), both
// quotes with the other quote, ">" and "<" inside, unquoted values, every reference form
// (accepted, refused, surrogate halves), comments, processing instructions, declarations
// and CDATA sections inside text, between elements and inside attribute values, names in
// other scripts and starting with byte 127. A few are damaged afterwards by one character.
class DocumentMaker {
public:
    explicit DocumentMaker(uint32_t seed) : random_(seed) {}

    std::u16string Document() {
        std::u16string d;
        const int head = Pick(4);
        if (head == 1) d += u"\uFEFF";
        if (head == 2) d += u"\uFEFF\uFEFF";
        if (Chance(50)) d += Declaration();
        for (int i = Pick(3); i > 0; --i) d += Space() + Misc();
        d += Space() + Element(0);
        for (int i = Pick(3); i > 0; --i) d += Space() + (Chance(70) ? Misc() : Element(3));
        if (Chance(10)) d += u"trailing text <after/>";
        d += Space();
        if (Chance(15)) Damage(d);
        return d;
    }

private:
    uint32_t Pick(uint32_t n) { return random_() % n; }
    bool Chance(uint32_t percent) { return Pick(100) < percent; }
    template <size_t N>
    std::u16string_view OneOf(const std::u16string_view (&choices)[N]) {
        return choices[Pick(N)];
    }

    std::u16string Space() {
        static constexpr std::u16string_view kSpaces[] = {u"", u"", u" ", u"\t", u"\r\n", u"\n  ", u"\v",
                                                          u"\f", u"\uFEFF", u"\uFFFE", u"\uFFFF", u" \uFEFF "};
        return std::u16string(OneOf(kSpaces));
    }

    std::u16string Name() {
        static constexpr std::u16string_view kNames[] = {
            u"redudizu", u"theme", u"dsimage", u"image", u"duwindow", u"Button", u"a", u"b", u"x-y.z",
            u"ns:tag", u"_u", u"\u4E2D\u6587", u"\u00E9t\u00E9", u"\x7F", u"\x7Fq", u"t2", u"A",
            u"text", u"a\uFEFF", u"\U0001F600x"};
        return std::u16string(OneOf(kNames));
    }

    std::u16string Reference() {
        static constexpr std::u16string_view kReferences[] = {
            u"&amp;", u"&lt;", u"&gt;", u"&quot;", u"&apos;", u"&#x41;", u"&#x5FAE;", u"&#x3C;", u"&#x26;",
            u"&#x22;", u"&#x27;", u"&#x3E;", u"&#xD83D;&#xDE00;", u"&#xD83D;", u"&#xDE00;", u"&#x12345;",
            u"&#65;", u"&#x;", u"&#X41;", u"&#x0;", u"&#x41", u"&nbsp;", u"&", u"&amp", u"&#xA;", u"&#x9;",
            u"&#xFEFF;", u"&#x2D;&#x2D;&#x3E;"};
        return std::u16string(OneOf(kReferences));
    }

    std::u16string Characters(std::u16string_view avoid) {
        static constexpr std::u16string_view kPieces[] = {
            u"plain", u" ", u"  two  spaces ", u"\r\n", u"\t", u">", u"]]", u"'", u"\"", u"\u4E2D", u"\U0001F600",
            u"\xD800", u"\xDC00", u"\uFEFF", u"\uFFFF", u"/", u"=", u"?", u"-", u"--", u"x;", u"#", u"<"};
        std::u16string s;
        for (int i = Pick(5); i > 0; --i) {
            if (Chance(25)) {
                s += Reference();
                continue;
            }
            std::u16string_view piece = OneOf(kPieces);
            if (piece.find_first_of(avoid) != std::u16string_view::npos) continue;
            s += piece;
        }
        return s;
    }

    std::u16string Comment() { return u"<!--" + Characters(u"-<") + u"-->"; }

    std::u16string Misc() {
        switch (Pick(7)) {
            case 0: return Comment();
            case 1: return u"<?pi " + Characters(u">") + u"?>";
            case 2: return u"<!DOCTYPE x" + Characters(u">") + u">";
            case 3: return u"<![CDATA[" + Characters(u"]") + u"]]>";
            case 4: return Declaration();
            case 5: return u"<!-->-->";
            default: return u"</stray>";
        }
    }

    std::u16string Declaration() {
        static constexpr std::u16string_view kDeclarations[] = {
            u"<?xml version=\"1.0\" encoding=\"utf-16\"?>", u"<?XML version='1.0'?>", u"<?xml version='>'?>",
            u"<?xml encoding=\"a>b\" standalone=yes?>", u"<?xml?>", u"<?xml-stylesheet href=\"a\"?>",
            u"<?xml version = \"1\" other=\">\" ?>", u"<?xml version\n=\n'&amp;'?>"};
        return std::u16string(OneOf(kDeclarations));
    }

    std::u16string Value() {
        std::u16string inside;
        if (Chance(10)) inside += Comment();
        inside += Characters(u"");
        switch (Pick(5)) {
            case 0:
            case 1: {
                std::u16string v;
                for (char16_t c : inside) if (c != u'"') v += c;
                return u"\"" + v + u"\"";
            }
            case 2:
            case 3: {
                std::u16string v;
                for (char16_t c : inside) if (c != u'\'') v += c;
                return u"'" + v + u"'";
            }
            default: {
                // Unquoted: what the reader takes without quotes.
                std::u16string v;
                for (char16_t c : inside) {
                    if (c != u'"' && c != u'\'' && c != u'>' && c != u'/' && c != u' ' && c != u'\t' && c != u'\r' &&
                        c != u'\n' && c != u'<')
                        v += c;
                }
                return v;
            }
        }
    }

    std::u16string Element(int depth) {
        const std::u16string name = Name();
        // Byte-order marks and non-characters may stand between "<" and the name.
        std::u16string e = u"<" + std::u16string(Chance(10) ? u"\uFEFF" : u"") + name;
        const int attributes = Pick(5);
        for (int i = 0; i < attributes; ++i) {
            e += Chance(80) ? u" " : u"\n\t";
            e += Space();
            static constexpr std::u16string_view kAttributeNames[] = {u"name", u"NAME", u"value", u"v", u"\u540D",
                                                                      u"x:y", u"_", u"a-b"};
            e += OneOf(kAttributeNames);
            e += std::u16string(1, static_cast<char16_t>(u'0' + i)) + Space() + u"=" + Space() + Value();
        }
        e += Space();
        if (depth >= 5 || Chance(30)) return e + u"/>";
        e += u">";
        for (int i = Pick(5); i > 0; --i) {
            switch (Pick(4)) {
                case 0: e += Characters(u"<"); break;
                case 1: e += Misc(); break;
                case 2: e += Space(); break;
                default: e += Element(depth + 1); break;
            }
        }
        return e + u"</" + name + Space() + u">";
    }

    void Damage(std::u16string& d) {
        if (d.empty()) return;
        static constexpr char16_t kInserted[] = {u'<', u'>', u'"', u'\'', u'/', u'&', u'-', u'!', u'?', u'=', u']'};
        const size_t at = Pick(static_cast<uint32_t>(d.size()));
        if (Chance(50)) d.erase(at, 1);
        else d.insert(d.begin() + static_cast<ptrdiff_t>(at), kInserted[Pick(std::size(kInserted))]);
    }

    std::mt19937 random_;
};

TEST(XmlBoundsDifferential, GeneratedDocumentsReadTheSameAfterTheRewrite) {
    int compared = 0, differing = 0;
    for (uint32_t seed = 1; seed <= 4000; ++seed) {
        const std::u16string document = DocumentMaker(seed).Document();
        const std::string difference = Disagreement(document);
        if (difference == "beyond the bounds") continue;
        ++compared;
        // The first few say enough.
        if (!difference.empty() && ++differing <= 3) ADD_FAILURE() << "seed " << seed << "\n" << difference;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 3000) << "the documents are made to stay within the bounds";
    EXPECT_GT(readable, compared / 2) << "most documents are made whole";
}

// One case per construct the rewrite once read differently from the reader.
TEST(XmlBoundsDifferential, ConstructsTheRewriteMustReadAsTheReaderDoes) {
    const std::u16string_view cases[] = {
        u"<a>x <!-- c --> y</a>",                    // a comment splits the text in two
        u"<a>x<?pi?>y<!DOCTYPE z>w</a>",             // so do unknown markup and declarations
        u"<a v=a&amp;b/>",                           // an unquoted value is taken as written
        u"<?xml version='>'?><a/>",                  // ">" inside a declaration's quotes
        u"<?xml version?><a/><b/>",                  // a declaration the reader gives up on ends the document
        u"<\uFEFFa></a>",                            // a byte-order mark between "<" and the name
        u"<a></a\uFEFF>",                            // and between the end tag's name and ">"
        u"<a/>text<b>",                              // text outside every element ends the document
        u"<a/><![CDATA[open",                        // an unterminated section at the top level
        u"<a/><!-- open",                            // an unterminated comment at the top level
        u"<a v='x\"y' w=\"p'q\"/>",                  // each quote inside the other
        u"<a v=\"<!-- &#x41; &#65; -->\"/>",         // what looks like a comment inside a value
        u"<a>1 &lt; 2 &amp;&amp; 3 &gt; 2</a>",
        u"<a b='&#x3C;&#x26;&#x22;'/>",
    };
    for (std::u16string_view c : cases) EXPECT_EQ(Disagreement(c), "") << platform::WideToUtf8(c);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shipped form of a description: every character outside printable ASCII a reference.
std::u16string WithReferences(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\n') {
            out += u"\r\n";
        } else if (c >= 0x20 && c <= 0x7E) {
            out += c;
        } else if (c != u'\r') {
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%04X;", static_cast<unsigned>(c));
            for (const char* p = ref; *p; ++p) out += static_cast<char16_t>(*p);
        }
    }
    return out;
}

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("VEXLO_SOURCE_DIR");
    return dir ? dir : VEXLO_TEST_SOURCE_DIR;
}

TEST(XmlBoundsDifferential, EverySkinOfTheRepositoryReadsTheSameAfterTheRewrite) {
    for (const char* file : {"skin/config.xml.in", "skin/gallery/config.xml.in"}) {
        const std::optional<std::string> source = ReadFile(SourceDir() / file);
        ASSERT_TRUE(source) << file;
        const std::u16string text = platform::Utf8ToWide(*source);
        EXPECT_EQ(Disagreement(text), "") << file;
        EXPECT_EQ(Disagreement(WithReferences(text)), "") << file << " with references";
    }
}

TEST(XmlBoundsDifferential, TheFuzzCorpusDescriptionsReadTheSameAfterTheRewrite) {
    int descriptions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "tests/ui/fuzz/corpus")) {
        const std::optional<std::string> bytes = ReadFile(entry.path());
        ASSERT_TRUE(bytes);
        const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        const fuzz::FuzzInput input = fuzz::ParseFuzzInput(data);
        std::optional<std::vector<uint8_t>> config;
        if (input.payload == fuzz::SkinPayload::kDescription) {
            config.emplace(input.bytes.begin(), input.bytes.end());
        } else if (input.payload == fuzz::SkinPayload::kPackage) {
            if (auto archive = SkinArchive::Open(input.bytes)) config = archive->Read(u"config.xml");
        }
        if (!config) continue;
        const std::optional<std::u16string> text = DecodeSkinText(*config);
        if (!text) continue;
        const std::string difference = Disagreement(*text);
        if (difference == "beyond the bounds") continue;  // the hostile ones: their bounds have tests of their own
        ++descriptions;
        EXPECT_EQ(difference, "") << entry.path().filename();
    }
    EXPECT_GT(descriptions, 10);
}

}  // namespace
}  // namespace vexlo::ui
