#pragma once
/* The capability probe: a component whose only use is that it can be created. A host that has the platform's
 * optional capabilities installed has it registered; the module creates it through CLSID_CapabilityProbe with
 * ICapabilityProbe, and releases it at once. */

#include <unknwn.h>

#include <qpe/ids.h>

#ifdef __cplusplus
struct ICapabilityProbe : public IUnknown
{};
#endif
