// Reads back the resources windres compiles from src/platform/windows/porukane.rc (the icon, the
// application manifest and the version information porukane.exe carries on Windows) and checks them
// field by field. The .res file and the VS_VERSIONINFO tree are read by hand, with nothing from
// Windows. PORUKANE_EXE in the environment names a linked ぽるかね.exe to read instead: its
// resource section holds the same resources, in a directory tree instead of a list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Binary mode matters on Windows, where text mode would turn CR LF into LF and shift the offsets
// that the readers below depend on. Bytes from 0x80 up arrive as negative chars where char is
// signed, and wrap back to 128 to 255 in the vector.
Bytes load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot open ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian reads that refuse to leave the buffer.
std::uint16_t le16(const Bytes& b, std::size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("read past the end at " + std::to_string(at));
    // The low byte comes first: 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    // The cast comes before the shift because a 16-bit value is promoted to signed int, where a
    // high half of 0x8000 or more would shift into the sign bit.
    return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}
std::size_t align4(std::size_t at) {
    // Rounds up to a multiple of four and leaves multiples alone: 22 becomes 25 & ~3 = 24, and 24
    // stays 24. Offsets count from the start of the buffer, so the buffer must begin where the
    // format's own alignment does.
    return (at + 3) & ~std::size_t{3};
}

// A NUL-terminated UTF-16 string at `at`; `at` ends up just past the NUL.
std::u16string read_sz(const Bytes& b, std::size_t& at) {
    std::u16string s;
    // A string without a NUL cannot run on for ever: le16 throws at the end of the buffer.
    for (char16_t c; (c = le16(b, at)) != 0; at += 2) s += c;
    at += 2;
    return s;
}

// UTF-16 to UTF-8 for readable comparisons; a lone surrogate is kept as its own 3-byte sequence.
std::string utf8(const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate is joined only with a low one right after it, and ++i then skips that
        // second unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        auto put = [&](char32_t v) { out += static_cast<char>(v); };
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            // ぽ, U+307D, becomes E3 81 BD: 3 goes into the lead byte, 1 into the middle byte, and
            // 0x3D into the last byte, which is added below.
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
        }
        // Each form longer than one byte ends with the low six bits, so the branches above leave
        // this byte out. ASCII has already been written whole.
        if (c >= 0x80) put(0x80 | (c & 0x3F));
    }
    return out;
}

// ------------------------------------------------------------------ the 32-bit .res file

// A resource type or name: an ordinal (0xFFFF, id) or a UTF-16 string.
using ResId = std::variant<std::uint16_t, std::u16string>;

// The quotes keep a resource named by the string "24" apart from one with the ordinal 24 when the
// inventory test compares descriptions.
std::string describe(const ResId& id) {
    if (const auto* n = std::get_if<std::uint16_t>(&id)) return std::to_string(*n);
    return '"' + utf8(std::get<std::u16string>(id)) + '"';
}

// Filled by read_res or read_pe. The latter sets just type, name, language and data, so the other
// fields stay zero for a linked executable and say nothing about it.
struct Resource {
    std::uint32_t header_size = 0;
    ResId type, name;
    std::uint32_t data_version = 0;
    std::uint16_t memory_flags = 0;
    std::uint16_t language = 0;
    std::uint32_t version = 0, characteristics = 0;
    Bytes data;
};

// Moves `at` past what it read, so that the type and the name can be read one after the other:
// four bytes for an ordinal, or the string with its NUL. U+FFFF is not a character, so it can mark
// an ordinal.
ResId read_id(const Bytes& b, std::size_t& at) {
    if (le16(b, at) == 0xFFFF) {
        const std::uint16_t n = le16(b, at + 2);
        at += 4;
        return n;
    }
    return read_sz(b, at);
}

// Every RESOURCEHEADER and its data, in file order, the leading empty entry included.
std::vector<Resource> read_res(const Bytes& b) {
    std::vector<Resource> all;
    // Each entry is at least its own header long, so the offset always advances, even over an
    // entry with no data.
    for (std::size_t at = 0; at < b.size();) {
        Resource r;
        const std::uint32_t data_size = le32(b, at);
        r.header_size = le32(b, at + 4);
        std::size_t p = at + 8;
        r.type = read_id(b, p);
        r.name = read_id(b, p);
        // A string type or name can end on an odd multiple of two bytes, and the fixed fields
        // after it start on a four-byte boundary.
        p = align4(p);
        r.data_version = le32(b, p);
        r.memory_flags = le16(b, p + 4);
        r.language = le16(b, p + 6);
        r.version = le32(b, p + 8);
        r.characteristics = le32(b, p + 12);
        p += 16;
        // HeaderSize counts from the start of the entry, its own two size fields included. A
        // mismatch means that the ids or the padding were misread, and the offsets after them
        // would be wrong too.
        if (p - at != r.header_size)
            throw std::runtime_error("header at " + std::to_string(at) + " is " +
                                     std::to_string(p - at) + " bytes, HeaderSize says " +
                                     std::to_string(r.header_size));
        // Written as a subtraction so that a huge size cannot overflow a sum. The reads above have
        // already shown that p is within the buffer, so the subtraction cannot wrap.
        if (data_size > b.size() - p)
            throw std::runtime_error("data past the end at " + std::to_string(at));
        r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(p),
                      b.begin() + static_cast<std::ptrdiff_t>(p + data_size));
        all.push_back(std::move(r));
        // The size leaves out the padding before the next entry. If the last entry has no padding,
        // this steps past the end and the loop stops.
        at = align4(p + data_size);
    }
    return all;
}

// ------------------------------------------------------------------ the linked executable

// The resources of a PE file: the .rsrc directory's three levels (type, name, language) and the
// data each leaf points to. Only what a .res file also holds is filled in.
std::vector<Resource> read_pe(const Bytes& b) {
    // The old DOS header keeps the offset of the PE signature at 0x3C.
    const std::size_t pe = le32(b, 0x3C);
    if (le32(b, pe) != 0x00004550) throw std::runtime_error("no PE signature");
    // The COFF header follows the four-byte signature and is 20 bytes long; the optional header
    // comes right after it.
    const std::size_t coff = pe + 4, optional = coff + 20;
    const std::uint16_t sections = le16(b, coff + 2);
    // The magic 0x20B marks a 64-bit image, whose wider fields put the data directories at 112
    // instead of 96.
    const std::size_t directories = optional + (le16(b, optional) == 0x20B ? 112 : 96);
    // Each directory is an address and a size, eight bytes together, and the resource table has
    // index 2.
    const std::uint32_t rsrc = le32(b, directories + 2 * 8);
    const std::size_t section_table = optional + le16(b, coff + 16);
    // Turns an address in the loaded image into an offset in the file, since sections lie at
    // different places in the two. With a section loaded at 0x5000 and stored at 0x3000, address
    // 0x5010 is at 0x3010.
    auto offset_of = [&](std::uint32_t rva) -> std::size_t {
        for (std::size_t s = 0; s < sections; ++s) {
            const std::size_t h = section_table + s * 40;
            // A 40-byte section header has the size in memory at 8, the address at 12, the size in
            // the file at 16 and the file offset at 20.
            const std::uint32_t va = le32(b, h + 12),
                                size = std::max(le32(b, h + 8), le32(b, h + 16));
            if (rva >= va && rva < va + size) return le32(b, h + 20) + (rva - va);
        }
        throw std::runtime_error("address " + std::to_string(rva) + " is in no section");
    };
    const std::size_t base = offset_of(rsrc);
    auto id_at = [&](std::uint32_t name) -> ResId {
        // A clear top bit means an ordinal; a set one means that the other bits are the offset of
        // a string, counted from the start of the resource section.
        if (!(name & 0x80000000u)) return static_cast<std::uint16_t>(name);
        std::size_t at = base + (name & 0x7FFFFFFFu);
        std::u16string s(le16(b, at), u'\0');
        // Here a string has a length word in front and no NUL, so read_sz does not fit. Adding two
        // before each read steps over the length first.
        for (char16_t& c : s) c = le16(b, at += 2);
        return s;
    };
    // Calls visit(name or id, offset) for each entry of the directory at `dir`.
    auto entries = [&](std::size_t dir, auto&& visit) {
        // The 16-byte directory header counts named entries and numbered ones separately; together
        // they form one array of eight-byte entries.
        const std::size_t count = le16(b, dir + 12) + le16(b, dir + 14);
        for (std::size_t e = 0; e < count; ++e)
            visit(le32(b, dir + 16 + e * 8), le32(b, dir + 16 + e * 8 + 4));
    };
    std::vector<Resource> all;
    // The top bit of an entry's second word marks a subdirectory and is masked off to get its
    // offset. At the language level the word leads to a leaf, so it is used as it is.
    entries(base, [&](std::uint32_t type, std::uint32_t names) {
        entries(base + (names & 0x7FFFFFFFu), [&](std::uint32_t name, std::uint32_t languages) {
            entries(base + (languages & 0x7FFFFFFFu),
                    [&](std::uint32_t language, std::uint32_t leaf) {
                        Resource r;
                        r.type = id_at(type);
                        r.name = id_at(name);
                        r.language = static_cast<std::uint16_t>(language);
                        // Offsets inside the tree count from the section's start, but a leaf gives
                        // its data as an image address, which needs offset_of.
                        const std::size_t data = offset_of(le32(b, base + leaf));
                        const std::uint32_t size = le32(b, base + leaf + 4);
                        if (data + size > b.size())
                            throw std::runtime_error("resource data past the end");
                        r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(data),
                                      b.begin() + static_cast<std::ptrdiff_t>(data + size));
                        all.push_back(std::move(r));
                    });
        });
    });
    return all;
}

// Null when the variable is unset, which selects the .res file. A variable that is set but empty
// is not null and would be opened as a path.
const char* linkedExe() {
    return std::getenv("PORUKANE_EXE");
}

// Parsed once, at the first call, and kept until the program ends, so the references that find
// returns stay valid. If reading throws, nothing is stored and the next test tries again and fails
// with the same reason.
const std::vector<Resource>& resources() {
    static const std::vector<Resource> all =
        linkedExe() ? read_pe(load(linkedExe())) : read_res(load(PORUKANE_RES));
    return all;
}

// The language is not compared, so the first match wins. The inventory test below would show a
// second one in another language as an extra entry.
const Resource& find(std::uint16_t type, std::uint16_t name) {
    const auto& all = resources();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Resource& r) {
        return r.type == ResId{type} && r.name == ResId{name};
    });
    if (it == all.end())
        throw std::runtime_error("no resource of type " + std::to_string(type) + " named " +
                                 std::to_string(name));
    return *it;
}

// The Windows headers define the RT_ names as macros, so including windows.h here would break
// these declarations.
constexpr std::uint16_t RT_ICON = 3, RT_GROUP_ICON = 14, RT_VERSION = 16, RT_MANIFEST = 24;
// ICON_IMAGE ties the two icon resources together: the group's nId must hold the number under
// which the image is stored.
constexpr std::uint16_t ICON_GROUP = 1, ICON_IMAGE = 30001, VERSION_INFO = 1;
constexpr std::uint16_t CREATEPROCESS_MANIFEST = 1;
// A language id has the primary language in its low ten bits and the sublanguage above them: (1 <<
// 10) | 0x11 = 0x0411.
constexpr std::uint16_t NEUTRAL = 0x0000, JAPANESE = 0x0411;

TEST(WindowsResources, FileStartsWithTheEmptyEntry) {
    if (linkedExe()) GTEST_SKIP() << "only a .res file starts with an empty entry";
    const Resource& first = resources().at(0);
    // Two sizes take 8 bytes, two ordinal ids 4 each and the fixed fields 16, which makes 32.
    EXPECT_EQ(first.header_size, 32u);
    EXPECT_EQ(first.type, ResId{std::uint16_t{0}});
    EXPECT_EQ(first.name, ResId{std::uint16_t{0}});
    EXPECT_EQ(first.data_version, 0u);
    EXPECT_EQ(first.memory_flags, 0u);
    EXPECT_EQ(first.language, 0u);
    EXPECT_EQ(first.version, 0u);
    EXPECT_EQ(first.characteristics, 0u);
    EXPECT_TRUE(first.data.empty());
}

TEST(WindowsResources, HoldsTheIconTheManifestAndTheVersionInformationAndNothingElse) {
    using Entry = std::tuple<std::string, std::string, unsigned>;  // type, name, language
    std::vector<Entry> found;
    for (const Resource& r : resources()) {
        // Only a .res file has this entry; leaving it out lets one expected list serve both
        // sources.
        if (r.type == ResId{std::uint16_t{0}} && r.name == ResId{std::uint16_t{0}}) continue;
        found.emplace_back(describe(r.type), describe(r.name), r.language);
    }
    std::sort(found.begin(), found.end());
    std::vector<Entry> expected = {
        {std::to_string(RT_ICON), std::to_string(ICON_IMAGE), NEUTRAL},
        {std::to_string(RT_GROUP_ICON), std::to_string(ICON_GROUP), NEUTRAL},
        {std::to_string(RT_VERSION), std::to_string(VERSION_INFO), JAPANESE},
        {std::to_string(RT_MANIFEST), std::to_string(CREATEPROCESS_MANIFEST), NEUTRAL},
    };
    // Types are compared as text, where "14" comes before "3", so the expected list is sorted the
    // same way as the found one instead of relying on the order written here.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// ------------------------------------------------------------------ the manifest

std::string manifestText() {
    const Bytes& data = find(RT_MANIFEST, CREATEPROCESS_MANIFEST).data;
    return {data.begin(), data.end()};
}

// The element names in the order they open and close, or why the text is not well-formed XML as
// far as a manifest uses it (Windows refuses to start a program whose manifest is not).
std::vector<std::string> elementsOf(std::string text, std::string& fault) {
    // Comments and declarations go first because a '<' inside them would count as a fault. [\s\S]
    // also matches line breaks, which a dot does not, and the lazy *? stops at the first end mark
    // instead of the last.
    text = std::regex_replace(text, std::regex("<!--[\\s\\S]*?-->|<\\?[\\s\\S]*?\\?>"), "");
    std::vector<std::string> open, order;
    // Group 1 is the slash of a closing tag, 2 the name, 3 the attributes and 4 the slash of a
    // self-closing tag. The iterator keeps a pointer to the expression, so it has to be a named
    // object that outlives the loop.
    const std::regex tag(
        "<(/?)([A-Za-z_][\\w.:-]*)((?:\\s+[\\w.:-]+\\s*=\\s*\"[^\"<]*\")*)\\s*(/?)>");
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // The search starts after the previous tag, so it finds this tag's own '<' unless an
        // earlier one was skipped because the pattern could not read it.
        if (text.find('<', at) < static_cast<std::size_t>(m.position())) {
            fault = "a '<' that opens no tag before " + m.str();
            return {};
        }
        at = m.position() + m.length();
        const std::string name = m[2];
        if (m[1] == "/") {
            // A closing tag must match the innermost open element: in <a><b></a> the last open one
            // is b, so the fault is "</a> closes b".
            if (open.empty() || open.back() != name) {
                fault = "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
                return {};
            }
            open.pop_back();
        } else {
            order.push_back(name);
            // A self-closing element counts in the order but never waits for a closing tag.
            if (m[4] != "/") open.push_back(name);
        }
    }
    if (text.find('<', at) != std::string::npos) fault = "a '<' that opens no tag at the end";
    // Replaces a fault set on the line above, and the list is still returned, so callers must look
    // at fault before they use it. It is left untouched on success and has to be passed in empty.
    if (!open.empty()) fault = "<" + open.back() + "> is never closed";
    return order;
}

TEST(WindowsResources, ManifestIsWellFormedUtf8WithOneAssembly) {
    const std::string text = manifestText();
    // Searching backwards from position 0 can match only at the very start. A byte order mark
    // would move the declaration to 3 and fail the check.
    ASSERT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u)
        << "the manifest starts with its XML declaration, with no byte order mark";
    std::string fault;
    const std::vector<std::string> elements = elementsOf(text, fault);
    ASSERT_EQ(fault, "");
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front(), "assembly");
    // With the check on the first element, this leaves no room for a second assembly nested in the
    // root.
    EXPECT_EQ(std::count(elements.begin(), elements.end(), "assembly"), 1);
}

// What Windows reads from it: run as the user who started it, written for Windows 10 and 11, and
// aware of each monitor's DPI (PerMonitorV2, then the older per-monitor awareness as fallback),
// so the system never stretches the window.
TEST(WindowsResources, ManifestAsksForPerMonitorDpiWindows10And11AndTheInvokersRights) {
    const std::string text = manifestText();
    // Searches the raw text, comments included. The patterns allow any white space between tags,
    // but the attributes must be written exactly as here.
    const auto has = [&text](const char* pattern) {
        return std::regex_search(text, std::regex(pattern));
    };
    EXPECT_TRUE(
        has("<assembly xmlns=\"urn:schemas-microsoft-com:asm\\.v1\" manifestVersion=\"1\\.0\">"));
    EXPECT_TRUE(
        has("<trustInfo xmlns=\"urn:schemas-microsoft-com:asm\\.v3\">\\s*<security>\\s*"
            "<requestedPrivileges>\\s*<requestedExecutionLevel level=\"asInvoker\""));
    // One GUID stands for Windows 10 and Windows 11.
    EXPECT_TRUE(
        has("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility\\.v1\">\\s*"
            "<application>\\s*<!--[^>]*-->\\s*"
            "<supportedOS Id=\"\\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\\}\"/>"));
    EXPECT_TRUE(
        has("<application xmlns=\"urn:schemas-microsoft-com:asm\\.v3\">\\s*<windowsSettings>"));
    EXPECT_TRUE(
        has("<dpiAwareness xmlns=\"http://schemas\\.microsoft\\.com/SMI/2016/WindowsSettings\">"
            "PerMonitorV2, PerMonitor</dpiAwareness>"));
    EXPECT_TRUE(
        has("<dpiAware xmlns=\"http://schemas\\.microsoft\\.com/SMI/2005/WindowsSettings\">"
            "true/pm</dpiAware>"));
    // Since comments are searched as well, even mentioning one of these words in a manifest
    // comment fails the test.
    EXPECT_FALSE(has("requireAdministrator|highestAvailable|gdiScaling"));
}

// ------------------------------------------------------------------ the icon

struct Field {
    const char* name;
    // Both are in bytes. read_field takes a size of 1 or 2 as such and reads four bytes for
    // anything else.
    std::size_t offset, size;
    std::uint32_t expected;
};

std::uint32_t read_field(const Bytes& b, const Field& f) {
    // at() checks the range and throws, just as le16 and le32 do for the wider fields.
    if (f.size == 1) return b.at(f.offset);
    return f.size == 2 ? le16(b, f.offset) : le32(b, f.offset);
}

TEST(WindowsResources, IconGroupListsTheOneImage) {
    const Bytes& dir = find(RT_GROUP_ICON, ICON_GROUP).data;
    ASSERT_EQ(dir.size(), 6u + 14u) << "GRPICONDIR with exactly one GRPICONDIRENTRY";
    // The image size is 40 bytes of header, 32 * 32 * 4 = 4096 of pixels and 32 rows of 4 bytes
    // for the mask, 4264 together.
    const Field fields[] = {
        {"idReserved", 0, 2, 0},       {"idType", 2, 2, 1},        {"idCount", 4, 2, 1},
        {"bWidth", 6, 1, 32},          {"bHeight", 7, 1, 32},      {"bColorCount", 8, 1, 0},
        {"bReserved", 9, 1, 0},        {"wPlanes", 10, 2, 1},      {"wBitCount", 12, 2, 32},
        {"dwBytesInRes", 14, 4, 4264}, {"nId", 18, 2, ICON_IMAGE},
    };
    for (const Field& f : fields) EXPECT_EQ(read_field(dir, f), f.expected) << f.name;
    EXPECT_EQ(le32(dir, 14), find(RT_ICON, ICON_IMAGE).data.size())
        << "dwBytesInRes against the image";
}

TEST(WindowsResources, IconImageIsTheImageOfIconIco) {
    const Bytes ico = load(PORUKANE_ICO);
    ASSERT_EQ(le16(ico, 2), 1u) << "an icon file";
    ASSERT_EQ(le16(ico, 4), 1u) << "with one image";
    // The single entry starts after the six-byte file header, with the image size 8 bytes into it
    // and the image offset at 12. This offset is where an icon file differs from the group
    // resource, which has a two-byte id there.
    const std::uint32_t size = le32(ico, 6 + 8), offset = le32(ico, 6 + 12);
    ASSERT_EQ(size, 4264u);
    // The six-byte header and one 16-byte entry put the image at 22.
    ASSERT_EQ(offset, 22u);
    // Has to stop the test on failure, because the copy below would read outside the buffer.
    ASSERT_LE(std::size_t{offset} + size, ico.size());
    const Bytes entry(ico.begin() + offset, ico.begin() + offset + size);

    const Bytes& image = find(RT_ICON, ICON_IMAGE).data;
    // Comparing inside EXPECT_TRUE makes a mismatch print this message instead of the bytes.
    EXPECT_TRUE(image == entry) << "RT_ICON " << ICON_IMAGE
                                << " differs from the image in icon.ico";

    // The 32 x 32 window icon: a BITMAPINFOHEADER of 32-bit BGRA pixels (its height counts the
    // AND mask too).
    const Field header[] = {
        {"biSize", 0, 4, 40},   {"biWidth", 4, 4, 32},     {"biHeight", 8, 4, 64},
        {"biPlanes", 12, 2, 1}, {"biBitCount", 14, 2, 32}, {"biCompression", 16, 4, 0},
    };
    for (const Field& f : header) EXPECT_EQ(read_field(image, f), f.expected) << f.name;
}

// ------------------------------------------------------------------ the version information

// One VS_VERSIONINFO, StringFileInfo, StringTable, String, VarFileInfo or Var block.
struct Block {
    // Kept as stored: 16-bit units when type is 1, bytes otherwise. The size of value is in bytes
    // in both cases.
    std::uint16_t value_length = 0, type = 0;
    std::u16string key;
    Bytes value;
    std::vector<Block> children;

    std::vector<std::string> child_keys() const {
        std::vector<std::string> keys;
        for (const Block& c : children) keys.push_back(utf8(c.key));
        return keys;
    }
    std::u16string text() const {  // the value of a text block (type 1), without its NUL
        std::u16string s;
        for (std::size_t i = 0; i + 1 < value.size(); i += 2)
            s += static_cast<char16_t>(le16(value, i));
        if (s.empty() || s.back() != u'\0')
            throw std::runtime_error(utf8(key) + ": value not NUL-terminated");
        // Takes off one NUL only, so a value padded with more of them would keep the rest and fail
        // a comparison. A block with no value at all has already thrown.
        s.pop_back();
        return s;
    }
};

// The block at `at`, which must end by `limit`. `end` is set to where its last byte is.
Block read_block(const Bytes& b, std::size_t at, std::size_t limit, std::size_t& end) {
    Block block;
    const std::uint16_t length = le16(b, at);
    block.value_length = le16(b, at + 2);
    block.type = le16(b, at + 4);
    end = at + length;
    // Three 16-bit fields open each block, so a length below six cannot be right. The limit is the
    // parent's end, which keeps a child from reaching into what follows its parent.
    if (length < 6 || end > limit)
        throw std::runtime_error("block at " + std::to_string(at) + " has a bad wLength");
    std::size_t p = at + 6;
    block.key = read_sz(b, p);
    p = align4(p);
    // wValueLength counts WORDs in a text block and bytes otherwise.
    const std::size_t value_bytes =
        block.type == 1 ? block.value_length * std::size_t{2} : block.value_length;
    if (p + value_bytes > end && value_bytes > 0)
        throw std::runtime_error(utf8(block.key) + ": value runs past the block");
    block.value.assign(b.begin() + static_cast<std::ptrdiff_t>(p),
                       b.begin() + static_cast<std::ptrdiff_t>(p + value_bytes));
    std::size_t last = p + value_bytes;
    // A child's length leaves out the padding after it, so the next one starts at the following
    // four-byte boundary: after a child that ends at 150 comes one at 152. Each call stores its
    // own end in last.
    for (p = align4(last); p < end; p = align4(last))
        block.children.push_back(read_block(b, p, end, last));
    // last is now the end of the last child, or of the value if there are no children. Anything
    // else between there and the stated end is an error.
    if (last != end)
        throw std::runtime_error(utf8(block.key) + ": wLength does not end at its content");
    return block;
}

// Parsed once and kept, so the references that child and only_child return into the tree stay
// valid across tests.
const Block& version_info() {
    static const Block root = [] {
        const Bytes& data = find(RT_VERSION, VERSION_INFO).data;
        std::size_t end = 0;
        Block b = read_block(data, 0, data.size(), end);
        // read_block accepts a block that ends before its limit; at the root that would leave
        // bytes nobody has looked at.
        if (end != data.size())
            throw std::runtime_error("VS_VERSIONINFO is not the whole resource");
        return b;
    }();
    return root;
}

// Used where a second child would itself be an error, such as a string table for another language.
// Where siblings are expected, child is the one to use.
const Block& only_child(const Block& parent, const std::u16string& key) {
    if (parent.children.size() != 1 || parent.children[0].key != key)
        throw std::runtime_error(utf8(parent.key) + " should hold just " + utf8(key));
    return parent.children[0];
}

const Block& child(const Block& parent, const std::u16string& key) {
    for (const Block& c : parent.children)
        if (c.key == key) return c;
    throw std::runtime_error(utf8(parent.key) + " has no " + utf8(key));
}

TEST(WindowsResources, VersionInfoHoldsStringFileInfoAndVarFileInfo) {
    const Block& root = version_info();
    EXPECT_EQ(utf8(root.key), "VS_VERSION_INFO");
    EXPECT_EQ(root.type, 0u);
    EXPECT_EQ(root.child_keys(), (std::vector<std::string>{"StringFileInfo", "VarFileInfo"}));
}

// The major number fills the high 16 bits and the minor the low ones: 1 and 0 give 0x00010000. A
// minor of 65536 or more would spill into the major.
constexpr std::uint32_t kVersionMs = (PORUKANE_VERSION_MAJOR << 16) | PORUKANE_VERSION_MINOR;

TEST(WindowsResources, FixedFileInfo) {
    const Block& root = version_info();
    ASSERT_EQ(root.value_length, 52u) << "a VS_FIXEDFILEINFO";
    // Stops the test before the fields are read from a value that is too short.
    ASSERT_EQ(root.value.size(), 52u);
    const Field fields[] = {
        {"dwSignature", 0, 4, 0xFEEF04BD},
        {"dwStrucVersion", 4, 4, 0x00010000},
        // The game's version, MAJOR.MINOR.0.0 (1.00 is 1.0.0.0).
        {"dwFileVersionMS", 8, 4, kVersionMs},
        {"dwFileVersionLS", 12, 4, 0},
        {"dwProductVersionMS", 16, 4, kVersionMs},
        {"dwProductVersionLS", 20, 4, 0},
        {"dwFileFlagsMask", 24, 4, 0},
        {"dwFileFlags", 28, 4, 0},
        {"dwFileOS", 32, 4, 4},    // VOS__WINDOWS32
        {"dwFileType", 36, 4, 1},  // VFT_APP
        {"dwFileSubtype", 40, 4, 0},
        {"dwFileDateMS", 44, 4, 0},
        {"dwFileDateLS", 48, 4, 0},
    };
    for (const Field& f : fields) EXPECT_EQ(read_field(root.value, f), f.expected) << f.name;
}

TEST(WindowsResources, TranslationIsJapaneseUtf16) {
    const Block& translation = only_child(child(version_info(), u"VarFileInfo"), u"Translation");
    EXPECT_EQ(translation.type, 0u) << "binary";
    ASSERT_EQ(translation.value_length, 4u) << "one language and code page pair";
    ASSERT_EQ(translation.value.size(), 4u);
    EXPECT_EQ(le16(translation.value, 0), JAPANESE);
    // 1200 is the code page number of little-endian UTF-16.
    EXPECT_EQ(le16(translation.value, 2), 1200u);
}

TEST(WindowsResources, StringTableHoldsExactlyTheFiveStringsInOrder) {
    // The key is the translation pair in hexadecimal, language 0411 and then code page 04B0, which
    // is 1200. It has to change together with the pair checked above.
    const Block& table = only_child(child(version_info(), u"StringFileInfo"), u"041104B0");
    using Pair = std::pair<std::string, std::string>;
    std::vector<Pair> found;
    for (const Block& s : table.children) {
        EXPECT_EQ(s.type, 1u) << utf8(s.key) << " is text";
        EXPECT_EQ(s.value_length * std::size_t{2}, s.value.size()) << utf8(s.key);
        found.emplace_back(utf8(s.key), utf8(s.text()));
    }
    const std::vector<Pair> expected = {
        {"ProductName", "ぽるかね"},          {"FileVersion", PORUKANE_VERSION},
        {"ProductVersion", PORUKANE_VERSION}, {"InternalName", "ぽるかね"},
        {"OriginalFilename", "ぽるかね.exe"},
    };
    // Compared as a list, so a missing, extra, repeated or moved string fails as well as a wrong
    // value.
    EXPECT_EQ(found, expected);

    // The name as UTF-16 code units, independent of how this file is compiled:
    // ぽ U+307D, る U+308B, か U+304B, ね U+306D.
    ASSERT_FALSE(table.children.empty());
    EXPECT_EQ(table.children[0].text(), (std::u16string{0x307D, 0x308B, 0x304B, 0x306D}));
}

}  // namespace
