#include "export/base/exporter.h"

#include <utility>

namespace qpe {

RTFBaseExporter::RTFBaseExporter(std::uint16_t interfaceVersion, std::uint32_t hostVersion,
                                 const QPEFormatInitInfo* initInfo)
    : interfaceVersion_(interfaceVersion), hostVersion_(hostVersion), initInfo_(initInfo)
{}

RTFBaseExporter::~RTFBaseExporter() = default;

void RTFBaseExporter::setLogger(LoggerPtr logger)
{
    logger_ = std::move(logger);
}

CQPLogger* RTFBaseExporter::getLogger() const
{
    return logger_.get();
}

void RTFBaseExporter::setJobInfo(const QPEJobInfo* jobInfo)
{
    jobInfo_ = jobInfo;
}

const QPEJobInfo* RTFBaseExporter::getJobInfo() const
{
    return jobInfo_;
}

std::uint16_t RTFBaseExporter::getPageN()
{
    return 1;
}

Status RTFBaseExporter::setFileTypeList(std::unique_ptr<FileTypeList> list)
{
    fileTypes_ = std::move(list);
    return Status::ok;
}

} // namespace qpe
