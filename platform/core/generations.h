#pragma once

namespace platform {

// Changes whenever a component is added or removed or an object's activity changes, in any
// world; type lookups are cached until it changes.
long long LookupGeneration();
// Changes whenever an object is created, removed or moved under another parent.
long long HierarchyGeneration();
// Moved on by the world and its objects when what they count changes.
void AdvanceLookupGeneration();
void AdvanceHierarchyGeneration();

}  // namespace platform
