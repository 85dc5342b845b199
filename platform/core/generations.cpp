/*
 * Holds two process-wide counters that only go up, so a cache can remember a value and compare it
 * later to detect change.
 */
#include "platform/core/generations.h"

namespace platform {

namespace {

long long lookupGeneration = 0;
long long hierarchyGeneration = 0;

}  // namespace

long long LookupGeneration() {
    return lookupGeneration;
}

long long HierarchyGeneration() {
    return hierarchyGeneration;
}

void AdvanceLookupGeneration() {
    ++lookupGeneration;
}

void AdvanceHierarchyGeneration() {
    ++hierarchyGeneration;
}

}  // namespace platform
