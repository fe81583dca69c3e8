// Registration of the library's report components: classes for template streaming, the
// designer's palette (page, position, hint) and the designer popup menus.
#pragma once

// Idempotent; called from the library's load step.
void RegisterLibraryComponents();
// Takes the components off the palette and out of the registries (unload).
void UnregisterLibraryComponents();
