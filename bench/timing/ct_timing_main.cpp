// ct_timing: the timing tool's targets. A layer adds its targets through one Add...Targets function.
#include <vector>

#include "ct_timing.h"
#include "sm4_targets.h"

int main(int argc, char** argv) {
    std::vector<cttiming::Target> targets;
    cttiming::AddSM4Targets(targets);
#ifdef QUORVANE_CT_TIMING_SM4_REFERENCE
    cttiming::AddSM4ReferenceTargets(targets);
#endif
    return cttiming::Main(targets, argc, argv);
}
