// Compiled into three targets: one links basecore, one its internal
// interface, the last only other libraries of ours. Each fails to compile when the visibility of basecore's
// headers is not what its link line says.
#if ORV_PROBE_EXPECT_BASECORE == 2
// Linking the internal interface shows its folder, and nothing else of the
// library's sources.
#if !__has_include("basecore/internal/cAttributeGrammar.h") || !__has_include("basecore/cObj.h")
#error "a target linking basecore_internal cannot find basecore/internal/cAttributeGrammar.h"
#endif
#if __has_include("grammar/cAttrCmds.h") || __has_include("sysinfo/cSystemInfoPrivate.h")
#error "basecore's sources are visible to a target that links its internal interface"
#endif
#elif ORV_PROBE_EXPECT_BASECORE
#if !__has_include("basecore/cObj.h")
#error "a target linking basecore cannot find basecore/cObj.h"
#endif
#if __has_include("grammar/cAttrCmds.h") || __has_include("basecore/internal/cAttributeGrammar.h") \
    || __has_include("basecore/cAttributeGrammar.h")
#error "basecore's private headers are visible to a target that links it"
#endif
#else
#if __has_include("basecore/cObj.h") || __has_include("cObj.h")
#error "basecore's headers are visible to a target that does not link basecore"
#endif
#endif

int orvIncludeProbe()
{
    return ORV_PROBE_EXPECT_BASECORE;
}
