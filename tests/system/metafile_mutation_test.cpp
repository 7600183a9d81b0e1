// Metafile pictures through the module in both formats: the editable format converts enhanced metafiles to PNG, and
// the stand-in page model renders either kind for the page-exact format. Three families of inputs, one per test:
// enhanced and standard metafiles built record by record (every record type the platform's player knows, fields at
// the ends of their ranges, handle indices beyond the table, embedded bitmaps whose headers lie), and pictures whose
// natural size lies at the ends of its range. Every input must end with a status, the job must go on, and a document
// the module calls whole must be whole.
//
// QPE_MUTATION_INPUTS sets the number of inputs of each family and QPE_MUTATION_SEED the first seed; input i uses
// seed + i, and one seed repeats one input (run it alone with QPE_MUTATION_INPUTS=1; QPE_MUTATION_SHOW=1 prints each
// picture in base64). The long run: tests/system/long-mutation-run.sh build/checked 1000000 8 'MetafileMutation*'

#include "metafile_builder.h"
#include "module_driver.h"
#include "mutation_support.h"
#include "page_mutations.h"
#include "rtf_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

std::string PicturePage(const std::string& type, const std::string& bytes, const std::string& more = "")
{
    return R"({"areas":[{"kind":"body","rect":[0,0,12240,15840],"objects":[)"
           R"({"kind":"field","rect":[720,720,4000,300],"runs":["Before"]},)"
           R"({"kind":"picture","rect":[720,1440,1440,720],"type":")" +
           type + R"(","data":")" + Base64(bytes) + "\"" + more + "}]}]}";
}

const std::string kLaterPage = R"({"areas":[{"kind":"body","rect":[0,0,12240,15840],"objects":[)"
                               R"({"kind":"field","rect":[720,720,4000,300],"runs":["Later page"]}]}]})";

TEST(MetafilePictures, AMetafileThatWouldFaultThePlayerLeavesTheJobGoingOn)
{
    const auto& module = ExportModule::get();
    const GuardedPictureBytes guardedPictures(module.handle());
    for (const auto& metafile : FaultingMetafiles())
        for (const auto format : {kExact, kEditable}) {
            SCOPED_TRACE(std::string(metafile.name) + (format == kExact ? ", page-exact" : ", editable"));
            Job job;
            job.format = format;
            job.pages = {PicturePage(metafile.type, metafile.bytes), kLaterPage};
            job.goOnAfterFailedPage = true;
            const auto outcome = module.run(job);
            ASSERT_EQ(outcome.pageStatuses.size(), 2u) << outcome.failedCall << " " << outcome.status;
            EXPECT_EQ(outcome.pageStatuses[1], 0u);
            ASSERT_EQ(outcome.endStatus, 0u);
            EXPECT_NE(ParseRtf(outcome.bytes).runWith(L"Later page"), nullptr);
        }
}

// ---- running a family -------------------------------------------------------------------------------------------

struct Input
{
    std::string type;
    std::string bytes;
    std::string more; // further members of the picture object
};

// The inputs of a family, in jobs of eight pages of one format; the seed picks the format and the picture.
template <typename MakeInput>
void RunFamily(std::uint64_t defaultInputs, MakeInput makeInput)
{
    constexpr std::size_t kPagesPerJob = 8;
    const auto inputs = EnvironmentNumber("QPE_MUTATION_INPUTS", defaultInputs);
    const auto firstSeed = EnvironmentNumber("QPE_MUTATION_SEED", 1);
    const bool show = EnvironmentNumber("QPE_MUTATION_SHOW", 0) != 0;
    const auto& module = ExportModule::get();
    const GuardedPictureBytes guardedPictures(module.handle());
    Watchdog watchdog;
    struct Pending
    {
        std::int32_t format;
        std::vector<std::uint64_t> seeds;
        std::vector<std::string> pages;
    };
    std::array<Pending, 2> pending{{{kExact, {}, {}}, {kEditable, {}, {}}}};
    const auto runJob = [&](Pending& jobPages) {
        if (jobPages.pages.empty())
            return;
        Job job;
        job.format = jobPages.format;
        job.pages = std::move(jobPages.pages);
        job.goOnAfterFailedPage = true;
        job.beforePage = [&](std::size_t i) { watchdog.progress = jobPages.seeds[i]; };
        const auto outcome = module.run(job);
        if (outcome.endStatus == 0) {
            try {
                ParseRtf(outcome.bytes);
            } catch (const RtfError& error) {
                ADD_FAILURE() << "the document of format " << jobPages.format << " of the seeds from "
                              << jobPages.seeds.front() << " is not whole: " << error.what();
            }
        }
        jobPages.seeds.clear();
        jobPages.pages.clear();
    };
    for (std::uint64_t i = 0; i < inputs && !::testing::Test::HasFailure(); ++i) {
        const auto seed = firstSeed + i;
        Chooser choose(seed);
        Pending& jobPages = pending[choose.below(2)];
        const Input input = makeInput(choose);
        if (show)
            std::printf("seed %llu, %s format, %s: %s%s\n", static_cast<unsigned long long>(seed),
                        jobPages.format == kExact ? "page-exact" : "editable", input.type.c_str(),
                        Base64(input.bytes).c_str(), input.more.c_str());
        jobPages.seeds.push_back(seed);
        jobPages.pages.push_back(PicturePage(input.type, input.bytes, input.more));
        if (jobPages.pages.size() == kPagesPerJob)
            runJob(jobPages);
        if (inputs >= 10000 && (i + 1) % 10000 == 0)
            std::printf("%llu inputs\n", static_cast<unsigned long long>(i + 1));
    }
    for (auto& jobPages : pending)
        runJob(jobPages);
}

// Field values at the ends of their ranges; `handles` is the size of the metafile's handle table.
std::uint32_t EdgeValue(Chooser& choose, std::uint32_t handles)
{
    static constexpr std::array<std::uint32_t, 16> kEdges{
        0,          1,          2,          0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF,
        0x80000000, 0x80000001, 0x80000013, 0x80000014, 0xFFFFFFFE, 0xFFFFFFFF, 0x00FFFFFF, 0x40000000};
    switch (choose.below(3)) {
    case 0:
        return handles + choose.below(3) - 1; // the last place, the first beyond, the one after
    default:
        return choose.pick(kEdges);
    }
}

// An ordinary small value: a coordinate, a count or a place in the handle table.
std::uint32_t SmallValue(Chooser& choose)
{
    return choose.below(64);
}

// A bitmap, mostly sound, whose header sometimes lies about its size, depth, compression or colours.
std::string EmbeddedBitmap(Chooser& choose)
{
    static constexpr std::array<std::uint16_t, 6> kDepths{1, 4, 8, 16, 24, 32};
    std::string dib =
        PackedDib(1 + static_cast<std::int32_t>(choose.below(12)),
                  (1 + static_cast<std::int32_t>(choose.below(8))) * (choose.oneIn(4) ? -1 : 1), choose.pick(kDepths));
    if (choose.oneIn(2)) {
        const std::uint32_t colors = 1 + choose.below(256);
        std::memcpy(dib.data() + offsetof(BITMAPINFOHEADER, biClrUsed), &colors, sizeof colors);
    }
    if (choose.oneIn(2)) {
        static constexpr std::array<std::size_t, 7> kFields{
            offsetof(BITMAPINFOHEADER, biSize),        offsetof(BITMAPINFOHEADER, biWidth),
            offsetof(BITMAPINFOHEADER, biHeight),      offsetof(BITMAPINFOHEADER, biBitCount),
            offsetof(BITMAPINFOHEADER, biCompression), offsetof(BITMAPINFOHEADER, biSizeImage),
            offsetof(BITMAPINFOHEADER, biClrUsed)};
        const std::size_t at = choose.pick(kFields);
        static constexpr std::array<std::uint32_t, 14> kLies{0,  1,     4,      8,      12,         16,         24,
                                                             32, 65537, 0xFFFF, 0x8000, 0x7FFFFFFF, 0xFFFFFFFF, 2};
        const std::uint32_t lie = choose.pick(kLies);
        std::memcpy(dib.data() + at, &lie, at == offsetof(BITMAPINFOHEADER, biBitCount) ? 2 : 4);
    }
    if (choose.oneIn(6))
        dib.resize(choose.below(static_cast<std::uint32_t>(dib.size())));
    return dib;
}

// 0 to 2 fields of a record set to values at the ends of their ranges; the first `fixed` bytes are left alone.
void EditFields(Chooser& choose, std::string& record, std::size_t fixed, std::size_t width, std::uint32_t handles)
{
    const auto edits = choose.below(3);
    for (std::uint32_t e = 0; e < edits && record.size() >= fixed + width; ++e) {
        const auto slots = static_cast<std::uint32_t>((record.size() - fixed) / width);
        const std::size_t at = fixed + choose.below(slots) * width;
        const std::uint32_t value = EdgeValue(choose, handles);
        std::memcpy(record.data() + at, &value, width);
    }
}

// ---- enhanced metafiles, record by record -----------------------------------------------------------------------

// Every record type the platform's player knows, and the size of its fixed fields where a record of it is built
// from its parts.
constexpr std::uint32_t kLastEmfType = EMR_CREATECOLORSPACEW;

Fields EmfRecordBody(Chooser& choose, std::uint32_t type, std::uint32_t handles)
{
    Fields f;
    const auto handle = [&] { return choose.oneIn(4) ? EdgeValue(choose, handles) : 1 + choose.below(handles + 1); };
    const auto bounds = [&] { f.i32(0).i32(0).i32(static_cast<std::int32_t>(SmallValue(choose))).i32(40); };
    // A bitmap behind `fixed` bytes of the record (its head included), with offsets and counts that find it.
    const auto bitmapAfter = [&](std::size_t fixed, Fields& fields) {
        const std::string dib = EmbeddedBitmap(choose);
        const std::uint32_t infoBytes = std::min<std::uint32_t>(static_cast<std::uint32_t>(dib.size()), 40 + 1024);
        const auto infoAt = static_cast<std::uint32_t>(fixed + 16);
        const std::uint32_t info = choose.oneIn(3) ? std::min<std::uint32_t>(infoBytes, 40) : infoBytes;
        fields.u32(infoAt).u32(info).u32(infoAt + info).u32(static_cast<std::uint32_t>(dib.size()) - info);
        return dib;
    };
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYDRAW:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYDRAW16: {
        const bool narrow = type >= EMR_POLYBEZIER16;
        const std::uint32_t count = choose.below(9);
        bounds();
        f.u32(count);
        for (std::uint32_t i = 0; i < count; ++i)
            narrow ? f.u16(static_cast<std::uint16_t>(SmallValue(choose))).u16(static_cast<std::uint16_t>(i * 5))
                   : f.i32(static_cast<std::int32_t>(SmallValue(choose))).i32(static_cast<std::int32_t>(i * 5));
        if (type == EMR_POLYDRAW || type == EMR_POLYDRAW16)
            for (std::uint32_t i = 0; i < count; ++i)
                f.u8(i == 0 ? PT_MOVETO : PT_LINETO);
        return f;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
        const bool narrow = type >= EMR_POLYPOLYLINE16;
        const std::uint32_t figures = 1 + choose.below(3), each = 2 + choose.below(3);
        bounds();
        f.u32(figures).u32(figures * each);
        for (std::uint32_t i = 0; i < figures; ++i)
            f.u32(each);
        for (std::uint32_t i = 0; i < figures * each; ++i)
            narrow ? f.u16(static_cast<std::uint16_t>(i * 3)).u16(static_cast<std::uint16_t>(SmallValue(choose)))
                   : f.i32(static_cast<std::int32_t>(i * 3)).i32(static_cast<std::int32_t>(SmallValue(choose)));
        return f;
    }
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
        return f.u32(choose.oneIn(3) ? 0x80000000 | choose.below(STOCK_LAST + 2) : handle());
    case EMR_CREATEPEN:
        return f.u32(handle()).u32(choose.below(8)).i32(1).i32(0).u32(0x00112233);
    case EMR_CREATEBRUSHINDIRECT:
        return f.u32(handle()).u32(choose.below(9)).u32(0x00445566).u32(choose.below(7));
    case EMR_EXTCREATEFONTINDIRECTW: {
        f.u32(handle()).i32(-12).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
        const wchar_t face[LF_FACESIZE] = L"Arial";
        return f.raw(face, sizeof face);
    }
    case EMR_CREATEPALETTE: {
        const std::uint16_t entries = static_cast<std::uint16_t>(choose.below(5));
        f.u32(handle()).u16(0x300).u16(entries);
        for (std::uint16_t i = 0; i < entries; ++i)
            f.u32(0x00102030u * i);
        return f;
    }
    case EMR_SETPALETTEENTRIES:
    case EMR_RESIZEPALETTE: {
        const std::uint32_t entries = choose.below(5);
        f.u32(handle()).u32(0).u32(entries);
        for (std::uint32_t i = 0; i < entries; ++i)
            f.u32(0x00302010u * i);
        return f;
    }
    case EMR_EXTCREATEPEN: {
        const std::uint32_t entries = choose.below(3);
        f.u32(handle()).zeros(16).u32(choose.oneIn(2) ? PS_GEOMETRIC | PS_USERSTYLE : PS_SOLID).u32(2);
        f.u32(choose.below(7)).u32(0x000000FF).u32(choose.below(6)).u32(entries);
        for (std::uint32_t i = 0; i < entries; ++i)
            f.u32(1 + i);
        return f;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        f.u32(handle()).u32(choose.below(3));
        Fields parts;
        const std::string dib = bitmapAfter(sizeof(EMRCREATEMONOBRUSH) - 16, parts);
        return f.raw(parts.bytes()).raw(dib);
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_PLGBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT: {
        const float transform[] = {1, 0, 0, 1, 0, 0};
        bounds();
        if (type == EMR_PLGBLT)
            f.i32(0).i32(0).i32(20).i32(0).i32(0).i32(20).i32(0).i32(0).i32(8).i32(8);
        else
            f.i32(0).i32(0).i32(static_cast<std::int32_t>(1 + SmallValue(choose))).i32(20).u32(SRCCOPY).i32(0).i32(0);
        f.raw(transform, sizeof transform).u32(0).u32(choose.below(3));
        const std::size_t fixed = sizeof(EMR) + f.size();
        Fields parts;
        const std::size_t tail = type == EMR_BITBLT ? 0 : type == EMR_MASKBLT || type == EMR_PLGBLT ? 28 : 8;
        if (choose.oneIn(5) && (type == EMR_BITBLT || type == EMR_STRETCHBLT)) {
            f.zeros(16 + tail); // a blit of the brush alone
            return f;
        }
        const std::string dib = bitmapAfter(fixed + tail, parts);
        f.raw(parts.bytes());
        if (tail == 8)
            f.i32(8).i32(4);
        else if (tail)
            f.zeros(tail);
        return f.raw(dib);
    }
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS: {
        bounds();
        f.i32(0).i32(0).i32(0).i32(0).i32(8).i32(4);
        Fields parts;
        const std::size_t tail = type == EMR_SETDIBITSTODEVICE ? 12 : 16;
        const std::string dib = bitmapAfter(sizeof(EMR) + f.size() + tail, parts);
        f.raw(parts.bytes()).u32(choose.below(3));
        if (type == EMR_SETDIBITSTODEVICE)
            f.u32(choose.below(3)).u32(choose.below(9));
        else
            f.u32(SRCCOPY).i32(16).i32(8);
        return f.raw(dib);
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW: {
        const bool wide = type == EMR_EXTTEXTOUTW || type == EMR_POLYTEXTOUTW;
        const std::uint32_t chars = choose.below(8);
        const std::uint32_t textBytes = (chars * (wide ? 2 : 1) + 3) / 4 * 4;
        bounds();
        f.u32(GM_COMPATIBLE).u32(0).u32(0);
        if (type == EMR_POLYTEXTOUTA || type == EMR_POLYTEXTOUTW)
            f.u32(1);
        const auto stringAt = static_cast<std::uint32_t>(sizeof(EMR) + f.size() + sizeof(EMRTEXT));
        const std::uint32_t options = choose.oneIn(4) ? ETO_PDY : choose.oneIn(3) ? ETO_OPAQUE : 0;
        f.i32(4).i32(4).u32(chars).u32(stringAt).u32(options).i32(0).i32(0).i32(40).i32(20);
        f.u32(stringAt + textBytes).zeros(textBytes);
        for (std::uint32_t i = 0; i < chars * ((options & ETO_PDY) ? 2 : 1); ++i)
            f.i32(7);
        return f;
    }
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
    case EMR_EXTSELECTCLIPRGN: {
        const std::uint32_t rectangles = choose.below(4);
        Fields region;
        region.u32(sizeof(RGNDATAHEADER)).u32(RDH_RECTANGLES).u32(rectangles).u32(rectangles * 16);
        region.i32(0).i32(0).i32(40).i32(40);
        for (std::uint32_t i = 0; i < rectangles; ++i)
            region.i32(static_cast<std::int32_t>(i)).i32(0).i32(static_cast<std::int32_t>(10 + i)).i32(10);
        const auto bytes = static_cast<std::uint32_t>(region.size());
        if (type == EMR_EXTSELECTCLIPRGN)
            return f.u32(choose.oneIn(4) ? 0 : bytes).u32(1 + choose.below(5)).raw(region.bytes());
        bounds();
        f.u32(bytes);
        if (type == EMR_FILLRGN || type == EMR_FRAMERGN)
            f.u32(handle());
        if (type == EMR_FRAMERGN)
            f.i32(1).i32(1);
        return f.raw(region.bytes());
    }
    case EMR_GDICOMMENT:
        return f.u32(4).raw("note", 4);
    case EMR_GRADIENTFILL: {
        const std::uint32_t mode = choose.below(4);
        bounds();
        f.u32(3).u32(1).u32(mode);
        for (int v = 0; v < 3; ++v)
            f.i32(v * 20).i32(v * 10).u16(0xFF00).u16(0x8000).u16(0).u16(0);
        return f.u32(0).u32(1).u32(2);
    }
    default: {
        // Fixed fields of small values: coordinates, modes, colours.
        const std::uint32_t words = choose.below(17);
        for (std::uint32_t i = 0; i < words; ++i)
            f.u32(SmallValue(choose));
        return f;
    }
    }
}

Input EnhancedMetafile(Chooser& choose)
{
    static constexpr std::array<std::uint16_t, 7> kHandles{0, 1, 2, 3, 4, 16, 0xFFFF};
    const std::uint16_t handles = choose.pick(kHandles);
    EmfBuilder emf(handles);
    // Objects the later records may select, so that some of them draw with what they select.
    if (choose.oneIn(2))
        emf.add(EMR_CREATEBRUSHINDIRECT, Fields().u32(1).u32(BS_SOLID).u32(0x000000FF).u32(0));
    const auto records = 1 + choose.below(4);
    for (std::uint32_t r = 0; r < records; ++r) {
        const std::uint32_t type = 1 + choose.below(kLastEmfType);
        const Fields body = EmfRecordBody(choose, type, handles);
        std::string record =
            Fields().u32(type).u32(static_cast<std::uint32_t>(sizeof(EMR) + (body.size() + 3) / 4 * 4)).bytes() +
            body.bytes();
        record.append((4 - record.size() % 4) % 4, '\0');
        EditFields(choose, record, sizeof(EMR), 4, handles);
        if (choose.oneIn(20)) {
            const std::uint32_t lie = static_cast<std::uint32_t>(record.size()) + 4 * (choose.below(5) - 2);
            std::memcpy(record.data() + 4, &lie, sizeof lie);
        }
        emf.addRecord(record);
    }
    std::string bytes = emf.finish();
    if (choose.oneIn(10))
        EditFields(choose, bytes, 0, 4, handles); // the header's counts, sizes and signature
    return {"emf", bytes, ""};
}

TEST(MetafileMutation, EnhancedMetafileRecords)
{
    RunFamily(400, EnhancedMetafile);
}

// ---- standard metafiles, record by record -----------------------------------------------------------------------

// Every function the platform's player knows.
constexpr std::array<std::uint16_t, 70> kWmfFunctions{
    0x001E, 0x0035, 0x0037, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0127, 0x012A, 0x012B, 0x012C,
    0x012D, 0x012E, 0x0139, 0x0142, 0x0149, 0x01F0, 0x01F9, 0x0201, 0x0209, 0x020A, 0x020B, 0x020C, 0x020D, 0x020E,
    0x020F, 0x0211, 0x0213, 0x0214, 0x0220, 0x0228, 0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0324, 0x0325, 0x0410,
    0x0412, 0x0415, 0x0416, 0x0418, 0x0419, 0x041B, 0x041F, 0x0429, 0x0436, 0x0521, 0x0538, 0x0548, 0x061C, 0x061D,
    0x0626, 0x06FF, 0x0817, 0x081A, 0x0830, 0x0922, 0x0940, 0x0A32, 0x0B23, 0x0B41, 0x0D33, 0x0F43, 0x00F7, 0x0000};

Fields WmfParameters(Chooser& choose, std::uint16_t function)
{
    Fields f;
    const auto small = [&] { return static_cast<std::uint16_t>(SmallValue(choose)); };
    switch (function) {
    case META_POLYGON:
    case META_POLYLINE: {
        const std::uint16_t count = static_cast<std::uint16_t>(choose.below(8));
        f.u16(count);
        for (std::uint16_t i = 0; i < count; ++i)
            f.u16(small()).u16(static_cast<std::uint16_t>(i * 4));
        return f;
    }
    case META_POLYPOLYGON: {
        const std::uint16_t figures = static_cast<std::uint16_t>(1 + choose.below(3)), each = 3;
        f.u16(figures);
        for (std::uint16_t i = 0; i < figures; ++i)
            f.u16(each);
        for (std::uint16_t i = 0; i < figures * each; ++i)
            f.u16(small()).u16(static_cast<std::uint16_t>(i * 4));
        return f;
    }
    case META_TEXTOUT: {
        const std::uint16_t chars = static_cast<std::uint16_t>(choose.below(8));
        f.u16(chars).raw(std::string(chars + chars % 2, 'a'));
        return f.u16(10).u16(10);
    }
    case META_EXTTEXTOUT: {
        const std::uint16_t chars = static_cast<std::uint16_t>(choose.below(8));
        const std::uint16_t options = choose.oneIn(3) ? ETO_OPAQUE : 0;
        f.u16(10).u16(10).u16(chars).u16(options);
        if (options)
            f.u16(0).u16(0).u16(40).u16(20);
        f.raw(std::string(chars + chars % 2, 'b'));
        if (choose.oneIn(2))
            for (std::uint16_t i = 0; i < chars; ++i)
                f.u16(7);
        return f;
    }
    case META_CREATEPENINDIRECT:
        return f.u16(static_cast<std::uint16_t>(choose.below(8))).u16(1).u16(0).u32(0x00112233);
    case META_CREATEBRUSHINDIRECT:
        return f.u16(static_cast<std::uint16_t>(choose.below(9)))
            .u32(0x00445566)
            .u16(static_cast<std::uint16_t>(choose.below(7)));
    case META_CREATEFONTINDIRECT:
        return f.u16(0xFFF4).zeros(8).u16(400).zeros(6).raw(choose.oneIn(4) ? std::string(32, 'A')
                                                                            : std::string("Arial\0", 6));
    case META_CREATEPALETTE: {
        const std::uint16_t entries = static_cast<std::uint16_t>(choose.below(5));
        f.u16(0x300).u16(entries);
        for (std::uint16_t i = 0; i < entries; ++i)
            f.u32(0x00102030u * i);
        return f;
    }
    case META_CREATEREGION:
        return f.zeros(10).u16(2).u16(0).u16(0).u16(40).u16(40).u16(6).u16(1).u16(0).u16(10).u16(0).u16(40).u16(1);
    case META_DIBCREATEPATTERNBRUSH:
        return f.u16(BS_DIBPATTERN).u16(static_cast<std::uint16_t>(choose.below(3))).raw(EmbeddedBitmap(choose));
    case META_DIBBITBLT:
        f.u32(SRCCOPY).u16(0).u16(0).u16(4).u16(8).u16(0).u16(0);
        return choose.oneIn(5) ? f.u16(0) : f.raw(EmbeddedBitmap(choose));
    case META_DIBSTRETCHBLT:
        f.u32(SRCCOPY).u16(4).u16(8).u16(0).u16(0).u16(small()).u16(small()).u16(0).u16(0);
        return choose.oneIn(5) ? f : f.raw(EmbeddedBitmap(choose));
    case META_STRETCHDIB:
        f.u32(SRCCOPY).u16(static_cast<std::uint16_t>(choose.below(3))).u16(4).u16(8).u16(0).u16(0);
        return f.u16(small()).u16(small()).u16(0).u16(0).raw(EmbeddedBitmap(choose));
    case META_SETDIBTODEV:
        f.u16(static_cast<std::uint16_t>(choose.below(3))).u16(static_cast<std::uint16_t>(choose.below(9)));
        return f.u16(static_cast<std::uint16_t>(choose.below(3)))
            .zeros(4)
            .u16(4)
            .u16(8)
            .zeros(4)
            .raw(EmbeddedBitmap(choose));
    case META_BITBLT:
    case META_STRETCHBLT:
        f.u32(SRCCOPY).zeros(function == META_STRETCHBLT ? 16 : 12);
        // An old-style bitmap: width, height, bytes per row, planes, bits, then its rows.
        return f.u16(8).u16(4).u16(2).u8(1).u8(1).zeros(8);
    case META_ESCAPE:
        return f.u16(choose.oneIn(2) ? MFCOMMENT : static_cast<std::uint16_t>(choose.below(0x1100)))
            .u16(4)
            .raw("note", 4);
    default: {
        const std::uint32_t words = choose.below(11);
        for (std::uint32_t i = 0; i < words; ++i)
            f.u16(small());
        return f;
    }
    }
}

Input WindowsMetafile(Chooser& choose)
{
    static constexpr std::array<std::uint16_t, 6> kObjects{0, 1, 2, 3, 16, 0xFFFF};
    const std::uint16_t objects = choose.pick(kObjects);
    WmfBuilder wmf(objects);
    if (choose.oneIn(2))
        wmf.add(META_CREATEBRUSHINDIRECT, Fields().u16(BS_SOLID).u32(0x000000FF).u16(0));
    const auto records = 1 + choose.below(4);
    for (std::uint32_t r = 0; r < records; ++r) {
        const std::uint16_t function = choose.pick(kWmfFunctions);
        const Fields parameters = WmfParameters(choose, function);
        std::string record = Fields()
                                 .u32(static_cast<std::uint32_t>(3 + (parameters.size() + 1) / 2))
                                 .u16(function)
                                 .raw(parameters.bytes())
                                 .bytes();
        record.append(record.size() % 2, '\0');
        EditFields(choose, record, 6, 2, objects);
        if (choose.oneIn(20)) {
            const std::uint32_t lie = static_cast<std::uint32_t>(record.size() / 2) + choose.below(5) - 2;
            std::memcpy(record.data(), &lie, sizeof lie);
        }
        wmf.addRecord(record);
    }
    std::string bytes = wmf.finish();
    if (choose.oneIn(10))
        EditFields(choose, bytes, 0, 2, objects); // the header's type, sizes and object count
    if (choose.oneIn(4)) {
        // A placeable header in front: key, handle, bounds, units per inch, reserved, checksum.
        bytes =
            Fields().u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(1000).u16(500).u16(1440).u32(0).u16(0).bytes() + bytes;
    }
    return {"wmf", bytes, ""};
}

TEST(MetafileMutation, WindowsMetafileRecords)
{
    RunFamily(400, WindowsMetafile);
}

// ---- natural sizes ----------------------------------------------------------------------------------------------

// A sound picture of each kind a page may hold, and a natural size at the ends of its range; a side of 8,192 pixels
// at 15 twips each is 122,880 twips.
Input NaturalSize(Chooser& choose)
{
    static constexpr std::array<std::int64_t, 16> kEdges{
        INT_MIN, INT_MIN + 1, -15, -1, 0, 1, 14, 15, 16, 1440, 122879, 122880, 122895, 300000, 450000, INT_MAX};
    // Both sides far beyond the cap make each input a rendering of 8,192 pixels square: one in eight.
    const bool bothLarge = choose.oneIn(8);
    const auto side = [&](bool large) {
        return large ? choose.pick(std::array<std::int64_t, 5>{122880, 122895, 300000, 450000, INT_MAX})
                     : kEdges[choose.below(10)];
    };
    const bool firstLarge = bothLarge || choose.oneIn(2);
    const std::int64_t width = side(firstLarge), height = side(bothLarge || !firstLarge);
    const auto swapped = choose.oneIn(2);
    const std::string more = R"(,"naturalSize":[)" + std::to_string(swapped ? height : width) + "," +
                             std::to_string(swapped ? width : height) + "]";
    switch (choose.below(3)) {
    case 0: {
        EmfBuilder emf(4);
        emf.add(EMR_CREATEBRUSHINDIRECT, Fields().u32(1).u32(BS_SOLID).u32(0x000000FF).u32(0))
            .add(EMR_SELECTOBJECT, Fields().u32(1))
            .add(EMR_RECTANGLE, Fields().i32(0).i32(0).i32(60).i32(30));
        return {"emf", emf.finish(), more};
    }
    case 1:
        return {"wmf",
                WmfBuilder(2)
                    .add(META_SETWINDOWEXT, Fields().u16(30).u16(60))
                    .add(META_RECTANGLE, Fields().u16(30).u16(60).u16(0).u16(0))
                    .finish(),
                more};
    default:
        return {"dib", PackedDib(16, 8), more};
    }
}

TEST(MetafileMutation, NaturalSizes)
{
    RunFamily(48, NaturalSize);
}

} // namespace
} // namespace qpe::test
