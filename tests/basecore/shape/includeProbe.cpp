// Compiled into two targets: one links basecore, the other links only other
// libraries of ours. Each fails to compile when the visibility of basecore's
// headers is not what its link line says.
#if ORV_PROBE_EXPECT_BASECORE
#if !__has_include("basecore/cObj.h")
#error "a target linking basecore cannot find basecore/cObj.h"
#endif
#if __has_include("grammar/cAttrCmds.h") || __has_include("grammar/cAttributeGrammar.h") \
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
