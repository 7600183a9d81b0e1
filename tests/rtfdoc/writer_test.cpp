#include "foundation/owners.h"
#include "rtfdoc/buffered_writer.h"
#include "rtfdoc/job_writer.h"
#include "test_util.h"

#include <cstdio>
#include <memory>
#include <string>

namespace qpe {
namespace {

using test::CapturingJob;

std::string contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string all;
    char block[4096];
    while (const auto n = std::fread(block, 1, sizeof block, file))
        all.append(block, n);
    return all;
}

// Both writers must put the same delimiters between markup and text.
template <typename Writer>
class WriterContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if constexpr (std::is_same_v<Writer, JobInfoRTFWriter>) {
            writer = std::make_unique<Writer>();
            writer->attach(job.info());
        } else {
            writer = std::make_unique<Writer>(10240);
            file.reset(std::tmpfile());
            writer->attach(file.get());
        }
    }
    std::string output()
    {
        if constexpr (std::is_same_v<Writer, JobInfoRTFWriter>)
            return job.bytes;
        else {
            writer->flush();
            return contents(file.get());
        }
    }

    CapturingJob job;
    UniqueStdFile file;
    std::unique_ptr<Writer> writer;
};

using Writers = ::testing::Types<JobInfoRTFWriter, CRTFBufferedWriter>;
TYPED_TEST_SUITE(WriterContract, Writers);

TYPED_TEST(WriterContract, BlankDelimitsOnlyAControlWord)
{
    auto& w = *this->writer;
    ASSERT_EQ(w.writeControlWord("\\b"), WinError::ok);
    w.writeText(L"Hello");
    w.writeControlWord("\\i");
    w.writeControlWord("\\fs20");
    w.writeText(L"x");
    // After a brace or a line break a blank would be text, which the text does not have.
    w.beginGroup();
    w.writeText(L"in");
    w.endGroup();
    w.writeText(L"out");
    w.writeControlWord("\\ul");
    w.writeControlWord("}}\r\n");
    w.writeText(L"after");
    w.writeControlWord("\\sl-40");
    w.writeText(L"y");
    w.writeControlWord("\\'7B");
    w.writeText(L"z");
    EXPECT_EQ(this->output(), "\\b Hello\\i\\fs20 x{in}out\\ul}}\r\nafter\\sl-40 y\\'7Bz");
}

TYPED_TEST(WriterContract, HexKeepsItsBlankAfterMarkupAndTabsClearThePendingBlank)
{
    auto& w = *this->writer;
    const unsigned char bytes[] = {0xFF, 0xD8, 0x01};
    w.writeControlWord("\\jpegblip\r\n");
    w.writeHex(bytes, 3);
    w.writeControlWord("\\b");
    w.writeTab();
    w.writeText(L"t");
    w.writeControlWord("\\b");
    w.writeRaw("Arial");
    EXPECT_EQ(this->output(), "\\jpegblip\r\n FFD801\\b\tt\\b Arial");
}

TYPED_TEST(WriterContract, UnicodeCountIsWrittenOnceBeforeTheFirstEscape)
{
    auto& w = *this->writer;
    w.writeText(L"ab");
    w.writeText(L"\u00E9");
    w.writeText(L"\u00E8");
    EXPECT_EQ(this->output(), "ab\\uc1 \\u233 ?\\u232 ?");
}

TYPED_TEST(WriterContract, RefusesEmptyWrites)
{
    auto& w = *this->writer;
    EXPECT_EQ(w.writeText(nullptr), WinError::invalidParameter);
    EXPECT_EQ(w.writeText(L""), WinError::invalidParameter);
    EXPECT_EQ(w.writeRaw(""), WinError::invalidParameter);
    EXPECT_EQ(w.writeHex("", 0), WinError::invalidParameter);
    // A text of carriage returns only writes nothing and succeeds.
    EXPECT_EQ(w.writeText(L"\r\r"), WinError::ok);
    EXPECT_EQ(this->output(), "");
}

TEST(JobInfoRTFWriter, LongTextReachesTheHostInPiecesOfTheEncodeBuffer)
{
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    const std::wstring text(3000, L'\u00E9');
    ASSERT_EQ(writer.writeText(text.c_str()), WinError::ok);
    std::string expected = "\\uc1 ";
    for (int i = 0; i < 3000; ++i)
        expected += "\\u233 ?";
    EXPECT_EQ(job.bytes, expected);
    ASSERT_GE(job.chunks.size(), 3u);
    EXPECT_EQ(job.chunks[0], 5u);
    for (std::size_t i = 1; i < job.chunks.size(); ++i)
        EXPECT_LE(job.chunks[i], 1023u);
}

TEST(JobInfoRTFWriter, HandsTheHostChunksOfAtMost65535Bytes)
{
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    const std::string big(100000, 'x');
    ASSERT_EQ(writer.writeBytes(big.data(), big.size()), WinError::ok);
    EXPECT_EQ(job.chunks, (std::vector<std::size_t>{65535, 34465}));
    EXPECT_EQ(job.bytes, big);

    job.chunks.clear();
    ASSERT_EQ(writer.writeBytes(big.data(), 0), WinError::ok);
    EXPECT_EQ(job.chunks, (std::vector<std::size_t>{0}));
}

TEST(JobInfoRTFWriter, AShortOrFailedCallbackIsAWriteFault)
{
    CapturingJob shortJob;
    shortJob.shortBy = 1;
    JobInfoRTFWriter writer;
    writer.attach(shortJob.info());
    EXPECT_EQ(writer.writeControlWord("\\par"), WinError::writeFault);

    CapturingJob failing;
    failing.failFromCall = 0;
    writer.attach(failing.info());
    EXPECT_EQ(writer.writeText(L"x"), WinError::writeFault);

    writer.detach();
    EXPECT_EQ(writer.writeControlWord("\\par"), WinError::noJob);
    EXPECT_EQ(writer.setBuffered(false), WinError::notImplemented);
    std::uint64_t at = 0;
    EXPECT_EQ(writer.getPosition(&at), WinError::notImplemented);
}

TEST(CRTFBufferedWriter, BuffersUntilFlushAndCountsBufferedBytesInThePosition)
{
    UniqueStdFile file(std::tmpfile());
    CRTFBufferedWriter writer(16);
    EXPECT_EQ(writer.writeRaw("x"), WinError::noJob);
    ASSERT_EQ(writer.attach(file.get()), WinError::ok);
    writer.writeRaw("abcdef");
    std::uint64_t at = 0;
    ASSERT_EQ(writer.getPosition(&at), WinError::ok);
    EXPECT_EQ(at, 6u);
    EXPECT_EQ(std::ftell(file.get()), 0);
    // Turning buffering off writes out what was buffered first.
    ASSERT_EQ(writer.setBuffered(false), WinError::ok);
    EXPECT_EQ(std::ftell(file.get()), 6);
    EXPECT_FALSE(writer.isBuffered());
    writer.writeRaw("gh");
    EXPECT_EQ(std::ftell(file.get()), 8);
    writer.setBuffered(true);
    // A write that fills the buffer spills over; one larger than the buffer bypasses it.
    writer.writeRaw("0123456789ABCDEFGH");
    writer.writeRaw("0123456789");
    writer.writeRaw("abcdefghij");
    EXPECT_EQ(writer.detach(), WinError::ok);
    EXPECT_EQ(contents(file.get()), "abcdefgh0123456789ABCDEFGH0123456789abcdefghij");
    EXPECT_EQ(writer.flush(), WinError::noJob);
}

TEST(CRTFBufferedWriter, RefusesRawBytesThatBeginWithNul)
{
    UniqueStdFile file(std::tmpfile());
    CRTFBufferedWriter writer(64);
    writer.attach(file.get());
    EXPECT_EQ(writer.writeBytes("\0a", 2), WinError::invalidParameter);
}

TEST(CRTFBufferedWriter, ReportsAShortWrite)
{
    // A stream opened for reading only takes no bytes.
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    const std::wstring name = std::wstring(path) + L"rtfdoc_readonly.txt";
    UniqueStdFile(_wfopen(name.c_str(), L"wb"));
    UniqueStdFile file(_wfopen(name.c_str(), L"rb"));
    ASSERT_TRUE(file);
    CRTFBufferedWriter writer(8);
    writer.attach(file.get());
    writer.writeRaw("abc");
    EXPECT_EQ(writer.flush(), WinError::writeFault);
    EXPECT_EQ(writer.writeRaw("0123456789"), WinError::writeFault);
    writer.detach();
    file.reset();
    DeleteFileW(name.c_str());
}

} // namespace
} // namespace qpe
