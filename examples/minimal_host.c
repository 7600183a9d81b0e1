/* The smallest host: load the module, export one page in the page-exact format, write the RTF to a file.
 *
 *     minimal_host OUT.rtf
 *
 * The page is handed over in memory, as a report engine does; the module asks the exact modeller to read it. */

#include <qpe/exports.h>
#include <qpe/records.h>

#include <stdio.h>
#include <string.h>
#include <windows.h>

static const char page[] =
    "{\"size\": [12240, 15840], \"margins\": [720, 720, 720, 720],"
    " \"areas\": [{\"kind\": \"body\", \"rect\": [720, 720, 10800, 400], \"objects\": ["
    "   {\"kind\": \"field\", \"rect\": [720, 780, 3000, 260], \"runs\": [\"Hello, report\"]}]}]}";

/* Every byte of the document arrives here. Answer 0 and the count taken, or the module stops the job. */
static uint32_t writeToFile(void* context, uint32_t reserved, uint16_t length, uint16_t* written, const void* data)
{
    (void)reserved;
    *written = (uint16_t)fwrite(data, 1, length, (FILE*)context);
    return *written == length ? 0 : 1;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        fputs("usage: minimal_host OUT.rtf\n", stderr);
        return 2;
    }
    HMODULE module = LoadLibraryW(L"rtfexport.dll");
    if (!module) {
        fputs("rtfexport.dll could not be loaded\n", stderr);
        return 1;
    }
#define FIND(name) PFN_##name name = (PFN_##name)(void (*)(void))GetProcAddress(module, #name)
    FIND(QPEInitializeW);
    FIND(QPETerminateW);
    FIND(QPEInitExportFormatW);
    FIND(QPETermExportFormatW);
    FIND(QPEStartJobW);
    FIND(QPEProcessMemPageW);
    FIND(QPEEndJobW);
#undef FIND

    FILE* out = _wfopen(argv[1], L"wb");
    if (!out) {
        fputs("the output file could not be created\n", stderr);
        return 1;
    }
    uint32_t status = QPEInitializeW(0x0801);

    /* Records are size-versioned: fields beyond structSize take their defaults. An options record of all pages
     * keeps the page-range dialog from showing. */
    QPEFormatInitInfo init;
    memset(&init, 0, sizeof init);
    init.structSize = sizeof init;
    init.documentTitle = L"Minimal host";
    QPERTFOptions options;
    memset(&options, 0, sizeof options);
    options.version = 1;
    QPEExportHandle handle = NULL;
    QPEFileTypeList* fileTypes = NULL;
    if (status == 0)
        status = QPEInitExportFormatW(NULL, &init, 0, &options, &handle, &fileTypes);

    QPEJobInfo job;
    memset(&job, 0, sizeof job);
    job.structSize = sizeof job;
    job.context = out;
    job.deviceContext = CreateCompatibleDC(NULL); /* text is measured on it */
    job.outputCallback = writeToFile;
    if (status == 0)
        status = QPEStartJobW(handle, &job);
    if (status == 0)
        status = QPEProcessMemPageW(handle, 1, 1, page, (uint32_t)strlen(page));
    if (handle) {
        const uint32_t ended = QPEEndJobW(handle);
        if (status == 0)
            status = ended;
        QPETermExportFormatW(handle, 0);
    }
    QPETerminateW();
    DeleteDC(job.deviceContext);
    fclose(out);
    if (status != 0)
        fprintf(stderr, "the export failed with status %u\n", status);
    return status == 0 ? 0 : 1;
}
