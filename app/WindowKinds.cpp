#include "app/WindowKinds.h"

#include "sheet/DocWindows.h"

// Each window kind adds its registration here (one call per kind), wrapping its open and
// retranslate operations with the kind's text table from app/TextTables.
void RegisterDocumentWindowKinds() {}
