/*
 * Binds the page-exact exporter to the common format interface, with an initialiser that drops the
 * init record and no reader for registry settings.
 */
#include "exact/exporter.h"
#include "export/factories.h"

namespace qpe {

namespace {

Status initializeExact(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                       const QPEFormatInitInfo* /*initInfo*/)
{
    return exporter.initFormat(formatOptions, devMode);
}

constexpr FormatBinding kExact{CreateExactExporter, initializeExact, nullptr};

} // namespace

const FormatBinding& ExactFormatBinding()
{
    return kExact;
}

} // namespace qpe
